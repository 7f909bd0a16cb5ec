# Sourced by the x11 benchmark scripts: a private Xvfb display (it picks a free number) with
# openbox, both stopped when the script ends; bench_start_process adds further processes to
# stop. Waits are bounded polls.
bench_pids=()
bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench_work=$(mktemp -d "${TMPDIR:-/tmp}/orvanel-x11-bench.XXXXXX")

# Stops one process: politely, then for good after two seconds.
bench_stop_pid() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

bench_stop_all() {
  local i
  for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do bench_stop_pid "${bench_pids[i]}"; done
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

# Stops the process started last by bench_start_process.
bench_stop_last() {
  bench_stop_pid "${bench_pids[-1]}"
  unset 'bench_pids[-1]'
}

# Starts devilspie2 with the rule of the latency runs, until bench_stop_last or the script's end.
bench_start_devilspie2() {
  HOME="$bench_work" bench_start_process devilspie2 --folder "$bench_here/devilspie2" \
    >>"$bench_work/devilspie2.log" 2>&1
}

# Map-to-placed latency of the engine and of devilspie2 taking turns on this display:
#   bench_latency_rounds <exe> <windows> <rounds> [x11_latency options]
# Each round times windows/rounds windows with the engine, then as many with devilspie2
# (started for its turn and stopped after it, so that it never acts during the engine's), so
# both tools meet the machine's same phases. Prints every run's own result line, then both
# tools' median, p95 and max over all their samples and the engine/devilspie2 ratios.
bench_latency_rounds() {
  local exe=$1 windows=$2 rounds=$3 round each
  shift 3
  rm -f "$bench_work/engine.samples" "$bench_work/devilspie2.samples"
  for ((round = 0; round < rounds; round++)); do
    each=$(((windows + rounds - 1 - round) / rounds))
    "$exe" latency --count="$each" --samples="$bench_work/engine.samples" "$@" || return 1
    bench_start_devilspie2
    "$exe" latency --count="$each" --peer --samples="$bench_work/devilspie2.samples" "$@"
    local status=$?
    bench_stop_last
    [ "$status" -eq 0 ] || return 1
  done
  local tool
  for tool in engine devilspie2; do
    grep -v timeout "$bench_work/$tool.samples" | sort -g |
      awk -v tool="$tool" -v lost="$(grep -c timeout "$bench_work/$tool.samples")" '
        { v[NR] = $1 }
        function at(f,  r) { r = int(f * NR); if (r < f * NR) r++; if (r < 1) r = 1; return v[r] }
        END { printf "pooled %s %d %.3f %.3f %.3f %d\n", tool, NR, at(0.5), at(0.95), v[NR], lost }'
  done | awk '
    { tool[$2] = 1; n[$2] = $3; median[$2] = $4; p95[$2] = $5; max[$2] = $6; lost[$2] = $7 }
    END {
      printf "\n%-12s %8s %12s %12s %12s %9s\n", "tool", "windows", "median ms", "p95 ms", "max ms", "timeouts"
      for (t in tool) printf "%-12s %8d %12.3f %12.3f %12.3f %9d\n", t, n[t], median[t], p95[t], max[t], lost[t]
      if (median["devilspie2"] > 0)
        printf "ratio engine/devilspie2: median %.2f  p95 %.2f  max %.2f\n",
          median["engine"] / median["devilspie2"], p95["engine"] / p95["devilspie2"],
          max["engine"] / max["devilspie2"]
    }'
}
