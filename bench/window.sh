#!/usr/bin/env bash
# The game in a real 540x960 window under Xvfb on SDL's plain software path,
# run by run beside the minimal SDL2 program (bench_clear_present), which
# clears and presents the same window at 60 Hz, and beside Tux Typing at its
# menu when it is installed (Debian package tuxtype; skipped otherwise).
#   bench/window.sh [build-dir] [runs] [game options...]
# Per run and program: time from launch to the first non-black pixel on the
# screen (watched from outside by bench_first_pixels, so every program is
# timed alike), RssAnon and VmHWM 5 s after start, CPU % of a core of the
# program (all its threads) and of the X server from 5 s to 15 s (the idle
# menu), and frames presented per second over those 10 s (counted by the
# program, printed at exit; "-" for Tux Typing, which does not count them).
# At the end, the medians and the CPU ratios of programs run one after
# another (the game against areas and Tux Typing), run by run. "areas" is the same
# minimal program presenting, each frame, only two areas the size of the idle
# menu's moving parts: the least a 60 Hz animation of that size costs here.
# Extra game options (e.g. --play hard,0,6) measure other screens.
# BEFORE=path/to/an/older/wordshoot runs it too, as "before", run by run
# beside the others; the game also runs silent ("game_silent", no sound
# device, so no music is decoded), as Tux Typing runs with --nosound; and
# Tux Typing runs with its sound too ("tuxtype_sound", its menu music played
# into SDL's null device as the game's is), the peer of the "game" row.
# KEY=Escape sends that key to the window (under the pointer, xdotool) 6 s
# after start, once the logo is over, and measures from 9 s to 19 s: e.g.
# the quit question over a level, a still screen.
# All runs share one HOME (and its cache folder): the game keeps its music
# decoded there after its first start. One unmeasured start of the game comes
# first and writes that copy, so every game row is what a parent's second and
# later launches see (the music looped from the copy, not decoded again);
# COLD=1 leaves it out, and run 1's game row is then a first start (the music
# streams all along while the copy is written).
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
GAME_ARGS=("$@")
GAME=$BUILD/wordshoot
REF=$BUILD/bench/bench_clear_present
PROBE=$BUILD/bench/bench_first_pixels
TUX=$(command -v tuxtype || true); [ -n "$TUX" ] || TUX=$( [ -x /usr/games/tuxtype ] && echo /usr/games/tuxtype || true)
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 1; }
[ -x "$GAME" ] && [ -x "$REF" ] || { echo "build first: $GAME and $REF"; exit 1; }

. "$(dirname "$0")/xvfb.sh"
start_xvfb
WORK=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; rm -rf "$WORK"' EXIT

# CPU time of a process in microseconds, summed over its threads from the
# scheduler's own count (nanoseconds; utime + stime come in 10 ms ticks,
# a tenth of a per cent of a 10 s window each).
cpu_us() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d", ns / 1000}'; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' /proc/$1/status; }

