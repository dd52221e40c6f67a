#!/usr/bin/env bash
# Configures and builds both trees: build/native (g++) and build/windows
# (mingw-w64). Usage: scripts/build.sh [native|windows|all]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=$(nproc)

if [[ $which == all || $which == native ]]; then
  cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build/native" -j "$jobs"
fi
if [[ $which == all || $which == windows ]]; then
  cmake -S "$top" -B "$top/build/windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$top/build/windows" -j "$jobs"
fi
