#!/usr/bin/env bash
# The playing screen of the windowed game on the null back end (SDL's dummy driver), on a
# scratch copy of data/:
#
#   playing_screen.sh CASE ZORV DATA
#
#   enter      "--play GER --frame-time 0.05 -frames 30 --screenshot": exit code 0, the
#              screenshot written, the timing log's entry lines in order and the game
#              paused (its date at the end is the start date).
#   script     "--input-script" unpauses with the Pause key and runs 300 frames of 0.05 s:
#              at least two game hours pass; a script that names a gadget no shown window
#              has exits with 1 and the step's line.
#   select     a script drags a box over the German divisions of Berlin and the
#              armour beside it, right-clicks Baden, unpauses at the highest speed and
#              runs the move's hours: "--dump-country GER" shows the three divisions in
#              Baden (the corps' headquarters, without troops of its own, stays).
#   select_gl  the same under Xvfb with OpenGL.
#   mainmenu   the front end (no --play): a scripted click on the main menu's
#              "mainmenu_single" starts a new game and enters the playing screen.
#   leave      from the front end a new game is played a few hours, left through the game
#              menu's "menu_mainmenu_button" for the main menu, and a second game started
#              there runs 3 days: it saves byte for byte as the one game of a fresh program
#              that starts it from the main menu and runs as long.
#   quit       the game menu's "menu_quit_button" (Escape with nothing selected opens the
#              menu) ends the program with exit code 0 at once: the script's step after
#              the click, which names a gadget no window has, never runs.
#   land_orders  the same box, then Ctrl with the right click on Baden opens the land orders
#              view; scripted clicks on its date widget's "day_up", "Arrive together" and
#              "accept" send the three divisions, which stand in Baden after the hours run.
#   bad        "--play XYZ" and a bad "--frame-time" print why and exit with 1.
#   nowindows  without menubar.gui and ingame.gui the screen runs on without its windows,
#              each missing one named in the error log.
#   debug      settings.txt's debug flags word asks for the profiler's tree in the log
#              (0x400000): the tree is written once, and the bit is gone from the
#              settings the game saves at its end.
#   golden     under Xvfb with OpenGL: "--play GER --frame-time 0.05 -frames 30
#              --screenshot" (paused, the camera on the capital) matches the golden image
#              GOLDEN at most 2 apart per channel (ENGINE_TESTS compares them; with
#              ZORV_WRITE_GOLDEN=FOLDER the screenshot is written there as the new one).
#   panels_golden  the same after scripted clicks: a left click on Baden opens the province
#              panel, the top bar's "topbar_outlinerbutton" the outliner (closed at the
#              start); the frame with
#              the top bar and both panels matches GOLDEN.
#   mapmode_golden  the same after scripted clicks on the menu bar's "mapmode_6" and
#              "OPENbutton": the diplomacy map mode with its button down and the message log
#              open match GOLDEN.
#   names_golden  the camera high above Europe (560, above the first terrain sheet height
#              and the border cutoff) in the political map mode ("mapmode_2"): the country
#              names bent over their land, the sea borders, the coasts' still outline and the
#              rivers match GOLDEN (its null form, the draws by pass, is MapScenes in
#              game_tests).
#   menu_golden  the same after Escape with nothing selected: the game menu on its main
#              panel matches GOLDEN.
#   orders_golden  the camera and the armour's selection of units_golden, then Ctrl with a right
#              click on Berlin: the land orders view (move chosen, the date widget) matches GOLDEN.
#   military_golden  the camera of units_golden; the top bar's "button_viewarmy" opens the army
#              side menu and the first row's "expand" unfolds the corps; a box over Berlin
#              selects its three armies, a row's "remove_unit_from_selection_button" drops
#              one, and Ctrl with a right click on Baden opens the land orders view: the side
#              menu, the two rows on the multi-unit bar beside it and the view with its date
#              widget, side by side, match GOLDEN.
#   brigade_golden  the camera of units_golden; a click on the German armour in the Ruhr shows
#              its single unit panel, and its first sub-unit row's "select" opens the brigade
#              view of that regiment beside it: the frame matches GOLDEN.
#   battle_panel_golden  the battle save (tests/fixtures/saves/ger_battle.sav: the Soviet
#              attack on Minsk, held by the German 11. Infanterie-Division) loaded, paused: a
#              click on the division's counter at Minsk shows its single unit panel with
#              its superiors, status, order, buttons, brigades and the battle's row last.
#   combat_view_golden  the same, then a click on the panel's battle row: the combat view
#              of Minsk, the map centred on the battle.
#   air_orders_golden  the battle save: the top bar's "button_viewair" opens the air menu,
#              its fourth row selects the heavy fighters at Berlin and a right click on
#              Minsk opens the air orders view (interception chosen) over the air map mode.
#   units_golden  the same with the camera fixed near the ground over Germany, after
#              scripted clicks: a left click on the German armour in the Ruhr selects it ("selection_projection" under it),
#              a right click on Berlin orders it there ("legal_selection_projection" on
#              Berlin and the path's arrow) and one on the Baltic is refused
#              ("illegal_selection_projection" on the sea): the frame matches GOLDEN.
#   event_answer  the event window of event_golden, answered on the null back end by
#              clicks on its second option's button ("Rearm"; the first second after the
#              window opened takes none, so the click is repeated): after a few game
#              hours the save holds that option's flag alone and no unanswered firing.
#   event_golden  the same with the event window: two test events (EVENTS, copied into
#              the scratch game) open the German budget's window on the game's first day
#              pass; the game runs at the highest speed until it has opened, and is paused
#              again for the frame that matches GOLDEN.
#
#   playing_screen.sh golden ZORV DATA ENGINE_TESTS GOLDEN
set -u

