#!/usr/bin/env bash
# Formats the C++ sources of src/, tests/, bench/ and tools/ by the repository's .clang-format.
# With --check it changes nothing and fails, naming each line that differs, when a file is not
# formatted. The style is pinned to clang-format 14 (Debian 12's): other major versions break
# some lines differently, so the script refuses them instead of rewriting the tree their way.
# CLANG_FORMAT names another binary of version 14.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--check]" >&2
  exit 2
}
mode=(-i)
case $# in
  0) ;;
  1) [ "$1" = --check ] || usage; mode=(--dry-run --Werror) ;;
  *) usage ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
if ! version=$("$clang_format" --version 2>/dev/null); then
  echo "$clang_format was not found; tools/install-deps.sh installs it" >&2
  exit 2
fi
if ! [[ $version =~ version\ 14\. ]]; then
  echo "$clang_format is not version 14 ($version); set CLANG_FORMAT to a clang-format 14" >&2
  exit 2
fi

mapfile -d '' files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) \
  -print0 | sort -z)
"$clang_format" "${mode[@]}" "${files[@]}"
