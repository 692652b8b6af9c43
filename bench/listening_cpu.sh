#!/usr/bin/env bash
# The whole program's CPU while its listening window hears a string: on a private Xvfb display,
# through a private PulseAudio whose microphone is a pipe fed in real time with a plucked A,
# plucked again every 2 s (with STRUM set, the six strings strummed every 2 s). Prints the CPU used
# over 10 s of listening, and over 5 s before the window opened.
# Usage: [PERF=FILE] [STRUM=1] bench/listening_cpu.sh [BUILD_DIR]
# With PERF set, also records where that CPU goes (perf record -g) into FILE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/listening_session.bash
source "$here/listening_session.bash"
start_listening_session "${1:-build/release}"

before=$(cpu_ticks); sleep 5; idle=$(($(cpu_ticks) - before))
open_listening_window
start_plucking 16
sleep 5  # the 2 s of sound being made before it plays
[ -z "${PERF:-}" ] || perf record -g -p "$program" -o "$PERF" -- sleep 8 >/dev/null 2>&1 &
before=$(cpu_ticks); sleep 10; listening=$(($(cpu_ticks) - before))
echo "before the window opened: $(seconds "$idle") s of CPU in 5 s"
echo "listening:                $(seconds "$listening") s of CPU in 10 s, $(seconds "$((listening * 10))") % of one core"
