#!/usr/bin/env bash
# The game report of the headless run (--report FILE) on a scratch copy of data/: the same
# report from two runs of one seed and from a game saved and loaded midway, the same on a
# host and the machine that joins it, a save without the report's records still loading,
# and a report file that cannot be written refused before the game runs.
#
#   game_report.sh CASE ZORV DATA
#
# CASE is resume, two_machines, old_save or bad_path.
set -u

case_name=$1
zorv=$2
data=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup game_report
copy_game "$data"

# The value of a column of the total row in the first table after a heading line, from a
# report section: total_of REPORT SECTION TABLE COLUMN.
total_of() {
  awk -v section="$2" -v table="$3" -v column="$4" '
    index($0, "== " section) == 1 { in_section = 1; next }
    in_section && /^== / { exit }
    in_section && $0 == table { in_table = 1; next }
    in_table && /^country/ { split($0, heading, /  +/); for (i in heading) if (heading[i] == column) at = i; next }
    in_table && /^total/ { split($0, cells, /  +/); print cells[at]; exit }
  ' "$1"
}

case "$case_name" in
resume)
  # A year of the sample world, twice, and saved on day 180 and played on: the same report
  # each time, so the counts and the yearly marks are simulation state that saves keep.
  run --days 366 --seed 7 --play USA --data game --report straight.txt
  [ $status -eq 0 ] && [ -s "$work/straight.txt" ] && pass "the report is written" \
    || fail "exit code $status, report: $(head -3 "$work/straight.txt" 2>/dev/null) $(cat "$work/err.txt")"
  run --days 366 --seed 7 --play USA --data game --report again.txt
  cmp -s "$work/straight.txt" "$work/again.txt" && pass "two runs of one seed give the same report" \
    || fail "the reports differ: $(diff "$work/straight.txt" "$work/again.txt" | head -5)"
  run --days 180 --seed 7 --play USA --data game --save k180.sav
  grep -q '^[[:space:]]*game_record=$' "$work/k180.sav" && pass "the save holds the game records" \
    || fail "no game record in the save"
  run --load k180.sav --days 186 --seed 7 --data game --report resumed.txt
  [ $status -eq 0 ] && cmp -s "$work/straight.txt" "$work/resumed.txt" \
    && pass "saved on day 180, loaded and played on: the straight game's report" \
    || fail "the resumed game's report differs: $(diff "$work/straight.txt" "$work/resumed.txt" | head -8)"
  # Two years' sections (1936 and the day of 1937) and the whole game.
  grep -q '^== Year 1936, 1936.1.1.0 to 1937.1.1.0 ==$' "$work/straight.txt" \
    && grep -q '^== Year 1937, 1937.1.1.0 to 1937.1.2.0 ==$' "$work/straight.txt" \
    && grep -q '^== The whole game, 1936.1.1.0 to 1937.1.2.0 ==$' "$work/straight.txt" \
    && pass "a section for each game year and one for the whole game" \
    || fail "sections: $(grep '^==' "$work/straight.txt")"
  # What the tables must hold whatever the computer plays: the Eastern War is fought from
  # the first day, and every province taken is one lost by another country.
  game='The whole game'
  taken=$(total_of "$work/straight.txt" "$game" "Wars, peace, provinces and battles" taken)
  lost=$(total_of "$work/straight.txt" "$game" "Wars, peace, provinces and battles" lost)
  won=$(total_of "$work/straight.txt" "$game" "Wars, peace, provinces and battles" "land won")
  [ -n "$taken" ] && [ "$taken" -gt 0 ] && [ "$taken" = "$lost" ] && [ "${won:-0}" -gt 0 ] \
    && pass "provinces change hands ($taken taken, $lost lost) and land battles are won ($won)" \
    || fail "the war table's totals: taken '$taken', lost '$lost', land won '$won'"
  # Each division stands in one place: the places add up to the divisions.
  awk '/^Divisions at the end$/ {t = 1; next} t && /^(total|[A-Z][A-Z][A-Z]) / {
         n = split($0, c, /  +/); if (c[2] != c[3] + c[4] + c[5] + c[6] + c[7]) bad++ ; rows++ }
       t && /^$/ {t = 0} END {exit !(rows > 0 && bad == 0)}' "$work/straight.txt" \
    && pass "the divisions' places add up to their number in every row" || fail "a row's places do not add up"
  technologies=$(total_of "$work/straight.txt" "$game" "Research, politics and production" technologies)
  built=$(total_of "$work/straight.txt" "$game" "Research, politics and production" "units built")
  events=$(total_of "$work/straight.txt" "$game" "Research, politics and production" events)
  [ "${technologies:-0}" -gt 0 ] && [ "${built:-0}" -gt 0 ] && [ "${events:-0}" -gt 0 ] \
    && pass "technologies ($technologies), units built ($built) and events ($events) are counted" \
    || fail "research and production: technologies '$technologies', built '$built', events '$events'"
  grep -Eq '^GER +[0-9]+>[0-9]+ ' "$work/straight.txt" && pass "Germany's stocks from start to end" \
    || fail "no stock row for Germany"
  ;;
