#!/usr/bin/env bash
# Sets up, builds the optimised configuration and runs the program on its shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DELEC_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
exec bash examples/run.sh "$PWD/build/release/tarven"
