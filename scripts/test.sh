#!/usr/bin/env bash
# Builds both trees and runs every test: the native suite, then the Windows
# suite under Wine, after checking that the C++ sources keep the project's
# format. Exits non-zero when any build, test or the format check fails.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" all || exit 1

status=0
echo "== source format"
"$top/scripts/check-format.sh" --all || status=1
source "$top/scripts/build-trees.sh"

echo "== native tests"
ctest --test-dir "$top/build/native" --output-on-failure -j "$(kelvo_jobs)" || status=1

echo "== Windows tests under Wine"
source "$top/scripts/wine-env.sh"
kelvo_wine_up
ctest --test-dir "$top/build/windows" --output-on-failure -j 4 || status=1
kelvo_wine_down
exit $status
