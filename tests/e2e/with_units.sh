#!/bin/bash
# Runs an end-to-end script on a scratch copy of a data folder whose history holds more
# units: the unit file's text appended to one country's unit history.
#
# Usage: with_units.sh UNITS_FILE HISTORY_NAME SCRIPT CASE ZORV DATA [ARGUMENTS ...]
#   UNITS_FILE    the units to append
#   HISTORY_NAME  the unit history that takes them (france.txt)
#   the rest      the script and its arguments, DATA replaced by the scratch copy
set -u

units=$1
history=$2
script=$3
case_name=$4
zorv=$5
data=$6
shift 6

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorv-units-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$data" "$scratch/data"
rm -rf "$scratch/data/logs" "$scratch/data/settings.txt"
target="$scratch/data/history/units/$history"
[ -f "$target" ] || { echo "FAIL: no unit history $history"; exit 1; }
cat "$units" >>"$target"
bash "$script" "$case_name" "$zorv" "$scratch/data" "$@"
