#!/usr/bin/env bash
# Runs the headless game (zorv --headless) on a scratch copy of data/ and checks what a
# player of the tool relies on: the one line on stdout, repeatable runs and saves, the
# save that loads and saves again unchanged, and the refusal of bad arguments.
#
#   headless.sh CASE ZORV DATA
#
# CASE is repeat, economy, politics, load_save, resume (a game saved, loaded and played
# on is the straight game), resume_ai (the same with the computer players),
# bad_arguments, quiet, pending_alliance, two_machines or stopped (SIGINT in the middle
# of a long game: saved as it stands).
set -u

case_name=$1
zorv=$2
data=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless
copy_game "$data"

line_pattern='^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ draws=[0-9]+ md5=[0-9a-f]{32}$'

# $work/pending.sav: a new game's save in which SOV's alliance offer waits at FRA, both
# run by the computer, whose "DiploScore_Alliance" accepts every offer.
make_pending_save() {
  printf '\nfunction DiploScore_Alliance(ai, actor, recipient, third, action) return 100 end\n' \
    >>"$work/game/script/ai_country.lua"
  run --days 0 --seed 7 --data game --save start.sav
  # The proposal joins the diplomacy block the start wrote (the sample world's relations),
  # or makes one when there is none.
  grep -q '^diplomacy=$' "$work/start.sav" && has_block=1 || has_block=0
  awk -v has_block="$has_block" '
    function proposal() { print "\tproposal=\n\t{\n\t\tactor=\"SOV\"\n\t\trecipient=\"FRA\"";
                          print "\t\tkind=\"allianceaction\"\n\t\tdate=\"1936.1.1.0\"\n\t\tinfluence=10.000\n\t}" }
    !has_block && /^weather=$/ && !done { print "diplomacy=\n{"; proposal(); print "}"; done = 1 }
    has_block && in_block && /^\{$/ && !done { print; proposal(); done = 1; next }
    has_block && /^diplomacy=$/ { in_block = 1 }
    { print }
    /^FRA=$/ { recipient = 1; next }
    recipient && /^\{$/ { print "\tallianceaction=\n\t{\n\t\tactor=\"SOV\"\n\t\trecipient=\"FRA\"\n\t\tvalue=1\n\t\ttype=0";
                         print "\t\tdate=\"1936.1.1.0\"\n\t\tlast_command_date=\"1936.1.1.0\"\n\t}"; recipient = 0 }
  ' "$work/start.sav" >"$work/pending.sav"
}

# The diplomacy block of a save.
diplomacy_block() {
  awk '/^diplomacy=$/ {inside = 1} inside && /^}$/ {print; exit} inside' "$1"
}

case "$case_name" in
repeat)
  run --days 10 --seed 7 --data game --save a.sav
  [ $status -eq 0 ] && pass "first run exit code 0" || fail "first run exit code $status"
  first=$(cat "$work/out.txt")
  run --days 10 --seed 7 --data game --save b.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && pass "same line twice: $first" \
    || fail "lines differ: '$first' / '$second'"
  [ -s "$work/a.sav" ] && cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" \
    || fail "the saves differ or are empty"
  digest=$(md5sum "$work/a.sav" | cut -d' ' -f1)
  [ "${first##*md5=}" = "$digest" ] && pass "the line's digest is the save's" \
    || fail "line digest ${first##*md5=}, save digest $digest"
  case "$first" in "1936.1.11.0 "*) pass "ten days after the start date" ;; *) fail "date of '$first'" ;; esac
  run --days 10 --seed 8 --data game --play FRA --save c.sav
  cmp -s "$work/a.sav" "$work/c.sav" && fail "another player gave the same save" || pass "another player, another save"
  grep -q '^player="FRA"$' "$work/c.sav" && pass "the save names the chosen player" || fail "player of c.sav"
  grep -q '^player="GER"$' "$work/a.sav" && pass "the first playable country by default" || fail "player of a.sav"
  grep -q '^weather=$' "$work/a.sav" && pass "the save holds the weather block" || fail "no weather block in a.sav"
  # Sixty days cross the hours in which fronts start, move and die.
  run --days 60 --seed 7 --data game --save d.sav
  first=$(cat "$work/out.txt")
  run --days 60 --seed 7 --data game --save e.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && cmp -s "$work/d.sav" "$work/e.sav" \
    && pass "sixty days twice: same line and save: $first" || fail "sixty days: '$first' / '$second'"
  grep -q '^weather=$' "$work/d.sav" && pass "the sixty-day save holds the weather block" || fail "no weather block in d.sav"
  # The factions' chosen victory conditions: Italy has held Rome since the first day.
  grep -q '^victory_conditions=$' "$work/d.sav" && grep -A12 '^victory_conditions=$' "$work/d.sav" | grep -q '"axis"' \
    && pass "the save holds the chosen victory conditions" || fail "no victory_conditions block in d.sav"
  # The new game's first daily update, run before its clock starts, finds it fulfilled.
  grep -A12 '^victory_conditions=$' "$work/d.sav" | grep -q '"1936.1.1.0"' \
    && pass "a condition fulfilled at the start carries the start date" || fail "no fulfilled condition in d.sav"
  grep -q 'game_finished=no' "$work/d.sav" && pass "nobody has won yet" || fail "game_finished of d.sav"
  # What the province updates leave in the save: fronts alive in the game state's
  # weather block after five days (fronts come and go, and which of them live on a
  # given day follows every draw of the game before it: with this seed none is left on
  # the sixtieth), and after sixty days weather that moved since the start, the revolt
  # risk of occupied land and the days out of supply.
  run --days 5 --seed 7 --data game --save w.sav
  awk '/^weather=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/w.sav" >"$work/fronts.txt"
  grep -q 'front=' "$work/fronts.txt" && grep -q 'home=' "$work/fronts.txt" \
    && pass "live fronts in the weather block: $(grep -c 'front=' "$work/fronts.txt")" || fail "no live front after five days"
  run --days 0 --seed 7 --data game --save start.sav
  grep -E '^\s+(humidity|temperature|cloud_coverage)=' "$work/start.sav" | sort >"$work/weather0.txt"
  grep -E '^\s+(humidity|temperature|cloud_coverage)=' "$work/d.sav" | sort >"$work/weather60.txt"
  ! cmp -s "$work/weather0.txt" "$work/weather60.txt" && [ -s "$work/weather60.txt" ] \
    && pass "the provinces' weather moved" || fail "the provinces' weather did not move"
  grep -Eq '^\s+revolt_risk=[1-9]' "$work/d.sav" && pass "occupied land holds revolt risk" || fail "no revolt risk in d.sav"
  grep -Eq '^\s+out_of_supply_days=[1-9]' "$work/d.sav" && pass "days out of supply counted" \
    || fail "no days out of supply in d.sav"
  run --load d.sav --days 0 --data game --save f.sav
  cmp -s "$work/d.sav" "$work/f.sav" && pass "the sixty-day save loads and saves again byte-identical" \
    || fail "f.sav differs from the sixty-day d.sav"
  ;;
