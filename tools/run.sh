#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Orvanel.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel "$(nproc)" --target Orvanel
exec build/src/Orvanel "$@"
