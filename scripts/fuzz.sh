#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (preset "fuzz": only the targets and
# what they link) and runs each for a bounded time on a copy of its seed
# corpus in tests/fuzz/corpus/<target>/. The targets run side by side, one
# process each, so the run takes as long as one of them. Fails when any
# crashes; the failing input is left in build/fuzz/artifacts/ to be added to
# the ordinary tests as a fixture.
#
#   fuzz.sh [build|run]   (both when not given; test.sh builds first and
#                          runs them while it builds the rest)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}
seconds=${GF_FUZZ_SECONDS:-60}
# The save-loading target reads the real data tables from the source tree.
export GF_FUZZ_RESOURCES="$root/Resources"
jobs=$(nproc)

targets=()
for src in tests/fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  exit 0
fi

if [ "$what" != run ]; then
  cmake --preset fuzz >/dev/null
  cmake --build build/fuzz --parallel "$jobs" --target "${targets[@]}"
fi
if [ "$what" = build ]; then
  exit 0
fi

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
pids=()
works=()
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  works+=("$work")
  if [ -d "tests/fuzz/corpus/$target" ]; then
    cp -R "tests/fuzz/corpus/$target/." "$work/"
  fi
  echo "fuzz: $target for ${seconds}s"
  "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work" \
    >"$artifacts/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  rm -rf "${works[$i]}"
  echo "fuzz: $target"
  tail -n 12 "$artifacts/$target.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target failed (status $status); see $artifacts/$target.log" >&2
    failed=1
  fi
done
exit "$failed"
