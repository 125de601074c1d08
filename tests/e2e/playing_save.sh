#!/usr/bin/env bash
# The playing screen and the headless run play one game: on a scratch copy of data/, a new
# game of GER entered through the playing screen on the null back end (SDL's dummy
# driver), run at the highest speed for 30 game days with the computer players on, writes
# the same save byte for byte as "zorv --headless --days 30 --play GER"; that save, loaded
# by both and run 30 days more, again gives one save.
#
#   playing_save.sh ZORV DATA
#
# The messages that pause the game for the player (ATTACKUS and the like) are set not to
# pause in the copy's message types, as a player may set them: a screen paused by one
# would wait for the player, where the headless run goes on.
set -u

zorv=$1
data=$2
days=30

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-psave-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
. "$(cd "$(dirname "$0")" && pwd)/windowgame.sh"
scratch_game "$data" "$work"
export SDL_VIDEODRIVER=dummy
sed -i 's/pausepopup *= *yes/pausepopup = no/' "$work/game/interface/messagetypes.txt"
# Unpaused, then four steps up to the highest speed (an hour a frame).
printf '%s\n' 'frames 2' 'key PAUSE' 'key +' 'key +' 'key +' 'key +' >"$work/game/fast.txt"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
left_date() { sed -n 's/.*The game left the playing screen on \(.*\)$/\1/p' "$work/game/logs/game.log" | tail -1; }
headless() { (cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --headless --days $days "$@") >"$work/out.txt" 2>&1; }
windowed() {
  (cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --renderer null --frame-time 0.05 --days $days \
     --input-script fast.txt "$@") >"$work/out.txt" 2>&1
}
# Whether two saves are the same; else the first line that differs, with its block's key.
same_save() {
  if cmp -s "$1" "$2"; then
    pass "$3: the same save"
  else
    fail "$3: the saves differ: $(diff "$1" "$2" | head -4 | tr '\n' ' ')"
  fi
}

headless --play GER --save head.eug
status=$?
[ $status -eq 0 ] && pass "headless new game: exit code 0" || fail "headless new game: exit code $status: $(cat "$work/out.txt")"
windowed --play GER --save screen.eug
status=$?
[ $status -eq 0 ] && pass "screen new game: exit code 0" || fail "screen new game: exit code $status: $(cat "$work/out.txt")"
[ "$(left_date)" = "1936.1.31.0" ] && pass "the screen left the game after $days days" \
  || fail "the screen left the game on '$(left_date)'"
same_save "$work/game/head.eug" "$work/game/screen.eug" "new game"

headless --load head.eug --save head2.eug
status=$?
[ $status -eq 0 ] && pass "headless loaded game: exit code 0" || fail "headless loaded game: exit code $status: $(cat "$work/out.txt")"
windowed --play GER --load head.eug --save screen2.eug
status=$?
[ $status -eq 0 ] && pass "screen loaded game: exit code 0" || fail "screen loaded game: exit code $status: $(cat "$work/out.txt")"
[ "$(left_date)" = "1936.3.2.0" ] && pass "the screen left the loaded game after $days days" \
  || fail "the screen left the loaded game on '$(left_date)'"
same_save "$work/game/head2.eug" "$work/game/screen2.eug" "loaded game"
cmp -s "$work/game/head.eug" "$work/game/head2.eug" && fail "the loaded game did not move"

if [ $failures -ne 0 ]; then
  echo "--- output ---"; cat "$work/out.txt"
  exit 1
fi
echo "all checks passed"
