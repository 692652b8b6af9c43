# Sourced by scripts that need a display of their own (tests/valgrind/session,
# bench/startup.sh).
#
# start_private_xvfb [XVFB_ARGUMENT...]: starts Xvfb on a display number it picks itself, waits
# until the server accepts connections and exports DISPLAY; xvfb_pid is the server's process.
start_private_xvfb() {
  local fifo_dir number
  fifo_dir=$(mktemp -d)
  mkfifo "$fifo_dir/display"
  # Xvfb writes the number of the display it took once it is ready.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fifo_dir/display" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 30 number <"$fifo_dir/display"; then
    kill "$xvfb_pid" 2>/dev/null
    rm -r "$fifo_dir"
    echo "Xvfb gave no display number within 30 s" >&2
    return 1
  fi
  rm -r "$fifo_dir"
  export DISPLAY=":$number"
}
