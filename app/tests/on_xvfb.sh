#!/bin/sh
# Runs a command on a virtual X display of its own, in a private home:
#   on_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -u
export XVFB_SCREEN="$1"; shift
. "$(dirname "$0")/private_display.sh"
start_xvfb
"$@"
rc=$?
exit $rc
