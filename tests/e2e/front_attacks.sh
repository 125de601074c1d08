#!/usr/bin/env bash
# A front with reserves attacks: the sample world with the United States the player's, so
# that Germany, Italy and the Soviet Union fight the Eastern War as the computer's:
#   - on day 60 of seed 7 the German and Soviet theatres, which border each other's land,
#     stand in a land stance above "prepare", and keep divisions in reserve behind their
#     fronts;
#   - over the year of each of the seeds 7, 8 and 9 the Soviet Union fights at least 20
#     land battles, and the front moves: provinces change their controller between the
#     first day and the last;
#   - over the three years the front moves both ways: by the game report, which counts
#     every change of control in the year (a province taken and lost again counts both
#     times), at least 15 provinces pass to the Soviet Union and 15 away from it. One
#     side that only holds would take none; the margin leaves room for the year's fighting
#     to go either way when the computer's play changes.
#
#   front_attacks.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup front-attacks 120
copy_game "$data"

# The land stance of every active plan of the country's headquarters (one line each).
stances() {
  awk -v tag="$2" '/^[A-Z][A-Z][A-Z]=$/ {country = substr($0, 1, 3)}
    country == tag && /^\t+plan=$/ {plan = 1; next}
    plan && /^\t+active=/ {active = ($0 ~ /yes/)}
    plan && /^\t+stance=/ {split($0, kv, "="); if (active) print kv[2]; plan = 0}' "$1"
}

# The number of divisions in reserve of the country's military AI units (the computer
# players' block of the save holds each country's AI under its tag).
reserves() {
  awk -v tag="$2" '/^\t\ttag="/ {split($0, kv, "\""); country = kv[2]}
    country == tag && /^\t+reserve_divisions=$/ {count = 1; next}
    count == 1 && /^[0-9]/ {line = $0; sub(/\}.*/, "", line); n += int(split(line, ids, " ") / 2)}
    count == 1 && /\}/ {count = 0}
    END {print n + 0}' "$1"
}

# The land battles the country fought, from its war record in the save.
battles() {
  awk -v tag="$2" '/^[A-Z][A-Z][A-Z]=$/ {country = substr($0, 1, 3)}
    country == tag && /^\tland_battles_fought=/ {split($0, kv, "="); n = kv[2]}
    END {print n + 0}' "$1"
}

# The count of a column of the country's row in the game report's first table over the
# whole game (wars, peace, provinces and battles), by the column's name; 0 without a row.
# The names up to "lost" are one word each, so a name's place in the header is its field's
# (one further in the row of a country marked "(gone)").
report_count() {
  awk -v tag="$2" -v column="$3" '/^== The whole game/ {whole = 1; next}
    whole && !at && /^country / {for (i = NF; i > 1; i--) if ($i == column) at = i; next}
    whole && at && $1 == tag {n = $(at + ($2 == "(gone)")); exit}
    END {print n + 0}' "$1"
}

# Each land province's id and controller, one line each.
controllers() {
  awk '/^[0-9]+=$/ {id = substr($0, 1, length($0) - 1)}
    id != "" && /^\tcontroller=/ {split($0, kv, "\""); print id, kv[2]; id = ""}' "$1"
}

run --days 60 --seed 7 --play USA --data game --save day60.sav
[ $status -eq 0 ] || fail "day 60 of seed 7: exit code $status"
for tag in GER SOV; do
  stance=$(stances "$work/day60.sav" "$tag" | sort -n | tail -1)
  [ -n "$stance" ] && [ "$stance" -ge 2 ] && pass "$tag's theatre at war stands in land stance $stance on day 60" \
    || fail "$tag's theatre at war is still in land stance '${stance}' (prepare is 1) on day 60"
done
held=$(( $(reserves "$work/day60.sav" GER) + $(reserves "$work/day60.sav" SOV) ))
[ "$held" -ge 1 ] && pass "the German and Soviet theatres keep $held divisions in reserve behind their fronts" \
  || fail "neither the German nor the Soviet theatre keeps a division in reserve"

to_soviet=0
from_soviet=0
for seed in 7 8 9; do
  run --days 0 --seed "$seed" --play USA --data game --save "start$seed.sav"
  run --days 365 --seed "$seed" --play USA --data game --save "year$seed.sav" --report "report$seed.txt"
  [ $status -eq 0 ] || fail "the year of seed $seed: exit code $status"
  fought=$(battles "$work/year$seed.sav" SOV)
  [ "$fought" -ge 20 ] && pass "seed $seed: the Soviet Union fights $fought land battles in the year" \
    || fail "seed $seed: the Soviet Union fights only $fought land battles in the year (at least 20 wanted)"
  controllers "$work/start$seed.sav" | sort >"$work/before.txt"
  controllers "$work/year$seed.sav" | sort >"$work/after.txt"
  changes=$(join "$work/before.txt" "$work/after.txt" | awk '$2 != $3')
  moved=$(printf '%s' "$changes" | grep -c .)
  [ "$moved" -ge 1 ] && pass "seed $seed: $moved provinces change their controller in the year" \
    || fail "seed $seed: the front stands, no province changes its controller in the year"
  to_soviet=$((to_soviet + $(report_count "$work/report$seed.txt" SOV taken)))
  from_soviet=$((from_soviet + $(report_count "$work/report$seed.txt" SOV lost)))
done
[ "$to_soviet" -ge 15 ] && [ "$from_soviet" -ge 15 ] &&
  pass "over the three years $to_soviet provinces pass to the Soviet Union and $from_soviet away from it" ||
  fail "the front moves one way only: over the three years $to_soviet provinces pass to the Soviet Union and $from_soviet away from it (15 each way wanted)"

[ $failures -eq 0 ] || exit 1
