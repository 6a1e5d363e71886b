#!/usr/bin/env bash
# Installs a wordshoot .deb into a fresh, throwaway Debian 12 root, as a user's
# apt would (dpkg -i, then apt-get -f install for what it depends on, without
# recommends), and starts the installed game there headless for 300 frames.
# The root comes from mmdebstrap (the apt variant) with Debian's mirror and is
# discarded afterwards; a dependency the .deb does not declare shows as a
# library not found. Runs as root, in about half a minute.
#   scripts/deb-test.sh build/packages/wordshoot_1.0.0_amd64.deb
set -euo pipefail
DEB=$(realpath "$1")
MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
SECURITY=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
if ! command -v mmdebstrap >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

# Inside the root: install, look for unresolved libraries, run, find the saves.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$DEB" "$WORK/wordshoot.deb"
cat >"$WORK/check.sh" <<'CHECK'
set -e
export DEBIAN_FRONTEND=noninteractive HOME=/root
dpkg -i /tmp/wordshoot.deb >/tmp/dpkg.log 2>&1 || true
apt-get -qq -y --no-install-recommends -f install >/tmp/apt.log 2>&1 || { cat /tmp/dpkg.log /tmp/apt.log; exit 1; }
dpkg-query -W -f='${Status}\n' wordshoot | grep -q "install ok installed" || { cat /tmp/dpkg.log /tmp/apt.log; exit 1; }
echo "deb-test: installed, with $(dpkg-query -W -f='${Depends}' wordshoot | tr ',' '\n' | grep -c .) direct dependencies"
if ldd /usr/bin/wordshoot | grep "not found"; then echo "deb-test: libraries missing"; exit 1; fi
# The game opens these itself once it runs (dlopen): ldd cannot see them.
for lib in libcurl.so.4 libSDL2_image-2.0.so.0 libSDL2_mixer-2.0.so.0; do
  ldconfig -p | grep -q "$lib " || { echo "deb-test: $lib is not installed"; exit 1; }
done
wordshoot --version
cd /tmp
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy wordshoot --headless --frames 300 --lang en >/tmp/run.log 2>&1 \
  || { cat /tmp/run.log; echo "deb-test: the installed game failed"; exit 1; }
test -f /root/.local/share/Tavrino/Ansync_Player.bin || { echo "deb-test: no saves in ~/.local/share/Tavrino"; exit 1; }
echo "deb-test: the installed game ran 300 frames"
CHECK

# The root is thrown away: build it in memory where there is room, and let
# dpkg skip its syncs (a third of the time on a busy disk).
if [ -w /dev/shm ] && [ "$(df --output=avail -k /dev/shm | tail -1)" -gt 2000000 ]; then export TMPDIR=/dev/shm; fi
start=$(date +%s)
mmdebstrap --quiet --mode=root --variant=apt --dpkgopt=force-unsafe-io \
  --customize-hook="copy-in $WORK/wordshoot.deb $WORK/check.sh /tmp" \
  --customize-hook='chroot "$1" bash /tmp/check.sh' \
  bookworm /dev/null \
  "deb $MIRROR bookworm main" "deb $MIRROR bookworm-updates main" "deb $SECURITY bookworm-security main"
echo "deb-test: passed in $(( $(date +%s) - start )) s"
