# Sourced by the listening benchmarks: the program on a private Xvfb display, through a private
# PulseAudio whose microphone is a pipe, its listening window open.
#
# start_listening_session BUILD_DIR: starts all that; `program` is the program's process, `window`
# its main window, `folder` a scratch folder removed at exit with every process started.
# start_plucking SECONDS: an A string plucked every 2 s into the microphone, in real time; with
# STRUM set, the six open strings strummed every 2 s.
# cpu_ticks: the program's CPU so far, in clock ticks; seconds TICKS: the same in seconds.

start_listening_session() {
  local build=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  folder=$(mktemp -d)
  mkdir -m 700 "$folder/runtime"
  # shellcheck source=scripts/private-xvfb.bash
  source "$here/../scripts/private-xvfb.bash"
  start_private_xvfb
  pids=("$xvfb_pid")
  trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$folder"' EXIT

  export HOME=$folder XDG_RUNTIME_DIR=$folder/runtime PULSE_SERVER=unix:$folder/native
  pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-native-protocol-unix socket=$folder/native auth-anonymous=1" \
    -L "module-null-sink sink_name=null" \
    -L "module-pipe-source source_name=microphone file=$folder/microphone format=float32le channels=1 rate=48000" \
    >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do pactl set-default-source microphone 2>/dev/null && break; sleep 0.1; done

  "$build/bin/tivarel" 2>/dev/null &
  program=$!
  pids+=("$program")
  window=$(xdotool search --sync --onlyvisible --name '^Tivarel')
}

open_listening_window() {
  # No window manager gives the window the keyboard: a click on its empty middle does.
  xdotool mousemove --window "$window" 140 90 click 1 key --delay 100 alt+o Up Return
}

start_plucking() {
  python3 - "$folder/microphone" "$1" "${STRUM:-}" <<'PLUCK' &
import math, random, struct, sys, time
rate, b = 48000, 1e-4
seconds, strum = float(sys.argv[2]), bool(sys.argv[3])
# The six open strings 12 ms apart, or the A string alone: 2 s of it, made once, played in a loop.
strings = [82.41, 110.0, 146.83, 196.0, 246.94, 329.63] if strum else [110.0]
period = [0.0] * (2 * rate)
for s, f0 in enumerate(strings):
    start = int(s * 0.012 * rate) if strum else 0
    for k in range(1, 12):
        step = 2 * math.pi * k * f0 * math.sqrt(1 + b * k * k) / math.sqrt(1 + b) / rate
        decay = math.exp(-0.92 * k ** 0.7 / rate)
        level = 0.25 / len(strings) ** 0.5 / k
        for i in range(start, len(period)):
            period[i] += level * math.sin(step * (i - start))
            level *= decay
period = [x + random.gauss(0, 0.01) for x in period]
try:
    with open(sys.argv[1], "wb") as microphone:
        start, n = time.monotonic(), 0
        while n < seconds * rate:
            i = n % len(period)
            microphone.write(struct.pack("<480f", *period[i:i + 480]))
            microphone.flush()
            n += 480
            time.sleep(max(0.0, start + n / rate - time.monotonic()))
except BrokenPipeError:
    pass  # the server went first, at the end
PLUCK
  pids+=($!)
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
seconds() { printf '%.2f' "$(echo "$1 / $(getconf CLK_TCK)" | bc -l)"; }
