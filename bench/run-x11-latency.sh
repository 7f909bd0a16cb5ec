#!/usr/bin/env bash
# Map-to-placed latency on one private Xvfb + openbox display: the engine (hosted by
# x11_latency) and devilspie2 with the equivalent Lua rule take turns in rounds (ROUNDS, default
# 4), K windows each in all; prints each run's result, then both tools' median, p95 and max over
# all their windows and the engine/devilspie2 ratio (windows never placed within 3 s count as
# timeouts and stay out of the figures).
#   bash bench/run-x11-latency.sh [K]   (K >= 100, default 200)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-200}
rounds=${ROUNDS:-4}
[ "$count" -ge 100 ] || { echo "K must be at least 100" >&2; exit 2; }
[ "$rounds" -ge 1 ] && [ "$rounds" -le "$count" ] || { echo "ROUNDS must be 1 to K" >&2; exit 2; }
command -v devilspie2 >/dev/null || { echo "devilspie2 is not installed" >&2; exit 2; }
source "$here/build.sh"
bench_build x11_latency orvanel_x11_testclient || exit 1
source "$here/x11_latency/display.sh"
bench_start_display || exit 2

bench_latency_rounds "$build/bench/x11_latency" "$count" "$rounds"
