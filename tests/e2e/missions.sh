#!/usr/bin/env bash
# The computer's missions over the sample world's year (seeds 7 to 12, the United States
# played), on a scratch copy of data/: every mission a country takes ends within the year,
# done or given up, so that every computer country takes more than one (unless it is annexed
# in the year); some are done over the six games, one a game at least (the count of a
# single game swings from none to five with the play of its wars); and securing the
# homeland (a country's first mission of the kind, done once its own units stand in its
# capital) is done by every country that took it.
#
#   missions.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup missions
copy_game "$data"

for seed in 7 8 9 10 11 12; do
  rm -rf "$work/game/logs"
  run --days 365 --seed "$seed" --play USA --data game --report "report$seed.txt" --save "year$seed.sav"
  [ $status -eq 0 ] || { fail "seed $seed: exit code $status: $(cat "$work/err.txt")"; continue; }
  done_total=$(column_of "$work/report$seed.txt" total "missions done")
  echo "seed $seed: missions done ${done_total:-0}"
  all_done=$(( ${all_done:-0} + ${done_total:-0} ))
  for tag in GER ENG FRA ITA SOV; do
    taken=$(column_of "$work/report$seed.txt" "$tag" "missions taken")
    # A country annexed in the year (it owns no province at the end) lost its mission with
    # its land: what it took before is all it could.
    if ! grep -q "^"$'\t'"owner=\"$tag\"$" "$work/year$seed.sav"; then
      echo "seed $seed: $tag was annexed after taking ${taken:-no} mission(s)"
      continue
    fi
    [ "${taken:-0}" -ge 2 ] && pass "seed $seed: $tag takes $taken missions" \
      || fail "seed $seed: $tag takes ${taken:-no} mission(s) in the year: one held to the end"
  done
  # A country that took the homeland mission and has it no longer has done it: the flag of
  # its effect is set (the mission is the country's last, or it has gone on to others).
  awk '
    /^[A-Z][A-Z][A-Z]=$/ { tag = substr($0, 1, 3); next }
    /^\t\ttype="secure_the_homeland"$/ { active[tag] = 1 }
    /^\tlast_mission="secure_the_homeland"$/ { last[tag] = 1 }
    /^\t\thomeland_secure=yes$/ { secured[tag] = 1 }
    END {
      for (tag in last) if (!(tag in secured) && !(tag in active)) print tag
    }' "$work/year$seed.sav" >"$work/unsecured.txt"
  [ ! -s "$work/unsecured.txt" ] && pass "seed $seed: every homeland mission ended is done" \
    || fail "seed $seed: homeland mission ended without success: $(tr '\n' ' ' <"$work/unsecured.txt")"
  secured_count=$(grep -c $'^\t\thomeland_secure=yes$' "$work/year$seed.sav")
  echo "seed $seed: homelands secured $secured_count"
  total_secured=$(( ${total_secured:-0} + secured_count ))
done
[ "${all_done:-0}" -ge 6 ] && pass "$all_done missions done in the six games" \
  || fail "${all_done:-0} missions done in the six games"
[ "${total_secured:-0}" -ge 1 ] && pass "$total_secured homelands secured in the six games" \
  || fail "no homeland secured in the six games"

[ $failures -eq 0 ] || exit 1
