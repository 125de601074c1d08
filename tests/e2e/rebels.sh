#!/usr/bin/env bash
# Rebels in the headless game on data/, whose history starts two risings: irredentists in
# Provence (claimed by Italy) and reactionaries in Vorkuta. The first raises a faction of
# rebel ids (type 39) whose first army is named "1st <army text>" and the rebels take the
# province; the computer players, their strategy set in the new game's first monthly
# update, fight both risings: France takes Provence back within days, and the Soviet
# armies beat the reactionaries' army, which leaves the game and takes its faction with
# it. Without the computer players nobody fights the rising, and within the year
# Provence defects to Italy. Two runs print the same line and save the same bytes, and a save of the rising
# loads and saves again byte for byte.
#
#   rebels.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup rebels 120
copy_game "$data"

# The rising at the start.
run --days 1 --seed 5 --data game --save start.sav
[ $status -eq 0 ] && pass "one day: exit code 0" || { fail "one day: exit code $status"; cat "$work/err.txt"; }
awk '/^rebel_faction=$/ {inside = 1} inside {print} inside && /^}$/ {exit}' "$work/start.sav" >"$work/faction.txt"
grep -q 'type="irredentists"' "$work/faction.txt" && pass "a faction of the history's type" || { fail "no faction:"; cat "$work/faction.txt"; }
grep -qE '^[[:space:]]+type=39$' "$work/faction.txt" && pass "rebel ids are of type 39" || fail "id type of the faction"
grep -q 'country="FRA"' "$work/faction.txt" && pass "risen in France" || fail "country of the faction"
tr -d '\n\t ' <"$work/faction.txt" | grep -q 'provinces={10}' && pass "the rebels hold Provence" || fail "provinces of the faction"
grep -q 'name="1st Irredentist Brigade"' "$work/start.sav" && pass "the first army is named 1st + the army text" \
  || fail "name of the first rebel army"
awk '/^10=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/start.sav" | grep -q 'controller="REB"' \
  && pass "Provence is controlled by the rebels" || fail "controller of Provence"
grep -qE '^rebel=[0-9]+$' "$work/start.sav" && pass "the rebel counter is saved" || fail "rebel counter"
awk '/^rebel_faction=$/ {inside = 1} inside {print} inside && /^}$/ {inside = 0}' "$work/start.sav" | tr -d '\n\t' \
  | grep -q 'type="reactionaries".*province=31army={id=6type=39}' && pass "the reactionaries rose in Vorkuta with a rebel id" \
  || fail "the reactionaries' faction and army at the start"

run --load start.sav --days 0 --data game --save again.sav
[ $status -eq 0 ] && pass "load exit code 0" || fail "load exit code $status"
cmp -s "$work/start.sav" "$work/again.sav" && pass "load and save again: byte-identical" || fail "again.sav differs from start.sav"

# A year, twice.
run --days 365 --seed 5 --data game --save year1.sav
[ $status -eq 0 ] && pass "a year: exit code 0" || { fail "a year: exit code $status"; cat "$work/err.txt"; }
cp "$work/out.txt" "$work/first.txt"
run --days 365 --seed 5 --data game --save year2.sav
diff -q "$work/first.txt" "$work/out.txt" >/dev/null && pass "two runs print the same line: $(cat "$work/out.txt")" \
  || fail "runs differ: $(cat "$work/first.txt") / $(cat "$work/out.txt")"
cmp -s "$work/year1.sav" "$work/year2.sav" && pass "two runs save the same bytes" || fail "saves of the two runs differ"
awk '/^10=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/year1.sav" | tr -d '\t\n' \
  | grep -q 'owner="FRA"controller="FRA"' && pass "France took Provence back" || fail "owner of Provence after a year"
# The factions after the year. The reactionaries' army is beaten in its first weeks: a
# beaten rebel army leaves the game like any other unit (it used to stay, retreating for
# good with no organisation), and the faction, left with no army and no province, ends.
awk '/^rebel_faction=$/ {inside = 1} inside {print} inside && /^}$/ {inside = 0}' "$work/year1.sav" | tr -d '\n\t' \
  >"$work/year_factions.txt"
grep -q 'type="reactionaries"' "$work/year_factions.txt" && { fail "the reactionaries' faction outlived its army:"; \
  cat "$work/year_factions.txt"; } || pass "the reactionaries' faction ended with its army"
grep -q 'name="1st Reactionary Band"' "$work/year1.sav" && fail "the beaten reactionaries' army is still in the game" \
  || pass "the beaten reactionaries' army left the game"
# (Italy's own irredentists may rise later in the year, after the sample events hand its
# provinces to Germany and back. The French faction may have spread before Provence
# defected, and the computer players fight the rebels: where the factions stand after a
# year follows the war, so only Provence must be out of the French faction's hands.)
# The provinces={...} of the faction of that type and country ("" when it is gone).
faction_provinces() {
  grep -oE "type=\"$1\"[^{}]*country=\"$2\"[^{}]*(\{[^{}]*\}[^{}]*)*provinces=\{[0-9 ]*\}" "$work/year_factions.txt" \
    | grep -oE 'provinces=\{[0-9 ]*\}' | head -1
}
french=$(faction_provinces irredentists FRA)
echo "$french" | grep -qE '[{ ]10[ }]' && fail "the irredentists still hold Provence: $french" \
  || pass "the irredentists lost Provence with its defection: ${french:-faction gone}"

# No computer player fights the rising: the rebels hold Provence until it defects.
run --days 365 --seed 5 --no-ai --data game --save quiet.sav
[ $status -eq 0 ] && pass "a year without computer players: exit code 0" || fail "a quiet year: exit code $status"
awk '/^10=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/quiet.sav" | grep -q 'owner="ITA"' \
  && pass "Provence defected to Italy" || fail "owner of Provence after a year without computer players"

[ $failures -eq 0 ] || exit 1
