# Sourced by the scripts that run native test processes beside Windows ones:
# a work folder, processes started with their stdin held open (each exits
# when it closes), and all of it stopped and removed when the script exits
# (the folder is kept, and named, when KELVO_KEEP_NATIVE_WORK is set).
# Sets native_work; defines native_start, native_stop_child,
# native_stop_processes and native_at_exit. A signal (timeout, Ctrl-C, a closed terminal) ends the
# script through the same clean-up; a script waits for its children with
# `wait`, which a signal interrupts, so that the clean-up runs at once.

# A native process that has not printed its first line by then has failed.
readonly kNativeStartWaitTenths=100
# Then it is asked to stop; after that long it is killed.
readonly kNativeStopWaitTenths=30

native_pids=() native_holds=() native_exit_commands=()
native_stopping=0

# timeout(1) signals the script and then its whole process group, the script
# included, again; Ctrl-C signals the group. A second signal can so come
# while the first one's exit runs the clean-up, and an `exit` there would
# end the clean-up halfway (the run folder with the device's private key
# left behind): only the first signal ends the script.
native_on_signal() {
  ((native_stopping)) && return
  native_stopping=1
  exit "$1"
}
trap 'native_on_signal 143' TERM
trap 'native_on_signal 130' INT
trap 'native_on_signal 129' HUP
# After the traps: a signal from here on finds the folder named.
native_work=$(mktemp -d)

# Stops the processes native_start started (their stdin closes: each exits;
# killed after the stop wait).
native_stop_processes() {
  local fd pid
  for fd in "${native_holds[@]}"; do exec {fd}>&-; done
  for pid in "${native_pids[@]}"; do
    for _ in $(seq $kNativeStopWaitTenths); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  native_holds=() native_pids=()
}

native_cleanup() {
  native_stopping=1
  trap '' TERM INT HUP
  local pid
  native_stop_processes
  # Last registered, first run: what was started last goes first.
  local i
  for ((i = ${#native_exit_commands[@]} - 1; i >= 0; i--)); do ${native_exit_commands[i]}; done
  # A child a signal came too early to name (between its start and the
  # line that notes it), Xvfb among them.
  for pid in $(jobs -p); do native_stop_child "$pid"; done
  if [[ -n ${KELVO_KEEP_NATIVE_WORK:-} ]]; then
    echo "native work folder kept: $native_work" >&2
  else
    rm -rf "$native_work"
  fi
}
trap native_cleanup EXIT

# native_start NAME COMMAND...: runs it with its stdin held open, output in
# $native_work/NAME.out and .err, and waits for its first line; sets NAME_pid.
# When it ends before that line, native_start_status is its exit status (else
# it is empty), at once: a process that has failed is not waited for.
native_start() {
  local name=$1 fd pid
  shift
  native_start_status=
  mkfifo "$native_work/$name.in"
  "$@" <"$native_work/$name.in" >"$native_work/$name.out" 2>"$native_work/$name.err" &
  pid=$!
  native_pids+=("$pid")
  printf -v "${name}_pid" %s "$pid"
  exec {fd}>"$native_work/$name.in"
  native_holds+=("$fd")
  for _ in $(seq $kNativeStartWaitTenths); do
    [[ -s $native_work/$name.out ]] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      native_start_status=$?
      break
    fi
    sleep 0.1
  done
  echo "$name did not start${native_start_status:+ (exit status $native_start_status)}:"
  cat "$native_work/$name.err"
  return 1
}

# native_stop_child PID: asks a child of the script to end (SIGTERM), kills it
# after the stop wait, and waits for it: what it writes is done before the
# run's folder goes.
native_stop_child() {
  local pid=$1
  kill "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
  for _ in $(seq $kNativeStopWaitTenths); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# native_at_exit COMMAND: run (unquoted, after the processes) at the end, in
# the reverse order of registration.
native_at_exit() { native_exit_commands+=("$1"); }
