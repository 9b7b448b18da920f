#!/usr/bin/env bash
# dbswrite's protection mode: a word that is not 0, 1 or 2 stops the program with a message
# that names it and status 2, and no file is written; a valid mode writes the model.
#   dbswrite_test.sh DBSWRITE WORK_DIR
set -u
prog="$1"
work="$(mktemp -d "$2/dbswrite.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail=0
for mode in abc 3 -1 1x ""; do
  out="$("$prog" "$work/m.dbs" "$mode" 2>&1)"
  rc=$?
  if [ "$rc" -ne 2 ] || [[ "$out" != *"the protection mode \"$mode\" is not 0, 1 or 2"* ]] || [ -e "$work/m.dbs" ]; then
    echo "mode \"$mode\": status $rc, message: $out" >&2
    fail=1
  fi
done
if ! "$prog" "$work/m.dbs" 2 || [ ! -s "$work/m.dbs" ]; then
  echo "mode 2: no model written" >&2
  fail=1
fi
exit "$fail"
