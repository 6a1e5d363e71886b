#!/usr/bin/env bash
# Start-up time and memory of the real executable.
#   bench/startup.sh [build-dir]
# 1. process start to the end of the first frame, headless (one frame, then exit);
# 2. resident memory at the menu, headless at 1080x1920;
# 3. resident memory at the menu in a 540x960 window on SDL's software path (needs Xvfb).
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/wordshoot
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

echo "== first frame, headless (wall time of --frames 1, 20 runs)"
best=999999; total=0
for i in $(seq 20); do
  t0=$(date +%s%N)
  "$BIN" --headless --frames 1 --data "$DATA" >/dev/null
  t1=$(date +%s%N)
  ms=$(( (t1 - t0) / 1000000 )); total=$((total + ms))
  [ $ms -lt $best ] && best=$ms
done
echo "best ${best} ms, mean $((total / 20)) ms"

mem() {  # pid -> "RssAnon RssFile"
  awk '/RssAnon|RssFile/ {printf "%s %s kB  ", $1, $2}' /proc/$1/status
}

echo "== memory at the menu, headless 1080x1920"
"$BIN" --headless --width 1080 --height 1920 --frames 100000 --data "$DATA" >/dev/null &
pid=$!; sleep 6; mem $pid; echo; kill $pid; wait $pid 2>/dev/null || true

if command -v Xvfb >/dev/null; then
  echo "== memory at the menu, 540x960 window, software renderer"
  Xvfb :77 -screen 0 600x1000x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
  sleep 1
  DISPLAY=:77 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
    "$BIN" --data "$DATA" >/dev/null 2>&1 &
  pid=$!; sleep 6; mem $pid; echo; kill $pid; wait $pid 2>/dev/null || true
  kill $xpid
fi
