#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Extra args go to
# cmake; the build folder is configured again whenever they differ from the
# ones it was configured with, so `scripts/test.sh` after `scripts/play.sh`
# really turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
ARGS=(-DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@")
STAMP="$BUILD_DIR/.configured-with"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] || [ "$(cat "$STAMP" 2>/dev/null)" != "${ARGS[*]}" ]; then
  # A value left in the cache by earlier options would otherwise stay on.
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DWORDSHOOT_WERROR=OFF "${ARGS[@]}"
  printf '%s' "${ARGS[*]}" > "$STAMP"
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
