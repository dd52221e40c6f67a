#!/usr/bin/env bash
# Checks that the C++ sources (not the service definition, a generator's
# input) follow the project's .clang-format. By default the
# files changed against a base revision (and those not yet committed);
# --all checks every tracked source. Prints the files that differ and how to
# mend them; exit status 1 when any does, 2 for a bad option, 3 when
# clang-format is missing.
# Usage: scripts/check-format.sh [--all | --base REV]
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

usage() {
  cat >&2 <<'USAGE'
Usage: scripts/check-format.sh [--all | --base REV]
  --all        every tracked C++ source
  --base REV   the sources changed since REV, and the uncommitted ones (default: HEAD)
USAGE
}

base=HEAD all=0
while (($#)); do
  case $1 in
    --all) all=1 ;;
    --base) [[ $# -ge 2 ]] || { usage; exit 2; }; base=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "check-format: unknown option '$1'" >&2; usage; exit 2 ;;
  esac
  shift
done
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 3; }

# The project's own C++ sources: fixtures (testdata) are inputs, not code.
sources() {
  if ((all)); then
    git ls-files -- '*.cpp' '*.h'
  else
    { git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
      git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u
  fi | grep -v '/testdata/'
}

differ=()
while IFS= read -r file; do
  [[ -f $file ]] || continue
  clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done < <(sources)

if ((${#differ[@]})); then
  printf 'check-format: not in the project format: %s\n' "${differ[@]}" >&2
  echo "check-format: mend with: clang-format -i ${differ[*]}" >&2
  exit 1
fi
echo "check-format: the sources follow .clang-format"
