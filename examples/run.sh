#!/usr/bin/env bash
# Runs the program on the shipped example: the conductivity of aqueous sodium chloride at 25 C
# predicted with the Pitzer model h2o-nacl-pitzer, in a scratch directory; prints the report.
# Usage: bash examples/run.sh PATH-TO-TARVEN
set -euo pipefail
prog="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here"/h2o-nacl-pitzer "$here"/h2o-nacl-pitzer.dbs "$here"/LIMCON.DAT "$here"/VPURE.DAT \
   "$here"/VISSOL.DAT "$here"/CONPAR.DAT "$here"/BINPAR.DAT "$work"/
cd "$work"
status=0
"$prog" < "$here"/h2o-nacl-pitzer.answers > console.log 2>&1 || status=$?
if [ -f TARVEN.OUT ]; then
  echo "TARVEN.OUT:"
  cat TARVEN.OUT
fi
if [ "$status" -ne 0 ]; then
  echo "tarven stopped with status $status; its console output:" >&2
  cat console.log >&2
fi
exit "$status"