gone)
  # A country that leaves the game (in seed 8 the Eastern War ends with Germany annexed)
  # is marked "(gone)" in its rows: every country the report lists holds land in
  # the save of the report's day, or is marked, or is the rebels (who never hold land).
  # The mark of a year's end is saved with the year's mark: a game loaded after it
  # reports that year as the straight one.
  run --days 366 --seed 8 --play USA --data game --report straight.txt --save y366.sav
  [ $status -eq 0 ] && [ -s "$work/straight.txt" ] || fail "exit code $status: $(cat "$work/err.txt")"
  gone=0
  while IFS= read -r row; do
    tag=${row%% *}
    owned=$(grep -c "^	owner=\"$tag\"" "$work/y366.sav")
    case "$row" in
    *"(gone)") marked=1 ;;
    *) marked=0 ;;
    esac
    gone=$((gone + marked))
    if [ "$tag" = REB ]; then
      [ $marked -eq 0 ] || fail "the rebels are marked gone"
    elif [ "$owned" -gt 0 ] && [ $marked -eq 1 ]; then
      fail "$tag holds $owned provinces and is marked gone"
    elif [ "$owned" -eq 0 ] && [ $marked -eq 0 ]; then
      fail "$tag holds no province and is not marked gone"
    fi
  done < <(awk '/^== The whole game/ {w = 1} w && /^Research, politics and production$/ {t = 1; next}
                t && /^(country|-)/ {next} t && /^total/ {exit} t {split($0, c, /  +/); print c[1]}' "$work/straight.txt")
  [ $gone -ge 1 ] && pass "$gone countries gone by the end are marked, and none that holds land" \
    || fail "no country marked gone: $(grep -c '(gone)' "$work/straight.txt") marks"
  # The four tables of a section mark the same countries.
  awk '/^== / {s = $0} /\(gone\) / {n[s]++} END {for (k in n) if (n[k] % 4) bad = 1; exit bad}' "$work/straight.txt" \
    && pass "each table of a section marks the country" || fail "the tables of a section differ in their marks"
  run --load y366.sav --days 1 --seed 8 --data game --report loaded.txt
  year() { awk '/^== Year 1936,/ {y = 1} y && /^== / && !/^== Year 1936,/ {exit} y' "$1"; }
  [ $status -eq 0 ] && [ -n "$(year "$work/loaded.txt")" ] && [ "$(year "$work/straight.txt")" = "$(year "$work/loaded.txt")" ] \
    && pass "loaded after the year's end: the year's section and its marks as the straight game's" \
    || fail "the loaded game's 1936 differs: $(diff <(year "$work/straight.txt") <(year "$work/loaded.txt") | head -5)"
  ;;
two_machines)
  # A new game played by a host and a machine that joins it (its player takes Italy): both
  # write the same report, which only the simulation's state makes.
  cp -r "$work/game" "$work/game2"
  mkdir -p "$work/run2" && chmod 700 "$work/run2"
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$work" && timeout -s TERM "$run_timeout" "$zorv" --headless --days 20 --seed 7 --play USA --data game \
     --host "$port" --report host.txt >host.out 2>host.err) &
  host_pid=$!
  (cd "$work" && XDG_RUNTIME_DIR="$work/run2" timeout -s TERM "$run_timeout" "$zorv" --headless --days 20 --seed 7 \
     --play ITA --data game2 --join "$port" --report join.txt >join.out 2>join.err)
  join_status=$?
  wait "$host_pid"
  host_status=$?
  [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && [ -s "$work/host.txt" ] && cmp -s "$work/host.txt" "$work/join.txt" \
    && pass "the host and the joining machine write the same report" \
    || { fail "exit codes $host_status $join_status: $(diff "$work/host.txt" "$work/join.txt" | head -5)"; cat "$work/host.err" "$work/join.err"; }
  ;;
old_save)
  # A save of a build that kept no game records: it loads, and the report starts on the
  # loaded game's first day.
  run --days 30 --seed 7 --play USA --data game --save k30.sav
  awk '/^[[:space:]]*game_record=$/ {skip = 1; depth = 0; opened = 0; next}
       skip {opens = gsub(/\{/, "{"); depth += opens - gsub(/\}/, "}"); if (opens) opened = 1
             if (opened && depth == 0) skip = 0; next}
       {print}' "$work/k30.sav" >"$work/old.sav"
  ! grep -q 'game_record' "$work/old.sav" && pass "a save without game records" || fail "the records are still in the save"
  run --load old.sav --days 10 --seed 7 --data game --report old.txt
  [ $status -eq 0 ] && grep -q '^Game report from 1936.2.1.0 to 1936.2.10.0$' "$work/old.txt" \
    && pass "the save loads and the report starts on its first day" \
    || fail "exit code $status: $(head -1 "$work/old.txt" 2>/dev/null) $(cat "$work/err.txt")"
  ;;
bad_path)
  mkdir -p "$work/folder"
  run --days 1 --seed 7 --data game --report folder
  [ $status -eq 1 ] && grep -q "cannot write the report '.*folder': it is a folder" "$work/err.txt" \
    && pass "a report path that is a folder is refused" || fail "exit code $status: $(cat "$work/err.txt")"
  run --days 1 --seed 7 --data game --report
  [ $status -eq 1 ] && grep -q "the option --report needs a value" "$work/err.txt" \
    && pass "--report without its file is refused" || fail "exit code $status: $(cat "$work/err.txt")"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac

[ $failures -eq 0 ] || exit 1
