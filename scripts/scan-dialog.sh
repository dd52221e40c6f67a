#!/usr/bin/env bash
# One scan the whole way a user's scan goes, in one Windows process: the WIA
# caller under Wine opens the Kelvo scan dialog, whose device client interface
# runs the real scan client (qrlscn_SoapClient.dll) in the same process
# against a simulated device on 127.0.0.N at ports 80 and 443; the pages come
# back as TIFF files in the caller's folder.
# Usage: scripts/scan-dialog.sh [--review [--delete-page N] | --direct] [--pages N] [--size BYTES]
#                               [--https] [--cut-page K] [--address 127.0.0.N] [--out DIR]
#                               [--screenshot FILE.png] [--story NAME] [--by-hand] [--bench | --bench-drawn]
#                               [--no-build]
# Prints each notification the scan client sent, each message box (caption,
# text, answer), the TIFF files (each compared with the device's pages) and
# the HRESULT; saves pictures of the dialog and, in review mode, of the preview.
# --https: the device's plain service is off; the client trusts the device's
# own certificate through Windows' trusted roots (added to the Wine prefix's
# store for the run, taken out at its end);
# --cut-page K: the device drops the connection halfway through page K;
# --story scan-more | discard-then-direct (review mode): the caller's robot
# scans, presses Scan More, takes another resolution and scans again; or
# closes the preview discarding its pages, then scans in direct mode. Every
# job's pages are then compared, page N counting on through the jobs;
# --by-hand: no --auto, a person uses the dialog on $DISPLAY;
# --bench: 10 pages of 8 MiB in direct mode, timed against the same job
# through the scan client alone (what scripts/scan.sh runs), and through the
# Windows build of the client alone under Wine; then the same with drawn
# pages (--bench-drawn alone), whose TIFF work a user's scan has.
# --out FOLDER must be missing or empty; the default build/scan-dialog/out is
# the script's own, cleared of the files the run before made there.
# KELVO_KEEP_NATIVE_WORK=1 keeps the run's folder: the logs, the device
# working folder and every process's output.
# Exit status: 0 for a complete scan (every page the device had, less one
# deleted in the preview, reached the application), 4 when the dialog ran but
# fewer pages reached it, 2 for a bad option (a given --out folder that holds
# files among them), 3 when the device cannot listen at ports 80 and 443 of
# its address here (no rights, or the address is in use), 124 when the
# dialog did not end in time, 1 when something failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=${KELVO_NATIVE_BUILD:-$top/build/native}
windows=${KELVO_WINDOWS_BUILD:-$top/build/windows}

# The addresses of this road in 127.0.0.0/8 (other tools use others).
address=127.0.0.40
pages=3 size=0 mode=--review delete_page=0 https=0 cut_page=0 bench=0 build=1 by_hand=0 story=
# The script's own folder and picture: a run clears what the one before made
# there; a folder or picture the user names must not hold anything yet.
default_out=$top/build/scan-dialog/out
default_screenshot=$top/build/scan-dialog/scan-dialog.png
out=$default_out screenshot=$default_screenshot
# Longer than a job of the bench takes; then the caller gives up and says so.
readonly kCallerTimeoutSeconds=300
# The caller's watchdog ends it so; this script then says it hung, with the
# status timeout(1) uses, so that it is not taken for the ports' status 3.
readonly kCallerGaveUp=3 kExitHung=124
readonly kBenchPages=10 kBenchSize=$((8 << 20))
# The road through the dialog against the Windows client alone, raw pages.
readonly kBenchAim=1.15
# What one run may ask of the simulated device: pages held in its memory.
readonly kMaxPages=1000 kMaxSize=$((256 << 20))
# The simulated device's status when its address is taken already.
readonly kDeviceAddressInUse=3
# The status of a scan that ran, but fewer pages reached the application than
# the device had (less those deleted in the preview).
readonly kExitIncomplete=4

usage() {
  cat >&2 <<'USAGE'
Usage: scripts/scan-dialog.sh [--review [--delete-page N] | --direct] [--pages N] [--size BYTES]
                              [--https] [--cut-page K] [--address 127.0.0.N] [--out DIR]
                              [--screenshot FILE.png] [--story scan-more | discard-then-direct]
                              [--by-hand] [--bench | --bench-drawn] [--no-build]
USAGE
}
script_name=scan-dialog
source "$top/scripts/scan-checks.sh"

