#!/usr/bin/env bash
# Runs the model-file reader's fuzz target (built by the project as readdb_fuzz) for a bounded
# time on the writer's fixtures, in a fresh folder of its own beside the target, so that runs
# of the same build never share files.
#   run.sh TARGET [SECONDS]
# Exits 77 (skipped) when the target was not configured (clang's libFuzzer is missing), 1 on a
# finding (the folder with the input that caused it is kept and named), 0 otherwise.
set -euo pipefail
bin="${1-}"
secs="${2:-30}"
if [ -z "$bin" ]; then
  echo "fuzz: clang++ with libFuzzer is not available; skipped"
  exit 77
fi
if [ ! -x "$bin" ]; then
  echo "fuzz: $bin is missing: build the target readdb_fuzz (or test_modelfile) first" >&2
  exit 1
fi
run="$(mktemp -d "$(dirname "$bin")/run.XXXXXX")"
mkdir "$run/corpus"
status=0
READDB_FUZZ_SEEDS="$run/corpus" ASAN_OPTIONS=detect_leaks=0 \
  "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=20000 \
  -artifact_prefix="$run/" "$run/corpus" >"$run/log" 2>&1 || status=$?
tail -n 5 "$run/log"
if [ "$status" -ne 0 ]; then
  echo "fuzz: finding (exit $status); the input and the log are kept in $run" >&2
  exit 1
fi
rm -rf "$run"
