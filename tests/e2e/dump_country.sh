#!/usr/bin/env bash
# The headless run's country figures (zorv --headless --dump-country TAG) on a scratch
# copy of data/: printed after the result line, the same on two runs, a save of the run
# that loads and saves again byte-identical, and bad tags refused.
#
#   dump_country.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup dump-country
copy_game "$data"

run --days 30 --seed 7 --data game --play GER --dump-country GER --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(head -c 300 "$work/err.txt")"
cp "$work/out.txt" "$work/first.txt"
cat "$work/first.txt"
head -n 1 "$work/first.txt" | grep -Eq '^1936\.1\.31\.0 draws=[0-9]+ md5=[0-9a-f]{32}$' \
  && pass "the result line comes first" || fail "first line: $(head -n 1 "$work/first.txt")"
for key in "country: GER" "capital: 14" "acting capital: 14" "ic: " "stock: supplies " "manpower: " \
           "neutrality: " "transports: idle "; do
  grep -q "^$key" "$work/first.txt" && pass "a line '$key'" || fail "no line '$key'"
done
grep -Eq '^ic: [1-9][0-9]* maximum [1-9]' "$work/first.txt" && pass "an IC of at least 1" || fail "IC line"
grep -Eq '^stock: .* energy [1-9]' "$work/first.txt" && pass "energy gathered in 30 days" || fail "no energy in the stock"

run --days 30 --seed 7 --data game --play GER --dump-country GER --save b.sav
cmp -s "$work/first.txt" "$work/out.txt" && pass "two runs print the same" || fail "the runs printed differently"

run --load a.sav --days 0 --data game --save c.sav
cmp -s "$work/a.sav" "$work/c.sav" && pass "load and save again: byte-identical" || fail "c.sav differs from a.sav"
grep -q '^\s*convoys=' "$work/a.sav" && pass "the save holds the transports" || fail "no transports in the save"

run --days 1 --data game --dump-country XYZ
[ $status -eq 1 ] && grep -qF "Unknown country tag 'XYZ' for --dump-country" "$work/err.txt" && [ ! -s "$work/out.txt" ] \
  && pass "an unknown tag is refused" || fail "unknown tag: exit $status, $(head -c 200 "$work/err.txt")"
run --days 1 --data game --dump-country GERMANY
[ $status -eq 1 ] && grep -qF "give three characters" "$work/err.txt" \
  && pass "a tag of the wrong length is refused" || fail "long tag: exit $status, $(head -c 200 "$work/err.txt")"

[ $failures -eq 0 ] || exit 1
