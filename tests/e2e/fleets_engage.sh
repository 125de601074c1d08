#!/usr/bin/env bash
# Fleets engage: the sample world with the United States the player's, so that Germany and
# the Soviet Union fight the Eastern War as the computer's, and the Soviet Northern Fleet
# at Arkhangelsk with its battleship a match for the German surface fleet:
#   - within 30 days of each of the seeds 7, 8 and 9 both navies put to sea on patrol,
#     and over the three seeds they fight at least two naval battles with each other;
#   - over the year of each of the three seeds they fight at least one;
#   - two runs print the same line and write the same save;
#   - a game saved on day 7, while both patrols sweep, and played on to day 30 writes the
#     straight game's save.
#
#   fleets_engage.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup fleets-engage 60
copy_game "$data"

units="$work/game/history/units/soviet_union.txt"
grep -q 'type = battleship name = "Marat"' "$units" && pass "the Northern Fleet has a battleship" \
  || fail "the Northern Fleet's battleship is not in the Soviet order of battle"

# The naval battles the country fought, from its war record in the save.
naval_battles() {
  awk -v tag="$2" '/^[A-Z][A-Z][A-Z]=$/ {country = substr($0, 1, 3)}
    country == tag && /^\tnaval_battles_fought=/ {split($0, kv, "="); n = kv[2]}
    END {print n + 0}' "$1"
}

battles=0
for seed in 7 8 9; do
  rm -rf "$work/game/logs"
  run --days 30 --seed "$seed" --play USA --data game --save "a$seed.sav"
  [ $status -eq 0 ] || fail "seed $seed: exit code $status: $(head -c 300 "$work/err.txt")"
  first=$(cat "$work/out.txt")
  for tag in GER SOV; do
    grep -q "$tag posts set_order patrol" "$work/game/logs/ai.log" && pass "seed $seed: $tag sends a fleet on patrol" \
      || fail "seed $seed: $tag sends no fleet on patrol"
  done
  german=$(naval_battles "$work/a$seed.sav" GER)
  soviet=$(naval_battles "$work/a$seed.sav" SOV)
  [ "$german" -eq "$soviet" ] && pass "seed $seed: $german naval battles, each fought by both navies" \
    || fail "seed $seed: Germany fought $german naval battles, the Soviet Union $soviet"
  battles=$((battles + german))
  run --days 30 --seed "$seed" --play USA --data game --save "b$seed.sav"
  [ -n "$first" ] && [ "$(cat "$work/out.txt")" = "$first" ] && cmp -s "$work/a$seed.sav" "$work/b$seed.sav" \
    && pass "seed $seed: the same line and save twice ($first)" || fail "seed $seed: the two runs differ"
done
[ "$battles" -ge 2 ] && pass "the two navies fight $battles naval battles over the three seeds" \
  || fail "the two navies fight only $battles naval battles over the three seeds (at least 2 wanted)"

for seed in 7 8 9; do
  run --days 365 --seed "$seed" --play USA --data game --save "year$seed.sav"
  [ $status -eq 0 ] || fail "the year of seed $seed: exit code $status"
  fought=$(naval_battles "$work/year$seed.sav" GER)
  [ "$fought" -ge 1 ] && pass "seed $seed: Germany and the Soviet Union fight $fought naval battles in the year" \
    || fail "seed $seed: no naval battle in the year"
done

run --days 7 --seed 7 --play USA --data game --save k7.sav
grep -q '^[[:space:]]*patrol=' "$work/k7.sav" && pass "the day-7 save holds a patrol" || fail "no patrol in the day-7 save"
run --load k7.sav --days 23 --seed 7 --play USA --data game --save resumed.sav
[ $status -eq 0 ] && cmp -s "$work/a7.sav" "$work/resumed.sav" \
  && pass "saved on day 7 and played on to day 30: the straight game's save" \
  || fail "resumed from day 7: $(diff "$work/a7.sav" "$work/resumed.sav" | head -5)"

[ $failures -eq 0 ]
