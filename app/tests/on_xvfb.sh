#!/bin/sh
# Runs a test program on a virtual X display of its own, in a private home.
#   on_xvfb.sh WIDTHxHEIGHTxDEPTH PROGRAM [ARGUMENT...]
set -u
. "$(cd "$(dirname "$0")" && pwd)/private_display.sh"
start_xvfb "$1"
shift
"$@"
exit $?
