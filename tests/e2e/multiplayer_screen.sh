#!/usr/bin/env bash
# Two playing screens of one game over loopback ENet, on the null back end (SDL's dummy
# driver), each in a data folder and runtime folder of its own: the host ("Player",
# machine 1) plays GER with --host, the joining machine ("Guest") ITA with --join, both
# driven by scripted input. What each machine shows of the chat is in its game log
# ("Chat: " and the line).
#
#   multiplayer_screen.sh CASE ZORV DATA
#
#   chat           the guest opens the chat with Tab, writes to everybody and presses Enter:
#                  "Guest(ITA): hello all" shows on both machines; then it leaves everybody
#                  out but itself ("none", then its own name): "Guest(ITA)*: only me" shows
#                  on its machine alone; to the host alone ("none", then the host's name):
#                  "Guest(ITA)*: to the host" on both; the host's blank line sends nothing
#   event          an event of the guest's country, answered by scripted clicks on the
#                  guest's event window, runs its second option once on both machines;
#                  both run three days and save the same game
#   automation     the host hands a corps to its computer player with the single unit
#                  panel's automation box; the agent's plan commands run on both machines,
#                  which play three days and save the same game, the corps' plan active on both
#   battle         both start on the battle save (tests/fixtures/saves/ger_battle.sav: the
#                  Soviet attack on Minsk, held by the German 11. Infanterie-Division); the
#                  host watches the battle in the combat view (opened from the division's
#                  battle row) on every frame until it ends, the guest does not: both play
#                  three days and save the same game, the battle over
#   battle_automation  the same, the host having first handed the corps of the automation
#                  case to its computer player
#   guest_killed   the guest is killed once it has written: the host (peer time-out 1 s)
#                  names the lost player in "player_lost_window" once, tells everybody in
#                  the chat, and its "quit_button" hands ITA to the computer; the host ends
#                  with exit code 0
set -u

case_name=$1
zorv=$2
data=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-mpscreen-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'kill -KILL ${host_pid:-} ${join_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/windowgame.sh"
scratch_game "$data" "$work"
mv "$work/game" "$work/host"
mv "$work/run" "$work/run_host"
scratch_game "$data" "$work"
mv "$work/game" "$work/guest"
mv "$work/run" "$work/run_guest"
export SDL_VIDEODRIVER=dummy

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# start NAME RUNTIME ARGS...: the windowed game in WORK/NAME, its pid in $started.
start() {
  local name=$1 runtime=$2
  shift 2
  (cd "$work/$name" && XDG_RUNTIME_DIR="$work/$runtime" exec "$zorv" --renderer null --frame-time 0.05 "$@" \
     >"$work/$name.out" 2>&1) &
  started=$!
}
# wait_for FILE TEXT SECONDS: until the file holds the text; false when it never does.
wait_for() {
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    grep -qsF -- "$2" "$1" && return 0
    sleep 0.1
  done
  return 1
}
# ends PID SECONDS: waits for the process, killing it after the time; its exit code.
ends() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1"
}
# What both machines share of a save (as in headless_scratch.sh): without the machine's
# own player line, its country's slider locks and the host's computer players.
shared_part() {
  awk '/^player=/ {next} /^\tslider_locks=$/ {skip = 3} skip > 0 {skip--; next}
       /^computer_players=$/ {players = 1} players {if ($0 == "}") players = 0; next} {print}' "$1"
}
shown() { grep -cF -- "Chat: $2" "$work/$1/logs/game.log" 2>/dev/null; }

case "$case_name" in
  chat)
    cat >"$work/host/script.txt" <<'SCRIPT'
# The guest's line to everybody first, then the host's answer.
frames 20
key TAB
frames 2
text "   "
key RETURN
frames 2
SCRIPT
    cat >"$work/guest/script.txt" <<'SCRIPT'
