#!/usr/bin/env bash
# A claim on a neighbour's province is taken only where it can be done, and is done, on a
# small world of scripts/make-map.py (eight countries) whose missions are data/'s
# "claim_the_border" alone:
#   - Barislunia (TAF) may go to war (neutrality 0, a casus belli on Eltaria, TAE, and
#     three times its army) and holds its core on three of Eltaria's border provinces.
#     In at least three of five games (seeds 1 to 5; all five today) it takes a claim on
#     one of them within the year and gets it: it fights for the province, holds it and
#     asks for peace, and the peace hands it over.
#   - Every claim a country holds at the year's end aims at a province that carries the
#     country's core: the peace hands over only such provinces.
#
#   claims.sh ZORV SOURCE_DIR
set -u

zorv=$1
source_dir=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup claims 120

python3 "$source_dir/scripts/make-map.py" --provinces 800 --countries 8 --game "$work/world" >/dev/null 2>&1 \
  || { fail "the generator failed"; exit 1; }
folder=$work/world
sed -i 's/^neutrality = .*/neutrality = 0.000/' "$folder/common/countries/taf.txt"
mkdir -p "$folder/history/diplomacy"
echo 'casus_belli = { first = TAF second = TAE start_date = 1935.12.1 }' >"$folder/history/diplomacy/claims.txt"
units=$folder/history/units/taf.txt
army=$(sed -n '/^army = {/,$p' "$units")
for copy in Second Third; do
  printf '%s\n' "$army" | sed "s/ \(Army\|Corps\|Division\|Regiment\)\"/ $copy \1\"/" >>"$units"
done
awk '/^claim_the_border = \{/ {keep = 1} keep {print} keep && /^\}/ {exit}' \
  "$source_dir/data/missions/missions.txt" >"$folder/missions/missions.txt"
grep -q '^claim_the_border = {' "$folder/missions/missions.txt" || { fail "no claim_the_border in data/"; exit 1; }

# Eltaria's provinces (their ids, one a line) and how many carry Barislunia's core, as the
# generator made them.
claimed=0
for file in "$folder"/history/provinces/*.txt; do
  grep -q '^owner = TAE$' "$file" || continue
  name=$(basename "$file")
  echo "${name%% - *}" >>"$work/eltaria.txt"
  grep -q '^add_core = TAF$' "$file" && claimed=$((claimed + 1))
done
[ "$claimed" -gt 0 ] || { fail "the generator gave Barislunia no core in Eltaria"; exit 1; }

done_games=0
for seed in 1 2 3 4 5; do
  rm -rf "$folder/logs"
  run --days 365 --seed "$seed" --play TAA --data world --report "report$seed.txt" --save "year$seed.sav"
  [ $status -eq 0 ] || { fail "seed $seed: exit code $status: $(head -3 "$work/err.txt")"; continue; }
  taken=$(column_of "$work/report$seed.txt" TAF "missions taken")
  finished=$(column_of "$work/report$seed.txt" TAF "missions done")
  # The provinces of the save that TAF owns and that Eltaria owned at the start.
  won=$(awk '/^[0-9]+=$/ {id = $0; sub(/=$/, "", id)} /^\towner="TAF"$/ {print id}' "$work/year$seed.sav" \
    | grep -c -x -F -f "$work/eltaria.txt")
  echo "seed $seed: TAF took ${taken:-0} claim(s), got ${finished:-0}; it owns $won of Eltaria's provinces"
  [ "${finished:-0}" -ge 1 ] && [ "$won" -ge 1 ] && done_games=$((done_games + 1))
  # Every claim held at the end: the holder's core is on its province.
  awk '
    /^[0-9]+=$/ { id = $0; sub(/=$/, "", id); next }
    /^\tcore="[A-Z]+"$/ { core = $0; gsub(/.*="|"/, "", core); cores[id " " core] = 1 }
    /^[A-Z][A-Z][A-Z]=$/ { tag = substr($0, 1, 3); next }
    /^\t\ttype="claim_the_border"$/ { mission = 1; next }
    mission && /^\t\t\tprovince=[0-9]+$/ { split($0, p, "="); claim[tag] = p[2]; mission = 0 }
    END { for (t in claim) if (!((claim[t] " " t) in cores)) print t " on " claim[t] }' "$work/year$seed.sav" >"$work/bad.txt"
  held=$(grep -c $'^\t\ttype="claim_the_border"$' "$work/year$seed.sav")
  [ "$held" -gt 0 ] && [ ! -s "$work/bad.txt" ] && pass "seed $seed: the $held claims held at the end are on the holders' cores" \
    || fail "seed $seed: $held claims held, without the holder's core: $(tr '\n' ' ' <"$work/bad.txt")"
done
[ "$done_games" -ge 3 ] && pass "Barislunia took and got its claim on Eltaria in $done_games of seeds 1 to 5" \
  || fail "Barislunia got its claim on Eltaria in only $done_games of seeds 1 to 5 (3 wanted)"

[ $failures -eq 0 ] || exit 1