# One run of one program: prints "first_ms rss_anon_kb vm_hwm_kb cpu% xcpu% presents/s".
measure() {
  local out=$WORK/out.txt probe=$WORK/probe.txt t0 pid c0 x0 w0 c1 x1 w1 anon hwm
  : >"$probe"
  if [ -x "$PROBE" ]; then
    DISPLAY=:$disp "$PROBE" 5000 >"$probe" &
    for _ in $(seq 200); do grep -q ready "$probe" && break; sleep 0.01; done
  fi
  t0=$(date +%s%N)
  DISPLAY=:$disp HOME=$WORK/home XDG_CACHE_HOME=$WORK/home/.cache SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
    SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=${AUDIO:-dummy} "$@" >"$out" 2>/dev/null & pid=$!
  if [ -n "${KEY:-}" ] && command -v xdotool >/dev/null; then
    sleep 6; DISPLAY=:$disp xdotool key "$KEY" 2>/dev/null || true; sleep 3
  else
    sleep 5
  fi
  anon=$(status_kb $pid RssAnon); hwm=$(status_kb $pid VmHWM)
  c0=$(cpu_us $pid); x0=$(cpu_us $xpid); w0=$(date +%s%N)
  sleep 10
  c1=$(cpu_us $pid); x1=$(cpu_us $xpid); w1=$(date +%s%N)
  kill -TERM $pid; wait $pid 2>/dev/null || true
  wait 2>/dev/null || true
  grep -q '^frame-stats:' "$out" || echo "frame-stats: presents_last_10s=-10 first_frame_unix_us=0" >>"$out"
  cat "$probe" >>"$out"
  awk -v t0="$t0" -v dt="$(( (w1 - w0) / 1000 ))" -v c="$((c1 - c0))" -v x="$((x1 - x0))" \
      -v anon="$anon" -v hwm="$hwm" '
    /^frame-stats:/ { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    /^first_pixels_unix_us=/ { split($1, kv, "="); seen = kv[2] }
    END {
      # Seen on the screen when watched, else what the program reports itself.
      us = seen > 0 ? seen : v["first_frame_unix_us"]
      first = us > 0 ? (us - t0 / 1000) / 1000 : -1
      printf "%.0f %d %d %.2f %.2f %.1f\n", first, anon, hwm, 100 * c / dt, 100 * x / dt, v["presents_last_10s"] / 10
    }' "$out"
}

printf "%-5s %-14s %10s %10s %10s %8s %8s %10s\n" run program first_ms RssAnon_kB VmHWM_kB cpu_% X_cpu_% presents/s
PROGS=(reference areas game game_silent)
[ -n "${BEFORE:-}" ] && PROGS+=(before)
[ -n "$TUX" ] && PROGS+=(tuxtype tuxtype_sound)
mkdir -p "$WORK/home"
if [ -z "${COLD:-}" ]; then
  DISPLAY=:$disp HOME=$WORK/home XDG_CACHE_HOME=$WORK/home/.cache SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
    SDL_AUDIODRIVER=${AUDIO:-dummy} "$GAME" --data "$WORK/warm" "${GAME_ARGS[@]}" >/dev/null 2>&1 & warm=$!
  sleep 4; kill -TERM $warm; wait $warm 2>/dev/null || true
fi
for run in $(seq "$RUNS"); do
  for prog in "${PROGS[@]}"; do
    if [ $prog = reference ]; then line=$(KEY= measure "$REF")
    elif [ $prog = areas ]; then line=$(KEY= measure "$REF" --areas)
    elif [ $prog = tuxtype ]; then line=$(KEY= measure "$TUX" --window --nosound)
    elif [ $prog = tuxtype_sound ]; then line=$(KEY= measure "$TUX" --window)
    elif [ $prog = before ]; then line=$(measure "$BEFORE" --frame-stats --data "$WORK/before$run" "${GAME_ARGS[@]}")
    elif [ $prog = game_silent ]; then
      line=$(AUDIO=none measure "$GAME" --frame-stats --data "$WORK/silent$run" "${GAME_ARGS[@]}")
    else line=$(measure "$GAME" --frame-stats --data "$WORK/data$run" "${GAME_ARGS[@]}"); fi
    [ -n "$line" ] || line="-1 0 0 0 0 0"
    echo "$prog $line" >>"$WORK/all.txt"
    printf "%-5s %-14s %10s %10s %10s %8s %8s %10s\n" "$run" $prog $line
  done
done

echo "medians of $RUNS runs:"
for prog in "${PROGS[@]}"; do
  printf "%-20s" $prog
  for col in 2 3 4 5 6 7; do
    awk -v p=$prog -v c=$col '$1 == p {print $c}' "$WORK/all.txt" | sort -g |
      awk '{a[NR] = $1} END {m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf " %10s", m}'
  done
  echo
done

# The idle CPU against the peers, run by run (each ratio from programs run
# one after another), then the median of those ratios.
ratio() {
  awk -v a=$1 -v b=$2 '$1 == a {x[++n] = $5} $1 == b {y[++m] = $5}
    END {for (i = 1; i <= n && i <= m; ++i) if (y[i] > 0) print x[i] / y[i]}' "$WORK/all.txt" | sort -g |
    awk -v what="$3" '{r[NR] = $1} END {if (NR) printf "%-34s %.2f (runs %.2f-%.2f)\n", what, NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2, r[1], r[NR]}'
}
ratio game areas "game / areas"
ratio game_silent areas "game_silent / areas"
[ -n "$TUX" ] && ratio game tuxtype_sound "game / tuxtype_sound"
[ -n "$TUX" ] && ratio game_silent tuxtype "game_silent / tuxtype"
[ -n "${BEFORE:-}" ] && ratio game before "game / before"
true
