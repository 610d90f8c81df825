#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, with bounded fuzz runs and
# a ThreadSanitizer pass over the threaded code; ends with CTest's summary.
#
# What leaves cores idle runs beside what fills them: the fuzz runs (one
# core each, for their bounded time) beside the ThreadSanitizer build, which
# yields to them, and the ThreadSanitizer pass beside CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build build/asan --parallel "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Short bounded fuzz runs, when the fuzz targets exist.
fuzz=""
fuzz_targets=0
if [ -f scripts/fuzz.sh ]; then
  fuzz_targets=$(find tests/fuzz -maxdepth 1 -name '*.cpp' | wc -l)
  bash scripts/fuzz.sh build
  bash scripts/fuzz.sh run &
  fuzz=$!
fi
tsan_jobs=$((jobs - fuzz_targets))
if [ "$tsan_jobs" -lt 1 ]; then tsan_jobs=1; fi
# At a lower priority, so that the fuzz runs, bounded by time, get their
# cores whatever else the machine is doing.
GF_TSAN_JOBS=$tsan_jobs nice -n 10 bash scripts/tsan.sh build
if [ -n "$fuzz" ]; then
  wait "$fuzz"
fi

# The code that runs on several threads, under ThreadSanitizer, beside the
# whole suite; its report follows CTest's.
tsan_log=build/tsan/tsan-run.log
bash scripts/tsan.sh run >"$tsan_log" 2>&1 &
tsan=$!
status=0
ctest --test-dir build/asan --output-on-failure --parallel "$jobs" --timeout 600 || status=$?
tsan_status=0
wait "$tsan" || tsan_status=$?
cat "$tsan_log"
if [ "$tsan_status" -ne 0 ]; then
  echo "tsan: failed (status $tsan_status)" >&2
  exit "$tsan_status"
fi
exit "$status"
