#!/usr/bin/env bash
# Benchmark of the settings panel under Wine (not a test): the time from the
# panel's creation to its first paint with 50 user presets in the device
# working folder, and the time of one preset switch.
exec "$(dirname "$0")/bench-windows.sh" settings_panel_bench
