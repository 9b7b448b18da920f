#!/usr/bin/env bash
# Sets up, builds the checking configuration (bounds checks, address and undefined-behaviour
# sanitizers) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Check -DELEC_BUILD_TESTS=ON >/dev/null
cmake --build build/check -j "$jobs"
# The stacks kept of each allocation and release (shown in a report beside the faulting
# access, and in a leak's) are ten frames deep instead of thirty: storing the deeper ones was
# some 6 to 8 % of a random sequence range, where the engine allocates its work vectors per
# call. Every check is the same.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:malloc_context_size=10}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build/check
ctest --output-on-failure -j "$jobs" --timeout 600
