#!/usr/bin/env bash
# Builds the native tree (build/native) and runs a scan job through the
# network scan client: without --url against a simulated device on loopback.
# Usage: scripts/scan.sh [--url http(s)://127.x.y.z[:port]] [--out FOLDER] [--pages N]
#                        [--jam-answer cancel|retry] [--jam] [--no-build]
# Message boxes go to standard error; a scanner jam is cancelled unless
# --jam-answer retry is given (--jam: the simulated device jams once).
# Prints each notification as it arrives: 1004, 1005 <file> ..., 1006, then
# the requests the scan client logged. --out must name a missing or empty
# folder; the default build/native/scan-out is the script's own, cleared of
# what the run before made there.
# Exit status: 0 when the job ended with all its pages (1006), 1 when it did
# not or something failed, 2 for a bad option.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVO_NATIVE_BUILD:-$top/build/native}
readonly kMaxPages=1000

usage() {
  cat >&2 <<'USAGE'
Usage: scripts/scan.sh [--url http(s)://127.x.y.z[:port]] [--out FOLDER] [--pages N]
                       [--jam-answer cancel|retry] [--jam] [--no-build]
USAGE
}
script_name=scan
source "$top/scripts/scan-checks.sh"

default_out=$build/scan-out
url= out=$default_out pages= jam=0 jam_answer= run_build=1
while (($#)); do
  case $1 in
    --url) need_value "$@"; url=$2; shift ;;
    --out) need_value "$@"; out=$2; shift ;;
    --pages) need_value "$@"; pages=$2; shift ;;
    --jam-answer) need_value "$@"; jam_answer=$2; shift ;;
    --jam) jam=1 ;;
    --no-build) run_build=0 ;;
    -h|--help) usage; exit 0 ;;
    *) bad "unknown option '$1'" ;;
  esac
  shift
done
[[ -z $url ]] || check_device_url --url "$url"
[[ -z $pages ]] || check_count --pages "$pages" $kMaxPages
[[ -z $jam_answer || $jam_answer == cancel || $jam_answer == retry ]] ||
  bad "--jam-answer '$jam_answer' is neither cancel nor retry"
if [[ -n $url ]] && ((jam)) || [[ -n $url && -n $pages ]]; then
  bad "--pages and --jam set up the simulated device: a device given by --url serves its own pages"
fi
out=$(realpath -m -- "$out")
out_is_default=0
[[ $out == "$(realpath -m -- "$default_out")" ]] && out_is_default=1
prepare_out_folder --out "$out" $out_is_default

# The traps stand before the run folder exists, and the clean-up takes no
# second signal (timeout sends one to the script and one to its group), so
# that no stop leaves the folder or a half-written record of own files.
run=
cleanup() {
  trap '' TERM INT HUP
  ((out_is_default)) && record_own_files "$out"
  [[ -n $run ]] && rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
run=$(mktemp -d)

# Build quietly; show the build's output only when it fails.
if ((run_build)); then
  source "$top/scripts/build-trees.sh"
  if ! kelvo_build_tree native "$build" scan_host >"$run/build.log" 2>&1; then
    cat "$run/build.log" >&2
    exit 1
  fi
fi

args=(--out "$out")
[[ -n $url ]] && args+=(--url "$url")
[[ -n $pages ]] && args+=(--pages "$((10#$pages))")
[[ -n $jam_answer ]] && args+=(--jam-answer "$jam_answer")
((jam)) && args+=(--jam)
# The scan client's log in the run's folder, not in /tmp: the requests are
# read from it after the job.
KELVO_LOG_DIR=$run/logs "$build/TestTools/ScanHost/scan_host" "${args[@]}"
status=$?
print_requests scan "$run"/logs/*.log
exit $status
