#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it.
# Extra arguments go to the game (see `glimmerfolk --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target glimmerfolk resources
exec build/release/app/glimmerfolk --resources build/release/Resources "$@"