given_pages=0
while (($#)); do
  case $1 in
    --review|--direct) mode=$1 ;;
    --delete-page) need_value "$@"; delete_page=$2; shift ;;
    --pages) need_value "$@"; pages=$2; given_pages=1; shift ;;
    --size) need_value "$@"; size=$2; shift ;;
    --https) https=1 ;;
    --cut-page) need_value "$@"; cut_page=$2; shift ;;
    --address) need_value "$@"; address=$2; shift ;;
    --out) need_value "$@"; out=$2; shift ;;
    --screenshot) need_value "$@"; screenshot=$2; shift ;;
    --story) need_value "$@"; story=$2; shift ;;
    --by-hand) by_hand=1 ;;
    --bench) bench=1 ;;
    --bench-drawn) bench=2 ;;
    --no-build) build=0 ;;
    -h|--help) usage; exit 0 ;;
    *) bad "unknown option '$1'" ;;
  esac
  shift
done
if ((bench)); then
  ((given_pages)) && bad "--bench scans $kBenchPages pages of $kBenchSize bytes; it takes no --pages"
  mode=--direct pages=$kBenchPages size=$kBenchSize
  # Drawn pages: the decoding and TIFF encoding a user's scan has.
  ((bench == 2)) && size=0
fi
check_count --pages "$pages" $kMaxPages
# No --size: drawn pages (JPEG images in the ticket's format).
[[ $size == 0 ]] || check_count --size "$size" $kMaxSize
pages=$((10#$pages)) size=$((10#$size))
if [[ $delete_page != 0 ]]; then
  [[ $mode == --review ]] || bad "--delete-page deletes a page in the preview: it needs --review"
  check_count --delete-page "$delete_page" "$pages"
  delete_page=$((10#$delete_page))
fi
if [[ -n $story ]]; then
  [[ $story == scan-more || $story == discard-then-direct ]] || bad "--story '$story' is scan-more or discard-then-direct"
  [[ $mode == --review && $delete_page == 0 ]] || bad "--story starts in review mode, without --delete-page"
  # Each job's pages are told apart by what is drawn on them.
  [[ $size == 0 ]] || bad "--story compares drawn pages; it takes no --size"
fi
if [[ $cut_page != 0 ]]; then
  check_count --cut-page "$cut_page" "$pages"
  cut_page=$((10#$cut_page))
fi
check_loopback_address --address "$address"
[[ $screenshot == *.png ]] || bad "--screenshot '$screenshot' must name a .png file"
# The caller is handed Windows paths (Z: and the absolute Linux path).
out=$(realpath -m -- "$out") screenshot=$(realpath -m -- "$screenshot")
out_is_default=0 screenshot_is_default=0
[[ $out == "$default_out" ]] && out_is_default=1
[[ $screenshot == "$default_screenshot" ]] && screenshot_is_default=1
# A folder or picture the user names: checked as an option.
((out_is_default)) || check_empty_folder --out "$out"
if ((!screenshot_is_default)); then
  for picture in "$screenshot" "${screenshot%.png}-preview.png"; do
    [[ -e $picture ]] && bad "--screenshot: '$picture' is there already; name a new file"
  done
fi

# The ports before anything else: without the rights for 80 and 443 nothing
# here can work (the device's own start below is the last word).
cannot_have_ports() {
  echo "scan-dialog: the device cannot listen at $address ports 80 and 443 here$1."
  echo "  The dialog reaches a device only there. Run as root (or with"
  echo "  CAP_NET_BIND_SERVICE, or sysctl net.ipv4.ip_unprivileged_port_start=80), and for"
  echo "  the reachability echo as root or within net.ipv4.ping_group_range."
  echo "  Without the dialog, scripts/scan.sh scans from a device on any port."
  exit 3
}
may_bind_low_ports() {
  (($(id -u) == 0)) && return 0
  local start caps
  start=$(cat /proc/sys/net/ipv4/ip_unprivileged_port_start 2>/dev/null || echo 1024)
  ((start <= 80)) && return 0
  caps=$(awk '$1 == "CapEff:" {print $2}' /proc/self/status 2>/dev/null)
  (((16#${caps:-0} >> 10) & 1))  # CAP_NET_BIND_SERVICE
}
may_bind_low_ports || cannot_have_ports " (not root, no CAP_NET_BIND_SERVICE)"
# A second run on one address: refused before anything starts. The device's
# own bind below is the last word when two runs start at once.
address_in_use() {
  echo "scan-dialog: $address $1 in use already (another run of this script, or another server)."
  echo "  Wait for that run to end, or give another --address 127.x.y.z."
  exit 3
}
for port in 80 443; do port_in_use "$address" $port && address_in_use "port $port is"; done

# The default folder after the address: a second run on a taken address must
# hear that, and the first run's pages there are not this run's to clear.
((out_is_default)) && prepare_out_folder --out "$out" 1

source "$top/scripts/native-processes.sh"

# Build quietly; show the build's output only when it fails.
if ((build)); then
  log=$native_work/build.log
  source "$top/scripts/build-trees.sh"
  if ! { kelvo_build_tree native "$native" simulated_device_server scan_host tiff_page_check &&
         kelvo_build_tree windows "$windows" wia_caller scan_client_bench trust_certificate; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
fi
for program in "$native/TestTools/SimulatedDevice/simulated_device_server" "$native/TestTools/PageCheck/tiff_page_check" \
               "$windows/bin/wia_caller.exe"; do
  [[ -f $program ]] || { echo "scan-dialog: no $program: build both trees first (bash scripts/build.sh)" >&2; exit 1; }
done

# The device first: without its ports nothing else is worth starting. Its
# certificate and private key live in the run's folder, which goes at the end.
device_args=(--pages "$pages" --address "$address" --cert-dir "$native_work")
((size)) && device_args+=(--size "$size")
((https)) && device_args+=(--https-only)
((cut_page)) && device_args+=(--cut-page "$cut_page")
if ! native_start device "$native/TestTools/SimulatedDevice/simulated_device_server" "${device_args[@]}"; then
  ((native_start_status == kDeviceAddressInUse)) && address_in_use "port 80 or 443 was"
  exit 1
fi
device_url=$(awk '$1 == "DEVICE" {print $2}' "$native_work/device.out")
if [[ $device_url != "http://$address" ]]; then
  # The dialog builds its URLs from the bare host, as the device code says:
  # a device on another port cannot be reached from it.
  cat "$native_work/device.err"
  cannot_have_ports " (it took $device_url)"
fi
files_url=$(awk '$1 == "FILES" {print $2}' "$native_work/device.out")
cert=$(awk '$1 == "CERT" {print $2}' "$native_work/device.out")
echo "scan-dialog: device at http://$address and https://$address$( ((https)) && echo ' (https only)')," \
     "$( ((size)) && plural "$pages" "raw page" || plural "$pages" "drawn page")$( ((size)) && echo " of $size bytes")$( ((cut_page)) && echo ", page $cut_page cut off halfway")"

source "$top/scripts/wine-env.sh"
# A display started here goes at the end, and Wine with it (its programs
# would keep talking to a display that is gone); so does a Wine server this
# run started. What was up before stays as it is. The clean-up is in place
# before the start: a stop during the start must find it.
wine_server_was_up=0
kelvo_wine_server_up && wine_server_was_up=1
wine_down_if_ours() {
  if [[ -n ${KELVO_XVFB_PID:-} ]] || ((!wine_server_was_up)); then kelvo_wine_down; fi
}
native_at_exit wine_down_if_ours
kelvo_wine_up   # a virtual display of its own unless $DISPLAY is up already
echo "scan-dialog: display $DISPLAY"

# Wine shows the Linux root as drive Z:.
windows_path() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
linux_path() { local path=${1#Z:}; printf '%s' "${path//\\//}"; }

mkdir -p "$out" "$(dirname "$screenshot")" "$native_work/logs"
# The default picture is the script's own: no earlier run's picture may pass
# for this one's.
((screenshot_is_default)) && rm -f -- "$screenshot" "${screenshot%.png}-preview.png"
# The default folder was emptied above: all that is in it at the end, a stop
# included, this run made.
record_default_out() { record_own_files "$out"; }
((out_is_default)) && native_at_exit record_default_out
caller_args=(--host "$address" --out "$(windows_path "$out")" --work "$(windows_path "$native_work/device-folder")")
if ((!by_hand)); then
  caller_args+=(--auto "$mode" --timeout "$kCallerTimeoutSeconds" --screenshot "$(windows_path "$screenshot")")
  ((delete_page)) && caller_args+=(--delete-page "$delete_page")
  ((bench)) && caller_args+=(--bench)   # a timing line for each page's hand-over
  [[ -n $story ]] && caller_args+=(--story "$story")
fi
: >"$native_work/caller.raw"   # there before anyone follows it
# The scan client trusts what Windows trusts: the device's own certificate
# goes into the prefix's trusted roots for this run (each run makes a fresh
# key) and out again at its end; no check is switched off.
untrust_device() { /usr/lib/wine/wine64 "$windows/bin/trust_certificate.exe" remove "$(windows_path "$cert")" </dev/null >/dev/null 2>&1; }
# Registered after the Wine server's stop, so it runs before it (the
# end's commands run last registered first): while Wine is still up.
native_at_exit untrust_device   # before the add: a stop in between leaves nothing
/usr/lib/wine/wine64 "$windows/bin/trust_certificate.exe" add "$(windows_path "$cert")" </dev/null >/dev/null 2>&1 ||
  { echo "scan-dialog: the device's certificate could not be trusted" >&2; exit 1; }
KELVO_LOG_DIR=$(windows_path "$native_work/logs") \
  /usr/lib/wine/wine64 "$windows/bin/wia_caller.exe" "${caller_args[@]}" </dev/null >"$native_work/caller.raw" 2>&1 &
caller_pid=$!
# A signal ends the caller too (its Wine process), not only this script,
# and the run's folder goes only once it has gone.
native_at_exit "native_stop_child $caller_pid"
tail_pid=
if ((!bench)); then
  tail -n +1 -f "$native_work/caller.raw" --pid "$caller_pid" | sed -u 's/\r$//' &
  tail_pid=$!
  native_at_exit "native_stop_child $tail_pid"
fi
wait "$caller_pid"
status=$?
[[ -n $tail_pid ]] && wait "$tail_pid" 2>/dev/null
sed 's/\r$//' "$native_work/caller.raw" >"$native_work/caller.out"
((bench)) && cat "$native_work/caller.out"

# What went over the wire, as the scan client logged it.
print_requests scan-dialog "$native_work"/logs/*.log
# Each notification the device client interface handed on, from the log
# (whose lines end in CR LF), with its name.
fetched=0
while read -r code text; do
  echo "scan-dialog: notification $code $(notification_name "$code")${text:+ $text}"
  ((code == 1005)) && fetched=$((fetched + 1))
done < <(sed -n 's/\r$//; s/.*DeviceClientInterface: notification \([0-9]*\) *\(.*\)$/\1 \2/p' \
           "$native_work"/logs/*.log 2>/dev/null)
# The logs the run wrote: one, the host's, when the scan client shares the
# extension's process-wide logger.
for log in "$native_work"/logs/*.log; do
  if [[ -f $log ]]; then echo "scan-dialog: log $(basename "$log"), $(wc -l <"$log") lines"; fi
done

# Each TIFF file against the device's pages, fetched as plain files: the
# checker decodes both and names the page whose pixels the file shows.
# Drawn pages: every job's, in job order (page N counts on through the jobs);
# raw pages: the pages every job gets.
device_pages=()
for ((job = 1; ; job++)); do
  curl -sf -o "$native_work/job-$job-page-1.jpg" "${files_url}job-$job/page-1.jpg" || break
  device_pages+=("$native_work/job-$job-page-1.jpg")   # fetched to see that the job was there
  for ((page = 2; page <= pages; page++)); do
    curl -sf -o "$native_work/job-$job-page-$page.jpg" "${files_url}job-$job/page-$page.jpg"
    device_pages+=("$native_work/job-$job-page-$page.jpg")
  done
done
if ((${#device_pages[@]} == 0)); then
  for ((page = 1; page <= pages; page++)); do
    curl -sf -o "$native_work/page-$page.jpg" "${files_url}page-$page.jpg"
    device_pages+=("$native_work/page-$page.jpg")
  done
fi
tiffs=0
declare -A shown=()   # the device pages the TIFF files show, each once
while IFS= read -r path; do
  tiffs=$((tiffs + 1))
  file=$(linux_path "$path")
  verdict=$("$native/TestTools/PageCheck/tiff_page_check" "$file" "${device_pages[@]}")
  echo "scan-dialog: TIFF $tiffs $file $verdict"
  [[ $verdict =~ "= device page "([0-9]+)$ ]] && shown[${BASH_REMATCH[1]}]=1
done < <(sed -n 's/^TIFF [0-9]* \(.*\)\tfrom .*/\1/p' "$native_work/caller.out")

# Complete or not: the pages that reached the application (TIFF files that
# show a device page, each page once) against the pages the device had, less
# the one deleted in the preview. By hand the script cannot know what the
# person kept, only whether the scan client fetched every page. The deleted
# page counts for nothing: the application must not have it, and having it
# makes up for no other page.
((delete_page && !by_hand)) && unset "shown[$delete_page]"
reached=${#shown[@]} shortfall=
if ((by_hand)); then
  echo "scan-dialog: the device had $(plural "$pages" page), the scan client fetched $fetched;" \
       "$reached reached the application"
  ((fetched < pages)) && shortfall="the scan client fetched $fetched of $pages pages"
elif [[ -n $story ]]; then
  # Two jobs, always: both kept (Scan More), or the first one's pages
  # discarded. Not counted from what the device served, or a second job
  # that never came would make one job's pages a complete scan.
  jobs=2
  if [[ $story == scan-more ]]; then expected=$((jobs * pages)) kept=; else expected=$pages kept=", the first job's discarded"; fi
  echo "scan-dialog: the device had $(plural "$((jobs * pages))" page) in $(plural "$jobs" job)$kept;" \
       "$reached reached the application"
  ((reached < expected)) && shortfall="$reached of $expected pages reached the application"
else
  expected=$((pages - (delete_page ? 1 : 0)))
  echo "scan-dialog: the device had $(plural "$pages" page)$( ((delete_page)) && echo ", page $delete_page deleted in the preview");" \
       "$reached reached the application"
  ((reached < expected)) && shortfall="$reached of $expected pages reached the application"
fi
if ((status == kCallerGaveUp)); then
  echo "scan-dialog: the caller gave up: the dialog did not end within ${kCallerTimeoutSeconds} s"
  status=$kExitHung
elif ((status != 0)); then
  echo "scan-dialog: the caller failed (status $status): see its lines above"
  status=1
elif [[ -n $shortfall ]]; then
  echo "scan-dialog: the scan is incomplete: $shortfall"
  status=$kExitIncomplete
else
  echo "scan-dialog: the scan is complete"
fi
if ((!by_hand)); then
  for picture in "$screenshot" "${screenshot%.png}-preview.png"; do
    [[ -f $picture ]] && echo "scan-dialog: screenshot $picture"
  done
fi

if ((bench)); then
  # ratio A B: A / B to two decimals; 0.00 when either is missing.
  ratio() { awk -v d="${1:-0}" -v b="${2:-0}" 'BEGIN {printf "%.2f", b ? d / b : 0}'; }
  # aim RATIO: met or missed against the road's aim.
  aim() { awk -v r="$1" -v a="$kBenchAim" 'BEGIN {printf "aim %s or less: %s", a, (r > 0 && r <= a) ? "met" : "missed"}'; }
  kind=$( ((size)) && echo "raw pages of $size bytes" || echo "drawn pages")
  dialog_ms=$(awk '$1 == "TIMING" && $2 == "Scan" {print $(NF-1)}' "$native_work/caller.out")
  mkdir -p "$native_work/bare"
  start_ns=$(date +%s%N)
  "$native/TestTools/ScanHost/scan_host" --url "http://$address" --out "$native_work/bare" >/dev/null 2>&1
  bare_ms=$((($(date +%s%N) - start_ns) / 1000000))
  echo "BENCH $pages $kind: through the dialog, Scan pressed to last TIFF file: ${dialog_ms:-?} ms;" \
       "the scan client alone (scan_host, as scripts/scan.sh runs it): $bare_ms ms;" \
       "ratio $(ratio "$dialog_ms" "$bare_ms")"
  # The same client built for Windows, alone under Wine (the job's time, not
  # Wine's start): what the road costs beyond the client on its own platform.
  mkdir -p "$native_work/bare-windows"
  windows_line=$(/usr/lib/wine/wine64 "$windows/bin/scan_client_bench.exe" --url "http://$address" \
                 --out "$(windows_path "$native_work/bare-windows")" --pages "$pages" --size "$size" \
                 --label bare 2>/dev/null | tr -d '\r')
  windows_ms=$(sed -nE 's/.* in ([0-9.]+) s = .*/\1/p' <<<"$windows_line" | awk '{printf "%d", $1 * 1000}')
  road_ratio=$(ratio "$dialog_ms" "$windows_ms")
  echo "BENCH $pages $kind, the Windows scan client alone under Wine (scan_client_bench.exe): ${windows_ms:-?} ms;" \
       "ratio $road_ratio$( ((size)) && echo " ($(aim "$road_ratio"))")"
  if ((bench == 1)); then
    # Then the same with drawn pages, a run of its own on this address: the
    # device of this one goes first.
    native_stop_processes
    bash "$0" --bench-drawn --no-build --address "$address" --out "$native_work/drawn/out" \
         --screenshot "$native_work/drawn/dialog.png" 2>&1 | grep -E '^BENCH|^scan-dialog: the scan is'
  fi
fi
exit $status