frames 20
key TAB
frames 2
text "hello all"
key RETURN
frames 10
click chat_window/none
frames 2
click chat_window/player_2/name
frames 2
text "only me"
key RETURN
frames 10
click chat_window/none
frames 2
click chat_window/player_1/name
frames 2
text "to the host"
key RETURN
frames 100000
SCRIPT
    start host run_host --play GER --host "$port" --input-script script.txt
    host_pid=$started
    wait_for "$work/host/logs/game.log" "Human Player set as primary local" 60 || fail "the host did not start"
    start guest run_guest --play ITA --join "$port" --input-script script.txt
    join_pid=$started
    wait_for "$work/guest/logs/game.log" "Chat: Guest(ITA)*: to the host" 60 || fail "the guest's private lines did not show"
    wait_for "$work/host/logs/game.log" "Chat: Guest(ITA)*: to the host" 30 || fail "the line to the host did not reach it"
    [ "$(shown host 'Guest(ITA): hello all')" = 1 ] && pass "the line to all shows on the host" \
      || fail "host shows '$(shown host 'Guest(ITA): hello all')' times the line to all"
    [ "$(shown guest 'Guest(ITA): hello all')" = 1 ] && pass "the line to all shows on the guest" \
      || fail "guest shows the line to all $(shown guest 'Guest(ITA): hello all') times"
    [ "$(shown guest 'Guest(ITA)*: only me')" = 1 ] && pass "the private line shows on its sender's machine" \
      || fail "the private line shows $(shown guest 'Guest(ITA)*: only me') times on the guest"
    sleep 1
    [ "$(shown host 'Guest(ITA)*: only me')" = 0 ] && pass "the private line does not show on the host" \
      || fail "the private line shows on the host"
    [ "$(shown guest 'Guest(ITA)*: to the host')" = 1 ] && [ "$(shown host 'Guest(ITA)*: to the host')" = 1 ] \
      && pass "the line to the host shows on the sender's and the recipient's machines" \
      || fail "the line to the host does not show once on both machines"
    [ "$(grep -c "Chat: " "$work/host/logs/game.log")" = 2 ] && pass "the host's blank line was not sent" \
      || fail "the host shows $(grep -c "Chat: " "$work/host/logs/game.log") chat lines"
    { kill -KILL "$join_pid" "$host_pid"; wait "$join_pid" "$host_pid"; } 2>/dev/null
    ;;
  guest_killed)
    # Five seconds of silence let the guest go: long enough for a guest still loading on a
    # busy machine (a sanitizer build) to be heard, short enough for the test to wait for;
    # such a guest may also take minutes to reach its line.
    printf 'hosting=\n{\n\tpeer_timeout=5\n}\n' >>"$work/host/settings.txt"
    cat >"$work/host/script.txt" <<'SCRIPT'
await player_lost_window 100000
frames 2
click player_lost_window/quit_button
frames 5
quit
SCRIPT
    cat >"$work/guest/script.txt" <<'SCRIPT'
