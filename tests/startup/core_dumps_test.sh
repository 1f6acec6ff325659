#!/usr/bin/env bash
# The full edition keeps no core dumps, however it was started: run with ulimit -c unlimited,
# the running program's own limit is 0.
#   core_dumps_test.sh PROGRAM DATA_FOLDER
set -euo pipefail
program=$1
data=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$data"/. "$work"
cd "$work"
ulimit -c unlimited
QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 &
pid=$!
# The limit changes first thing in main; until then the loader runs with the shell's.
for _ in $(seq 100); do
    limit=$(awk '/^Max core file size/ {print $5 " " $6}' "/proc/$pid/limits" 2>/dev/null || true)
    [ "$limit" = "0 0" ] && { echo "core file size limit: $limit"; exit 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "the running program may still write core dumps (limit: ${limit:-gone})" >&2
exit 1
