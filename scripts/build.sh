#!/usr/bin/env bash
# Configures and builds both trees: build/native (g++) and build/windows
# (mingw-w64). Usage: scripts/build.sh [native|windows|all]
# KELVO_JOBS (default: every core, nproc): the compile jobs at once, for a
# machine shared with others.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
source "$top/scripts/build-trees.sh"
kelvo_jobs >/dev/null || exit 2

if [[ $which == all || $which == native ]]; then
  kelvo_build_tree native "$top/build/native"
fi
if [[ $which == all || $which == windows ]]; then
  kelvo_build_tree windows "$top/build/windows"
fi
