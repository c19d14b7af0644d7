#!/bin/sh
# The window's start-up as a person sees it: the whole process of bench_startup, from exec to the
# main window's first paint (it quits right after), several runs, with the machine's load beside
# the figures. Usage: bench/startup_runs.sh [BUILD_DIR] [RUNS]
# Runs on the display in $DISPLAY, or offscreen when there is none.
set -eu
build=${1:-build}
runs=${2:-11}
program="$build/bin/bench_startup"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
times=""
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  "$program" >/dev/null
  end=$(date +%s%N)
  times="$times $(( (end - start) / 1000000 ))"
  i=$((i + 1))
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "whole process to first paint, ms, $runs runs:$times"
printf '%s\n' $times | sort -n | awk '{ a[NR] = $1 } END {
  printf "min %d ms, median %d ms, max %d ms\n", a[1], a[int((NR + 1) / 2)], a[NR] }'
