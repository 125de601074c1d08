#!/usr/bin/env bash
# The sample events that change the world (events/world.txt) in the headless game on a
# scratch copy of data/: in 175 days Italy claims a French province and builds in Rome,
# the Soviet Union calls up its reserves, Britain guarantees France and gets military
# access, and Germany annexes Italy and then releases it as its vassal again. The save
# shows each change in the world and in the country's and the provinces' own recorded
# histories; two runs write the same save.
#
#   world_events.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup world-events
copy_game "$data"

run --days 175 --seed 3 --data game --save a.sav
[ $status -eq 0 ] && pass "175 days: exit code 0" || fail "175 days: exit code $status ($(cat "$work/err.txt"))"
first=$(cat "$work/out.txt")
grep -q "Events loaded events/world.txt' #5" "$work/game/logs/setup.log" && pass "events/world.txt loaded with 5 events" \
  || fail "no setup line for events/world.txt"
[ ! -s "$work/game/logs/error.log" ] && pass "the error log is empty" || { fail "error log:"; head -20 "$work/game/logs/error.log"; }

# block NAME: the top-level block "NAME=" of a.sav, one line each.
block() { awk -v head="$1=" '$0 == head {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav"; }
# history NAME: the recorded history block inside it, on one line.
history() { block "$1" | awk '/^\thistory=$/ {inside = 1} inside {printf "%s ", $0} inside && /^\t}$/ {exit}' | tr -s ' \t' ' '; }
# has TEXT CHECK WHAT: passes when the text holds the extended pattern.
has() { grep -qE "$2" <<<"$1" && pass "$3" || fail "$3: not in '$1'"; }

fired=$(block fired_events | tr -s ' \t\n' ' ')
for id in 3201 3202 3203 3204 3205; do
  has "$fired" "id= \{ id=$id " "event $id is recorded as fired"
done

# Italy: its claim (a core on Lyon), its lower neutrality and, as a vassal again, the
# government of Germany, in its own history.
italy=$(block ITA)
has "$italy" "mare_nostrum=yes" "Italy chose the option of its claim"
has "$italy" "^	government=national_socialism$" "Italy has Germany's government"
has "$(history ITA)" "1936\.4\.[0-9]+\.0= \{ neutrality=[0-9.]+ \}" "Italy's history records its neutrality change"
has "$(history ITA)" "1936\.6\.[0-9]+\.0= \{ government=national_socialism \}" "Italy's history records its new government"

lyon=$(block 9)
has "$lyon" "core=\"ITA\"" "Lyon is an Italian core"
has "$(history 9)" "1936\.4\.[0-9]+\.0= \{ add_core=\"ITA\" \}" "Lyon's history records the Italian core"

# Rome: the new industry (one level on the three it starts with), and the annexation and
# the release in its history.
rome=$(block 21)
has "$rome" "^	owner=\"ITA\"$" "Rome is Italian again"
has "$(tr -s " \t\n" " " <<<"$rome")" "industry= \{ 4\.000 4\.000 " "Rome has the industry the claim built"
has "$(history 21)" "owner=\"GER\" \}.* owner=\"ITA\" \}" "Rome's history records the annexation and the release"

# The Soviet reserves in Moscow, the province's recorded manpower.
has "$(block SOV)" "reserves_called=yes" "the Soviet Union called up its reserves"
has "$(history 25)" "1936\.4\.[0-9]+\.0= \{ manpower=[0-9.]+ \}" "Moscow's history records its manpower change"

# Diplomacy: Britain's guarantee of France from this spring (history has it in 1939
# only), its military access, and Germany's new vassal relation with Italy.
diplomacy=$(block diplomacy | tr -s ' \t\n' ' ')
has "$diplomacy" "guarantee= \{ first=\"ENG\" second=\"FRA\" start_date=\"1936\.4\." "Britain guarantees France from April"
has "$diplomacy" "vassal= \{ first=\"GER\" second=\"ITA\" start_date=\"1936\.6\." "Italy is Germany's vassal again from June"
has "$(block ENG | tr -s ' \t\n' ' ')" "FRA= \{ value=[0-9.]+ threat=[0-9.]+ military_access=yes" "Britain has military access to France"

mv "$work/a.sav" "$work/first.sav"
run --days 175 --seed 3 --data game --save a.sav
[ "$(cat "$work/out.txt")" = "$first" ] && pass "the same line twice: $first" || fail "'$(cat "$work/out.txt")' after '$first'"
cmp -s "$work/first.sav" "$work/a.sav" && pass "two runs write the same save" || fail "the two saves differ"

[ $failures -eq 0 ] || exit 1
