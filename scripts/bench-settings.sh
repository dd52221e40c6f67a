#!/usr/bin/env bash
# Benchmark of the settings panel under Wine (not a test): the time from the
# panel's creation to its first paint with 50 user presets in the device
# working folder, and the time of one preset switch. Builds build/windows
# first. Usage: scripts/bench-settings.sh
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [[ -f $top/build/windows/CMakeCache.txt ]]; then
  cmake --build "$top/build/windows" -j 8 >/dev/null
else
  "$top/scripts/build.sh" windows >/dev/null
fi
source "$top/scripts/wine-env.sh"
kelvo_wine_up
trap kelvo_wine_down EXIT
cd "$top/build/windows/bin"
/usr/lib/wine/wine64 settings_panel_bench.exe
