#!/usr/bin/env bash
# The web page built by the plain configure line, without a build type,
# stays within its 300 KB budget.
set -euo pipefail
src="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
emcmake cmake -S "$src" -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" >/dev/null
size=$(stat -c %s "$dir/web/index.html")
echo "index.html: $size bytes (budget 300000)"
[ "$size" -lt 300000 ]
