#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz": only the targets and
# what they link) and runs each for a bounded time on a copy of its seed
# corpus in tests/fuzz/corpus/<target>/. Fails on the first crash; the
# failing input is left in build/fuzz/artifacts/ to be added to the ordinary
# tests as a fixture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${GF_FUZZ_SECONDS:-60}
# The save-loading target reads the real data tables from the source tree.
export GF_FUZZ_RESOURCES="$root/Resources"
jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi

targets=()
for src in tests/fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build build/fuzz --parallel "$jobs" --target "${targets[@]}"

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  if [ -d "tests/fuzz/corpus/$target" ]; then
    cp -R "tests/fuzz/corpus/$target/." "$work/"
  fi
  echo "fuzz: $target for ${seconds}s"
  status=0
  "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work" \
    >"$artifacts/$target.log" 2>&1 || status=$?
  rm -rf "$work"
  tail -n 12 "$artifacts/$target.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target failed (status $status); see $artifacts/$target.log" >&2
    exit 1
  fi
done
