#!/usr/bin/env bash
# A whole game year of the sample world on a scratch copy of data/, Germany the player's
# and every other country the computer's, played twice with the same seed: both runs
# print the same line and write byte-identical saves, the computer made a player of every
# other country, and the sample war is still running a year on.
#
#   headless_year.sh ZORV DATA [DAYS]
set -u

zorv=$1
data=$2
days=${3:-365}

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-year 300
copy_game "$data"

line_pattern='^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ draws=[0-9]+ md5=[0-9a-f]{32}$'

run --days "$days" --seed 7 --play GER --data game --save a.sav
[ $status -eq 0 ] && pass "first run: exit code 0" || fail "first run: exit code $status"
first=$(cat "$work/out.txt")
[[ "$first" =~ $line_pattern ]] && pass "the result line: $first" || fail "the result line: '$first'"
for country in England France Italy "Soviet Union" "United States"; do
  grep -qh "AI created for $country\$" "$work/game/logs/"*.log && pass "the computer plays $country" \
    || fail "no AI created for $country"
done

run --days "$days" --seed 7 --play GER --data game --save b.sav
[ $status -eq 0 ] && pass "second run: exit code 0" || fail "second run: exit code $status"
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice" || fail "lines differ: '$first' / '$second'"
[ -s "$work/a.sav" ] && cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" \
  || fail "the saves differ or are empty"

# The sample war runs on through the year.
grep -q '^active_war=$' "$work/a.sav" && pass "the sample war is still being fought" || fail "no war in the year's save"

[ $failures -eq 0 ] || exit 1
