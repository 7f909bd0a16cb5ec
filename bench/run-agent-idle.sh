#!/usr/bin/env bash
# Idle cost of the agent executable itself on a private Xvfb + openbox display with a tray host
# (trayer): its resident memory after start-up and with the main window open, then the CPU time
# of all its threads over an idle period while a client shows some windows.
#   bash bench/run-agent-idle.sh [seconds] [windows]   (defaults 60 and 20)
# The agent runs twice with a fresh home: the first start (the welcome window) only leaves the
# settings of a returning user; the second is measured.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
windows=${2:-20}
for tool in trayer xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
source "$here/build.sh"
bench_build Orvanel orvanel_x11_testclient || exit 1
source "$here/x11_latency/display.sh"
bench_start_display || exit 2
agent="$build/Orvanel.app/Contents/MacOS/Orvanel"

bench_start_process trayer --edge top --align right --widthtype request --height 24
export HOME="$bench_work/home" XDG_CONFIG_HOME="$bench_work/home/.config" \
  XDG_DATA_HOME="$bench_work/home/.local/share" XDG_CACHE_HOME="$bench_work/home/.cache"
mkdir -p "$HOME"

rss_kib() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
# CPU time of every thread of the process, in ms.
cpu_ms() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.1f", t / 1e6 }'; }
agent_window_shown() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }

# First start: the welcome window shows once the tray is there; then the agent is stopped.
bench_start_process "$agent"
bench_wait_for 300 agent_window_shown "${bench_pids[-1]}" || { echo "the agent showed no window" >&2; exit 1; }
bench_stop_last

bench_start_process "$agent"
pid=${bench_pids[-1]}
sleep 3
kill -0 "$pid" 2>/dev/null || { echo "the agent did not stay up" >&2; exit 1; }
echo "rss_after_startup_kib $(rss_kib "$pid")"

# A second start hands over to the running agent, which brings its main window up.
"$agent" >/dev/null 2>&1
bench_wait_for 100 agent_window_shown "$pid" || { echo "the main window did not show" >&2; exit 1; }

# The client reads its commands from a pipe held open (read and write, so opening it never
# waits) until the end.
mkfifo "$bench_work/client.in"
exec 4<>"$bench_work/client.in"
bench_start_process "$build/bench/orvanel_x11_testclient" --wm-class=idle,IdleClient <&4 >/dev/null
for i in $(seq "$windows"); do echo "window w=300 h=200 x=$((40 + 20 * i)) y=$((60 + 10 * i))" >&4; done
sleep 3
before=$(cpu_ms "$pid")
sleep "$seconds"
after=$(cpu_ms "$pid")
awk -v a="$before" -v b="$after" -v s="$seconds" -v n="$windows" \
  'BEGIN { printf "idle_cpu_ms %.1f over %d s (%.4f%% of one core) with %d windows\n", b - a, s, (b - a) / (10 * s), n }'
echo "rss_with_main_window_kib $(rss_kib "$pid")"
exec 4>&-
