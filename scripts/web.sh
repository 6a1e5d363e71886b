#!/usr/bin/env bash
# The browser build: installs what is missing (emscripten, chromium, Debian's
# source packages), builds the libraries once into a cache, then the game
# into build-web/ and the folder to upload into build-web/site/ (the page,
# its script, service worker and manifest, the game and its asset packs).
#
#   scripts/web.sh          build
#   scripts/web.sh --test   build, run the unit tests under node, then play it in headless Chromium
#   scripts/web.sh --serve  build, then serve build-web/site/ on http://127.0.0.1:8080/
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=${1:-}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
for p in emscripten chromium nodejs ninja-build cmake python3 fonttools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
# The libraries are built from Debian's own sources: the mirror must list them.
if ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web: adding Debian's source packages to apt" >&2
  $SUDO tee /etc/apt/sources.list.d/wordshoot-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

export NODE_PATH=/usr/share/nodejs
PREFIX=$(scripts/web-deps.sh | tail -1)
BUILD_DIR=${WEB_BUILD_DIR:-build-web}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # Built for size: every byte of the game comes before the first frame
  # (-Os: 0.09 MB less gzipped than -O3, the same frame rate).
  emcmake cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DWORDSHOOT_WEB_PREFIX="$PREFIX" -DWORDSHOOT_TESTS=OFF -DWORDSHOOT_WERROR=ON >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"

# The unit tests that can run under node, on the same libraries. Left out
# beyond the files web/Web.cmake skips: the desktop's window events (a page
# ignores focus changes), sound (SDL's dummy audio needs a thread), the
# locale from the environment, and files that are FIFOs (node's file system
# makes none).
unit_tests() {
  local dir=${WEB_TEST_BUILD_DIR:-build-web-tests}
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DWORDSHOOT_WEB_PREFIX="$PREFIX" -DWORDSHOOT_TESTS=ON -DWORDSHOOT_WERROR=ON >/dev/null
  fi
  cmake --build "$dir" -j"$(nproc)" --target unit_tests_node
  node --no-experimental-fetch "$dir/unit_tests_node.js" --gtest_brief=1 \
    --gtest_filter='-Events/LifecycleCases.*:DeviceLanguage.OverrideThenLcAllThenSystem:Sound.*:Settings.OnlyASettingsSizedRegularFileIsRead:WordRecordBackup.AnUnreadableFileIsLeftAloneAndTheBackupReadInItsPlace:PopUps.QuitQuestionStopsTimeAndPausesTheMusic'

  # Saves cross between the builds both ways, when the desktop tests are built.
  local desktop=${DESKTOP_BUILD_DIR:-build}/tests/unit_tests
  if [ ! -x "$desktop" ]; then
    echo "web: no desktop tests at $desktop (set DESKTOP_BUILD_DIR): saves not crossed between builds" >&2
    return
  fi
  local web_first desktop_first filter=--gtest_filter=SaveAcrossBuilds.*
  web_first=$(mktemp -d) desktop_first=$(mktemp -d)
  # Each step must run, not skip: a skip would mean the folder never reached it.
  cross() { local out; out=$(WORDSHOOT_CROSS_SAVE_DIR=$1 "${@:2}" "$filter" 2>&1) || { echo "$out"; return 1; }
            if grep -q SKIPPED <<<"$out"; then echo "$out"; return 1; fi; }
  cross "$web_first" node --no-experimental-fetch "$dir/unit_tests_node.js"
  cross "$web_first" "$desktop"
  cross "$desktop_first" "$desktop"
  cross "$desktop_first" node --no-experimental-fetch "$dir/unit_tests_node.js"
  rm -rf "$web_first" "$desktop_first"
  echo "web: saves written in the browser build read on the desktop, and the other way round"
}

case "$MODE" in
  --test)
    unit_tests
    exec node --experimental-websocket tests/web/browser_test.mjs "$BUILD_DIR/site" ;;
  --serve) exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$BUILD_DIR/site" ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--test|--serve]" >&2; exit 2 ;;
esac
