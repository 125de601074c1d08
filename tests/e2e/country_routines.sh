#!/usr/bin/env bash
# The countries' routines in a headless run on a scratch copy of data/: a run exactly as
# long as France's election interval (three months: 90 days from 1936.1.1) holds an
# election, one day less does not, the dump prints the war, unity and
# exhaustion, mission and politics lines, two runs print the same, and a save of the run
# loads and saves again byte-identical.
#
#   country_routines.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup country-routines 120
copy_game "$data"

run --days 90 --seed 7 --data game --play GER --dump-country FRA --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(head -c 300 "$work/err.txt")"
cp "$work/out.txt" "$work/first.txt"
cat "$work/first.txt"
grep -Eq '^at war: (no|yes with( [A-Z]{3})+)$' "$work/first.txt" && pass "the war line" || fail "no war line"
grep -Eq '^national unity: [0-9]+\.[0-9]{3} war exhaustion [0-9]+\.[0-9]{3}$' "$work/first.txt" \
  && pass "the unity and exhaustion line" || fail "no unity line"
grep -Eq '^mission: [a-z_]+ for [A-Z]{3}( in [0-9]+.*)?$' "$work/first.txt" && pass "France pursues a mission" \
  || fail "mission line: $(grep '^mission' "$work/first.txt")"
grep -Eq '^politics: government federal_republic ruling [a-z_]+ faction allies last election 1936\.4\.1\.0$' "$work/first.txt" \
  && pass "France held its April election" || fail "politics line: $(grep '^politics' "$work/first.txt")"

run --days 90 --seed 7 --data game --play GER --dump-country GER
grep -q '^at war: yes with SOV$' "$work/out.txt" && pass "Germany is at war with the Soviet Union" \
  || fail "Germany's war line: $(grep '^at war' "$work/out.txt")"
grep -Eq '^national unity: [0-9]+\.[0-9]{3} war exhaustion [0-9]+\.[0-9]{3}$' "$work/out.txt" \
  && pass "Germany's unity and exhaustion line" || fail "no unity line for Germany"

run --days 89 --seed 7 --data game --play GER --dump-country FRA
grep -q '^politics: .* last election 1936\.1\.1\.0$' "$work/out.txt" \
  && pass "one day short of the interval: the start's election only" || fail "89 days: $(grep '^politics' "$work/out.txt")"

run --days 90 --seed 7 --data game --play GER --dump-country FRA --save b.sav
cmp -s "$work/first.txt" "$work/out.txt" && pass "two runs print the same" || fail "the runs printed differently"
cmp -s "$work/a.sav" "$work/b.sav" && pass "two runs save the same" || fail "the saves differ"

run --load a.sav --days 0 --data game --save c.sav
cmp -s "$work/a.sav" "$work/c.sav" && pass "load and save again: byte-identical" || fail "c.sav differs from a.sav"
grep -Eq '^\s*last_election="?1936\.4\.' "$work/a.sav" && pass "the save keeps the election date" || fail "no election date in the save"

[ $failures -eq 0 ] || exit 1
