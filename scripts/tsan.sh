#!/usr/bin/env bash
# ThreadSanitizer over the tests of the code that runs on several threads:
# work split into parts, the freeing worker, HTTP completions, the picture
# decoding workers, and the saves, loads and codec paths that use them. Any
# report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
cmake --preset tsan >/dev/null
cmake --build build/tsan --parallel "$jobs" --target engine_tests state_tests resources
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
build/tsan/tests/engine_tests --gtest_brief=1 \
  --gtest_filter='Parallel*:BackgroundDisposal*:HttpClient*:NotificationCenter*:FileUtils*:DeferredTexture*'
build/tsan/tests/state_tests --gtest_brief=1 \
  --gtest_filter='PlistXml*:PlistReaderAgreement*:PlistBinary*:PlistDifferential*:SavedFields*:SaveMapTest*:SaveFileTest*:SaveRoundTrip*:SaveRecovery*'
echo "tsan: no data races reported"
