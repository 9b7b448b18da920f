#!/usr/bin/env bash
# Installs the build tools and libraries that are missing (Debian packages); quick when all
# are present.
set -euo pipefail
# libcminpack-dev: MINPACK, loaded only by the fit benchmark for its comparison with lmdif.
pkgs=(cmake ninja-build g++ libgtest-dev libbenchmark-dev liblapack-dev libblas-dev libcminpack-dev)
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
