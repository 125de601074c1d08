#!/usr/bin/env bash
# The conditions of data/ through the real executable, on a scratch copy of data/:
#   - "zorv --dump-conditions" prints the listing pinned by the golden file;
#   - a headless day logs every on-action list and "On Actions Initialized" on the setup
#     log, and no unknown condition or mean-time key on the error log.
#
#   conditions.sh ZORV DATA GOLDEN
set -u

zorv=$1
data=$2
golden=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup conditions
copy_game "$data"

(cd "$work/game" && timeout -s TERM 120 "$zorv" --dump-conditions) >"$work/dump.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 0 ] && pass "--dump-conditions exit code 0" || fail "--dump-conditions exit code $status"
if cmp -s "$work/dump.txt" "$golden"; then pass "the listing matches the golden file"
else fail "the listing differs from the golden file"; diff "$golden" "$work/dump.txt" | head -20; fi

(cd "$work/game" && timeout -s TERM 120 "$zorv" --headless --days 1) >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 0 ] && pass "headless day exit code 0" || fail "headless day exit code $status"
setup="$work/game/logs/setup.log"
errors="$work/game/logs/error.log"
lists=$(grep -c "ActionList #[0-9]* tag = on_[a-z_]* entries = [0-9]*" "$setup")
[ "$lists" -eq 10 ] && pass "ten on-action lists logged" || fail "$lists on-action lists logged"
if grep -A1 "ActionList #9 tag = on_surrender entries = 2" "$setup" | grep -q "On Actions Initialized" &&
   grep -q "On Actions Initialized" "$setup"; then pass "On Actions Initialized after the lists"
else fail "no \"On Actions Initialized\" after the lists"; fi
if [ -f "$errors" ] && grep -q "Unknown trigger-type\|unknown command '" "$errors"; then
  fail "the error log names unknown condition keys"; grep "Unknown trigger-type\|unknown command '" "$errors" | head
else pass "no unknown condition keys"; fi

[ $failures -eq 0 ] || exit 1