economy)
  # 400 days of every country's sliders and research: two runs give the same line and
  # save, the new year gave each country one nation-size point (1937, provinces owned),
  # and the save loads and saves again byte-identical, research and statistics included.
  run --days 400 --seed 7 --data game --save y1.sav
  first=$(cat "$work/out.txt")
  run --days 400 --seed 7 --data game --save y2.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && cmp -s "$work/y1.sav" "$work/y2.sav" \
    && pass "400 days twice: same line and save: $first" || fail "400 days: '$first' / '$second'"
  awk '/^nation_size_statistics=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/y1.sav" >"$work/sizes.txt"
  countries=$(grep -Ec '^[A-Z]{3}=$' "$work/y1.sav")
  series=$(grep -c 'name=' "$work/sizes.txt")
  [ "$countries" -gt 0 ] && [ "$series" -eq "$countries" ] && pass "one nation-size series per country: $series" \
    || fail "$series series for $countries countries"
  [ "$(grep -c '^1937 ' "$work/sizes.txt")" -eq "$series" ] && pass "each series holds the year 1937 once" \
    || fail "years of the series: $(grep -c '^1937 ' "$work/sizes.txt")"
  grep -q 'notech={0 0.000}' "$work/y1.sav" && pass "the research state lists every technology" || fail "no research state"
  # Germany researches the list of its country file from the first day: by day 400 its
  # research state holds levels gained, and the list still names what it researches.
  awk '/^GER=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/y1.sav" >"$work/germany.txt"
  levels=$(grep -Ec '^		(infantry_weapons|tank_engines)=\{[1-9][0-9]* ' "$work/germany.txt")
  [ "$levels" -ge 1 ] && pass "Germany gained research levels: $levels technologies" \
    || fail "no research level gained: $(grep -E '(infantry_weapons|tank_engines)=\{' "$work/germany.txt" | head -2)"
  grep -q '^	research=infantry_weapons$' "$work/germany.txt" && pass "the research list survives the start" \
    || fail "no research list in Germany's block"
  run --load y1.sav --days 0 --data game --save y3.sav
  cmp -s "$work/y1.sav" "$work/y3.sav" && pass "the 400-day save loads and saves again byte-identical" \
    || fail "y3.sav differs from y1.sav: $(diff "$work/y1.sav" "$work/y3.sav" | head -3)"
  ;;
