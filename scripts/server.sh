#!/usr/bin/env bash
# Starts the game server with its embedded database: builds it when needed,
# keeps its data in a directory of its own (build/server-data unless
# --data-dir is given) and prints the address the game connects to.
#   bash scripts/server.sh [server options...]   (--help lists them)
# Set GF_SERVER_BUILD to use another build directory (default build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${GF_SERVER_BUILD:-build/release}

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  bash scripts/install-deps.sh
  if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
  else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
fi
# Quick when nothing changed.
cmake --build "$build" --target glimmerfolk-server --parallel "$(nproc)" >/dev/null

args=("$@")
have_data_dir=0
for a in "$@"; do
  if [ "$a" = --data-dir ]; then have_data_dir=1; fi
done
if [ "$have_data_dir" -eq 0 ]; then
  args+=(--data-dir "$root/build/server-data")
fi
exec "$build/server/glimmerfolk-server" "${args[@]}"
