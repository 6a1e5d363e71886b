#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each on its corpus in fuzz/corpus for FUZZ_SECONDS (default 30).
# A crash or sanitizer finding fails the run and leaves the input in FUZZ_BUILD_DIR/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-30}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" "${GEN[@]}" \
    -DWORDSHOOT_FUZZ=ON -DWORDSHOOT_TESTS=OFF -DWORDSHOOT_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target fuzz_targets

# New inputs go to a scratch corpus (in memory where possible); fuzz/corpus is only read.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$BUILD_DIR/findings"
status=0
for target in $(find "$BUILD_DIR/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable | sort); do
  name=$(basename "$target")
  corpus=${name#fuzz_}
  [ "$corpus" = save_files ] && corpus=saves
  mkdir -p "$scratch/$name" "$scratch/tmp-$name"
  echo "== $name on fuzz/corpus/$corpus for ${SECONDS_EACH}s"
  if ! TMPDIR="$scratch/tmp-$name" "$target" "$scratch/$name" "fuzz/corpus/$corpus" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$BUILD_DIR/findings/$name-" -print_final_stats=1 >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$scratch/$name.log" || true
  fi
done
exit $status
