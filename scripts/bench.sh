#!/usr/bin/env bash
# Benchmark of the network scan client, one run on this machine: a job of
# PAGES pages of SIZE bytes fetched through CScanSoapClient from a simulated
# device in another process (inline base64, then MTOM), by the native client
# and by the Windows client (qrlscn_SoapClient's code built for Windows) under
# Wine, and the same files fetched by curl over plain HTTP from a loopback
# server. Prints MB/s, the client/curl and Windows/native ratios and each
# client's peak resident memory against the page; then an MTOM job of 2 pages
# of 128 MiB, whose peak memory should match the small pages' one
# (attachments are streamed to disk), and an inline job of one page of
# 256 MiB with its peak beside the small inline pages' one.
# Usage: scripts/bench.sh [PAGES [SIZE]]   (default 20 pages of 8 MiB)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVO_NATIVE_BUILD:-$top/build/native}
windows=${KELVO_WINDOWS_BUILD:-$top/build/windows}
pages=${1:-20}
size=${2:-8388608}
big_pages=2
big_size=134217728
inline_big_size=268435456
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n ${KELVO_XVFB_PID:-} ]] && kelvo_wine_down' EXIT

source "$top/scripts/build-trees.sh"
kelvo_build_tree native "$build" scan_client_bench simulated_device_server >/dev/null
kelvo_build_tree windows "$windows" scan_client_bench >/dev/null
source "$top/scripts/wine-env.sh"
kelvo_wine_up
windows_bench="$windows/bin/scan_client_bench.exe"
server="$build/TestTools/SimulatedDevice/simulated_device_server"
bench="$build/DeviceInterface/ScanSoapClient/bench/scan_client_bench"

# Starts a device in the background; sets device_url, files_url, server_pid.
runs=0
start_device() {
  runs=$((runs + 1))
  local fifo="$work/in.$runs"
  mkfifo "$fifo"
  "$server" --pages "${2:-$pages}" --size "${3:-$size}" --transfer "$1" <"$fifo" >"$work/urls.$runs" &
  server_pid=$!
  exec {hold}>"$fifo"   # stdin stays open until stop_device
  for _ in $(seq 1 600); do
    [[ $(wc -l <"$work/urls.$runs") -ge 2 ]] && break
    sleep 0.1
  done
  device_url=$(awk '$1 == "DEVICE" {print $2}' "$work/urls.$runs")
  files_url=$(awk '$1 == "FILES" {print $2}' "$work/urls.$runs")
}
stop_device() {
  exec {hold}>&-
  wait "$server_pid" || true
}
# The rate and the peak resident memory in a line of the bench.
rate_of() { sed -E 's/.* = ([0-9.]+) MB\/s.*/\1/' <<<"$1"; }
peak_of() { sed -E 's/.*peak RSS ([0-9.]+) MiB.*/\1/' <<<"$1"; }
# One native job on a device of its own: TRANSFER PAGES SIZE OUT-NAME; prints
# the bench's line and leaves it in `line`.
native_job() {
  start_device "$1" "$2" "$3"
  line=$("$bench" --url "$device_url" --out "$work/$4" --pages "$2" --size "$3" --label "client $1")
  echo "$line"
  stop_device
}

results=()
peaks=()
windows_results=()
for transfer in inline mtom; do
  start_device "$transfer"
  line=$("$bench" --url "$device_url" --out "$work/out-$transfer" --pages "$pages" --size "$size" \
         --label "client $transfer")
  echo "$line"
  results+=("$(rate_of "$line")")
  peaks+=("$(peak_of "$line")")
  # The same job through the Windows client under Wine (Wine sees / as Z:).
  line=$(/usr/lib/wine/wine64 "$windows_bench" --url "$device_url" --out "Z:${work//\//\\}\\win-$transfer" \
         --pages "$pages" --size "$size" --label "Windows client under Wine $transfer" | tr -d '\r')
  echo "$line"
  windows_results+=("$(rate_of "$line")")
  stop_device
done
awk -v ni="${results[0]}" -v nm="${results[1]}" -v wi="${windows_results[0]}" -v wm="${windows_results[1]}" \
  'function verdict(r) { return r >= 0.67 ? "met" : "missed" }
   BEGIN {i = ni ? wi / ni : 0; m = nm ? wm / nm : 0
          printf "Windows/native client: inline %.2f, MTOM %.2f (1 = as fast; aim 0.67 or more: inline %s, MTOM %s)\n",
                 i, m, verdict(i), verdict(m)}'

start_device inline
urls=()
for i in $(seq 1 "$pages"); do urls+=(-o "$work/curl-$i.jpg" "${files_url}page-$i.jpg"); done
start=$(date +%s.%N)
curl -s --fail "${urls[@]}"
end=$(date +%s.%N)
stop_device
curl_mbs=$(awk -v s="$start" -v e="$end" -v b="$((pages * size))" 'BEGIN {printf "%.1f", b / 1e6 / (e - s)}')
echo "curl plain HTTP: $pages files of $size bytes = $curl_mbs MB/s"
awk -v i="${results[0]}" -v m="${results[1]}" -v c="$curl_mbs" \
  'BEGIN {printf "client/curl: inline %.2f, MTOM %.2f\n", i / c, m / c}'

native_job mtom "$big_pages" "$big_size" out-big
big_peak=$(peak_of "$line")
awk -v s="${peaks[1]}" -v b="$big_peak" -v ss="$size" -v bs="$big_size" \
  'BEGIN {printf "MTOM peak RSS: %.1f MiB with %d-byte pages, %.1f MiB with %d-byte pages (%+.1f%%)\n", s, ss, b, bs, (b - s) * 100 / s}'

native_job inline 1 "$inline_big_size" out-inline-big
inline_big_peak=$(peak_of "$line")
awk -v s="${peaks[0]}" -v b="$inline_big_peak" -v ss="$size" -v bs="$inline_big_size" \
  'BEGIN {printf "inline peak RSS: %.1f MiB with %d-byte pages, %.1f MiB with a %d-byte page\n", s, ss, b, bs}'
