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

# One target: its own scratch corpus and temporary folder; the log is kept for the report.
run_one() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus=${name#fuzz_}
  [ "$corpus" = save_files ] && corpus=saves
  mkdir -p "$scratch/$name" "$scratch/tmp-$name"
  if TMPDIR="$scratch/tmp-$name" "$target" "$scratch/$name" "fuzz/corpus/$corpus" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$BUILD_DIR/findings/$name-" -print_final_stats=1 >"$scratch/$name.log" 2>&1; then
    echo "== $name on fuzz/corpus/$corpus: $(grep -m1 -E '^stat::number_of_executed_units' "$scratch/$name.log" | cut -d: -f4) runs, no finding"
  else
    echo "== $name on fuzz/corpus/$corpus: FAILED"
    tail -n 60 "$scratch/$name.log"
    return 1
  fi
}

# As many targets at once as there are cores (libFuzzer uses one each).
jobs=$(nproc)
status=0
running=0
for target in $(find "$BUILD_DIR/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable | sort); do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
