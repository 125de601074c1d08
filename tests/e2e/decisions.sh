#!/bin/bash
# The computer's political decisions on data/, the United States played so that the other
# countries are the computer's. Within 45 days:
#   - the computer takes political decisions where they are allowed: Germany its four year
#     plan and France its popular front (each weighing 1) as posted commands, each
#     recorded in the country's history and run (the flags they set);
#   - the weighing by "ai_will_do" holds: the Soviet five year plan (weight 0.1, taken on
#     about one day in ten, so 45 days leave it untaken about one game in a hundred) is
#     taken, but not on the first day, and England's peace ballot
#     (weight 0) never is, though it is allowed all along;
#   - the day the share was drawn does not change when the game is saved on day 2 and
#     loaded again: the resumed game's save is the straight game's.
#
# Usage: decisions.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup decisions 120
copy_game "$data"

# country_block SAVE TAG: the lines of the country's block of the save.
country_block() {
  awk -v tag="$2" '$0 == tag "=" {inside = 1; next} inside && /^}/ {exit} inside {print}' "$1"
}
# has_flag SAVE TAG FLAG: the country's flags hold the flag.
has_flag() {
  country_block "$1" "$2" | awk -v flag="$3" '/^\tflags=$/ {f = 1; next} f && /^\t}/ {exit} f && $1 == flag "=yes" {found = 1} END {exit !found}'
}
# took SAVE TAG DECISION: the country's history records the decision.
took() {
  country_block "$1" "$2" | grep -q "decision=\"$3\""
}

run --days 45 --seed 7 --data game --play USA --save straight.sav
straight=$(cat "$work/out.txt")
[ $status -eq 0 ] && [ -s "$work/straight.sav" ] && pass "45 days played ($straight)" \
  || { fail "the run: exit code $status"; head -20 "$work/err.txt"; }
ai_lines() { grep -h '^AI\[' "$work"/game/logs/ai.log 2>/dev/null; }
for tag in GER FRA SOV; do
  ai_lines | grep -q " $tag posts execute_decision_command" && pass "$tag posted a decision" \
    || fail "$tag posted no decision"
done
for check in "GER four_year_plan four_year_plan_started" "FRA popular_front popular_front_formed" \
             "SOV five_year_plan five_year_plan_begun"; do
  set -- $check
  took "$work/straight.sav" "$1" "$2" && has_flag "$work/straight.sav" "$1" "$3" \
    && pass "$1 took $2 (history and effect)" || fail "$1 did not take $2"
done
first_day=$(ai_lines | grep " SOV posts execute_decision_command" | head -1 | awk '{print $2}')
[ -n "$first_day" ] && [ "${first_day%.*}" != "1936.1.1" ] \
  && pass "the Soviet share was drawn for on several days (taken $first_day)" \
  || fail "the Soviet five year plan was taken on '$first_day'"
[ -s "$work/straight.sav" ] && ! took "$work/straight.sav" ENG peace_ballot && ! has_flag "$work/straight.sav" ENG peace_ballot_held \
  && ! ai_lines | grep -q " ENG posts execute_decision_command" \
  && pass "England never took the decision that weighs 0" || fail "England took its peace ballot"
[ -s "$work/game/logs/ai.log" ] && ! grep -q "LUA Error" "$work"/game/logs/*.log && pass "no script error" || fail "a script error was logged"

# Saved on day 2, before the Soviet share came up, and played on.
rm -rf "$work/game/logs"
run --days 2 --seed 7 --data game --play USA --save k2.sav
run --load k2.sav --days 43 --seed 7 --data game --play USA --save resumed.sav
[ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight.sav" "$work/resumed.sav" \
  && pass "saved on day 2, loaded and played to day 45: the straight game's save" \
  || fail "resumed: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight.sav" "$work/resumed.sav" | head -5)"

[ $failures -eq 0 ] && echo "all decision checks passed" || echo "$failures decision checks failed"
exit $((failures > 0))
