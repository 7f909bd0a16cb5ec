#!/usr/bin/env bash
# Time to read a property list: a ~1 MB settings file and dictionaries of 10,000-80,000 keys.
#   bash bench/run-plist-read.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/build.sh"
bench_build plist_read || exit 1
"$build/bench/plist_read"
