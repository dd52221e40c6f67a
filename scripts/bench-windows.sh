#!/usr/bin/env bash
# Runs one benchmark program of the Windows tree under Wine (not a test):
# builds it first, starts the virtual display unless DISPLAY answers, and
# prints what the program prints. Usage: scripts/bench-windows.sh TARGET
#   settings_panel_bench     the settings panel's first paint with 50 user
#                            presets, and one preset switch
#   preview_thumbnail_bench  200 pages into an open preview: time per page
#                            and the process's memory after 200 pages
#   wia_scan_dialog_bench    DeviceDialog to the main dialog's first paint
#                            with a reachable device on loopback
#   wia_scan_dialog_unanswered_bench  the opening against a silent device
#                            and against a name that does not resolve
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/bench-windows.sh TARGET}
source "$top/scripts/build-trees.sh"
kelvo_build_tree windows "$top/build/windows" "$target" >/dev/null
source "$top/scripts/wine-env.sh"
kelvo_wine_up
trap kelvo_wine_down EXIT
cd "$top/build/windows/bin"
/usr/lib/wine/wine64 "$target.exe"
