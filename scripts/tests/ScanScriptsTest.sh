#!/usr/bin/env bash
# The scan scripts as a newcomer meets them: bad options and folders that
# hold the user's files are refused (exit 2) and the files stay; the default
# folder is cleared only of what a run made; the requests and notification
# names printed from a log; a second device on a taken address refused at
# once (exit 3). Usage: ScanScriptsTest.sh SCRIPTS_DIR NATIVE_BUILD_DIR
set -u
scripts=$1 native=$2
scratch=$(mktemp -d)
device_pid=
trap '[[ -n $device_pid ]] && kill "$device_pid" 2>/dev/null; wait; rm -rf "$scratch"' EXIT
failures=0
fail() { failures=$((failures + 1)); echo "FAIL $*"; }
pass() { echo "PASS $*"; }

# A folder that holds a file of the user's.
users=$scratch/users
mkdir -p "$users"
echo "the user's own" >"$users/tax-return.TIF"
echo "a picture of the user's" >"$scratch/picture.png"

# Each row: the script, then its arguments; each must end with status 2 and
# a word naming the bad value, before anything is built or started.
refused=(
  "scan-dialog.sh --pages 0"
  "scan-dialog.sh --address 10.0.0.1"
  "scan-dialog.sh --out $users"
  "scan-dialog.sh --screenshot $scratch/picture.png"
  "scan.sh --pages 0"
  "scan.sh --pages 1001"
  "scan.sh --url ftp://127.0.0.1"
  "scan.sh --url http://10.1.2.3:8080"
  "scan.sh --url http://localhost:8080"
  "scan.sh --url http://127.0.0.1:8080/path"
  "scan.sh --jam-answer maybe"
  "scan.sh --url http://127.0.0.1:8080 --pages 2"
  "scan.sh --out $users"
)
for row in "${refused[@]}"; do
  read -r -a words <<<"$row"
  output=$(KELVO_NATIVE_BUILD=$scratch/no-tree timeout 20 bash "$scripts/${words[0]}" "${words[@]:1}" 2>&1)
  status=$?
  if ((status != 2)); then
    fail "$row: status $status, expected 2: $output"
  elif [[ ! -f $users/tax-return.TIF || ! -f $scratch/picture.png ]]; then
    fail "$row: the user's file was deleted"
  else
    pass "$row: refused ($(head -1 <<<"$output"))"
  fi
done

# The usage: each row the script, its status and the option that asks for
# it. The usage starts with the script's name and names every option the
# script parses, whatever its header comment says.
usages=(
  "scan-dialog.sh 0 --help"
  "scan.sh 0 --help"
  "stop-loop.sh 2 --no-such-option"
)
for row in "${usages[@]}"; do
  read -r name expected asking <<<"$row"
  output=$(timeout 20 bash "$scripts/$name" "$asking" 2>&1)
  status=$?
  missing=
  for option in $(sed -nE 's/^ *((--?[a-z-]+\|?)+)\).*/\1/p' "$scripts/$name" | tr '|' '\n' |
                  grep -vx -e -h -e --help); do
    [[ $output =~ (^|[^a-z-])$option([^a-z-]|$) ]] || missing+=" $option"
  done
  if ((status != expected)) || [[ $output != "Usage: scripts/$name "* || -n $missing ]]; then
    fail "$name $asking: status $status (expected $expected), missing:${missing:- none}: $output"
  else
    pass "$name $asking: the usage names every option"
  fi
done

# The helpers the scripts share.
script_name=test
usage() { :; }
source "$scripts/scan-checks.sh"

# The default folder: what a run made goes at the next run, nothing else.
own=$scratch/own
mkdir -p "$own/ProgramData/Kelvo"
echo page >"$own/scan.TIF"
echo log >"$own/ProgramData/Kelvo/soapfault.txt"
record_own_files "$own"
echo "the user's own" >"$own/added-later.TIF"
clear_own_files "$own"
left=$(cd "$own" && find . -mindepth 1 | sort | xargs)
[[ $left == "./added-later.TIF" ]] && pass "a run's own files cleared, the user's kept" ||
  fail "after clearing the default folder: '$left', expected only ./added-later.TIF"