frames 20
key TAB
frames 2
text "bye"
key RETURN
frames 100000
SCRIPT
    start host run_host --play GER --host "$port" --input-script script.txt
    host_pid=$started
    wait_for "$work/host/logs/game.log" "Human Player set as primary local" 60 || fail "the host did not start"
    start guest run_guest --play ITA --join "$port" --input-script script.txt
    join_pid=$started
    wait_for "$work/host/logs/game.log" "Chat: Guest(ITA): bye" 150 || fail "the guest's line did not reach the host"
    { kill -KILL "$join_pid"; wait "$join_pid"; } 2>/dev/null
    ends "$host_pid" 60
    status=$?
    [ $status -eq 0 ] && pass "the host ended with exit code 0" || { fail "host exit code $status"; tail -5 "$work/host.out"; }
    [ "$(grep -c "Player lost: Guest" "$work/host/logs/game.log")" = 1 ] && pass "the host named the lost player once" \
      || fail "'Player lost: Guest' $(grep -c "Player lost: Guest" "$work/host/logs/game.log") times in the host's log"
    [ "$(shown host 'Player(GER): Lost: Guest')" = 1 ] && pass "the host told everybody in the chat" \
      || fail "no chat line of the loss on the host"
    grep -qF "The computer takes over ITA" "$work/host/logs/game.log" && pass "quit_button handed ITA to the computer" \
      || fail "ITA was not handed to the computer"
    ;;
  event)
    # The event window's two test events, for Italy: the guest's window opens on the first
    # day pass of the game the host runs (once the guest has joined) at half a second an
    # hour; clicks on its second
    # option's button (at (510, 496) on the 1024 x 768 screen) a few hundred frames apart
    # answer it (the first second after the window opened takes none; later ones fall on
    # the map). Both run three days and save.
    for side in host guest; do
      sed 's/tag = GER/tag = ITA/' "$here/../fixtures/ingame/eventwindow_events.txt" >"$work/$side/events/zz_eventwindow.txt"
    done
    cat >"$work/host/script.txt" <<'SCRIPT'
