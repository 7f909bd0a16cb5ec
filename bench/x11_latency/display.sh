# Sourced by the x11 benchmark scripts: a private Xvfb display (it picks a free number) with
# openbox, both stopped when the script ends; bench_start_process adds further processes to
# stop. Waits are bounded polls.
bench_pids=()
bench_work=$(mktemp -d "${TMPDIR:-/tmp}/orvanel-x11-bench.XXXXXX")

bench_stop_all() {
  local i pid
  for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do
    pid=${bench_pids[i]}
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$bench_work"
}
trap bench_stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bench_wait_for() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

bench_wm_running() {
  local check
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$check" ] && xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK | grep -q "$check"
}

bench_start_display() {
  local tool
  for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; return 2; }
  done
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$bench_work/display" \
    >"$bench_work/xvfb.log" 2>&1 &
  bench_pids+=($!)
  bench_wait_for 100 test -s "$bench_work/display" || { echo "Xvfb did not start" >&2; return 2; }
  export DISPLAY=":$(head -n1 "$bench_work/display")"
  unset WAYLAND_DISPLAY
  HOME="$bench_work" XDG_CONFIG_HOME="$bench_work/config" openbox >"$bench_work/openbox.log" 2>&1 &
  bench_pids+=($!)
  bench_wait_for 100 bench_wm_running || { echo "openbox did not start" >&2; return 2; }
  export QT_QPA_PLATFORM=xcb
  # With no session bus, libdbus fails at once instead of launching one: Qt start-up otherwise
  # waits on the launcher's pipe, which a client forked at that moment keeps open.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$bench_work/no-session-bus"
}

# Runs a command in the background until the script ends.
bench_start_process() {
  "$@" &
  bench_pids+=($!)
}
