#!/usr/bin/env bash
# The random state a save carries and the start that a missing definition file ends,
# through the headless game (zorv --headless) on a scratch copy of data/:
#
#   headless_random.sh CASE ZORV DATA
#
# CASE is
#   draws         a save loaded with --days 0 prints the draw count of the run that wrote
#                 it, and two runs of --load a.sav --days M print the same line;
#   resume        five days, a save, a load and four days more end as nine straight days
#                 (without the computer players, which keep no state in the save);
#   missing_file  a data folder without common/traits.txt stops the start with
#                 "File exception:" and the file, the "File exception!" box on stderr
#                 (no display) and exit code 1.
set -u

case_name=$1
zorv=$2
data=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-random
copy_game "$data"

# draws_of LINE: the N of "draws=N".
draws_of() { sed -E 's/.* draws=([0-9]+) .*/\1/' <<<"$1"; }

case "$case_name" in
draws)
  run --days 5 --seed 11 --data game --save a.sav
  [ $status -eq 0 ] && pass "writing run exit code 0" || fail "writing run exit code $status"
  written=$(cat "$work/out.txt")
  written_draws=$(draws_of "$written")
  [ -n "$written_draws" ] && [ "$written_draws" -gt 0 ] && pass "the writing run drew $written_draws numbers" \
    || fail "no draw count in '$written'"
  grep -q '^seed=11$' "$work/a.sav" && pass "the save holds the seed" || fail "no seed=11 in a.sav"
  grep -q "^draws=\"$written_draws\"\$" "$work/a.sav" && pass "the save holds the draw count" \
    || fail "no draws=\"$written_draws\" in a.sav"
  run --load a.sav --days 0 --data game
  [ $status -eq 0 ] && pass "load exit code 0" || fail "load exit code $status"
  loaded=$(cat "$work/out.txt")
  [ "$(draws_of "$loaded")" = "$written_draws" ] && pass "--days 0 after the load prints draws=$written_draws" \
    || fail "after the load: '$loaded', written: '$written'"
  [ "$loaded" = "$written" ] && pass "the same line as the writing run" || fail "'$loaded' / '$written'"
  # A different seed on the command line does not matter: the save's random state holds.
  run --load a.sav --days 0 --seed 99 --data game
  [ "$(cat "$work/out.txt")" = "$written" ] && pass "the save's seed wins over --seed" \
    || fail "with --seed 99: '$(cat "$work/out.txt")'"
  run --load a.sav --days 4 --data game --save b.sav
  first=$(cat "$work/out.txt")
  run --load a.sav --days 4 --data game --save c.sav
  second=$(cat "$work/out.txt")
  [ -n "$first" ] && [ "$first" = "$second" ] && cmp -s "$work/b.sav" "$work/c.sav" \
    && pass "two runs of --load a.sav --days 4: $first" || fail "'$first' / '$second'"
  [ "$(draws_of "$first")" -gt "$written_draws" ] && pass "the loaded game draws on from the saved count" \
    || fail "draws after four more days: $(draws_of "$first")"
  ;;
resume)
  # A game saved after five days and played four more in a fresh process ends as nine
  # straight days end: the same line (date, draws, save digest) and the same save. The
  # computer players keep no state in the save (they plan again after a load), so the
  # game plays on without them here.
  run --days 9 --seed 11 --data game --save straight.sav --no-ai
  straight=$(cat "$work/out.txt")
  run --days 5 --seed 11 --data game --save half.sav --no-ai
  [ $status -eq 0 ] && pass "five days exit code 0" || fail "five days exit code $status"
  run --load half.sav --days 4 --data game --save resumed.sav --no-ai
  resumed=$(cat "$work/out.txt")
  [ -n "$straight" ] && [ "$resumed" = "$straight" ] && pass "five days, a load and four more: $resumed" \
    || fail "resumed '$resumed' / straight '$straight'"
  cmp -s "$work/straight.sav" "$work/resumed.sav" && pass "the same save" \
    || { fail "the saves differ"; diff "$work/straight.sav" "$work/resumed.sav" | head -20; }
  ;;
missing_file)
  rm -f "$work/game/common/traits.txt"
  run --days 0 --data game
  [ $status -eq 1 ] && pass "exit code 1" || fail "exit code $status"
  grep -qF "File exception!: File exception:" "$work/err.txt" && pass "the File exception! box on stderr" \
    || { fail "no box on stderr"; cat "$work/err.txt"; }
  grep -qF "common/traits.txt" "$work/err.txt" && pass "the message names the file" || fail "the file is not named"
  [ ! -s "$work/out.txt" ] && pass "no result line" || fail "a result line: $(cat "$work/out.txt")"
  grep -qF "Unhandled exception" "$work/err.txt" && fail "the exception went on unhandled" || pass "nothing unhandled"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac

if [ "$failures" -eq 0 ]; then echo "PASS: headless_random $case_name"; exit 0; fi
echo "FAIL: headless_random $case_name ($failures)"
exit 1
