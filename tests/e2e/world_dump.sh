#!/usr/bin/env bash
# The world that history sets up, through the real executable on a scratch copy of data/:
#   - "zorv --dump-world DATE" prints provinces, countries and wars and logs each run of
#     history ("Executing History from ... to  ...") and each country file it read (the
#     query logs to stderr);
#   - moving to a later date and back, or to an earlier one and back, prints the same
#     dump byte for byte (every entry undoes exactly what it did);
#   - the later date shows what history began after the start (relations, a minister).
#
#   world_dump.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup world_dump
copy_game "$data"

expect_text() {
  if grep -qF -- "$2" "$1"; then pass "$(basename "$1") holds '$2'"
  else fail "$(basename "$1") lacks '$2'"; fi
}

dump() {
  (cd "$work/game" && timeout -s TERM 120 "$zorv" --dump-world "$1") >"$work/$2" 2>"$work/err-$2"
  local status=$?
  [ $status -eq 0 ] && pass "--dump-world $1 exit code 0" || fail "--dump-world $1 exit code $status"
}

dump 1936.1.1 start.txt
dump 1944.1.1 late.txt
dump 1940.1.1 mid.txt
dump 1944.1.1,1936.1.1 back.txt
dump 1936.1.1,1944.1.1,1936.1.1,1944.1.1 again.txt

cmp -s "$work/start.txt" "$work/back.txt" && pass "forward and back gives the start's dump" ||
  { fail "forward and back differs from the start"; diff "$work/start.txt" "$work/back.txt" | head -20; }
cmp -s "$work/late.txt" "$work/again.txt" && pass "back and forth gives the late dump" ||
  { fail "back and forth differs"; diff "$work/late.txt" "$work/again.txt" | head -20; }
expect_text "$work/start.txt" 'war "The Eastern War" attackers GER defenders SOV'
expect_text "$work/mid.txt" "relation alliance GER ITA 1936.10.25.0"
expect_text "$work/mid.txt" "relation nap GER SOV 1939.8.23.0"
expect_text "$work/late.txt" "head_of_government=2003"
if grep -qF "relation alliance GER ITA" "$work/start.txt"; then fail "the start holds a later alliance"
else pass "the start holds no later alliance"; fi
if grep -q "alliance GER ITA" "$work/late.txt" || grep -q "nap GER SOV" "$work/late.txt"; then
  fail "a relation that ended in history is still there"
else pass "the ended alliance and pact are gone"; fi
expect_text "$work/err-back.txt" "Executing History from 1944.1.1.0 to  1936.1.1.0"
expect_text "$work/err-start.txt" "Executing History from -1.1.1.0 to  2.1.1.0"
expect_text "$work/err-start.txt" "History loaded for #GER filename = history/countries/GER.txt entires = "

[ $failures -eq 0 ] || exit 1
