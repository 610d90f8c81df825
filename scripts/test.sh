#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, with bounded fuzz runs and
# a ThreadSanitizer pass over the threaded code; ends with CTest's summary.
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
if [ -x scripts/fuzz.sh ] || [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
# The code that runs on several threads, under ThreadSanitizer.
bash scripts/tsan.sh
ctest --test-dir build/asan --output-on-failure --parallel "$jobs" --timeout 600
