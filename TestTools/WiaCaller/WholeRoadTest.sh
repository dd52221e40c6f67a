#!/usr/bin/env bash
# End-to-end test of the whole road in one Windows process under Wine: the WIA
# caller, the scan dialog, the device client interface and the real scan
# client (qrlscn_SoapClient.dll), against a simulated device of the native
# tree at ports 80 and 443 of its own address.
# Usage: WholeRoadTest.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR
# Exits 77 (the test's skip code, with the reason) when the native tree is
# missing, the device cannot have its ports here, or the dialog is not built.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
native=$1 windows=$2
for tool in TestTools/SimulatedDevice/simulated_device_server TestTools/PageCheck/tiff_page_check; do
  if [[ ! -x $native/$tool ]]; then
    echo "SKIPPED: no native tree at $native ($tool); build it first: bash scripts/build.sh native"
    exit 77
  fi
done

if [[ ! -f $windows/bin/wia_caller.exe ]]; then
  echo "SKIPPED: no wia_caller.exe in $windows/bin: build the Windows tree first"
  exit 77
fi

# The addresses this test owns in 127.0.0.0/8 (ctest holds a lock on them).
readonly kHttpAddress=127.0.0.41 kHttpsAddress=127.0.0.42 kReviewAddress=127.0.0.43 kDropAddress=127.0.0.44
readonly kScanMoreAddress=127.0.0.45 kDiscardAddress=127.0.0.46

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# run_case NAME EXPECTED_PAGES ARGS...: one scan through scripts/scan-dialog.sh;
# the TIFF files must show the device's drawn pages EXPECTED_PAGES ("1 2 3"),
# in order (tiff_page_check decodes both and compares their pixels).
run_case() {
  local name=$1 expected=$2
  shift 2
  local out=$scratch/$name
  KELVO_NATIVE_BUILD=$native KELVO_WINDOWS_BUILD=$windows \
    bash "$top/scripts/scan-dialog.sh" --no-build --pages 3 \
         --out "$out/tiff" --screenshot "$out/dialog.png" "$@" >"$out.log" 2>&1
  local status=$?
  if ((status == 3)); then
    cat "$out.log"
    echo "SKIPPED: the simulated device cannot listen at ports 80 and 443 of its address here"
    exit 77
  fi
  if grep -q 'E_NOTIMPL' "$out.log"; then
    cat "$out.log"
    echo "SKIPPED: DeviceDialog answers E_NOTIMPL: the main scan dialog is not part of this build yet"
    exit 77
  fi
  local got problems=()
  got=$(grep '^scan-dialog: TIFF ' "$out.log" | sed -n 's/.*= device page \([0-9]*\)$/\1/p' | xargs)
  # A cut scan is an incomplete one: the script's status 4.
  local want=0
  [[ $name == dropped-mid-page ]] && want=4
  ((status == want)) || problems+=("scripts/scan-dialog.sh ended with status $status, expected $want")
  grep -q 'DeviceDialog returned 0x00000000 (S_OK)' "$out.log" || problems+=("DeviceDialog did not answer S_OK")
  [[ $got == "$expected" ]] || problems+=("TIFF files equal device pages '$got', expected '$expected'")
  (($(grep -c '^scan-dialog: TIFF ' "$out.log") == $(wc -w <<<"$expected"))) ||
    problems+=("another number of TIFF files than $(wc -w <<<"$expected")")
  # The scan client logs through the host's one logger: a log of its own
  # beside the host's would show as a second file.
  local logs
  logs=$(sed -n 's/^scan-dialog: log \([^,]*\),.*/\1/p' "$out.log" | xargs)
  [[ $logs == WIA.log ]] || problems+=("the run wrote the logs '$logs', expected the host's WIA.log only")
  case_checks "$name" "$out.log"
  if ((${#problems[@]})); then
    failures=$((failures + 1))
    echo "FAIL $name:"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  | /' "$out.log"
  else
    echo "PASS $name: device pages $expected as TIFF files, S_OK"
  fi
}

# Further checks of one case; they add to `problems`.
case_checks() {
  local name=$1 log=$2
  case $name in
    dropped-mid-page)
      grep -q '^scan-dialog: notification 1011' "$log" ||
        problems+=("the scan client did not end the job with 1011 (connection failure)")
      # The client's TCP-error box, a window over the dialog, answered (Wine
      # does not make MB_TOPMOST boxes topmost; the caller says when it is).
      grep -q '^wia_caller: message box ".*(TCP error)\."\( (topmost)\)\?, answered OK$' "$log" ||
        problems+=("the client's TCP-error box did not appear over the dialog")
      grep -q 'gave up' "$log" && problems+=("the dialog hung")
      ;;
    review-one-deleted)
      grep -q 'deleted page 2; 2 pages left' "$log" || problems+=("page 2 was not deleted in the preview")
      grep -q 'thumbnail of page 1 is not blank' "$log" || problems+=("the preview's thumbnail of page 1 is blank")
      ;;
    scan-more)
      grep -q '^wia_caller: chose resolution .*300' "$log" || problems+=("the second job's resolution was not chosen")
      grep -q "thumbnails of the first job's 3 pages: unchanged" "$log" ||
        problems+=("the thumbnails of the held pages changed with the second job")
      ;;
    discard-then-direct)
      grep -q '^wia_caller: closed the preview showing .* while the job ran$' "$log" ||
        problems+=("the preview was not closed while the first job ran")
      grep -q '^wia_caller: message box .*, answered Yes$' "$log" || problems+=("the discard question was not answered Yes")
      grep -q '^wia_caller: pressed Scan (direct mode)' "$log" || problems+=("the direct-mode scan did not start")
      ;;
  esac
}

run_case direct-http "1 2 3" --direct --address $kHttpAddress
run_case direct-https "1 2 3" --direct --https --address $kHttpsAddress
run_case review-one-deleted "1 3" --review --delete-page 2 --address $kReviewAddress
run_case dropped-mid-page "1" --direct --cut-page 2 --address $kDropAddress
# Two jobs at 200 and 300 dpi in one page set: six files, each its own job's
# page (the second job's pages count on as 4 to 6).
run_case scan-more "1 2 3 4 5 6" --review --story scan-more --address $kScanMoreAddress
# A review job discarded while it runs (enough pages that it still runs when
# the first shows), then a direct one: every page of the second job (drawn
# alike for both jobs, so named by the first job's numbers).
run_case discard-then-direct "$(seq -s ' ' 1 20)" --review --story discard-then-direct --pages 20 \
  --address $kDiscardAddress
exit $((failures ? 1 : 0))
