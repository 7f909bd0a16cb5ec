# Sourced by the run-*.sh scripts: configures the benchmark build (Release, benchmarks on, tests
# off) in $BENCH_BUILD_DIR and builds the targets given to bench_build.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-${TMPDIR:-/tmp}/orvanel-bench-build}

bench_build() {
  nice -n 5 cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVANEL_BUILD_BENCH=ON -DORVANEL_BUILD_TESTS=OFF >/dev/null || return 1
  nice -n 5 cmake --build "$build" -j "${BENCH_JOBS:-3}" --target "$@" >/dev/null || {
    echo "build failed; rerun: cmake --build $build --target $*" >&2
    return 1
  }
}
