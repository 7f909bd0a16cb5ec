#!/usr/bin/env bash
# The engine's fan-out on the fake desktop: time per notification from Google Benchmark, then
# instructions per notification from callgrind for every case.
#   bash bench/run-engine-fanout.sh [extra Google Benchmark flags]
#   CALLGRIND_ITERATIONS: notifications counted per case (default 1; the count is exact, so one is enough)
set -euo pipefail
source "$(dirname "$0")/build.sh"
bench_build engine_fanout
export QT_QPA_PLATFORM=offscreen
exe="$build/bench/engine_fanout"

echo "== time per notification (Google Benchmark) =="
"$exe" "$@"

command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
iterations=${CALLGRIND_ITERATIONS:-1}
out=$(mktemp -d "${TMPDIR:-/tmp}/engine-fanout.XXXXXX")
trap 'rm -rf "$out"' EXIT
echo
echo "== instructions per notification (callgrind, $iterations notifications per case) =="
printf '%-20s %6s %4s %16s\n' mix N M instructions
for mix in all_windows_titles single_window other_application; do
  for n in 1 10 100 1000; do
    for m in 1 10 50; do
      file="$out/$mix-$n-$m.out"
      valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" \
        "$exe" --callgrind="$mix/$n/$m" --iterations="$iterations" >/dev/null 2>&1
      total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$file" | tail -n1)
      [ -n "$total" ] || total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$file" | tail -n1)
      printf '%-20s %6d %4d %16d\n' "$mix" "$n" "$m" $((total / iterations))
    done
  done
done
