# Sourced by the test scripts: a Wine prefix of the tests' own, a virtual
# display, and a Wine server that is up before ctest starts (otherwise Wine's
# background processes inherit ctest's pipes and ctest never returns).
top=${top:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

kelvo_wine_up() {
  # A virtual display of the tests' own unless one is already up there.
  export DISPLAY=${DISPLAY:-:97}
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    KELVO_XVFB_PID=$!
    for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  local fresh=0
  [[ -f $WINEPREFIX/system.reg ]] || fresh=1
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
  if ((fresh)); then
    # In a prefix made just now the RPC service does not come up, and every
    # first window of a process then waits ~10 s for it: restart once.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
  fi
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

kelvo_wine_down() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  if [[ -n ${KELVO_XVFB_PID:-} ]]; then kill "$KELVO_XVFB_PID" 2>/dev/null || true; fi
}
