#!/usr/bin/env bash
# An hour of listening: the listening window open, hearing an A plucked every 2 s, while the
# main window plays the arpeggio once a minute. Every minute, prints the program's resident
# memory, its CPU over that minute, and its threads and open files: all should stay flat.
# Usage: bench/listening_hour.sh [BUILD_DIR] [SECONDS]   (SECONDS: 3600 unless given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/listening_session.bash
source "$here/listening_session.bash"
start_listening_session "${1:-build/release}"
duration=${2:-3600}

open_listening_window
start_plucking "$duration"
printf '%8s %12s %10s %8s %6s\n' minute resident_kB cpu_% threads files
before=$(cpu_ticks)
for ((minute = 1; minute * 60 <= duration; minute++)); do
  # "harpège", in the main window, below its menu bar.
  xdotool mousemove --window "$window" 384 48 click 1
  sleep 60
  now=$(cpu_ticks)
  printf '%8d %12d %10s %8d %6d\n' "$minute" \
    "$(awk '/^VmRSS/ { print $2 }' "/proc/$program/status")" \
    "$(seconds "$(((now - before) * 100 / 60))")" \
    "$(awk '/^Threads/ { print $2 }' "/proc/$program/status")" \
    "$(find "/proc/$program/fd" -mindepth 1 | wc -l)"
  before=$now
done
