#!/usr/bin/env bash
# The seconds a game year of the standard large world takes, headless, with the computer
# playing every country, and the game report's totals beside them: what the years cost
# and what the computer did in them.
#
#   bench/game-year.sh [BUILD] [YEARS] [SEED]    (defaults: build, 1, 5)
#
# The world is made afresh by scripts/make-map.py (10,000 provinces, 150 countries; the
# environment's PROVINCES and COUNTRIES make another) in a scratch folder, removed at the
# end. The start-up (a run of no days) is timed apart and
# taken off, so the figure is the years' own: CPU seconds of the process (user and
# system) over the years run. The budget is 44 s a game year (../shared/PERFORMANCE.md's
# 10 minutes for 12 years). Then, for every year and for the whole game, the total row of
# each of the report's tables under its header, and the count of armies sharing a name.
# `make bench` runs it after the benchmarks, `make bench-year YEARS=12` alone.
set -eu

build=${1:-build}
years=${2:-1}
seed=${3:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zorv="$build/source/zorv"
[ -x "$zorv" ] || zorv="$here/$build/source/zorv"
if [ ! -x "$zorv" ]; then
  echo "no game at $build/source/zorv: build it first (make build)" >&2
  exit 1
fi
case "$years" in '' | *[!0-9]* | 0) echo "YEARS must be a whole number of years, 1 or more" >&2; exit 1 ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-game-year-XXXXXX")
trap 'rm -rf "$work"' EXIT
provinces=${PROVINCES:-10000}
countries=${COUNTRIES:-150}
python3 "$here/scripts/make-map.py" --provinces "$provinces" --countries "$countries" --game "$work/game" >/dev/null

# CPU seconds (user + system) and wall seconds of one headless run.
timed() {
  local TIMEFORMAT='%U %S %R' status=0
  { time "$zorv" --headless --data "$work/game" --seed "$seed" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?; } \
    2>"$work/time.txt"
  if [ $status -ne 0 ]; then
    echo "the game failed (exit code $status):" >&2
    head -20 "$work/err.txt" >&2
    exit 1
  fi
  cpu=$(awk '{print $1 + $2}' "$work/time.txt")
  wall=$(awk '{print $3}' "$work/time.txt")
}

timed --days 0
startup_cpu=$cpu
timed --days $((365 * years)) --report "$work/report.txt"
awk -v years="$years" -v cpu="$cpu" -v wall="$wall" -v start="$startup_cpu" -v line="$(cat "$work/out.txt")" \
  -v provinces="$provinces" -v countries="$countries" -v seed="$seed" 'BEGIN {
  printf "A generated world of %d provinces and %d countries, seed %s, headless, every country the computer'"'"'s\n",
    provinces, countries, seed
  printf "%d game year(s) to %s\n", years, line
  printf "start-up %.1f s of CPU; the years %.1f s of CPU (%.1f s wall with the start-up)\n", start, cpu - start, wall
  printf "seconds a game year: %.1f (budget on the standard world: 44)\n\n", (cpu - start) / years
}'

# The sections of the report (for one year the whole game's alone, which is that year),
# each table's title, header and total row.
awk -v years="$years" '
  /^== / { skip = years == 1 && !/^== The whole game/; if (!skip) { print; print "" }; next }
  skip { next }
  /^Armies sharing a name/ { print; print ""; next }
  title == "" && /^[A-Z]/ && !/^(Game report|What the columns)/ { title = $0; next }
  title != "" && header == "" { header = $0; next }
  title != "" && /^total / { print title; print header; print; print ""; title = ""; header = ""; next }
  /^$/ { title = ""; header = "" }
' "$work/report.txt"