politics)
  # A year of politics: the parties move monthly, the countries outside a faction drift on
  # the political map and the spies work daily. Two runs give the same line and save, and
  # the year's save differs from the start's in popularity, alignment positions and spy
  # levels; it loads and saves again byte-identical.
  run --days 0 --seed 7 --data game --save start.sav
  run --days 365 --seed 7 --data game --save p1.sav
  first=$(cat "$work/out.txt")
  run --days 365 --seed 7 --data game --save p2.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && cmp -s "$work/p1.sav" "$work/p2.sav" \
    && pass "365 days twice: same line and save: $first" || fail "365 days: '$first' / '$second'"
  # Per country: the popularity values, the alignment position, the spy levels.
  politics_of() {
    awk '/^[A-Z][A-Z][A-Z]=$/ {country = $0}
         /^\tpopularity=$/ {popularity = 1}
         popularity && /^\t\t\t[0-9]/ {print country, "popularity", $0; popularity = 0}
         /^\talignment=$/ {alignment = 1}
         alignment && /x=/ {x = $1}
         alignment && /y=/ {print country, "alignment", x, $1; alignment = 0}
         /^\tspy_allocation=/ {print country, "spies", $0}' "$1"
  }
  politics_of "$work/start.sav" >"$work/start_politics.txt"
  politics_of "$work/p1.sav" >"$work/year_politics.txt"
  for kind in popularity alignment spies; do
    before=$(grep -c " $kind " "$work/start_politics.txt")
    changed=$(diff <(grep " $kind " "$work/start_politics.txt") <(grep " $kind " "$work/year_politics.txt") | grep -c '^>')
    [ "$before" -gt 0 ] && [ "$changed" -gt 0 ] && pass "$kind changed in $changed of $before countries" \
      || fail "$kind: $changed of $before countries changed"
  done
  run --load p1.sav --days 0 --data game --save p3.sav
  cmp -s "$work/p1.sav" "$work/p3.sav" && pass "the year's save loads and saves again byte-identical" \
    || fail "p3.sav differs from p1.sav: $(diff "$work/p1.sav" "$work/p3.sav" | head -3)"
  ;;
