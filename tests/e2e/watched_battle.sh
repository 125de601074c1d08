#!/usr/bin/env bash
# A battle watched on the playing screen plays as the headless run of it with no view: on
# a scratch copy of data/, the battle save (tests/fixtures/saves/ger_battle.sav: the Soviet
# attack on Minsk, held by the German 11. Infanterie-Division) is loaded by both with the
# computer players on. The playing screen on the null back end (SDL's dummy driver) opens
# the combat view from the division's single unit panel (its battle row), unpaused at the
# highest speed, and keeps it open every frame until the battle ends; after two days it writes the same save byte for
# byte as "zorv --headless --load ger_battle.sav --days 2", whose line's digest is the
# save's, and the battle is over in both.
#
#   watched_battle.sh ZORV DATA FIXTURE
#
# The messages that pause the game for the player are set not to pause, as in
# playing_save.sh: a paused screen would wait for the player where the headless run goes on.
set -u

zorv=$1
data=$2
fixture=$3
days=2

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-watched-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
. "$(cd "$(dirname "$0")" && pwd)/windowgame.sh"
scratch_game "$data" "$work"
export SDL_VIDEODRIVER=dummy
sed -i 's/pausepopup *= *yes/pausepopup = no/' "$work/game/interface/messagetypes.txt"
cp "$fixture" "$work/game/battle.sav"
# The division's counter at Minsk, its panel's battle row: the view shows (or the run fails
# with the step's line), then the game runs at the highest speed.
printf '%s\n' 'frames 2' 'click 723 215' 'frames 2' 'click combat_entry/select' 'await combat 5' 'key PAUSE' 'key +' 'key +' 'key +' 'key +' \
  'frames 100000' >"$work/game/watch.txt"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

(cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --headless --load battle.sav --days $days \
   --save head.sav) >"$work/head.txt" 2>&1
status=$?
[ $status -eq 0 ] && pass "headless: exit code 0" || fail "headless: exit code $status: $(cat "$work/head.txt")"
(cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --renderer null --frame-time 0.05 --play GER \
   --load battle.sav --days $days --input-script watch.txt --save screen.sav) >"$work/screen.txt" 2>&1
status=$?
[ $status -eq 0 ] && pass "screen: exit code 0 (the combat view showed)" || fail "screen: exit code $status: $(cat "$work/screen.txt")"

cmp -s "$work/game/head.sav" "$work/game/screen.sav" && pass "the same save" \
  || fail "the saves differ: $(diff "$work/game/head.sav" "$work/game/screen.sav" | head -4 | tr '\n' ' ')"
digest=$(md5sum "$work/game/screen.sav" | cut -d' ' -f1)
grep -qF "md5=$digest" "$work/head.txt" && pass "the headless line's digest is the screen's save's" \
  || fail "the headless line '$(cat "$work/head.txt")' does not name $digest"
for side in head screen; do
  grep -q 'land_combat=' "$work/game/$side.sav" && fail "$side: a battle still runs" || pass "$side: the battle is over"
done

[ $failures -eq 0 ] || exit 1
echo "all checks passed"
