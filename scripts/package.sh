#!/usr/bin/env bash
# Builds the game's .deb with CPack into $BUILD_DIR/packages/ (build/ by
# default): /usr/bin/wordshoot, its assets, the menu entry, icons and AppStream
# data; its dependencies are read off the libraries the game links
# (dpkg-shlibdeps).
#   scripts/package.sh           build the .deb
#   scripts/package.sh --test    ... then install it into a fresh Debian 12 root
#                                (mmdebstrap from the configured mirror) with
#                                dpkg -i and apt-get -f install, and start the
#                                installed game there headless for 300 frames
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/install-deps.sh
[ -f "$BUILD_DIR/CMakeCache.txt" ] || BUILD_DIR=$BUILD_DIR scripts/build.sh
cmake --build "$BUILD_DIR" -j"$(nproc)"
rm -rf "$BUILD_DIR/packages"
(cd "$BUILD_DIR" && cpack -G DEB -B packages >packages.log) || { cat "$BUILD_DIR/packages.log"; exit 1; }
DEB=$(ls "$BUILD_DIR"/packages/wordshoot_*.deb)
echo "$DEB"
dpkg-deb --field "$DEB" Depends
[ "${1:-}" = "--test" ] || exit 0

exec scripts/deb-test.sh "$DEB"
