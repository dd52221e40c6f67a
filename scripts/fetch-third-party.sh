#!/usr/bin/env bash
# Fetches the sources of the gSOAP runtime and of OpenSSL from Debian's source
# packages into build/third-party, for the Windows build of the scan client;
# nothing of them is committed. Called by the build; reuses what is there.
#
# The source entry is made from the machine's own apt sources (the same
# URIs, suites, components and keyring, with the source type) in a private
# apt state under build/third-party/apt, so the machine's own lists stay as
# they are. apt checks every file against the signed index.
# Usage: scripts/fetch-third-party.sh   (prints the two source folders)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dest=${KELVO_THIRD_PARTY_DIR:-$top/build/third-party}

# The versions this project is built and tested with. gSOAP must be the
# native generator's own version (generated code and runtime must match);
# when the pinned OpenSSL is not served, another 3.0 release is taken, and
# said.
readonly kGsoapVersion=2.8.124-2
readonly kOpensslVersion=3.0.17-1~deb12u2
readonly kOpensslSeries=3.0.

gsoap_dir() { ls -d "$dest"/gsoap-*/gsoap 2>/dev/null | head -1; }
openssl_dir() { ls -d "$dest"/openssl-3.*/ 2>/dev/null | head -1 | sed 's:/$::'; }

# The version of the source package unpacked in dest, from its .dsc file.
fetched_version() { ls "$dest"/"$1"_*.dsc 2>/dev/null | head -1 | sed -E "s:.*/$1_(.*)\.dsc:\1:"; }

# deb822 stanzas (debian.sources) or one-line entries (sources.list) of the
# machine, with the binary type changed into the source type.
source_entries() {
  local file found=0
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file"
    echo
    found=1
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$file" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
    found=1
  done
  ((found)) || { echo "fetch-third-party: no apt sources on this machine" >&2; return 1; }
}

fetch() {
  local apt=$dest/apt
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
  source_entries >"$apt/sources.list.d/debian-src.sources.tmp"
  # One-line entries go into a .list file, stanzas into a .sources file.
  if grep -q '^deb-src ' "$apt/sources.list.d/debian-src.sources.tmp"; then
    grep '^deb-src ' "$apt/sources.list.d/debian-src.sources.tmp" >"$apt/sources.list.d/debian-src.list"
  fi
  grep -v '^deb-src ' "$apt/sources.list.d/debian-src.sources.tmp" >"$apt/sources.list.d/debian-src.sources" || true
  rm -f "$apt/sources.list.d/debian-src.sources.tmp"
  local options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                 -o "APT::Sandbox::User=root" -q)
  mkdir -p "$apt/cache"
  echo "fetch-third-party: apt-get update (source indexes only, private state in $apt)" >&2
  apt-get "${options[@]}" update >&2
  [[ -n $(gsoap_dir) ]] || fetch_one "${options[@]}" -- gsoap "$kGsoapVersion"
  [[ -n $(openssl_dir) ]] || fetch_one "${options[@]}" -- openssl "$kOpensslVersion"
}

# The pinned version; when the index no longer holds it, the one served.
fetch_one() {
  local options=()
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  local package=$1 version=$2
  if ! (cd "$dest" && apt-get "${options[@]}" source "$package=$version" >&2); then
    echo "fetch-third-party: $package $version is not served here; fetching the version that is" >&2
    rm -f "$dest/${package}"_*
    (cd "$dest" && apt-get "${options[@]}" source "$package" >&2)
  fi
}

mkdir -p "$dest"
fetched=0
if [[ -z $(gsoap_dir) || -z $(openssl_dir) ]]; then
  fetch
  fetched=1
fi

gsoap=$(gsoap_dir) openssl=$(openssl_dir)
if [[ -z $gsoap || ! -f $gsoap/stdsoap2.cpp || -z $openssl || ! -f $openssl/Configure ]]; then
  echo "fetch-third-party: the sources did not arrive in $dest" >&2
  exit 1
fi
gsoap_version=$(fetched_version gsoap) openssl_version=$(fetched_version openssl)
if [[ $gsoap_version != "$kGsoapVersion" ]]; then
  echo "fetch-third-party: gsoap $gsoap_version was served, this project expects $kGsoapVersion" \
       "(the version of the native soapcpp2); remove $dest to fetch again" >&2
  exit 1
fi
if [[ $openssl_version != "$kOpensslSeries"* ]]; then
  echo "fetch-third-party: openssl $openssl_version was served, this project expects ${kOpensslSeries}x" >&2
  exit 1
fi
# The notes on versions once, when the sources are fetched: every configure
# of the Windows tree runs this script.
if ((fetched)); then
  if [[ $openssl_version != "$kOpensslVersion" ]]; then
    echo "fetch-third-party: NOTE: openssl $openssl_version was served, not the pinned $kOpensslVersion" >&2
  fi
  native_openssl=$(dpkg-query -W -f='${Version}' libssl-dev 2>/dev/null || true)
  if [[ -n $native_openssl && $native_openssl != "$openssl_version" ]]; then
    echo "fetch-third-party: NOTE: openssl $openssl_version was served for Windows;" \
         "the native build uses $native_openssl" >&2
  fi
fi
echo "GSOAP $gsoap $gsoap_version"
echo "OPENSSL $openssl $openssl_version"
