#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and returns the command's exit code.
# The server picks a free display number itself (-displayfd), so tests that start side
# by side never share one. (xvfb-run -a guesses the number from lock files: two runs that
# start together can end on one server, and the second loses its display, and dies
# without a word, when the first one ends.)
#
#   virtual_display.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENT...]
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args=$2
  shift 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "FAIL: no Xvfb: install xvfb (scripts/install-deps.sh)"
  exit 1
fi

# Xvfb writes the display number to its standard output once clients can connect.
# shellcheck disable=SC2086  # the server arguments are words
coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp $server_args 2>/dev/null; }
xvfb_pid=$XVFB_PID
number=""
read -r -t 30 number <&"${XVFB[0]}" || true
if [ -z "$number" ]; then
  echo "FAIL: the virtual X server did not start (Xvfb $server_args)"
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY

# A stop sent to this script (timeout -s TERM) goes on to the command.
child=""
forward() { [ -n "$child" ] && kill -TERM "$child" 2>/dev/null; }
trap forward TERM INT
"$@" &
child=$!
rc=0
wait "$child" || rc=$?
# A trapped signal ends the first wait early; wait again for the command's own status.
while kill -0 "$child" 2>/dev/null; do
  rc=0
  wait "$child" || rc=$?
done
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit "$rc"
