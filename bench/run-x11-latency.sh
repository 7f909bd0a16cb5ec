#!/usr/bin/env bash
# Map-to-placed latency on one private Xvfb + openbox display: first the engine (hosted by
# x11_latency), then devilspie2 with the equivalent Lua rule, K windows each; prints both
# tools' median, p95 and max and the engine/devilspie2 ratio (windows never placed within 3 s
# count as timeouts and stay out of the figures).
#   bash bench/run-x11-latency.sh [K]   (K >= 100, default 200)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-200}
[ "$count" -ge 100 ] || { echo "K must be at least 100" >&2; exit 2; }
command -v devilspie2 >/dev/null || { echo "devilspie2 is not installed" >&2; exit 2; }
source "$here/build.sh"
bench_build x11_latency orvanel_x11_testclient || exit 1
source "$here/x11_latency/display.sh"
bench_start_display || exit 2
exe="$build/bench/x11_latency"

"$exe" latency --count="$count" | tee "$bench_work/engine.txt" || exit 1

HOME="$bench_work" bench_start_process devilspie2 --folder "$here/x11_latency/devilspie2" \
  >"$bench_work/devilspie2.log" 2>&1
"$exe" latency --count="$count" --peer | tee "$bench_work/peer.txt" || exit 1

awk '
  $1 == "result" { tool[$2] = 1; median[$2] = $4; p95[$2] = $5; max[$2] = $6; lost[$2] = $7; n[$2] = $3 }
  END {
    printf "\n%-12s %8s %12s %12s %12s %9s\n", "tool", "windows", "median ms", "p95 ms", "max ms", "timeouts"
    for (t in tool) printf "%-12s %8d %12.3f %12.3f %12.3f %9d\n", t, n[t], median[t], p95[t], max[t], lost[t]
    if (median["devilspie2"] > 0)
      printf "ratio engine/devilspie2: median %.2f  p95 %.2f  max %.2f\n",
        median["engine"] / median["devilspie2"], p95["engine"] / p95["devilspie2"],
        max["engine"] / max["devilspie2"]
  }' "$bench_work/engine.txt" "$bench_work/peer.txt"
