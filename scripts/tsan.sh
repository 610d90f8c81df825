#!/usr/bin/env bash
# ThreadSanitizer over the tests of the code that runs on several threads:
# work split into parts, the freeing worker, HTTP completions, the picture
# decoding workers, the saves, loads and codec paths that use them, and the
# game server. Any report fails the run.
#
#   tsan.sh [build|run]   (both when not given); GF_TSAN_JOBS sets the
#                         build's parallel jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}
jobs=${GF_TSAN_JOBS:-$(nproc)}
if [ "$what" != run ]; then
  cmake --preset tsan >/dev/null
  cmake --build build/tsan --parallel "$jobs" --target engine_tests state_tests server_tests resources
fi
if [ "$what" = build ]; then
  exit 0
fi
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
build/tsan/tests/engine_tests --gtest_brief=1 \
  --gtest_filter='Parallel*:BackgroundDisposal*:HttpClient*:NotificationCenter*:FileUtils*:DeferredTexture*'
build/tsan/tests/state_tests --gtest_brief=1 \
  --gtest_filter='PlistXml*:PlistReaderAgreement*:PlistBinary*:PlistDifferential*:SavedFields*:SaveMapTest*:SaveFileTest*:SaveRoundTrip*:SaveRecovery*:SaveText*:SaveInBackground*'
# The game server: its connection threads, pools and racing trades.
build/tsan/server/tests/server_tests --gtest_brief=1
echo "tsan: no data races reported"