players 2 100000
frames 2
key PAUSE
key +
frames 100000
SCRIPT
    steps=()
    for round in $(seq 50); do steps+=('frames 20' 'click 510 496'); done
    printf '%s\n' "${steps[@]}" 'frames 100000' >"$work/guest/script.txt"
    start host run_host --play GER --no-ai --host "$port" --days 3 --save "$work/host.sav" --input-script script.txt
    host_pid=$started
    wait_for "$work/host/logs/game.log" "Human Player set as primary local" 60 || fail "the host did not start"
    start guest run_guest --play ITA --no-ai --join "$port" --days 3 --save "$work/guest.sav" --input-script script.txt
    join_pid=$started
    ends "$host_pid" 240
    host_status=$?
    ends "$join_pid" 60
    join_status=$?
    [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran their days" \
      || fail "exit codes: host $host_status, guest $join_status"
    for side in host guest; do
      flags=$(grep -o 'window_answer_[abc]=yes' "$work/$side.sav" 2>/dev/null | sort | tr '\n' ' ')
      [ "$flags" = "window_answer_b=yes " ] && pass "the second option ran, alone, on the $side" \
        || fail "the $side's flags: '$flags'"
    done
    for side in host guest; do
      sed -n '/^unanswered_events=/,/^}/p' "$work/$side.sav" | grep -q 'event=9802' \
        && fail "the firing is unanswered on the $side" || pass "the firing is answered on the $side"
    done
    cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") && pass "both machines saved the same game" \
      || fail "the saves differ: $(diff <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") | head -5)"
    ;;
  automation)
    # The host hands a headquarters of its own to its computer player on its playing screen
    # (the corps above the first division of the default camera's box, through the single
    # unit panel's superior row and its "automate_checkbox"); the host alone runs the agent,
    # whose plan commands run on both machines. Both play three days and save the same game,
    # with the corps' plan active.
    cat >"$work/host/script.txt" <<'SCRIPT'
players 2 100000
frames 5
drag 549 169 363 264
frames 3
click unitpanel/only_unit_from_selection_button
frames 3
click sup_parent_unit_entry/unit
frames 3
click sup_objectives/automate_checkbox
frames 3
key PAUSE
key +
key +
frames 100000
SCRIPT
    printf '%s\n' 'frames 100000' >"$work/guest/script.txt"
    start host run_host --play GER --host "$port" --days 3 --save "$work/host.sav" --input-script script.txt
    host_pid=$started
    wait_for "$work/host/logs/game.log" "Human Player set as primary local" 60 || fail "the host did not start"
    start guest run_guest --play ITA --no-ai --join "$port" --days 3 --save "$work/guest.sav" --input-script script.txt
    join_pid=$started
    ends "$host_pid" 270
    host_status=$?
    ends "$join_pid" 60
    join_status=$?
    [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran their days" \
      || fail "exit codes: host $host_status, guest $join_status"
    grep -qF "GER posts activate_unit_plan_command" "$work/host/logs/ai.log" 2>/dev/null \
      && pass "the host's agent activated the plan" || fail "the host's computer player posted no plan for GER"
    for side in host guest; do
      python3 - "$work/$side.sav" <<'PY' && pass "the corps' plan is active on the $side" || fail "the corps' plan is not active on the $side"
import re, sys
text = open(sys.argv[1], encoding="latin-1").read()
at = text.find('name="I. Armeekorps"')
end = text.find("\n\t}", at)
sys.exit(0 if at >= 0 and "\n\t\tplan=\n\t\t{\n\t\t\tactive=yes" in text[at:end] else 1)
PY
    done
    [ -s "$work/host.sav" ] && [ -s "$work/guest.sav" ] &&
      cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") && pass "both machines saved the same game" \
      || fail "the saves differ: $(diff <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") | head -5)"
    ;;
  battle|battle_automation)
    for side in host guest; do
      cp "$here/../fixtures/saves/ger_battle.sav" "$work/$side/battle.sav"
      sed -i 's/pausepopup *= *yes/pausepopup = no/' "$work/$side/interface/messagetypes.txt"
    done
    {
      echo 'players 2 100000'
      echo 'frames 5'
      if [ "$case_name" = battle_automation ]; then
        printf '%s\n' 'drag 549 169 363 264' 'frames 3' 'click unitpanel/only_unit_from_selection_button' 'frames 3' \
          'click sup_parent_unit_entry/unit' 'frames 3' 'click sup_objectives/automate_checkbox' 'frames 3'
      fi
      # The division's counter at Minsk, its panel's battle row: the view shows, or the run
      # fails with the step's line.
      printf '%s\n' 'click 723 215' 'frames 2' 'click combat_entry/select' 'await combat 5' 'key PAUSE' 'key +' \
        'key +' 'frames 100000'
    } >"$work/host/script.txt"
    printf '%s\n' 'frames 100000' >"$work/guest/script.txt"
    # Three days: orders the host's computer players post in the run's very last hour run
    # on the host alone (the guest has ended), and after two days they post some.
    start host run_host --play GER --load battle.sav --host "$port" --days 3 --save "$work/host.sav" --input-script script.txt
    host_pid=$started
    wait_for "$work/host/logs/game.log" "Human Player set as primary local" 60 || fail "the host did not start"
    start guest run_guest --play ITA --no-ai --load battle.sav --join "$port" --days 3 --save "$work/guest.sav" \
      --input-script script.txt
    join_pid=$started
    ends "$host_pid" 270
    host_status=$?
    ends "$join_pid" 60
    join_status=$?
    [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran their days (the host's view showed)" \
      || fail "exit codes: host $host_status, guest $join_status: $(grep -h "^zorv:" "$work/host.out" "$work/guest.out")"
    if [ "$case_name" = battle_automation ]; then
      grep -qF "GER posts activate_unit_plan_command" "$work/host/logs/ai.log" 2>/dev/null \
        && pass "the host's agent activated the plan" || fail "the host's computer player posted no plan for GER"
    fi
    for side in host guest; do
      [ -s "$work/$side.sav" ] && ! grep -q 'land_combat=' "$work/$side.sav" && pass "the battle is over on the $side" \
        || fail "the $side's save is missing or a battle still runs"
    done
    [ -s "$work/host.sav" ] && [ -s "$work/guest.sav" ] &&
      cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") && pass "both machines saved the same game" \
      || fail "the saves differ: $(diff <(shared_part "$work/host.sav") <(shared_part "$work/guest.sav") | head -5)"
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

[ $failures -eq 0 ] || { echo "$failures check(s) failed (work folder $work)"; exit 1; }
exit 0
