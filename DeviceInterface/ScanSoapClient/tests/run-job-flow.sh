#!/usr/bin/env bash
# Runs the scan client's job-flow test (either tree) with the simulated
# devices it scans from, each a native process of its own on loopback, and
# stops them after it. Usage:
#   run-job-flow.sh [--trust-tool "EMULATOR TRUST_CERTIFICATE_EXE"] NATIVE_BUILD_DIR TEST [ARGS...]
# (for the Windows tree TEST is Wine and the test program, and the trust
# tool puts the TLS devices' certificates into the Wine prefix's trusted
# roots for the run; natively OpenSSL is pointed at them). As root it also
# mounts a small disk (a tmpfs of 200 KiB) for the disk-full case, and
# unmounts it at the end. Exits 77 (the test's skip code) when the native
# tree has not been built.
set -u
trust_tool=
if [[ ${1:-} == --trust-tool ]]; then
  trust_tool=$2
  shift 2
fi
native=$1
shift
device=$native/TestTools/SimulatedDevice/simulated_device_server
if [[ ! -x $device ]]; then
  echo "SKIPPED: no simulated_device_server in $native; build it first: bash scripts/build.sh native"
  exit 77
fi
source "$(dirname "$0")/../../../scripts/native-processes.sh"

# Name, then the device's options; JobFlowTest.cpp knows them by name.
readonly kPages=3 kPageBytes=150000
devices=(
  "INLINE --transfer inline"
  "MTOM --transfer mtom"
  "BUSY --first busy"
  "JAM_RETRY --first jam"
  "JAM_CANCEL --first jam"
  "NOREADY --first noready,noready"
  "ESCAPE --page-prefix ../"
  "CUT --cut-page 2 --transfer mtom"
  "NAMES --names $native_work/names.txt"
  "TOKEN_REFUSED --job-fault IncorrectJobToken"
  "TLS_TRUSTED --tls --cert-dir $native_work/tls-trusted"
  "TLS_UNTRUSTED --tls --cert-dir $native_work/tls-untrusted"
  "TLS_EXPIRED --tls --cert expired --cert-dir $native_work/tls-expired"
  "TLS_OTHERNAME --tls --cert othername --cert-dir $native_work/tls-othername"
)
# Page names of the NAMES device, in the order JobFlowTest.cpp expects them:
# names Windows takes as one, reserved device names, a control character
# (what an undefined entity becomes), then non-ASCII names.
printf '%s\n' x.jpg X.JPG x.jpg. 'x.jpg ' CON NUL COM1 AUX.jpg $'a\x7fb.jpg' page-1.jpg \
  $'\xc3\xbc.jpg' $'\xc5\xb9a.jpg' ya.jpg $'\xe1\x88\xb1.jpg' 1.jpg >"$native_work/names.txt"
mkdir -p "$native_work"/tls-{trusted,untrusted,expired,othername}
for entry in "${devices[@]}"; do
  read -r name options <<<"$entry"
  # shellcheck disable=SC2086
  native_start "$name" "$device" --pages $kPages --size $kPageBytes $options || exit 1
  export "KELVO_DEVICE_$name=$(awk '$1 == "DEVICE" {print $2}' "$native_work/$name.out")"
done

# The system trusts three of the TLS devices (the expired one and the one
# made out for another name too, so that those flaws, not the trust, are
# what the client refuses); each run makes fresh keys, so the prefix's store
# gets them back out at the end.
trusted=()
for name in TLS_TRUSTED TLS_EXPIRED TLS_OTHERNAME; do
  trusted+=("$(awk '$1 == "CERT" {print $2}' "$native_work/$name.out")")
done
if [[ -n $trust_tool ]]; then
  untrust() { local cert; for cert in "${trusted[@]}"; do $trust_tool remove "$cert" >/dev/null; done; }
  native_at_exit untrust
  for cert in "${trusted[@]}"; do $trust_tool add "$cert" >/dev/null || exit 1; done
else
  cat "${trusted[@]}" >"$native_work/trusted.pem"
  export SSL_CERT_FILE=$native_work/trusted.pem
fi

if ((EUID == 0)) && mkdir -p "$native_work/small-disk" &&
   mount -t tmpfs -o size=200k kelvo-small-disk "$native_work/small-disk" 2>/dev/null; then
  unmount_small_disk() { umount "$native_work/small-disk"; }
  native_at_exit unmount_small_disk
  export KELVO_SMALL_DISK=$native_work/small-disk
fi

"$@"
status=$?
if ((status != 0)); then
  for entry in "${devices[@]}"; do
    read -r name _ <<<"$entry"
    [[ -s $native_work/$name.err ]] && { echo "== device $name stderr"; cat "$native_work/$name.err"; }
  done
fi
exit $status
