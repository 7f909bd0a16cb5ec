#!/usr/bin/env bash
# The engine under load on one private Xvfb + openbox display, beside devilspie2 where it
# applies (see README.md):
#   1. map-to-placed latency with every window from a new client process (K windows each,
#      the engine and devilspie2 taking turns in ROUNDS rounds, default 4);
#   2. 20 windows mapped back to back, until all are placed (three times, taking turns);
#   3. one window from each of 100 clients (every window placed, main-thread CPU, longest
#      main-loop stall);
#   4. map-to-placed latency with 1000 more single-window watchers (K/4 windows);
#   5. last, as they leave openbox busy for a while: 1000 windows from one client, and one
#      client retitling a window unpaced (FLOOD_COUNT retitles, default 200000).
#   bash bench/run-x11-load.sh [K]   (default 100)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-100}
command -v devilspie2 >/dev/null || { echo "devilspie2 is not installed" >&2; exit 2; }
source "$here/build.sh"
bench_build x11_latency orvanel_x11_testclient || exit 1
source "$here/x11_latency/display.sh"
bench_start_display || exit 2
exe="$build/bench/x11_latency"

echo "== every window from a new process, engine and devilspie2 taking turns =="
bench_latency_rounds "$exe" "$count" "${ROUNDS:-4}" --new-process || exit 1

echo "== 20 windows at once, engine and devilspie2 taking turns =="
for i in 1 2 3; do
  "$exe" burst --windows=20
  bench_start_devilspie2
  "$exe" burst --windows=20 --peer
  bench_stop_last
done

echo "== engine =="
"$exe" burst --windows=100 --processes
"$exe" latency --count=$((count / 4))
"$exe" latency --count=$((count / 4)) --extra-watchers=1000

echo "== devilspie2 =="
bench_start_devilspie2
# devilspie2's own CPU over the 100-process run (it idles while the clients start).
bench_cpu_ms() { awk '{printf "%.1f", $1 / 1e6}' "/proc/$1/schedstat"; }
peer_before=$(bench_cpu_ms "${bench_pids[-1]}")
"$exe" burst --windows=100 --processes --peer
echo "devilspie2 process CPU over that run: $(awk -v a="$peer_before" -v b="$(bench_cpu_ms "${bench_pids[-1]}")" 'BEGIN { printf "%.1f", b - a }') ms"
bench_stop_last

echo "== engine, last =="
"$exe" burst --windows=1000
"$exe" flood --count="${FLOOD_COUNT:-200000}"
