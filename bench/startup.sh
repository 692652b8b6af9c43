#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of Tivarel beside a minimal Qt 6 + SDL 2 window (alone,
# and under a menu bar) and the Linux tuners that are installed (lingot, fmit, gtkguitune), on a
# private Xvfb display.
# Usage: bench/startup.sh [BUILD_DIR] [STARTS] [RUNS]; prints the medians of STARTS starts
# (default 21) for the start-up times and of RUNS runs (default 3) for memory and idle CPU. The
# programs start in turns, so that the machine's drift weighs on all of them alike.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
starts=${2:-21}
runs=${3:-3}
probe=$build/bench/startup_probe

results=$(mktemp -d)
# -noreset: the server stays as a desktop's does when a program exits, instead of resetting and
# delaying the next program's connection.
# shellcheck source=scripts/private-xvfb.bash
source "$here/../scripts/private-xvfb.bash"
start_private_xvfb -noreset
trap 'kill $xvfb_pid; rm -r "$results"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Name, where to click (Button1's centre, below a menu bar of about 24 px), command line.
names=(tivarel minimal-qt-sdl minimal+menu-bar)
clicks=("32 52" "220 60" "220 70")
commands=("$build/bin/tivarel" "$build/bench/minimal_window" "$build/bench/minimal_window --menu-bar")
for peer in lingot fmit gtkguitune; do
  command -v "$peer" >/dev/null || continue
  if "$probe" --startup-only -- "$peer" >/dev/null 2>&1; then
    names+=("$peer") clicks+=("") commands+=("$peer")
  else
    echo "$peer: does not start here"
  fi
done

for _ in $(seq "$starts"); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    "$probe" --startup-only -- ${commands[i]} >>"$results/$i.starts" 2>/dev/null || true
  done
done
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    # shellcheck disable=SC2086
    "$probe" ${clicks[i]:+--click ${clicks[i]}} -- ${commands[i]} >>"$results/$i.runs" 2>/dev/null ||
      true
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | median; }
for i in "${!names[@]}"; do
  printf '%-16s mapped %7.1f ms   drawn %7.1f ms   peak memory %6.1f MB   CPU idle 10 s %5s ms\n' \
    "${names[i]}" "$(field startup_ms "$results/$i.starts")" \
    "$(field drawn_ms "$results/$i.starts")" \
    "$(echo "$(field peak_rss_kb "$results/$i.runs") / 1024" | bc -l)" \
    "$(field idle_cpu_ms "$results/$i.runs")"
done
