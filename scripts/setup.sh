#!/usr/bin/env bash
# Installs the build tools and libraries that are missing (Debian packages); quick when all
# are present. The program and its tests need the first list; the benchmarks (configured with
# -DELEC_BUILD_BENCH=ON) need also the second, installed with: bash scripts/setup.sh --bench
set -euo pipefail
pkgs=(cmake ninja-build g++ libgtest-dev liblapack-dev libblas-dev)
if [[ "${1:-}" == "--bench" ]]; then
  # libcminpack-dev: MINPACK, loaded only by the fit benchmark for its comparison with lmdif.
  pkgs+=(libbenchmark-dev libcminpack-dev)
elif [[ $# -gt 0 ]]; then
  echo "usage: bash scripts/setup.sh [--bench]" >&2
  exit 1
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
