#!/usr/bin/env bash
# Builds the model-file reader's fuzz target with clang (libFuzzer, address and undefined-
# behaviour sanitizers) and runs it for a bounded time on the writer's fixtures.
#   run.sh BUILD_DIR [SECONDS]
# Exits 0 when clang's libFuzzer is not available (nothing to run), 1 on a finding.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$(cd "$here/../../.." && pwd)"
out="${1:?build directory}"
secs="${2:-30}"
mkdir -p "$out"
cxx="${FUZZ_CXX:-clang++}"
probe="$out/probe.cpp"
printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t){return 0;}\n' > "$probe"
if ! command -v "$cxx" >/dev/null || ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzz: $cxx with libFuzzer is not available; skipped"
  exit 0
fi
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -DELEC_BOUNDS_CHECK=1 -I"$src" -I"$src/tests")
# Every object is compiled afresh (headers change the module records' layout), in parallel.
rm -f "$out"/*.o
srcs=()
# The reader creates the transport arrays of a mixed-solvent model (transport/arrays.cpp); the
# quartic solver of numerics/ calls the cubic solver (eos/cubic_roots.cpp).
for f in "$src"/base/*.cpp "$src"/services/*.cpp "$src"/data/*.cpp "$src"/numerics/*.cpp \
         "$src"/modelfile/*.cpp "$src"/tools/*.cpp "$src"/transport/arrays.cpp \
         "$src"/eos/cubic_roots.cpp; do
  [ -e "$f" ] || continue
  case "$f" in *_main.cpp) continue ;; esac
  srcs+=("$f")
done
export cxx out
printf '%s\n' "${srcs[@]}" | xargs -P "$(nproc)" -I{} bash -c \
  'f="{}"; "$cxx" "$@" -c "$f" -o "$out/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"' _ "${flags[@]}"
objs=("$out"/*.o)
"$cxx" "${flags[@]}" -fsanitize=fuzzer "$here/readdb_fuzz.cpp" "${objs[@]}" -llapack -lblas -o "$out/readdb_fuzz"
corpus="$out/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
READDB_FUZZ_SEEDS="$corpus" ASAN_OPTIONS=detect_leaks=0 \
  "$out/readdb_fuzz" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=20000 \
  -artifact_prefix="$out/" "$corpus" 2>&1 | tail -n 5
