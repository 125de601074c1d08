#!/usr/bin/env bash
# The kinds of unit the computer builds over the sample world's year (seeds 7, 8 and 9, the
# United States played), on a scratch copy of data/: the computer countries together build
# at least three kinds, aircraft among them, and a country that builds three units or more
# builds more than one kind (its production queue follows its mix, not the one kind its army
# lacks most; two infantry divisions are what the mix of a country at war asks first).
#
#   unit_kinds.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup unit_kinds
copy_game "$data"

# The whole game's "units built" and "built by kind" cells of every row: ROW UNITS KIND COUNT ...
built_rows() {
  awk '
    index($0, "== The whole game") == 1 { in_section = 1; next }
    in_section && /^country +technologies/ { at = index($0, "units built"); by = index($0, "built by kind"); next }
    in_section && at && /^-/ { next }
    in_section && at && /^[A-Za-z]/ { print substr($0, 1, 3), substr($0, at, by - at), substr($0, by) }
    in_section && at && /^total/ { exit }
  ' "$1"
}

for seed in 7 8 9; do
  rm -rf "$work/game/logs"
  run --days 365 --seed "$seed" --play USA --data game --report "report$seed.txt"
  [ $status -eq 0 ] || { fail "seed $seed: exit code $status: $(cat "$work/err.txt")"; continue; }
  built_rows "$work/report$seed.txt" >"$work/built$seed.txt"
  total=$(grep '^tot' "$work/built$seed.txt" | tr -s ' ')
  kinds=$(echo "$total" | awk '{ print (NF - 2) / 2 }')
  [ "${kinds:-0}" -ge 3 ] && pass "seed $seed: $kinds kinds built: ${total#tot }" \
    || fail "seed $seed: ${kinds:-no} kinds built: ${total#tot }"
  echo "$total" | grep -Eq 'interceptor|tactical_bomber|cas' && pass "seed $seed: aircraft built" \
    || fail "seed $seed: no aircraft built"
  awk '$1 != "tot" && $1 != "USA" && $2 >= 3 && NF - 2 < 4 { $1 = $1; print }' "$work/built$seed.txt" >"$work/one$seed.txt"
  [ ! -s "$work/one$seed.txt" ] && pass "seed $seed: every country with three units or more builds two kinds or more" \
    || fail "seed $seed: one kind only: $(tr '\n' ';' <"$work/one$seed.txt")"
done

[ $failures -eq 0 ] || exit 1
