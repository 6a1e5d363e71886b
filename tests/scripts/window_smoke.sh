#!/usr/bin/env bash
# Starts the game in a real window under Xvfb, waits for the menu, takes a
# screenshot of the screen and checks that it is not blank. Skipped when Xvfb
# or ImageMagick's import is not installed. Ends it with SIGTERM, which must
# save the settings on the way out.
set -u
BIN=$1
OUT=${2:-/tmp}/window-smoke
command -v Xvfb >/dev/null || { echo "Xvfb not installed: skipped"; exit 0; }
command -v import >/dev/null || { echo "ImageMagick import not installed: skipped"; exit 0; }
mkdir -p "$OUT"
DISP=:$((90 + RANDOM % 100))
Xvfb "$DISP" -screen 0 600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
trap 'kill $GPID $XPID 2>/dev/null' EXIT
for _ in $(seq 50); do DISPLAY=$DISP xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DATA=$(mktemp -d)
# The music's decoded copy goes to the cache folder: a temporary one, not the user's.
DISPLAY=$DISP SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software XDG_CACHE_HOME="$DATA/cache" \
  "$BIN" --data "$DATA" >"$OUT/game.log" 2>&1 &
GPID=$!
# Logo for about three seconds, then the menu.
sleep 5
if ! kill -0 $GPID 2>/dev/null; then
  echo "the game ended early:"; cat "$OUT/game.log"; exit 1
fi
DISPLAY=$DISP import -window root "$OUT/menu.png" || { echo "screenshot failed"; exit 1; }
colours=$(convert "$OUT/menu.png" -crop 540x960+0+0 +repage -format %k info:)
echo "screenshot $OUT/menu.png has $colours colours"
[ "$colours" -gt 20 ] || { echo "the window looks blank"; exit 1; }
# SIGTERM ends the game the way its quit question does: settings saved, a clean exit.
kill -TERM $GPID
for _ in $(seq 50); do kill -0 $GPID 2>/dev/null || break; sleep 0.1; done
if kill -0 $GPID 2>/dev/null; then echo "the game did not end on SIGTERM"; exit 1; fi
wait $GPID; status=$?
[ "$status" -eq 0 ] || { echo "the game ended with status $status on SIGTERM"; cat "$OUT/game.log"; exit 1; }
[ -f "$DATA/Sync_Player.bin.bak" ] || { echo "the settings were not saved on SIGTERM"; ls -la "$DATA"; exit 1; }
rm -rf "$DATA"
