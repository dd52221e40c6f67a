# Sourced by the test scripts: a Wine prefix of the tests' own, a virtual
# display, and a Wine server that is up before ctest starts (otherwise Wine's
# background processes inherit ctest's pipes and ctest never returns).
top=${top:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# Runs a command with no open descriptor above 2: Wine's server and services
# outlive the script that started them, and would otherwise keep what it
# held open, a lock file of flock(1) among them, for as long as they run.
# The closing alone, for a subshell of the caller's that then execs.
kelvo_close_inherited_fds() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    ((fd > 2)) && eval "exec $fd>&-"
  done
  return 0  # the last descriptor may be 2: no failure under set -e
}
kelvo_without_inherited_fds() { (kelvo_close_inherited_fds; exec "$@"); }

# A persistent Wine server for the prefix, or the one that is up already.
kelvo_wineserver_persistent() {
  local status=0
  kelvo_without_inherited_fds wineserver -p </dev/null >/dev/null 2>&1 || status=$?
  ((status == 0 || status == 2))
}

# The ids of the Wine server of this prefix (none when it is down): the one
# whose environment names the prefix.
kelvo_wine_server_pids() {
  local pid
  for pid in $(pgrep -x 'wineserver(64)?'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
kelvo_wine_server_up() { [[ -n $(kelvo_wine_server_pids) ]]; }

kelvo_wine_up() {
  # A virtual display of the tests' own unless one is already up there.
  export DISPLAY=${DISPLAY:-:97}
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    # One subshell that becomes Xvfb, so that $! is the server's own id (a
    # function run in the background would be a process between them).
    (kelvo_close_inherited_fds; exec Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp) </dev/null >/dev/null 2>&1 &
    KELVO_XVFB_PID=$!
    for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  local fresh=0
  [[ -f $WINEPREFIX/system.reg ]] || fresh=1
  mkdir -p "$WINEPREFIX"
  # Status 2: a server is up for this prefix already; it serves as well.
  kelvo_wineserver_persistent
  kelvo_without_inherited_fds /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
  if ((fresh)); then
    # In a prefix made just now the RPC service does not come up, and every
    # first window of a process then waits ~10 s for it: restart once.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    kelvo_wineserver_persistent
    kelvo_without_inherited_fds /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
  fi
  kelvo_wine_fonts
  # Without a window manager each hidden window would wait ~2 s for one.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      </dev/null >/dev/null 2>&1 || true
  kelvo_wine_crash_ends_process
}

# A test program that crashes must fail at once. Wine's debugger would show a
# crash dialog that nobody clicks on the virtual display, and without that
# dialog it ends the crashed program with status 0, a pass for ctest. With an
# empty debugger command the crash ends the program with its exception code.
kelvo_wine_crash_ends_process() {
  /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /t REG_SZ /d '' /f </dev/null >/dev/null 2>&1 || true
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >/dev/null 2>&1 || true
}

# Wine's own fonts (Debian's fonts-wine: Tahoma, MS Sans Serif, Marlett for
# the title bar's buttons, ...) where every prefix looks for fonts, its
# Windows\Fonts folder: found nowhere else, the title bars show Marlett's
# letters ("0 1 r") and dialogs fall back from Tahoma to another face.
kelvo_wine_font_dir=/usr/share/wine/fonts
kelvo_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  [[ -d $kelvo_wine_font_dir && -d $fonts ]] || return 0
  for font in "$kelvo_wine_font_dir"/*; do
    [[ -e $fonts/${font##*/} ]] || ln -s "$font" "$fonts/${font##*/}"
  done
}

# Stops the prefix's Wine server with every Windows process of it, then the
# display started here, and waits for both to be gone (bounded): a script
# that ends right after must leave neither behind.
kWineDownWaitTenths=100
kelvo_wine_down() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  kelvo_wait_gone $(kelvo_wine_server_pids)
  if [[ -n ${KELVO_XVFB_PID:-} ]]; then
    kill "$KELVO_XVFB_PID" 2>/dev/null || true
    kelvo_wait_gone "$KELVO_XVFB_PID"
    wait "$KELVO_XVFB_PID" 2>/dev/null || true
  fi
}
kelvo_wait_gone() {
  local pid
  for pid in "$@"; do
    for _ in $(seq $kWineDownWaitTenths); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  return 0
}
