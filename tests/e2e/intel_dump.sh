#!/usr/bin/env bash
# "zorv --dump-intel TAG" on a scratch copy of data/: one line per province ("id level
# name"), the country's own provinces seen whole, their land neighbours at 3, provinces
# far away unseen; a tag of no country exits 1.
#
#   intel_dump.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup intel_dump
copy_game "$data"

(cd "$work/game" && timeout -s TERM 120 "$zorv" --dump-intel GER) >"$work/dump.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 0 ] && pass "--dump-intel GER exit code 0" || fail "--dump-intel GER exit code $status"
# The map's count of provinces holds the empty slot 0.
slots=$(sed -n 's/.*Map digest [0-9a-f]* (\([0-9]*\) provinces.*/\1/p' "$work/err.txt")
lines=$(wc -l <"$work/dump.txt")
[ -n "$slots" ] && [ "$lines" -eq $((slots - 1)) ] && pass "one line per province" ||
  fail "$lines lines for ${slots:-?} province slots"
if grep -vqE '^[0-9]+ [0-9]+ .+$' "$work/dump.txt"; then fail "a line is not \"id level name\""; grep -vE '^[0-9]+ [0-9]+ .+$' "$work/dump.txt" | head -3
else pass "every line is \"id level name\""; fi
level() { awk -v name="$1" '{ id = $1; lv = $2; $1 = ""; $2 = ""; sub(/^  /, ""); if ($0 == name) print lv }' "$work/dump.txt"; }
[ "$(level Berlin)" = 9 ] && pass "Berlin at 9" || fail "Berlin at $(level Berlin)"
[ "$(level Bavaria)" = 9 ] && pass "Bavaria at 9" || fail "Bavaria at $(level Bavaria)"
[ "$(level Scotland)" = 0 ] && pass "Scotland at 0" || fail "Scotland at $(level Scotland)"
threes=$(awk '$2 == 3' "$work/dump.txt" | wc -l)
[ "$threes" -gt 0 ] && pass "$threes bordering provinces at 3" || fail "no bordering province at 3"

(cd "$work/game" && timeout -s TERM 120 "$zorv" --dump-intel XYZ) >"$work/none.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 1 ] && pass "--dump-intel XYZ exit code 1" || fail "--dump-intel XYZ exit code $status"
grep -q "^--dump-intel takes the tag of a country: XYZ" "$work/err.txt" && pass "the unknown tag is named" ||
  fail "the unknown tag is not named"
[ -s "$work/none.txt" ] && fail "an unknown tag printed levels" || pass "an unknown tag prints nothing"

[ $failures -eq 0 ] || exit 1
