#!/usr/bin/env bash
# Launch to the first non-black pixel only, as bench/window.sh times it (the
# same window, driver and outside watcher), but launch after launch, each
# program stopped as soon as its pixel is seen, so many runs take seconds:
# a 30-ms figure on a shared machine needs a median of many.
#   bench/first_frame.sh [build-dir] [runs]
# Runs the minimal SDL2 program, the game, Tux Typing when installed, and
# BEFORE=path/to/an/older/wordshoot when given, one after another in each run.
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-21}
GAME=$BUILD/wordshoot
REF=$BUILD/bench/bench_clear_present
PROBE=$BUILD/bench/bench_first_pixels
TUX=$(command -v tuxtype || true); [ -n "$TUX" ] || TUX=$( [ -x /usr/games/tuxtype ] && echo /usr/games/tuxtype || true)
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 1; }
[ -x "$GAME" ] && [ -x "$REF" ] && [ -x "$PROBE" ] || { echo "build first: $GAME, $REF and $PROBE"; exit 1; }

. "$(dirname "$0")/xvfb.sh"
start_xvfb
WORK=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home"

# One launch: prints the milliseconds to the first lit pixel (-1: none in 5 s).
first() {
  local probe=$WORK/probe.txt t0 pid us
  : >"$probe"
  DISPLAY=:$disp "$PROBE" 5000 >"$probe" & local watcher=$!
  for _ in $(seq 200); do grep -q ready "$probe" && break; sleep 0.01; done
  t0=$(date +%s%N)
  DISPLAY=:$disp HOME=$WORK/home SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>&1 & pid=$!
  wait $watcher || true
  kill -TERM $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  us=$(sed -n 's/^first_pixels_unix_us=//p' "$probe")
  if [ -n "$us" ] && [ "$us" -gt 0 ]; then echo $(( (us - t0 / 1000) / 100 )); else echo -10; fi
  sleep 0.2  # the X server clears the window away
}

PROGS=(reference game)
[ -n "${BEFORE:-}" ] && PROGS+=(before)
[ -n "$TUX" ] && PROGS+=(tuxtype)
for run in $(seq "$RUNS"); do
  for prog in "${PROGS[@]}"; do
    case $prog in
      reference) t=$(first "$REF") ;;
      game) t=$(first "$GAME" --data "$WORK/data$run") ;;
      before) t=$(first "$BEFORE" --data "$WORK/before$run") ;;
      tuxtype) t=$(first "$TUX" --window --nosound) ;;
    esac
    echo "$prog $t" >>"$WORK/all.txt"
  done
done

echo "first non-black pixel, ms, $RUNS runs (median, lowest, highest; ratio of medians to the minimal program):"
ref=$(awk '$1 == "reference" {print $2}' "$WORK/all.txt" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
for prog in "${PROGS[@]}"; do
  awk -v p=$prog '$1 == p {print $2}' "$WORK/all.txt" | sort -n |
    awk -v p=$prog -v ref="$ref" '{a[NR] = $1} END {m = a[int((NR + 1) / 2)];
      printf "%-10s %6.1f %6.1f %6.1f   %.2f x\n", p, m / 10, a[1] / 10, a[NR] / 10, m / ref}'
done
