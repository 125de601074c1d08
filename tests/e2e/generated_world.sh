#!/usr/bin/env bash
# Generates a small game folder with scripts/make-map.py (map, history and generated
# countries, the rest from data/) and runs the headless game on it: the folder is a
# whole game for --data, and the run repeats.
#
#   generated_world.sh ZORV SOURCE_DIR
set -u

zorv=$1
source_dir=$2

if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is missing: the world cannot be generated"
  exit 1
fi

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup generated 120

line_pattern='^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ draws=[0-9]+ md5=[0-9a-f]{32}$'

if python3 "$source_dir/scripts/make-map.py" --provinces 400 --countries 20 --seed 4 --game "$work/game" >"$work/gen.txt" 2>&1; then
  pass "generated: $(cat "$work/gen.txt")"
else
  fail "the generator failed:"; cat "$work/gen.txt"; exit 1
fi

# The generated texts (province and continent names) sit beside data/'s, which keep the
# names of the buildings and of the regions the world shares.
missing=""
for key in naval_base radar_station mediterranean_region lake continent_0 PROV1; do
  cut -d';' -f1 "$work"/game/localisation/*.csv | grep -qx "$key" || missing="$missing $key"
done
[ -z "$missing" ] && pass "buildings, shared regions, continents and provinces have texts" || fail "no text for:$missing"

run --days 3 --seed 5 --data game --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
first=$(cat "$work/out.txt")
[ "$(wc -l <"$work/out.txt")" -eq 1 ] && grep -Eq "$line_pattern" "$work/out.txt" \
  && pass "stdout holds the one line: $first" || fail "stdout: $first"
case "$first" in "1936.1.4.0 "*) pass "three days after the start date" ;; *) fail "date of '$first'" ;; esac
[ ! -s "$work/err.txt" ] && pass "nothing on stderr" || { fail "stderr:"; head -20 "$work/err.txt"; }
grep -q '^player="TAA"$' "$work/a.sav" && pass "the first generated country plays" || fail "player of a.sav"
# Every generated country starts with its chain of command: an army of two corps of two
# divisions each.
counts=$(for level in army corps division; do grep -c "^[[:space:]]*$level=\$" "$work/a.sav"; done | tr '\n' ' ')
[ "$counts" = "20 40 80 " ] && pass "20 armies, 40 corps and 80 divisions in the save" || fail "armies, corps, divisions: $counts"

run --days 3 --seed 5 --data game --save b.sav
[ "$first" = "$(cat "$work/out.txt")" ] && cmp -s "$work/a.sav" "$work/b.sav" \
  && pass "a second run: same line, same save" || fail "second run: '$(cat "$work/out.txt")'"

# A province of a war's defender taken by its attacker, under the attacker's occupation
# policy, with no revolt risk yet (it grows from the next day on): the load keeps it at
# none, where a new game would start it from the policy's partisan support.
attacker=$(awk '/^active_war=$/ {w = 1} w && /^\tattacker=/ {gsub(/.*="|"/, ""); print; exit}' "$work/a.sav")
defender=$(awk '/^active_war=$/ {w = 1} w && /^\tdefender=/ {gsub(/.*="|"/, ""); print; exit}' "$work/a.sav")
awk -v a="$attacker" -v d="$defender" '
  prev == "\towner=\"" d "\"" && $0 == "\tcontroller=\"" d "\"" && !taken { $0 = "\tcontroller=\"" a "\""; taken = 1 }
  $0 == a "=" { inside = 1 } $0 ~ /^[A-Z][A-Z][A-Z]=$/ && $0 != a "=" { inside = 0 }
  inside && $0 == "\t" d "=" { relation = 1; in_relation = 1 }
  in_relation && $0 == "\t}" { in_relation = 0 }
  # The policy the computer may have chosen already gives way to the one set here.
  in_relation && /^\t\toccupation_policy=/ { next }
  # The owner areas of the game before the edit go: the load builds them from the controllers.
  /^owner_areas=$/ { areas = 1 } areas { if ($0 == "}") areas = 0; next }
  # So do the orders of the province lists of the countries: the load lists them by id.
  /^\t(controlled|owned)_order=$/ { order = 2; next } order > 0 { order--; next }
  { print; prev = $0 }
  relation && /^\t\tlast_war=/ { print "\t\toccupation_policy=\"military_government\""; relation = 0 }
' "$work/a.sav" | grep -v 'revolt_risk=' >"$work/occupied.sav"
run --load occupied.sav --days 0 --data game --save occupied_again.sav
[ -n "$attacker" ] && grep -q "^.controller=\"$attacker\"" "$work/occupied.sav" \
  && grep -q 'occupation_policy="military_government"' "$work/occupied.sav" \
  && cmp -s "$work/occupied.sav" "$work/occupied_again.sav" \
  && pass "an occupied province without revolt risk loads without one ($attacker holds land of $defender)" \
  || fail "occupied province: $(diff "$work/occupied.sav" "$work/occupied_again.sav" | head -5 | tr "\n" " ")"

run --days 1 --data game --play TAT --save c.sav
[ $status -eq 0 ] && grep -q '^player="TAT"$' "$work/c.sav" && pass "the last generated country can be played" \
  || fail "--play TAT: exit $status, $(head -c 300 "$work/err.txt")"

# A year and 30 days straight, and the same game saved after the year, loaded and played
# the 30 days more, with the computer players: the same save.
run --days 395 --seed 5 --data game --save straight.sav
straight=$(cat "$work/out.txt")
# The world plays data/'s technologies, events, decisions and missions: most countries
# research, the events of the countries that stand for the sample's fire, a decision is
# taken, and the countries pursue missions.
researched=$(awk '/^T[A-Z][A-Z]=$/ {country = $0} /^\ttechnology=$/ {inside = 1; next} inside && /^\t}$/ {inside = 0}
  inside && /=\{[1-9]/ {seen[country] = 1} END {print length(seen)}' "$work/straight.sav")
fired=$(awk '/^fired_events=$/ {inside = 1} inside && /^}$/ {exit} inside && /^\t\tid=/ {sub(/.*=/, ""); printf "%s ", $0}' \
  "$work/straight.sav")
missions=$(awk '/^\tactive_mission=$/ {n++} END {print n + 0}' "$work/straight.sav")
[ "$researched" -ge 15 ] && pass "a year in, $researched of the 20 countries have researched a level" \
  || fail "countries with a technology level after a year: $researched"
case " $fired" in *" 3201 "*" 3204 "*) pass "the events of the sample's stand-ins fired: $fired" ;;
  *) fail "fired events: '$fired'" ;; esac
awk '/^\t\t\tdecision="anti_comintern_pact"$/ {found = 1} END {exit !found}' "$work/straight.sav" && pass "Germany's stand-in took its decision" \
  || fail "no decision in the histories"
[ "$missions" -ge 10 ] && pass "$missions countries pursue a mission" || fail "countries with a mission: $missions"
# The laws follow the forms of government, not the sample's tags: a year in, the
# generated democracies keep a free press and the one-party states a propaganda press.
read -r free propaganda < <(awk '/^[A-Z][A-Z][A-Z]=$/ {generated = /^T/} generated && /^\tpress_law=/ {
  sub(/.*=/, ""); n[$0]++} END {print n["free_press"] + 0, n["propaganda_press"] + 0}' "$work/straight.sav")
[ "$free" -ge 5 ] && [ "$propaganda" -ge 3 ] && pass "press laws a year in: $free free, $propaganda propaganda" \
  || fail "press laws a year in: $free free, $propaganda propaganda"
[ ! -s "$work/game/logs/error.log" ] && pass "nothing in the error log" \
  || { fail "error log:"; head -5 "$work/game/logs/error.log"; }

run --days 365 --seed 5 --data game --save year.sav
run --load year.sav --days 30 --seed 5 --data game --save resumed.sav
[ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight.sav" "$work/resumed.sav" \
  && pass "saved after a year, loaded and played 30 days on: the straight game's save ($straight)" \
  || fail "resumed after a year: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight.sav" "$work/resumed.sav" | head -5 | tr "\n" " ")"

# Saved on a day when the access groups stand otherwise than a build from the relations
# would give (they are rebuilt at changes of control and of some relations only): the
# load takes them from the save, so the computer players' theatres play on as in the
# straight game. Which games show such groups on day 160 shifts with the computer's play,
# so the first of a few seeds that does is taken.
seed=""
for candidate in 5 1 2 3 4; do
  run --days 160 --seed "$candidate" --data game --save day160.sav
  if grep -q '^[[:space:]]*access_group=' "$work/day160.sav"; then
    seed=$candidate
    break
  fi
done
[ -n "$seed" ] && pass "the save of day 160 (seed $seed) holds its access groups" \
  || fail "no access groups in the saves of day 160 (the case no longer shows stale groups)"
run --days 165 --seed "${seed:-5}" --data game --save straight165.sav
straight=$(cat "$work/out.txt")
run --load day160.sav --days 5 --seed "${seed:-5}" --data game --save resumed165.sav
[ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight165.sav" "$work/resumed165.sav" \
  && pass "saved at day 160, loaded and played 5 days on: the straight game's save ($straight)" \
  || fail "resumed at day 160: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight165.sav" "$work/resumed165.sav" | head -5 | tr "\n" " ")"

# A passage id beyond the map is named at start, and the game runs on with it open.
sed -i 's/\bPANAMA = [0-9]*/PANAMA = 99999/' "$work/game/common/defines.lua"
run --days 1 --data game
[ $status -eq 0 ] && grep -q 'the defines entry "map.PANAMA" names no province (99999;' "$work/err.txt" \
  && pass "a passage id beyond the map is named on stderr" || fail "bad passage id: exit $status, $(cat "$work/err.txt")"

[ $failures -eq 0 ] || exit 1