(check_empty_folder --out "$own") >/dev/null 2>&1 && fail "a folder with the user's file was taken as empty" ||
  pass "the default folder with the user's file in it is refused"

# Requests: printed from the client's lines (CR LF as the Windows log has
# them); a log without them says so, and a line that only resembles one is
# not taken for a request.
printf '%s\r\n' "2027-01-02 10:00:00.000 [12] Sending GetInterfaceVersion to http://127.0.0.40/webservices/ScanService/2" \
  "2027-01-02 10:00:00.100 [12] Sending InitiateScanJob to https://127.0.0.40/webservices/ScanService/2" \
  >"$scratch/with.log"
printf '%s\r\n' "2027-01-02 10:00:00.000 [12] Sending Kelvo Scanning InitiateScanJobWithXMLTicket..." >"$scratch/without.log"
got=$(print_requests scan-dialog "$scratch/with.log")
expected="scan-dialog: request GetInterfaceVersion http://127.0.0.40/webservices/ScanService/2
scan-dialog: request InitiateScanJob https://127.0.0.40/webservices/ScanService/2"
[[ $got == "$expected" ]] && pass "requests printed from the log" || fail "requests: '$got'"
got=$(print_requests scan-dialog "$scratch/without.log" "$scratch/missing.log")
[[ $got == "scan-dialog: the log names no request"* && $got != *"request Init"* ]] &&
  pass "a log without requests says so" || fail "without requests: '$got'"

# Notification names: every code of the header, and unknown for others.
names=$(for code in 1001 1002 1004 1005 1006 1011 1013 1020 1021 1999; do notification_name $code; done | xargs)
[[ $names == "QRL_NOTIFY_SCANNERJAM QRL_NOTIFY_CLOSEDSREQ QRL_NOTIFY_XFERREADY QRL_NOTIFY_IMAGEREADY QRL_NOTIFY_XFERDONE QRL_NOTIFY_CONNFAILURE QRL_NOTIFY_SCANNERJAM_RETRY QRL_NOTIFY_CLOSEPROGRESS QRL_NOTIFY_FAILURE_AND_DSCLOSE unknown" ]] &&
  pass "notification names from the header" || fail "names: $names"

# A second run on one address: the device on it first, then a second device
# and the script; both refuse at once with status 3. Ports 80 and 443 need
# root here; this address is the test's own.
readonly kTakenAddress=127.0.0.50
server=$native/TestTools/SimulatedDevice/simulated_device_server
if (($(id -u) != 0)) || [[ ! -x $server ]]; then
  echo "SKIPPED the taken address: needs root and $server"
else
  mkfifo "$scratch/hold"
  "$server" --address $kTakenAddress --cert-dir "$scratch" --pages 1 <"$scratch/hold" >"$scratch/first.out" 2>&1 &
  device_pid=$!
  exec {hold}>"$scratch/hold"
  for _ in $(seq 100); do [[ -s $scratch/first.out ]] && break; sleep 0.1; done
  mkdir -p "$scratch/second"
  second=$(timeout 10 "$server" --address $kTakenAddress --cert-dir "$scratch/second" --pages 1 </dev/null 2>&1)
  status=$?
  ((status == 3)) && [[ $second == *"cannot listen at $kTakenAddress"*"in use"* ]] &&
    pass "a second device on a taken address: status 3, '$second'" ||
    fail "a second device on a taken address: status $status, '$second'"
  started=$(date +%s%N)
  output=$(timeout 20 bash "$scripts/scan-dialog.sh" --no-build --address $kTakenAddress \
             --out "$scratch/dialog-out" --screenshot "$scratch/dialog.png" 2>&1)
  status=$?
  took_ms=$((($(date +%s%N) - started) / 1000000))
  ((status == 3)) && [[ $output == *"$kTakenAddress port 80 is in use"* && ! -e $scratch/dialog-out ]] &&
    pass "scan-dialog.sh on a taken address: refused with status 3 in $took_ms ms" ||
    fail "scan-dialog.sh on a taken address: status $status after $took_ms ms: $output"
  exec {hold}>&-
  wait "$device_pid"
  device_pid=
fi

echo "$failures failed"
((failures == 0))
