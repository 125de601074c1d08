#!/usr/bin/env bash
# Each country of the sample world played in turn, every other one the computer's, for
# DAYS days with two seeds: every game runs to its end (exit code 0 and the result line).
# Wars, annexations and the computer's plans change the map's areas all through such a
# game, so a game that keeps a deleted area somewhere ends here.
#
#   headless_every_country.sh ZORV DATA [DAYS]
set -u

zorv=$1
data=$2
days=${3:-400}

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-every-country 300
copy_game "$data"

line_pattern='^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ draws=[0-9]+ md5=[0-9a-f]{32}$'

for tag in ENG FRA GER ITA SOV USA; do
  for seed in 1 2; do
    run --days "$days" --seed "$seed" --play "$tag" --data game --save "$tag-$seed.sav"
    line=$(cat "$work/out.txt")
    if [ $status -eq 0 ] && [[ "$line" =~ $line_pattern ]]; then
      pass "$tag, seed $seed: $line"
    else
      fail "$tag, seed $seed: exit code $status, '$line'"
      tail -n 20 "$work/err.txt"
    fi
  done
done

[ $failures -eq 0 ] || exit 1
