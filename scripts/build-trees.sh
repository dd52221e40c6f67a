# Sourced by every script that builds: the one place that knows how a tree
# is configured (build type, the mingw-w64 toolchain file) and how many
# compile jobs run at once. KELVO_JOBS (default: every core, nproc) is that
# number, for a machine shared with others.
kelvo_build_trees_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# kelvo_jobs: prints the number of jobs at once; a KELVO_JOBS that is not a
# whole number of 1 or more is said on standard error (status 2), before a
# build or a test run takes it.
kelvo_jobs() {
  local jobs=${KELVO_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "build: KELVO_JOBS '$jobs' is not a whole number of 1 or more" >&2
    return 2
  fi
  echo "$jobs"
}

# kelvo_build_tree native|windows BUILD_DIR [TARGET...]: configures the tree
# in BUILD_DIR and builds the targets (all without any). CMake's own chatter
# of the configure step is shown only when that step fails; the build's
# output goes where the caller sends it.
kelvo_build_tree() {
  local kind=$1 dir=$2 jobs configure_args configured
  shift 2
  jobs=$(kelvo_jobs) || return 2
  configure_args=(-S "$kelvo_build_trees_top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  case $kind in
    native) ;;
    windows) configure_args+=(-DCMAKE_TOOLCHAIN_FILE="$kelvo_build_trees_top/cmake/mingw-w64-x86_64.cmake") ;;
    *) echo "build: no tree '$kind' (native or windows)" >&2; return 2 ;;
  esac
  if ! configured=$(cmake "${configure_args[@]}"); then
    echo "$configured"
    return 1
  fi
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build "$dir" "${targets[@]}" -j "$jobs"
}
