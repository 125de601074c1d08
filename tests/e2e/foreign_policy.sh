#!/usr/bin/env bash
# The computer's war and peace on a small world of scripts/make-map.py (eight countries,
# the rest of the game from data/), with the conditions set up in its files:
#   - war: Barislunia (TAF) may go to war (neutrality 0 and a claim on Eltaria, TAE, its
#     neighbour, which its strategy holds against it). With three times its army it
#     declares war on Eltaria within a month; with its own army, no stronger than
#     Eltaria's, it declares none. A game saved between the choice of the target and the
#     declaration and played on gives the straight game's save.
#   - peace: Selisnesia (TAA) holds every province of Eltaria but its capital in the
#     world's one war; the war ends within two months in at least half of ten games
#     (seeds 1 to 10). With nothing occupied it goes on.
#     Played by the headless run, Eltaria takes the peace Selisnesia demands for its
#     cores, as the computer would: the war ends and the provinces change hands.
# Nobody else declares a war in any of the worlds.
#   - the sample year, seeds 7 to 9: a war declared or a peace made in each, its reason
#     in the AI log, the war in the report's list.
#
#   foreign_policy.sh ZORV SOURCE_DIR
set -u

zorv=$1
source_dir=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup foreign_policy 120

# world NAME: a fresh small world in $work/NAME.
world() {
  python3 "$source_dir/scripts/make-map.py" --provinces 800 --countries 8 --game "$work/$1" >/dev/null 2>&1 \
    || { fail "the generator failed for $1"; exit 1; }
}