case_name=$1
zorv=$2
data=$3
engine_tests=${4:-}
golden=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-play-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
. "$here/windowgame.sh"
scratch_game "$data" "$work"
export SDL_VIDEODRIVER=dummy

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
run() { (cd "$work/game" && rm -rf logs && timeout -s TERM 300 "$zorv" --renderer null "$@") >"$work/out.txt" 2>&1; }
# The date the game stood at when the playing screen left it.
left_date() { sed -n 's/.*The game left the playing screen on \(.*\)$/\1/p' "$work/game/logs/game.log" | tail -1; }
entered_date() { sed -n 's/.*Game entered as [A-Z]* on \(.*\)$/\1/p' "$work/game/logs/system.log" | tail -1; }

case "$case_name" in
  enter)
    run --play GER --frame-time 0.05 -frames 30 --screenshot shot.bmp
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    [ -s "$work/game/shot.bmp" ] && pass "the screenshot was written" || fail "no screenshot"
    steps=$(sed 's/^Timing\[[^]]*\]: //' "$work/game/logs/time.log" | grep -E '^[^<]*<[0-9.e+-]*>$' | sed 's/<[^<]*>$/</' |
            grep -E "Moving History|Knowledge|AI Started|Final idler|Countries initialized|provinces initialised|information caches|supply logic|processed|graphics objects setup|intel update|skin loading" | tr '\n' '|')
    expected=" processed weather <| processed intel setup <| processed supplies <| processed time init <|Moving History to Gamestate<|Knowledge refreshment<|AI Started<|Final idler initialisation<|Countries initialized<|provinces initialised<|information caches setup<|supply logic defined<|graphics objects setup<| intel update<|skin loading<|"
    [ "$steps" = "$expected" ] && pass "the entry steps are timed in order" || fail "timing lines: $steps"
    [ -n "$(entered_date)" ] && [ "$(left_date)" = "$(entered_date)" ] && pass "paused: the date stayed at $(entered_date)" \
      || fail "the date moved while paused: entered $(entered_date), left $(left_date)"
    ;;
  script)
    printf '# unpause, then let the hours pass\nframes 2\nkey PAUSE\nframes 300\n' >"$work/game/run.txt"
    run --play GER --frame-time 0.05 -frames 320 --input-script run.txt
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    start=$(entered_date)
    end=$(left_date)
    hours=$(python3 -c "import sys; a=[int(x) for x in sys.argv[1].split('.')]; b=[int(x) for x in sys.argv[2].split('.')]; print((b[2]-a[2])*24+b[3]-a[3])" "$start" "$end" 2>/dev/null)
    [ -n "$hours" ] && [ "$hours" -ge 2 ] && pass "$hours game hours passed ($start to $end)" \
      || fail "the hours did not pass: $start to $end"
    printf 'frames 3\n# no such window\nclick nowindow/nogadget\n' >"$work/game/bad.txt"
    run --play GER --frame-time 0.05 -frames 20 --input-script bad.txt
    status=$?
    [ $status -eq 1 ] && pass "a missing gadget: exit code 1" || fail "a missing gadget: exit code $status"
    grep -qF "bad.txt: line 3: no shown window has the gadget 'nowindow/nogadget'" "$work/out.txt" \
      && pass "the missing gadget's line is named" || fail "no line number: $(cat "$work/out.txt")"
    ;;
  select|select_gl)
    # Screen points of the camera on Berlin at the start (1024 x 768).
    printf '%s\n' 'frames 2' '# the box over Berlin (14) and its neighbour (15), right to left' 'drag 549 169 363 264' \
      'frames 2' '# Baden (16)' 'rclick 495 284' 'frames 2' 'key PAUSE' 'key +' 'key +' 'key +' 'key +' 'frames 200' \
      >"$work/game/select.txt"
    arguments=(--play GER --no-ai --frame-time 0.05 -frames 220 --input-script select.txt --dump-country GER
               --screenshot select.bmp)
    if [ "$case_name" = select_gl ]; then
      unset SDL_VIDEODRIVER
      export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
      (cd "$work/game" && rm -rf logs && timeout -s TERM 270 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" \
         "$zorv" "${arguments[@]}") >"$work/out.txt" 2>&1
    else
      run "${arguments[@]}"
    fi
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    [ -s "$work/game/select.bmp" ] && pass "the screenshot was written" || fail "no screenshot"
    for unit in "1. Infanterie-Division" "2. Infanterie-Division" "1. Panzer-Division"; do
      grep -qF "unit: $unit at 16 " "$work/out.txt" && pass "$unit moved to Baden" \
        || fail "$unit is not in Baden: $(grep -F "unit: $unit at" "$work/out.txt")"
    done
    grep -qF "unit: I. Armeekorps at 14 " "$work/out.txt" && pass "the corps' headquarters stayed in Berlin" \
      || fail "the headquarters moved: $(grep -F "unit: I. Armeekorps" "$work/out.txt")"
    ;;
  mainmenu)
    printf 'frames 3\nclick mainmenu_panel/mainmenu_single\nframes 10\n' >"$work/game/menu.txt"
    run -frames 40 --input-script menu.txt
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "A new game starts from the main menu" "$work/game/logs/setup.log" && pass "the button was clicked" \
      || fail "the click reached no button"
    [ -n "$(entered_date)" ] && [ -n "$(left_date)" ] && pass "the playing screen was entered on $(entered_date)" \
      || fail "no game entered"
    ;;
  quit)
    printf '%s\n' 'frames 3' 'key ESCAPE' 'frames 3' 'click menu/menu_panel/menu_quit_button' 'frames 5' \
      'click nowindow/nogadget' >"$work/game/quit.txt"
    run --play GER --frame-time 0.05 -frames 400 --input-script quit.txt
    status=$?
    [ $status -eq 0 ] && pass "the quit button ended the program: exit code 0" \
      || fail "exit code $status: $(cat "$work/out.txt")"
    [ -n "$(left_date)" ] && pass "the game left the playing screen on $(left_date)" || fail "no game left"
    ;;
  leave)
    # Messages that pause the game would wait for the player (see playing_save.sh).
    sed -i 's/pausepopup *= *yes/pausepopup = no/' "$work/game/interface/messagetypes.txt"
    start='click mainmenu_panel/mainmenu_single\nframes 5\nkey PAUSE\nkey +\nkey +\nkey +\nkey +\n'
    printf "frames 3\n$start" >"$work/game/fresh.txt"
    printf "frames 3\n${start}frames 30\nkey ESCAPE\nframes 3\nclick menu/menu_panel/menu_mainmenu_button\nframes 10\n$start" \
      >"$work/game/leave.txt"
    run --frame-time 0.05 --days 3 -frames 3000 --input-script fresh.txt --save fresh.eug
    status=$?
    [ $status -eq 0 ] && pass "one game: exit code 0" || fail "one game: exit code $status: $(cat "$work/out.txt")"
    run --frame-time 0.05 --days 3 -frames 3000 --input-script leave.txt --save second.eug
    status=$?
    [ $status -eq 0 ] && pass "two games: exit code 0" || fail "two games: exit code $status: $(cat "$work/out.txt")"
    grep -qF "The player went back to the main menu" "$work/game/logs/game.log" && pass "back to the main menu" \
      || fail "the game menu's button did not leave the game"
    left=$(sed -n 's/.*The game left the playing screen on \(.*\)$/\1/p' "$work/game/logs/game.log" | tr '\n' ' ')
    [ "$(grep -cF "A new game starts from the main menu" "$work/game/logs/setup.log")" = 2 ] \
      && pass "the main menu started a second game (left on: $left)" || fail "no second game from the main menu"
    [ "$left" != "${left#1936.1.1.}" ] && [ "$(left_date)" = "1936.1.4.0" ] && pass "the first game ran hours, the second 3 days" \
      || fail "the games left on: $left"
    cmp -s "$work/game/fresh.eug" "$work/game/second.eug" && pass "the second game saves as a fresh program's" \
      || fail "the saves differ: $(diff "$work/game/fresh.eug" "$work/game/second.eug" | head -4 | tr '\n' ' ')"
    ;;
  golden|panels_golden|event_golden|mapmode_golden|names_golden|menu_golden|units_golden|orders_golden|military_golden|brigade_golden|battle_panel_golden|combat_view_golden|air_orders_golden)
    unset SDL_VIDEODRIVER
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    script=()
    options=()
    frames=30
    if [ "$case_name" = panels_golden ]; then
      # Baden (16) on the camera's start over Berlin (1024 x 768), then the outliner, closed
      # at the start by the settings (without 10 in its list) with its first three categories.
      echo 'outliner = { 1 2 3 }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click 495 284' 'frames 2' 'click topbar/topbar_outlinerbutton' 'frames 4' \
        >"$work/game/panels.txt"
      script=(--input-script panels.txt)
    elif [ "$case_name" = mapmode_golden ]; then
      printf '%s\n' 'frames 2' 'click menubar/mapmode_6' 'click menubar/OPENbutton' 'frames 4' >"$work/game/mapmode.txt"
      script=(--input-script mapmode.txt)
    elif [ "$case_name" = names_golden ]; then
      # The camera high above Europe (560, above the first terrain sheet height) in the
      # political map mode: the country names bent over their land.
      echo 'debug_map_camera = { x = 70 y = 45 zoom = 560 mapmode = 1 viewer = "GER" }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click menubar/mapmode_2' 'frames 4' >"$work/game/names.txt"
      script=(--input-script names.txt)
    elif [ "$case_name" = units_golden ]; then
      # The camera fixed near the ground over Germany (its province names shown at once):
      # the Ruhr (15) left of Berlin (14), the Baltic above them, on the 1024 x 768 screen.
      echo 'debug_map_camera = { x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER" }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click 240 620' 'frames 4' 'rclick 480 600' 'frames 4' 'rclick 450 330' 'frames 3' \
        >"$work/game/units.txt"
      script=(--input-script units.txt)
      frames=34
    elif [ "$case_name" = orders_golden ]; then
      # The camera of units_golden; a click on the German armour in the Ruhr, Ctrl with a right
      # click on Berlin: the land orders view with the move chosen and the date widget.
      echo 'debug_map_camera = { x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER" }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click 240 620' 'frames 4' 'hold CTRL' 'frames 1' 'rclick 480 600' 'frames 3' \
        'release CTRL' 'frames 4' >"$work/game/orders.txt"
      script=(--input-script orders.txt)
      frames=34
    elif [ "$case_name" = military_golden ]; then
      echo 'debug_map_camera = { x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER" }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click topbar/button_viewarmy' 'frames 2' 'click unitbrowse_entry/expand' 'frames 3' \
        'drag 560 600 430 500' 'frames 3' 'click unitpanel/remove_unit_from_selection_button' 'frames 3' 'hold CTRL' \
        'frames 1' 'rclick 470 690' 'frames 3' 'release CTRL' 'frames 4' >"$work/game/military.txt"
      script=(--input-script military.txt)
      frames=40
    elif [ "$case_name" = brigade_golden ]; then
      echo 'debug_map_camera = { x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER" }' >>"$work/game/settings.txt"
      printf '%s\n' 'frames 2' 'click 240 620' 'frames 4' 'click subunit_entry/select' 'frames 4' >"$work/game/brigade.txt"
      script=(--input-script brigade.txt)
      frames=30
    elif [ "$case_name" = battle_panel_golden ] || [ "$case_name" = combat_view_golden ] ||
         [ "$case_name" = air_orders_golden ]; then
      cp "$here/../fixtures/saves/ger_battle.sav" "$work/game/ger_battle.sav"
      options=(--load ger_battle.sav)
      case "$case_name" in
        battle_panel_golden) steps=('frames 2' 'click 723 215') ;;
        combat_view_golden) steps=('frames 2' 'click 723 215' 'frames 4' 'click combat_entry/select') ;;
        *) steps=('frames 2' 'click topbar/button_viewair' 'frames 3' 'click 110 250' 'frames 3' 'rclick 740 250') ;;
      esac
      # The pointer then rests above the map's top edge, where no tooltip opens.
      steps+=('frames 2' 'move 700 80' 'frames 4')
      printf '%s\n' "${steps[@]}" >"$work/game/battle.txt"
      script=(--input-script battle.txt)
    elif [ "$case_name" = menu_golden ]; then
      printf '%s\n' 'frames 2' 'key ESCAPE' 'frames 4' >"$work/game/menu.txt"
      script=(--input-script menu.txt)
    elif [ "$case_name" = event_golden ]; then
      cp "$here/../fixtures/ingame/eventwindow_events.txt" "$work/game/events/zz_eventwindow.txt"
      # The new mission's pop-up of the same day pass would stand behind the window, as the
      # computer's choice of a mission makes it.
      sed -i 's/^NEWMISSIONUS = { log = yes popup = yes/NEWMISSIONUS = { log = yes popup = no/' \
        "$work/game/interface/messagetypes.txt"
      # One game hour a frame at the highest speed: the day pass of 1936.1.2 comes in
      # the 24th, the pause in the 30th.
      printf '%s\n' 'frames 2' 'key PAUSE' 'key +' 'key +' 'key +' 'key +' 'frames 30' 'key PAUSE' 'frames 4' \
        >"$work/game/event.txt"
      script=(--input-script event.txt)
      options=(--no-ai)
      frames=50
    fi
    (cd "$work/game" && rm -rf logs && timeout -s TERM 270 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" \
       "$zorv" --play GER "${options[@]}" --frame-time 0.05 -frames $frames "${script[@]}" --screenshot shot.bmp) >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    if [ "$case_name" = event_golden ]; then
      [ "$(left_date)" = "1936.1.2.6" ] && pass "paused again on 1936.1.2.6" || fail "the game left on $(left_date)"
    fi
    if [ "$case_name" = panels_golden ]; then
      # The outliner opened by its button joins the categories the program's end writes
      # back, for the next start.
      outliner=$(sed -n '/^outliner=/,/}/p' "$work/game/settings.txt" | tr '\n' ' ')
      [ "$outliner" = "outliner= { 1 2 3 10 } " ] && pass "the settings keep the outliner open with its categories" \
        || fail "the settings' outliner: '$outliner'"
    fi
    grep -qF "Graphics back end: OpenGL 3.3" "$work/game/logs/system.log" && pass "OpenGL back end" \
      || fail "the log does not name the OpenGL back end"
    ZORV_SCREENSHOT="$work/game/shot.bmp" ZORV_GOLDEN="$golden" SDL_VIDEODRIVER=dummy \
      "$engine_tests" --gtest_filter='GfxScreenshotFile.*' >"$work/check.txt" 2>&1 \
      && pass "the screenshot matches the golden image" || { cat "$work/check.txt"; fail "screenshot check"; }
    ;;
  event_answer)
    cp "$here/../fixtures/ingame/eventwindow_events.txt" "$work/game/events/zz_eventwindow.txt"
    # The window opens in the 24th frame at the highest speed; its second option's button
    # stands at (510, 496) on the 1024 x 768 screen. Clicks a few hundred frames apart,
    # paused: the first one past the window's first second answers, the later ones fall
    # on the map. Then a few hours run for the answer's command.
    steps=('frames 2' 'key PAUSE' 'key +' 'key +' 'key +' 'key +' 'frames 30' 'key PAUSE')
    for round in 1 2 3 4 5 6; do steps+=('frames 200' 'click 510 496'); done
    steps+=('frames 5' 'key PAUSE' 'frames 6' 'key PAUSE' 'frames 3')
    printf '%s\n' "${steps[@]}" >"$work/game/answer.txt"
    run --play GER --no-ai --frame-time 0.05 -frames 1400 --input-script answer.txt --save answer.sav
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    flags=$(grep -o 'window_answer_[abc]=yes' "$work/game/answer.sav" | sort | tr '\n' ' ')
    [ "$flags" = "window_answer_b=yes " ] && pass "the second option ran, alone" || fail "the flags: '$flags'"
    unanswered=$(sed -n '/^unanswered_events=/,/^}/p' "$work/game/answer.sav")
    ! grep -q 'event=9802' <<<"$unanswered" && pass "the firing is answered" \
      || fail "the unanswered firings: $unanswered"
    ;;
  bad)
    run --play XYZ -frames 5
    status=$?
    [ $status -eq 1 ] && grep -qF "Unknown country tag 'XYZ'" "$work/out.txt" && pass "--play XYZ: message and exit code 1" \
      || fail "--play XYZ: exit code $status, $(cat "$work/out.txt")"
    run --play GER --frame-time fast -frames 5
    status=$?
    [ $status -eq 1 ] && grep -qF "bad frame time 'fast'" "$work/out.txt" && pass "a bad frame time: message and exit code 1" \
      || fail "a bad frame time: exit code $status, $(cat "$work/out.txt")"
    ;;
  nowindows)
    rm -f "$work/game/interface/menubar.gui" "$work/game/interface/ingame.gui"
    run --play GER --frame-time 0.05 -frames 10
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    for name in menubar chat_list minimap_overlay ToolTip; do
      grep -qF "the GUI type \"$name\" does not exist" "$work/game/logs/error.log" \
        && pass "the missing $name is named" || fail "the missing $name is not named"
    done
    ;;
  debug)
    printf 'mapRenderingOptions=\n{\ndebug_flags=0x400000\n}\n' >>"$work/game/settings.txt"
    run --play GER --frame-time 0.05 -frames 10
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    count=$(grep -c '^Application debug\[kyvidler:[0-9]*\]: *PROFILING$' "$work/game/logs/debug.log")
    [ "$count" = 1 ] && pass "the profiler's tree was logged once" || fail "the profiler's tree was logged $count times"
    grep -qi '^maprenderingoptions=' "$work/game/settings.txt" && ! grep -q 'debug_flags' "$work/game/settings.txt" \
      && pass "the log bit is cleared in the saved settings" || fail "settings: $(cat "$work/game/settings.txt")"
    ;;
  observer)
    # A save of day one in which Italy holds every German province: the player watches
    # from the end-of-game screen, whose button goes back to the main menu.
    (cd "$work/game" && timeout -s TERM 300 "$zorv" --headless --days 1 --play GER --no-ai --save day1.sav) \
      >"$work/out.txt" 2>&1 || fail "no save: $(cat "$work/out.txt")"
    sed 's/owner="GER"/owner="ITA"/; s/controller="GER"/controller="ITA"/' "$work/game/day1.sav" >"$work/game/lost.sav"
    printf 'frames 5\nclick back_end/Exit\nframes 5\n' >"$work/game/exit.txt"
    run --play GER --load lost.sav --no-ai --frame-time 0.05 -frames 20 --input-script exit.txt
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "GER owns no province: the player watches on" "$work/game/logs/game.log" \
      && pass "the lost country's player left the playing screen" || fail "the playing screen went on"
    grep -qE "The game ended for GER: .+" "$work/game/logs/game.log" && pass "the outcome was shown" \
      || fail "no outcome: $(cat "$work/game/logs/game.log")"
    grep -qF "The player leaves the ended game for the main menu" "$work/game/logs/game.log" \
      && pass "the Exit button was clicked" || fail "the click reached no Exit button"
    ;;
  land_orders)
    # The box over Berlin's divisions and the armour, Ctrl with a right click on Baden opens the
    # land orders view; "day_up", "Arrive together" and "accept" as a player clicks them.
    printf '%s\n' 'frames 2' 'drag 549 169 363 264' 'frames 2' 'hold CTRL' 'frames 1' 'rclick 495 284' 'frames 3' \
      'release CTRL' 'await land_unit_order 10' 'click land_unit_order/start_widget/day_up' 'frames 2' \
      'click land_unit_order/sync_checkbox' 'frames 2' 'click land_unit_order/accept' 'frames 2' 'key PAUSE' \
      'key +' 'key +' 'key +' 'key +' 'frames 300' >"$work/game/orders.txt"
    run --play GER --no-ai --frame-time 0.05 -frames 330 --input-script orders.txt --dump-country GER
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    for unit in "1. Infanterie-Division" "2. Infanterie-Division" "1. Panzer-Division"; do
      grep -qF "unit: $unit at 16 " "$work/out.txt" && pass "$unit moved to Baden" \
        || fail "$unit is not in Baden: $(grep -F "unit: $unit at" "$work/out.txt")"
    done
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

if [ $failures -ne 0 ]; then
  echo "--- output ---"; cat "$work/out.txt"
  exit 1
fi
echo "all checks passed"
