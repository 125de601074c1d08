#!/usr/bin/env bash
# The headless run's dated commands (--commands FILE) on a scratch copy of data/: on day
# one Germany queues a factory and a division, sets its sliders and starts research; the
# save after 60 days holds the results, and two runs print the same line and write the
# same save. A command file with an unknown command reports it with the file and line
# and runs the rest; a missing file ends the run.
#
#   headless_commands.sh ZORV DATA COMMANDS
set -u

zorv=$1
data=$2
commands=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-commands 120
copy_game "$data"
cp "$commands" "$work/commands.txt"

run --days 60 --seed 3 --play GER --data game --commands commands.txt --save a.sav
[ $status -eq 0 ] && pass "sixty days with the commands: exit code 0" || { fail "exit code $status"; cat "$work/err.txt"; }
[ ! -s "$work/err.txt" ] && pass "nothing reported" || { fail "stderr:"; cat "$work/err.txt"; }
first=$(cat "$work/out.txt")
awk '/^GER=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/germany.txt"
grep -q 'building_construction=' "$work/germany.txt" && pass "a factory in the queue" || fail "no building in the queue"
grep -q 'military_construction=' "$work/germany.txt" && pass "a division in the queue" || fail "no division in the queue"
grep -m1 -P '^\tresearch=' "$work/germany.txt" | grep -q '=assembly_lines$' && pass "assembly lines first in the research list" \
  || { fail "research list:"; grep -P '^\tresearch=' "$work/germany.txt"; }
grep -q "economic_law=total_economic_mobilisation" "$work/germany.txt" && pass "the economic law as changed" \
  || { fail "economic law:"; grep "economic_law=" "$work/germany.txt"; }
tr -d '\n\t' <"$work/germany.txt" | grep -qE 'distribution= *\{ *0\.25000 0\.50000 0\.12500 0\.06250 0\.06250 *\}' \
  && pass "the IC sliders as set" || { fail "IC sliders:"; grep -A3 'distribution=' "$work/germany.txt"; }

run --days 60 --seed 3 --play GER --data game --commands commands.txt --save b.sav
[ $status -eq 0 ] || fail "second run: exit code $status"
[ "$(cat "$work/out.txt")" = "$first" ] && pass "a second run prints the same line" || fail "the lines differ: $first / $(cat "$work/out.txt")"
cmp -s "$work/a.sav" "$work/b.sav" && pass "and writes the same save" || fail "b.sav differs from a.sav"

# Without the commands the save is another.
run --days 60 --seed 3 --play GER --data game --save c.sav
[ $status -eq 0 ] || fail "run without commands: exit code $status"
cmp -s "$work/a.sav" "$work/c.sav" && fail "the commands changed nothing" || pass "the commands made the difference"

printf '1936.1.1 = {\n\tno_such_command = { country = "GER" }\n\tauto_supply_convoy = { country = "GER" }\n}\n' >"$work/unknown.txt"
run --days 1 --data game --commands unknown.txt
[ $status -eq 0 ] && pass "an unknown command does not end the run" || fail "exit code $status with an unknown command"
grep -q "unknown.txt:2: unknown command 'no_such_command'" "$work/err.txt" && pass "reported with file and line" \
  || { fail "report of the unknown command:"; cat "$work/err.txt"; }

run --days 1 --data game --commands missing.txt
[ $status -eq 1 ] && grep -q "cannot read the command file" "$work/err.txt" && pass "a missing file is refused" \
  || fail "missing file: exit code $status"

[ $failures -eq 0 ] || exit 1
