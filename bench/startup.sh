#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of Tivarel beside a minimal Qt 6 + SDL 2 window and
# the Linux tuners that are installed (lingot, fmit, gtkguitune), on a private Xvfb display.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]; prints medians over RUNS starts (default 5).
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
probe=$build/bench/startup_probe

Xvfb :77 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
export DISPLAY=:77
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {  # name, click arguments or "", command...
  local name=$1 click=$2
  shift 2
  local results=()
  for _ in $(seq "$runs"); do
    # shellcheck disable=SC2086
    results+=("$("$probe" ${click:+--click $click} -- "$@" 2>/dev/null || true)")
  done
  printf '%s\n' "${results[@]}" | grep -q startup_ms || { echo "$name: did not start"; return; }
  local start peak cpu
  start=$(printf '%s\n' "${results[@]}" | sed -n 's/.*startup_ms=\([0-9.]*\).*/\1/p' | median)
  peak=$(printf '%s\n' "${results[@]}" | sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' | median)
  cpu=$(printf '%s\n' "${results[@]}" | sed -n 's/.*idle_cpu_ms=\([0-9]*\).*/\1/p' | median)
  printf '%-16s start-up %7.1f ms   peak memory %6.1f MB   CPU idle 10 s %5s ms\n' \
    "$name" "$start" "$(echo "$peak / 1024" | bc -l)" "$cpu"
}

# Button1's centre, below a menu bar of about 24 px.
measure tivarel "32 52" "$build/bin/tivarel"
measure minimal-qt-sdl "220 60" "$build/bench/minimal_window"
for peer in lingot fmit gtkguitune; do
  command -v "$peer" >/dev/null && measure "$peer" "" "$peer"
done
