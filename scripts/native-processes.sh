# Sourced by the scripts that run native test processes beside Windows ones:
# a work folder, processes started with their stdin held open (each exits
# when it closes), and all of it stopped and removed when the script exits
# (the folder is kept, and named, when KELVO_KEEP_NATIVE_WORK is set).
# Sets native_work; defines native_start and native_at_exit. A signal
# (timeout, Ctrl-C, a closed terminal) ends the script through the same
# clean-up; a script waits for its children with `wait`, which a signal
# interrupts, so that the clean-up runs at once.

# A native process that has not printed its first line by then has failed.
readonly kNativeStartWaitTenths=100
# Then it is asked to stop; after that long it is killed.
readonly kNativeStopWaitTenths=30

native_work=$(mktemp -d)
native_pids=() native_holds=() native_exit_commands=()

native_cleanup() {
  # A second signal must not cut the clean-up short: timeout(1) signals the
  # script and then its whole process group, the script included, again.
  trap '' TERM INT HUP
  local fd pid
  for fd in "${native_holds[@]}"; do exec {fd}>&-; done   # stdin closes: each exits
  for pid in "${native_pids[@]}"; do
    for _ in $(seq $kNativeStopWaitTenths); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  local command
  for command in "${native_exit_commands[@]}"; do $command; done
  if [[ -n ${KELVO_KEEP_NATIVE_WORK:-} ]]; then
    echo "native work folder kept: $native_work" >&2
  else
    rm -rf "$native_work"
  fi
}
trap native_cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# native_start NAME COMMAND...: runs it with its stdin held open, output in
# $native_work/NAME.out and .err, and waits for its first line; sets NAME_pid.
native_start() {
  local name=$1 fd
  shift
  mkfifo "$native_work/$name.in"
  "$@" <"$native_work/$name.in" >"$native_work/$name.out" 2>"$native_work/$name.err" &
  native_pids+=($!)
  printf -v "${name}_pid" %s $!
  exec {fd}>"$native_work/$name.in"
  native_holds+=("$fd")
  for _ in $(seq $kNativeStartWaitTenths); do [[ -s $native_work/$name.out ]] && return 0; sleep 0.1; done
  echo "$name did not start:"
  cat "$native_work/$name.err"
  return 1
}

# native_at_exit COMMAND: run (unquoted, after the processes) at the end.
native_at_exit() { native_exit_commands+=("$1"); }
