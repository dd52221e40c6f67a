#!/usr/bin/env bash
# Benchmark of the preview's page thumbnails under Wine (not a test): 200
# scanned A4 pages taken one by one into an open preview. Prints the time
# per page from page 1 to 200 and the process's memory after 200 pages.
# Usage: DISPLAY=:NN scripts/bench-preview.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/wine-env.sh"
cmake -S "$top" -B "$top/build/windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$top/build/windows" --target preview_thumbnail_bench -j "$(nproc)" >/dev/null
kelvo_wine_up
trap kelvo_wine_down EXIT
(cd "$top/build/windows/bin" && /usr/lib/wine/wine64 preview_thumbnail_bench.exe)
