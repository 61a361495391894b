# Sourced by the tests that run real applications: a temporary folder $T
# removed at exit, a private home in it, and a virtual X display of their
# own. Sourced again inside such a test (with $T set), it only brings the
# functions.
if [ -z "${T:-}" ]; then
  T=$(mktemp -d /tmp/zt.XXXXXX)   # short: a socket path holds at most 107 bytes
  export T
  xvfb=""
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$T"' EXIT
  export HOME=$T/home XDG_CONFIG_HOME=$T/config XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data XDG_RUNTIME_DIR=$T/run
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
fi

# Starts Xvfb on a display number the server picks itself (other tests run
# X servers too); $DISPLAY names it. $XVFB_SCREEN sets the screen's size.
start_xvfb() {
  rm -f "$T/display"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$T/display" >"$T/xvfb.log" 2>&1 &
  xvfb=$!
  i=0
  until [ -s "$T/display" ]; do
    i=$((i + 1)); [ $i -gt 500 ] && { echo "FAIL: Xvfb did not start"; cat "$T/xvfb.log"; exit 1; }
    sleep 0.02
  done
  export DISPLAY=":$(head -n 1 "$T/display")"
  i=0
  until xdotool getmouselocation >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: Xvfb did not answer"; exit 1; }
    sleep 0.02
  done
}

# Waits for the window titled $1 and gives it the focus; $window names it.
focus_window() {
  i=0
  until xdotool search --name "$1" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 500 ] && { echo "FAIL: no window '$1'"; return 1; }
    sleep 0.02
  done
  window=$(xdotool search --name "$1" | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
