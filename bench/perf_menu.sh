#!/usr/bin/env bash
# Where the idle menu's time goes, by phase of the frame: the game in the
# 540x960 Xvfb window of bench/window.sh (software path), perf (cpu-clock,
# one sample per 0.1 ms of CPU, dwarf call graphs) over 8 s from 5 s after
# start. Prints CPU ms in those 8 s and per frame for each phase (a sample
# counts for every phase on its stack) and for the other threads.
#   bench/perf_menu.sh [build-dir] [game options...]
# AUDIO=dummy (the default) plays the music into SDL's null device;
# AUDIO=none runs silent. The game starts once unmeasured first, which keeps
# its music decoded in the cache folder as a second launch finds it; COLD=1
# measures a first start (the music streamed). KEEP=dir keeps perf.data
# there; REPORT=dir summarises a kept one again.
set -euo pipefail
BUILD=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
GAME=$BUILD/wordshoot
command -v perf >/dev/null && command -v Xvfb >/dev/null || { echo "needs perf and Xvfb"; exit 1; }
[ -x "$GAME" ] || { echo "build first: $GAME"; exit 1; }

summarise() {
  perf script -i "$1/perf.data" -F tid,ip,sym 2>/dev/null | awk -v main="$(cat "$1/pid")" '
  function flush() {
    if (!n) return
    if (tid != main) other++
    else {
      whole++
      for (p in pat) if (stack ~ pat[p]) cnt[p]++
    }
    n = 0; stack = ""
  }
  BEGIN {
    order = "RunFrame World::Frame RunStarts RunUpdates PhysicsStep Sequences RenderPass::Draw Renderer::EndFrame PollEvents WaitForNextFrame"
    split(order, names, " ")
    pat["RunFrame"] = "App::RunFrame"; pat["World::Frame"] = "World::Frame"
    pat["RunStarts"] = "World::RunStarts"; pat["RunUpdates"] = "World::RunUpdates"
    pat["PhysicsStep"] = "PhysicsSystem::Step"; pat["Sequences"] = "SequenceOwner::TickAll"
    pat["RenderPass::Draw"] = "RenderPass::Draw"; pat["Renderer::EndFrame"] = "Renderer::EndFrame"
    pat["PollEvents"] = "App::PollEvents"; pat["WaitForNextFrame"] = "App::WaitForNextFrame"
  }
  /^ *[0-9]+ *$/ { flush(); tid = $1 + 0; n = 1; next }
  NF { stack = stack "|" $0 }
  END {
    flush()
    frames = 480
    printf "%-22s %9s %11s\n", "phase", "ms/8s", "ms/frame"
    for (i = 1; i in names; i++) printf "%-22s %9.1f %11.4f\n", names[i], cnt[names[i]] * 0.1, cnt[names[i]] * 0.1 / frames
    printf "%-22s %9.1f %11.4f\n", "main thread", whole * 0.1, whole * 0.1 / frames
    printf "%-22s %9.1f %11.4f\n", "other threads", other * 0.1, other * 0.1 / frames
  }'
}

if [ -n "${REPORT:-}" ]; then summarise "$REPORT"; exit; fi

. "$(dirname "$0")/xvfb.sh"
start_xvfb
WORK=${KEEP:-$(mktemp -d)}
mkdir -p "$WORK"
trap 'kill $xpid 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT

mkdir -p "$WORK/home"
# Started in the background it becomes the game itself, so $! is the game's pid.
run_game() {
  exec env DISPLAY=:$disp HOME=$WORK/home XDG_CACHE_HOME=$WORK/home/.cache SDL_VIDEODRIVER=x11 \
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=${AUDIO:-dummy} "$GAME" "$@"
}
if [ -z "${COLD:-}" ]; then
  run_game --data "$WORK/warm" "$@" >/dev/null 2>&1 & warm=$!
  sleep 4; kill -TERM $warm; wait $warm 2>/dev/null || true
fi
run_game --frame-stats --data "$WORK/data" "$@" >"$WORK/out.txt" 2>/dev/null & pid=$!
sleep 5
perf record -q -e cpu-clock -c 100000 --call-graph dwarf,16384 -p $pid -o "$WORK/perf.data" -- sleep 8 >/dev/null 2>&1
kill -TERM $pid; wait $pid 2>/dev/null || true
echo $pid >"$WORK/pid"
summarise "$WORK"

grep '^frame-stats:' "$WORK/out.txt" || true