load_save)
  run --days 10 --seed 7 --data game --save a.sav
  [ $status -eq 0 ] || fail "first run exit code $status"
  run --load a.sav --days 0 --data game --save b.sav
  [ $status -eq 0 ] && pass "load exit code 0" || fail "load exit code $status"
  cmp -s "$work/a.sav" "$work/b.sav" && pass "load and save again: byte-identical" || fail "b.sav differs from a.sav"
  [ ! -s "$work/err.txt" ] && pass "the load reports nothing" || { fail "stderr of the load"; cat "$work/err.txt"; }
  run --load b.sav --days 2 --data game
  case "$(cat "$work/out.txt")" in "1936.1.13.0 "*) pass "a loaded game plays on" ;; *) fail "after load: $(cat "$work/out.txt")" ;; esac
  # Another country than the save's player takes over the loaded game.
  run --load b.sav --days 0 --play FRA --data game --save c.sav
  [ $status -eq 0 ] && [ "$(grep -m1 '^player=' "$work/c.sav")" = 'player="FRA"' ] \
    && pass "--play takes another country in a loaded game" || fail "--play with --load: $status $(grep -m1 '^player=' "$work/c.sav")"
  run --load b.sav --days 0 --play XYZ --data game
  [ $status -eq 1 ] && grep -q "Unknown country tag 'XYZ'" "$work/err.txt" && pass "an unknown tag with --load is refused" \
    || fail "--play XYZ with --load: $status $(cat "$work/err.txt")"
  ;;
