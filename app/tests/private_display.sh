# Sourced by the tests that run real applications: a temporary folder $T
# removed at exit, a private home in it, and a virtual X display of their
# own. Sourced again inside such a test (with $T set), it only brings the
# functions. Every wait here is for a condition; the bounds only end a wait
# for something that never comes.
if [ -z "${T:-}" ]; then
  T=$(mktemp -d /tmp/zt.XXXXXX)   # short: a socket path holds at most 107 bytes
  export T
  xvfb=""
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$T"' EXIT
  export HOME=$T/home XDG_CONFIG_HOME=$T/config XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data XDG_RUNTIME_DIR=$T/run
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
fi

# Runs COMMAND until it succeeds; fails once SECONDS have passed.
#   wait_until SECONDS COMMAND [ARGUMENT...]
# (A condition may itself wait: the limit is the call's own.)
wait_until() {
  local limit
  limit=$(( $(date +%s%N) + $1 * 1000000000 )); shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$limit" ] || return 1
    sleep 0.02
  done
}

# Whether the process has ended (a child not yet waited for stays a zombie).
exited() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [ -z "$state" ] || [ "${state#Z}" != "$state" ]
}

# Starts Xvfb on a display number the server picks itself (no guessing, so
# tests that run at once never meet); $DISPLAY names it once it takes
# connections. The screen size is given as WIDTHxHEIGHTxDEPTH (or in
# $XVFB_SCREEN).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-${XVFB_SCREEN:-1024x768x24}}" -nolisten tcp 3>"$T/xvfb.display" >"$T/xvfb.log" 2>&1 &
  xvfb=$!
  # The number is written once the server listens.
  wait_until 30 grep -q '[0-9]' "$T/xvfb.display" || { echo "FAIL: Xvfb did not start"; cat "$T/xvfb.log"; exit 1; }
  DISPLAY=":$(head -n 1 "$T/xvfb.display")"
  export DISPLAY
}

# Waits until a window titled $1 shows (mapped); $window names it. The id
# comes from the search that found it: a second search can meet a window
# that goes away meanwhile, which ends xdotool with an X error and no id.
window_named() {
  window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for_window() {
  local limit
  limit=$(( $(date +%s%N) + ${2:-10} * 1000000000 ))
  until window_named "$1"; do
    [ "$(date +%s%N)" -lt "$limit" ] || { echo "FAIL: no window '$1'"; return 1; }
    sleep 0.02
  done
}

# Waits for the window titled $1 and gives it the focus; $window names it.
focus_window() {
  wait_for_window "$1" || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  wait_until 10 sh -c "[ \"\$(xdotool getwindowfocus)\" = \"$window\" ]"
}