# The wars of a save, one "attacker-defender" line each.
wars_of() {
  awk '/^active_war=$/ {war = 1} war && /^\tattacker=/ {gsub(/"/, ""); split($0, a, "="); attacker = a[2]}
       war && /^\tdefender=/ {gsub(/"/, ""); split($0, d, "="); print attacker "-" d[2]; war = 0}' "$1"
}

# Barislunia's claim and its neutrality; with "strong", its army three times over.
set_up_war() {
  local folder=$work/$1
  sed -i 's/^neutrality = .*/neutrality = 0.000/' "$folder/common/countries/taf.txt"
  mkdir -p "$folder/history/diplomacy"
  echo 'casus_belli = { first = TAF second = TAE start_date = 1935.12.1 }' >"$folder/history/diplomacy/claims.txt"
  if [ "${2:-}" = strong ]; then
    local units=$folder/history/units/taf.txt army
    army=$(sed -n '/^army = {/,$p' "$units")
    for copy in Second Third; do
      printf '%s\n' "$army" | sed "s/ \(Army\|Corps\|Division\|Regiment\)\"/ $copy \1\"/" >>"$units"
    done
  fi
}

# --- war ---
world strong
set_up_war strong strong
run --days 30 --seed 5 --play TAA --data strong --save strong.sav
[ $status -eq 0 ] || fail "the strong world's run: exit code $status $(head -3 "$work/err.txt")"
straight=$(cat "$work/out.txt")
wars_of "$work/strong.sav" >"$work/strong_wars.txt"
grep -qx "TAF-TAE" "$work/strong_wars.txt" && pass "three times as strong, TAF declared war on TAE" \
  || fail "TAF declared no war on TAE: $(tr '\n' ' ' <"$work/strong_wars.txt")"
others=$(grep -v -x -e "TAF-TAE" -e "TAA-TAE" "$work/strong_wars.txt" | tr '\n' ' ')
[ -z "$others" ] && pass "no other war was declared" || fail "other wars: $others"

# The first day whose save holds the war target: the declaration follows within days.
half=0
for day in $(seq 2 25); do
  run --days "$day" --seed 5 --play TAA --data strong --save half.sav
  if grep -q 'war_with=' "$work/half.sav"; then half=$day; break; fi
done
[ "$half" -gt 0 ] && pass "on day $half the strategy holds a war target" \
  || fail "no war target in the strategy within 25 days"
run --load half.sav --days $((30 - half)) --seed 5 --data strong --save resumed.sav
[ "$(cat "$work/out.txt")" = "$straight" ] && cmp -s "$work/strong.sav" "$work/resumed.sav" \
  && pass "saved on day $half and played on: the straight game ($straight)" \
  || fail "resumed: '$(cat "$work/out.txt")' against '$straight': $(diff "$work/strong.sav" "$work/resumed.sav" | head -5)"

world even
set_up_war even
run --days 30 --seed 5 --play TAA --data even --save even.sav
wars_of "$work/even.sav" >"$work/even_wars.txt"
[ $status -eq 0 ] && [ "$(cat "$work/even_wars.txt")" = "TAA-TAE" ] \
  && pass "no stronger than TAE, TAF declared no war" || fail "the even world's wars: $(tr '\n' ' ' <"$work/even_wars.txt")"

# --- peace ---
world beaten
capital=$(sed -n 's/^capital = //p' "$work/beaten/history/countries/TAE.txt")
for file in "$work"/beaten/history/provinces/*.txt; do
  case "$(basename "$file")" in "$capital - "*) continue ;; esac
  grep -q '^owner = TAE$' "$file" && sed -i 's/^controller = TAE$/controller = TAA/' "$file"
done
# TAE offers peace about once a week and the winner takes each offer by a draw (a fifth
# to a half, by how much of TAE it holds), so one game ends the war or not by luck: of ten
# games, at least half end it within two months (nine of ten today). A peace that never
# comes fails every game.
peaces=0
for seed in $(seq 1 10); do
  run --days 60 --seed "$seed" --play TAH --data beaten --save beaten.sav
  [ $status -eq 0 ] || fail "the beaten world's run of seed $seed: exit code $status $(head -3 "$work/err.txt")"
  [ $status -eq 0 ] && [ -z "$(wars_of "$work/beaten.sav")" ] && peaces=$((peaces + 1))
done
[ "$peaces" -ge 5 ] && pass "TAE, beaten, and TAA made peace within two months in $peaces of seeds 1 to 10" \
  || fail "TAE, beaten, and TAA made peace within two months in only $peaces of seeds 1 to 10 (5 wanted)"
# The played country of a headless run answers a peace offer as the computer would: with
# every occupied province of Eltaria a core of Selisnesia's, Selisnesia demands peace of
# Eltaria, played; beaten, Eltaria takes it, and the provinces pass to Selisnesia.
cp -r "$work/beaten" "$work/claimed"
before=0
taken=0
for file in "$work"/claimed/history/provinces/*.txt; do
  grep -q '^owner = TAE$' "$file" || continue
  before=$((before + 1))
  grep -q '^controller = TAA$' "$file" && echo 'add_core = TAA' >>"$file" && taken=$((taken + 1))
done
run --days 30 --seed 5 --play TAE --data claimed --save claimed.sav
owned=$(grep -c '^[[:space:]]*owner="TAE"$' "$work/claimed.sav")
[ $status -eq 0 ] && [ "$taken" -gt 0 ] && [ -z "$(wars_of "$work/claimed.sav")" ] && [ $((owned * 2)) -lt "$before" ] \
  && pass "Eltaria, played and beaten, took Selisnesia's peace: it owns $owned of its $before provinces" \
  || fail "the claimed world after a month: wars '$(wars_of "$work/claimed.sav" | tr '\n' ' ')', Eltaria owns $owned of $before (exit code $status)"
world standing
run --days 30 --seed 5 --play TAH --data standing --save standing.sav
[ "$(wars_of "$work/standing.sav")" = "TAA-TAE" ] && pass "with nothing lost the war goes on" \
  || fail "the standing world's wars: $(wars_of "$work/standing.sav" | tr '\n' ' ')"

# --- the sample year ---
# Each seed's year sees a war declared or a peace made (a surrender is neither), for a
# reason the AI log names: Germany, its Soviet enemy beaten, turns on a neighbour its
# strategy antagonises; or, Germany annexed by the Soviet Union (seed 8), the Soviet
# Union, its spies at home lowering its neutrality for the war, turns on Italy. The report
# lists the war with its sides.
copy_game "$source_dir/data"
for seed in 7 8 9; do
  run --days 365 --seed $seed --play USA --data game --report "sample$seed.txt"
  made=$(awk '/^== The whole game/ {whole = 1} whole && /^total / {print $2 + $5; exit}' "$work/sample$seed.txt")
  reason=$(grep -m1 -o '[A-Z]\{3\} declares war on [A-Z]\{3\} (target value [0-9.]*)' "$work/game/logs/ai.log")
  [ $status -eq 0 ] && [ "${made:-0}" -ge 1 ] && [ -n "$reason" ] \
    && pass "seed $seed: $made wars declared or peaces made ($reason)" \
    || fail "seed $seed: ${made:-no} wars declared or peaces made, reason '$reason' (exit code $status)"
  grep -q '^Wars between countries: [1-9]' "$work/sample$seed.txt" \
    && pass "seed $seed: the report lists the wars" || fail "seed $seed: no war in the report's list"
done

[ $failures -eq 0 ]
