#!/usr/bin/env bash
# The end of a game: tests/fixtures/saves/ger_last_hour.sav is the sample game of GER an
# hour before the defines' end date (1953.1.1.0), written by
#   zorv --headless --days 6204 --hours 23 --seed 7 --play GER --save ger_last_hour.sav
# Loaded with "--play GER --load" on a scratch copy of data/ and unpaused at the highest
# speed (an hour a frame), it plays its last hour; the playing screen then gives way to
# the end-of-game screen, whose window "back_end" shows the outcome.
#
#   end_screen.sh CASE ZORV DATA SAVE [ENGINE_TESTS GOLDEN]
#
#   null    on SDL's dummy driver (the null back end): the end reached on 1953.1.1.0, the
#           outcome line ("Stalemate": in the sample game no faction leads); a scripted
#           click on "back_end/Exit" leaves for the main menu, whose "mainmenu_single"
#           then starts a new game.
#   draws   the same, without the click: the null back end's last scene is the end screen's
#           (the window's pictures and texts, the six shields in two draws each, all
#           textured).
#   golden  under Xvfb with OpenGL: the frame of the end screen matches the golden image
#           GOLDEN at most 2 apart per channel (ENGINE_TESTS compares them; with
#           ZORV_WRITE_GOLDEN=FOLDER the screenshot is written there as the new one).
set -u

case_name=$1
zorv=$2
data=$3
save=$4
engine_tests=${5:-}
golden=${6:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-end-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
. "$here/windowgame.sh"
scratch_game "$data" "$work"
cp "$save" "$work/game/last_hour.sav"
export SDL_VIDEODRIVER=dummy

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# Unpaused, four steps up to the highest speed; the last hour passes in the next frame.
play_on='frames 2\nkey PAUSE\nkey +\nkey +\nkey +\nkey +\nframes 10\n'
# The saved game loaded on the null back end, FRAMES frames of the input script end.txt.
run_null() {
  (cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --renderer null --play GER --load last_hour.sav \
     --frame-time 0.05 -frames "$1" --input-script end.txt) >"$work/out.txt" 2>&1
  status=$?
  [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(tail -5 "$work/out.txt")"
}

case "$case_name" in
  null)
    printf "${play_on}click back_end/Exit\nframes 5\nclick mainmenu_panel/mainmenu_single\nframes 5\n" >"$work/game/end.txt"
    run_null 27
    grep -qF "The game reached its end on 1953.1.1.0: the player sees the outcome" "$work/game/logs/game.log" \
      && pass "the game ended on its end date" || fail "no end: $(grep -F "reached its end" "$work/game/logs/game.log")"
    grep -qF "The game ended for GER: Stalemate" "$work/game/logs/game.log" && pass "the outcome line" \
      || fail "the outcome: $(grep -F "The game ended for" "$work/game/logs/game.log")"
    grep -qF "The player leaves the ended game for the main menu" "$work/game/logs/game.log" \
      && pass "Exit leaves for the main menu" || fail "the Exit click reached no button"
    grep -qF "A new game starts from the main menu" "$work/game/logs/setup.log" \
      && pass "the main menu starts a new game" || fail "no main menu after Exit"
    ;;
  draws)
    # The frame of the end screen alone, as the golden image shows it.
    printf "$play_on" >"$work/game/end.txt"
    run_null 16
    line=$(grep -o "the last scene had [0-9]* draws, [0-9]* textured" "$work/game/logs/system.log" | tail -1)
    [ "$line" = "the last scene had 65 draws, 65 textured" ] && pass "the end screen's draws: $line" \
      || fail "the null back end's last scene: '$line'"
    ;;
  golden)
    unset SDL_VIDEODRIVER
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    printf "$play_on" >"$work/game/end.txt"
    (cd "$work/game" && rm -rf logs && timeout -s TERM 150 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" \
       "$zorv" --play GER --load last_hour.sav --frame-time 0.05 -frames 16 --input-script end.txt --screenshot shot.bmp) \
      >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "The game ended for GER: Stalemate" "$work/game/logs/game.log" && pass "the end screen shown" \
      || fail "no end screen"
    grep -qF "Graphics back end: OpenGL 3.3" "$work/game/logs/system.log" && pass "OpenGL back end" \
      || fail "the log does not name the OpenGL back end"
    ZORV_SCREENSHOT="$work/game/shot.bmp" ZORV_GOLDEN="$golden" SDL_VIDEODRIVER=dummy \
      "$engine_tests" --gtest_filter='GfxScreenshotFile.*' >"$work/check.txt" 2>&1 \
      && pass "the screenshot matches the golden image" || { cat "$work/check.txt"; fail "screenshot check"; }
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac

if [ $failures -ne 0 ]; then
  echo "--- output ---"; tail -20 "$work/out.txt"
  exit 1
fi
echo "all checks passed"
