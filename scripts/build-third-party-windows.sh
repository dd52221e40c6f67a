#!/usr/bin/env bash
# The third-party libraries of the Windows tree, from Debian's source
# packages (scripts/fetch-third-party.sh): OpenSSL built static for mingw64
# into build/third-party/openssl-mingw64. Reuses a finished build. Called by
# the Windows tree's configure step; prints the gSOAP source folder and the
# OpenSSL prefix for it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dest=${KELVO_THIRD_PARTY_DIR:-$top/build/third-party}
prefix=$dest/openssl-mingw64
jobs=${KELVO_THIRD_PARTY_JOBS:-8}

fetched=$("$top/scripts/fetch-third-party.sh")
gsoap=$(awk '$1 == "GSOAP" {print $2}' <<<"$fetched")
openssl=$(awk '$1 == "OPENSSL" {print $2}' <<<"$fetched")
openssl_version=$(awk '$1 == "OPENSSL" {print $3}' <<<"$fetched")

# The stamp names the source version: a newer source builds afresh.
stamp=$prefix/.built-from-$openssl_version
if [[ ! -f $stamp ]]; then
  echo "build-third-party-windows: OpenSSL $openssl_version for mingw64 (static), about a minute" >&2
  rm -rf "$prefix" "$dest/openssl-build"
  cp -a "$openssl" "$dest/openssl-build"
  log=$dest/openssl-build.log
  start=$(date +%s)
  # OpenSSL's Configure takes CC and friends from the environment before its
  # cross prefix: a first CMake configure hands its own compiler path down,
  # which the prefix would turn into "x86_64-w64-mingw32-/usr/bin/...".
  if ! (cd "$dest/openssl-build" &&
        unset CC CXX CPP AR RANLIB RC NM LD CFLAGS CXXFLAGS CPPFLAGS LDFLAGS &&
        ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- no-shared no-tests \
                    --prefix="$prefix" --libdir=lib &&
        make -j"$jobs" build_libs &&
        make install_dev) >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "build-third-party-windows: the OpenSSL build failed (whole log: $log)" >&2
    exit 1
  fi
  rm -rf "$dest/openssl-build"
  touch "$stamp"
  echo "build-third-party-windows: OpenSSL built in $(($(date +%s) - start)) s" >&2
fi
echo "GSOAP_SOURCE $gsoap"
echo "OPENSSL_PREFIX $prefix"
