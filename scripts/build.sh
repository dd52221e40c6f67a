#!/usr/bin/env bash
# Configures and builds both trees: build/native (g++) and build/windows
# (mingw-w64). Usage: scripts/build.sh [native|windows|all]
# KELVO_JOBS (default: every core, nproc): the compile jobs at once, for a
# machine shared with others.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=${KELVO_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "build: KELVO_JOBS '$jobs' is not a whole number of 1 or more" >&2
  exit 2
fi

if [[ $which == all || $which == native ]]; then
  cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build/native" -j "$jobs"
fi
if [[ $which == all || $which == windows ]]; then
  cmake -S "$top" -B "$top/build/windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$top/build/windows" -j "$jobs"
fi
