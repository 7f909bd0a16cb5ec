#!/usr/bin/env bash
# Idle cost of the engine hosted as start-up starts it, on a private Xvfb + openbox display:
# resident memory after start-up, then the CPU time over an idle period with client windows.
#   bash bench/run-idle.sh [seconds] [windows]   (defaults 60 and 20)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/build.sh"
bench_build x11_latency orvanel_x11_testclient || exit 1
source "$here/x11_latency/display.sh"
bench_start_display || exit 2
"$build/bench/x11_latency" idle --seconds="${1:-60}" --windows="${2:-20}"