resume)
  # Sixty days straight, and the same game saved on day 0 and on day 20, loaded and played
  # on to day 60: the same save.
  run --days 60 --seed 7 --no-ai --data game --save straight.sav
  straight=$(cat "$work/out.txt")
  for k in 0 20; do
    run --days $k --seed 7 --no-ai --data game --save k$k.sav
    run --load k$k.sav --days $((60 - k)) --seed 7 --no-ai --data game --save resumed$k.sav
    [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight.sav" "$work/resumed$k.sav" \
      && pass "saved on day $k, loaded and played on: the straight game's save ($straight)" \
      || fail "resumed from day $k: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight.sav" "$work/resumed$k.sav" | head -5)"
  done
  ;;
resume_ai)
  # The same with the computer players: their planners, lists and marks go on from the
  # save as they stood, so the resumed game orders what the straight game ordered (to day
  # 120 a script's object has taken an id and let it go: the counter goes on past it).
  run --days 20 --seed 7 --data game --save k20.sav
  for n in 60 120; do
    run --days $n --seed 7 --data game --save straight$n.sav
    straight=$(cat "$work/out.txt")
    grep -q '^[[:space:]]*planner=' "$work/straight$n.sav" && pass "the save holds the computer players' planners" \
      || fail "no planner in the save"
    run --load k20.sav --days $((n - 20)) --seed 7 --data game --save resumed$n.sav
    [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight$n.sav" "$work/resumed$n.sav" \
      && pass "saved on day 20 with the computer players, loaded and played to day $n: the straight game's save ($straight)" \
      || fail "resumed from day 20 to day $n: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight$n.sav" "$work/resumed$n.sav" | head -5)"
  done
  # Played as the United States, events fire for Germany and the Soviet Union (a battle's
  # end) in what day 1's last hour posted, so that the computer's answers to them are
  # posted only after that has run: they are carried out before the save, as the straight
  # game carries them out before its next hour.
  run --days 10 --seed 7 --play USA --data game --save straight_usa.sav
  straight=$(cat "$work/out.txt")
  run --days 1 --seed 7 --play USA --data game --save k1_usa.sav
  run --load k1_usa.sav --days 9 --seed 7 --data game --save resumed_usa.sav
  [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight_usa.sav" "$work/resumed_usa.sav" \
    && pass "saved on day 1 as the United States, loaded and played to day 10: the straight game's save ($straight)" \
    || fail "resumed from day 1 as the United States: $(diff "$work/straight_usa.sav" "$work/resumed_usa.sav" | head -5)"
  # By day 180 provinces have changed hands, so that the owner areas stand in another
  # order than a build from the controllers gives (the save holds it); on day 183 Italy's
  # strategy asks for access through the Soviet area that its route crosses first.
  run --days 180 --seed 7 --data game --save k180.sav
  run --days 185 --seed 7 --data game --save straight185.sav
  straight=$(cat "$work/out.txt")
  grep -q '^owner_areas=$' "$work/k180.sav" && pass "the day-180 save holds the owner areas' order" \
    || fail "no owner areas in the day-180 save"
  run --load k180.sav --days 5 --seed 7 --data game --save resumed185.sav
  [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight185.sav" "$work/resumed185.sav" \
    && pass "saved on day 180, loaded and played to day 185: the straight game's save ($straight)" \
    || fail "resumed from day 180 to day 185: $(diff "$work/straight185.sav" "$work/resumed185.sav" | head -5)"
  # Italy holds a French province it took after its own: on day 121 Germany takes Italy
  # over, province by province in the order Italy's list holds them (the save keeps it).
  run --days 100 --seed 7 --data game --play SOV --save k100.sav
  run --days 130 --seed 7 --data game --play SOV --save straight130.sav
  straight=$(cat "$work/out.txt")
  run --load k100.sav --days 30 --seed 7 --data game --play SOV --save resumed130.sav
  [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight130.sav" "$work/resumed130.sav" \
    && pass "saved on day 100 playing SOV, loaded and played to day 130: the straight game's save ($straight)" \
    || fail "resumed from day 100 to day 130 playing SOV: $(diff "$work/straight130.sav" "$work/resumed130.sav" | head -5)"
  # resumed_matches K N SEED WHAT [OPTION...]: saved on day K, loaded and played to day N
  # (each run with the options), the game writes the straight game's save.
  resumed_matches() {
    local k=$1 n=$2 seed=$3 what=$4
    shift 4
    run --days "$k" --seed "$seed" --data game "$@" --save "k$k.sav"
    run --days "$n" --seed "$seed" --data game "$@" --save "straight$n.sav"
    straight=$(cat "$work/out.txt")
    run --load "k$k.sav" --days $((n - k)) --seed "$seed" --data game "$@" --save "resumed$n.sav"
    [ $status -eq 0 ] && [ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/straight$n.sav" "$work/resumed$n.sav" \
      && pass "$what: seed $seed, saved on day $k, loaded and played to day $n gives the straight game's save ($straight)" \
      || fail "$what: seed $seed, resumed from day $k to day $n: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/straight$n.sav" "$work/resumed$n.sav" | head -5)"
  }
  # On the first day the first research is chosen and the first air missions fly: the
  # leadership the research slots come from and the missions' targets go on from the save.
  resumed_matches 1 4 7 "the first day"
  # From seed 2 a bomber's hits wait on a division that has left its battle, and the
  # armies that meet on day 8 stand in their provinces in the order they came.
  resumed_matches 7 8 2 "losses waiting and the provinces' unit lists"
  # Playing England, an English wing meets on day 154 the wing it last aimed at, before
  # the save: it keeps that target.
  resumed_matches 100 160 7 "a wing's last target" --play ENG
  # On day 497 the Soviet strategy weighs an attack with the defence multiplier that its
  # divisions' last battle, before the save, left them.
  resumed_matches 365 498 7 "a battle's last modifiers"
  # A new game saved at once: its computer players make their first pass after the load,
  # and the countries' IC stands as the new game worked it out, before the provinces'
  # last sums, until the next day.
  resumed_matches 0 30 7 "a new game" --play ENG
  # On seed 1 Italy holds no land on day 150 and takes land again on day 152: the relations
  # it held go on from the save.
  resumed_matches 150 153 1 "a country without land" --play GER
  # A seat of government that moved (its capital fell) into an area whose base flag was
  # worked out before: the save keeps the flag and the sources that its provinces drew
  # from on the day before. Where and when the fighting takes a capital shifts whenever
  # the computer's play changes, so the test finds its own case: it plays games of seeds
  # 1 to 16, as the United States and as England (a fifth to a third of them have one),
  # each in legs of 30 days from day 90 to day 390, and takes the first save whose areas'
  # supply state holds a base flag.
  base_flags_saved() {
    awk '/^area_supply=$/ {inside = 1; next} inside && /^}$/ {exit} inside && /^\tbase_flags=/ {found = 1; exit}
      END {exit !found}' "$1"
  }
  found=""
  for seed in $(seq 1 16); do
    for tag in USA ENG; do
      run --days 90 --seed "$seed" --data game --play "$tag" --save search.sav
      for day in $(seq 90 30 390); do
        [ "$day" -eq 90 ] || run --load search.sav --days 30 --seed "$seed" --data game --play "$tag" --save search.sav
        [ $status -eq 0 ] || break
        if base_flags_saved "$work/search.sav"; then
          found="$day $seed $tag"
          break 3
        fi
      done
    done
  done
  if [ -n "$found" ]; then
    read -r day seed tag <<<"$found"
    resumed_matches "$day" "$((day + 1))" "$seed" "a seat of government moved since the areas were made" --play "$tag"
    base_flags_saved "$work/k$day.sav" \
      && pass "the day-$day save of seed $seed (playing $tag) holds an area's base flag worked out before the seat moved" \
      || fail "the search found a base flag on day $day of seed $seed (playing $tag), the straight game's save holds none"
  else
    fail "no game of seeds 1 to 16 as the United States or England has a seat of government moved since the areas were made (no base flag in an area_supply block)"
  fi
  # On day 136 of seed 7 Italy holds no land, and the relations that Germany's country
  # file gives it are no longer Germany's: the save, loaded, leaves them out as it did.
  run --days 136 --seed 7 --data game --save k136.sav
  run --load k136.sav --days 0 --seed 7 --data game --save again136.sav
  [ $status -eq 0 ] && cmp -s "$work/k136.sav" "$work/again136.sav" \
    && pass "a save with a country without land loads and saves unchanged" \
    || fail "the day-136 save, loaded and saved: $(diff "$work/k136.sav" "$work/again136.sav" | head -5)"
  ;;
stopped)
  (cd "$work" && exec "$zorv" --headless --days 36500 --seed 7 --data game --save stopped.sav >out.txt 2>err.txt) &
  game_pid=$!
  # The signal is noted once the hours have begun.
  for _ in $(seq 600); do
    grep -qs "The game runs 36500 days from 1936.1.1.0" "$work/game/logs/game.log" && break
    sleep 0.1
  done
  sleep 0.5
  kill -INT "$game_pid"
  wait "$game_pid"
  status=$?
  [ $status -eq 1 ] && pass "exit code 1: the days asked were not played" || fail "exit code $status"
  grep -qE "Stopped by a signal on [0-9.]+: the game is saved as it stands" "$work/err.txt" \
    && pass "the stop is reported with its date" || { fail "stderr"; cat "$work/err.txt"; }
  line=$(cat "$work/out.txt")
  [[ "$line" =~ $line_pattern ]] && pass "the line of the date reached: $line" || fail "stdout '$line'"
  run --load stopped.sav --days 0 --data game --save again.sav
  [ $status -eq 0 ] && cmp -s "$work/stopped.sav" "$work/again.sav" && [ "$(cat "$work/out.txt")" = "$line" ] \
    && pass "the save loads and saves unchanged" || fail "load of the stopped save: exit $status"
  ;;
bad_arguments)
  mkdir -p "$work/empty" "$work/folder.sav"
  # arguments|text on stderr
  while IFS='|' read -r arguments message; do
    [ -z "$arguments" ] && continue
    # shellcheck disable=SC2086
    run $arguments
    if [ $status -eq 1 ] && grep -qF -- "$message" "$work/err.txt" && [ ! -s "$work/out.txt" ]; then
      pass "'$arguments': exit 1, '$message'"
    else
      fail "'$arguments': exit $status, stdout '$(cat "$work/out.txt")', stderr '$(head -c 300 "$work/err.txt")'"
    fi
  done <<'TABLE'
--days 3 --data game --play XYZ|Unknown country tag 'XYZ'
--days -1 --data game|bad day count '-1'
--days ten --data game|bad day count 'ten'
--days 2x --data game|bad day count '2x'
--data game|needs --days N
--days 1 --data missing|data folder 'missing' not found
--days 1 --data empty|no game data in
--days 1 --data game --save nowhere/x.sav|cannot write the save
--days 1 --data game --save folder.sav|cannot write the save
--days 1 --data game --load nothing.sav|cannot read the save
--days 1 --data game --frobnicate|unknown option '--frobnicate'
--days 1 --data game --seed|needs a value
--days 1 --data game --host 0|bad port '0' for --host
--days 1 --data game --join 70000|bad port '70000' for --join
--days 1 --data game --host 47000 --join 47000|--host cannot be used with --join
--days 1 --data game --share|--share needs --host
TABLE
  [ ! -e "$work/nowhere" ] && pass "no folder made for a bad save path" || fail "a folder was made"
  # A port where no game runs: the join gives up once its question and its connection go
  # unanswered, and nothing is played or saved.
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  started=$SECONDS
  run --days 1 --data game --join "$port" --save joined.sav
  took=$((SECONDS - started))
  [ $status -eq 1 ] && grep -qF "Could not join the game on port $port" "$work/err.txt" && [ ! -s "$work/out.txt" ] \
    && [ ! -e "$work/joined.sav" ] && pass "a join where no game runs ends with exit 1 after $took s" \
    || fail "join of an empty port: exit $status, stderr '$(head -c 300 "$work/err.txt")'"
  ;;
quiet)
  run --days 3 --data game
  [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
  [ "$(wc -l <"$work/out.txt")" -eq 1 ] && grep -Eq "$line_pattern" "$work/out.txt" \
    && pass "stdout holds the one line: $(cat "$work/out.txt")" || { fail "stdout:"; cat "$work/out.txt"; }
  [ ! -s "$work/err.txt" ] && pass "nothing on stderr" || { fail "stderr:"; cat "$work/err.txt"; }
  [ -s "$work/game/logs/system.log" ] && pass "the log lines went to logs/" || fail "logs/system.log is empty"
  ;;
pending_alliance)
  # A save in which SOV's alliance offer waits at FRA, both run by the computer: the host
  # answers it in the first hour ("DiploScore_Alliance" of the scratch copy accepts every
  # offer), the alliance is made from the offer's date, and the record of the offer is gone.
  make_pending_save
  run --load pending.sav --days 0 --data game --save pending0.sav
  run --load pending0.sav --days 0 --data game --save pending1.sav
  grep -q 'proposal=' "$work/pending0.sav" && grep -q 'allianceaction=' "$work/pending0.sav" \
    && cmp -s "$work/pending0.sav" "$work/pending1.sav" && pass "the pending offer is saved and loads unchanged" \
    || fail "the pending offer did not survive save and load"
  run --load pending.sav --days 1 --data game --save a.sav
  first=$(cat "$work/out.txt")
  run --load pending.sav --days 1 --data game --save b.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && cmp -s "$work/a.sav" "$work/b.sav" \
    && pass "two runs print the same line: $first" || fail "runs differ: '$first' / '$second'"
  awk '/^diplomacy=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/diplomacy.txt"
  grep -q 'first="SOV"' "$work/diplomacy.txt" && grep -q 'second="FRA"' "$work/diplomacy.txt" \
    && grep -q 'start_date="1936.1.1.0"' "$work/diplomacy.txt" && pass "the alliance was made from the offer's date" \
    || { fail "no alliance in the diplomacy block:"; cat "$work/diplomacy.txt"; }
  # Other offers of the day may wait at the player's country; the answered one is gone.
  ! grep -A4 'proposal=' "$work/diplomacy.txt" | grep -q 'kind="allianceaction"' && pass "the answered offer left the record" \
    || fail "the offer is still recorded"
  [ ! -s "$work/err.txt" ] && pass "nothing on stderr" || { fail "stderr:"; cat "$work/err.txt"; }
  ;;
two_machines)
  # The save with the pending offer played by two machines over loopback ENet, each in a
  # data folder and runtime folder of its own, the host sharing its country (--share) with
  # the joining machine's player: the host answers the offer for the computer, both carry
  # out the same ticks and commands, the joining machine's game random matches the host's
  # at every tick, and both end with the same alliance.
  make_pending_save
  cp -r "$work/game" "$work/game2"
  rm -rf "$work/game2/logs"
  mkdir -p "$work/run2" && chmod 700 "$work/run2"
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # Plays pending.sav for $1 days on the two machines, the host writing host$2.sav (.txt,
  # .err) and the joining machine join$2.sav; further arguments go to the joining machine.
  # Sets host_status and join_status.
  play_pair() {
    local days=$1 name=$2
    shift 2
    (cd "$work" && timeout -s TERM "$run_timeout" "$zorv" --headless --load pending.sav --days "$days" --seed 7 \
       --data game --host "$port" --share --save "host$name.sav" >"host$name.txt" 2>"host$name.err") &
    local host_pid=$!
    (cd "$work" && XDG_RUNTIME_DIR="$work/run2" timeout -s TERM "$run_timeout" "$zorv" --headless --load pending.sav \
       --days "$days" --seed 7 "$@" --data game2 --join "$port" --save "join$name.sav" >"join$name.txt" 2>"join$name.err")
    join_status=$?
    wait "$host_pid"
    host_status=$?
  }
  play_pair 2 ""
  [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran their two days" \
    || { fail "exit codes: host $host_status, joining machine $join_status"; cat "$work/host.err" "$work/join.err"; }
  host_line=$(cat "$work/host.txt"); join_line=$(cat "$work/join.txt")
  # Each machine's save holds its own computer players (the host's alone plan).
  [ -n "$host_line" ] && [ "$host_line" = "$join_line" ] && cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") \
    && pass "the same line and the same save on both: $host_line" || fail "lines differ: '$host_line' / '$join_line'"
  grep -q '^computer_players=$' "$work/host.sav" && pass "the host's save holds its computer players" \
    || fail "no computer players in the host's save"
  case "$host_line" in "1936.1.3.0 "*) pass "two days after the start" ;; *) fail "date of '$host_line'" ;; esac
  ! grep -rq "Games out of synch" "$work/game/logs" "$work/game2/logs" \
    && pass "no machine reported the games out of synch" || { fail "out of synch:"; grep -rh "Games out of synch" "$work/game2/logs" | head -3; }
  [ ! -s "$work/host.err" ] && [ ! -s "$work/join.err" ] && pass "nothing on stderr" \
    || { fail "stderr:"; cat "$work/host.err" "$work/join.err"; }
  diplomacy_block "$work/host.sav" >"$work/host_diplomacy.txt"
  diplomacy_block "$work/join.sav" >"$work/join_diplomacy.txt"
  grep -q 'first="SOV"' "$work/host_diplomacy.txt" && grep -q 'second="FRA"' "$work/host_diplomacy.txt" \
    && cmp -s "$work/host_diplomacy.txt" "$work/join_diplomacy.txt" \
    && pass "both machines hold the same alliance" \
    || { fail "the diplomacy blocks differ or hold no alliance:"; diff "$work/host_diplomacy.txt" "$work/join_diplomacy.txt" | head -20; }
  # The same save again, the joining machine's player taking a country of its own: the two
  # saves then differ only by the player's name and its slider locks.
  rm -rf "$work/game2/logs"
  play_pair 1 2 --play ITA
  saved_player=$(grep -m1 '^player=' "$work/pending.sav")
  [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && [ "$(grep -m1 '^player=' "$work/join2.sav")" = 'player="ITA"' ] \
    && [ "$(grep -m1 '^player=' "$work/host2.sav")" = "$saved_player" ] \
    && pass "the joining machine plays Italy in the hosted save, the host the save's player" \
    || { fail "players of a hosted save: $host_status $join_status"; cat "$work/host2.err" "$work/join2.err"; }
  cmp -s <(shared_part "$work/host2.sav") <(shared_part "$work/join2.sav") \
    && [ -s "$work/host2.txt" ] && cmp -s "$work/host2.txt" "$work/join2.txt" \
    && pass "both machines played the same day and print the same line" \
    || fail "the saves differ: $(diff <(shared_part "$work/host2.sav") <(shared_part "$work/join2.sav") | head -5)"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac

[ $failures -eq 0 ] || exit 1
