#!/bin/sh
# A real Qt text field on a virtual X display, on a private session bus
# with its accessibility bus: the caret read over AT-SPI after typing must
# stand at the end of the typed text (the right edge of its last letter),
# inside the field's window.
set -u
field="$1"
probe="$2"
helper="$(cd "$(dirname "$0")" && pwd)/private_display.sh"
. "$helper"
unset QT_IM_MODULE GTK_IM_MODULE XMODIFIERS DBUS_SESSION_BUS_ADDRESS
# Qt exposes its tree without asking the desktop's accessibility setting.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_xvfb

cat >"$T/inside.sh" <<INSIDE
#!/bin/sh
. "$helper"
"$field" >"$T/field.out" 2>&1 &
app=\$!
focus_window "Zarvik Field" || { cat "$T/field.out"; exit 1; }
xdotool type --delay 40 hello
# The accessibility bus starts on first use, and the field joins it only
# then: on a busy machine that takes seconds, so keep asking for up to 20 s.
probed() { "$probe" \$app 1024 768 >"$T/probe.out" 2>"$T/probe.err" && grep -q "offset=5" "$T/probe.out"; }
wait_until 20 probed
xdotool getwindowgeometry --shell "\$window" >"$T/window.out"
kill \$app
INSIDE
chmod +x "$T/inside.sh"
dbus-run-session -- "$T/inside.sh" || exit 1
cat "$T/probe.out"
grep -q "^text=1 offset=5$" "$T/probe.out" || { echo "FAIL: no text field with its caret after 'hello'"; cat "$T/probe.err"; exit 1; }
. "$T/window.out"
set -- $(sed -n 's/^caret=//p' "$T/probe.out")
[ "$#" -eq 4 ] || { echo "FAIL: no caret rectangle"; exit 1; }
if [ "$1" -lt "$X" ] || [ "$1" -ge $((X + WIDTH)) ] || [ "$2" -lt "$Y" ] || [ "$2" -ge $((Y + HEIGHT)) ] || [ "$4" -le 0 ]; then
  echo "FAIL: the caret $* is not inside the window at $X,$Y ${WIDTH}x$HEIGHT"
  exit 1
fi
echo "ok: caret $* in the window at $X,$Y ${WIDTH}x$HEIGHT"
