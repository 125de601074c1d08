#!/bin/bash
# Two machines in lockstep over loopback ENet, each a headless run in a data folder and
# runtime folder of its own: the host (machine 1) plays GER, the joining machine
# (machine 2) FRA. Both set their game up through the commands (seed, player, controller),
# run the host's 72 ticks and the dated commands of lockstep_commands.txt (when the run
# takes a command file), and must end in the same state.
#
# Usage: lockstep.sh CASE ZORV DATA COMMANDS
#   two_machines   the same save on both machines (the line naming each machine's own
#                  country aside) and the same printed line, its digest that of the
#                  shared part, each save loaded and saved again unchanged, no
#                  "Games out of synch", GER local on the host and remote on the other
#   out_of_synch   the joining machine takes one extra game draw at the end of hour 2 and
#                  one at the end of hour 5, caught by the next hour before it draws: two
#                  "Games out of synch" lines, one dialog and one pause request, then the
#                  same draws and the same save
#   other_data     the joining machine's data differ from the host's by one byte of one
#                  events file: the two "Checksum is" lines differ and the joining
#                  machine ends at once with exit code 1 and an error naming both
#   guest_leaves   the joining machine is killed once its player plays FRA: the host
#                  notices it gone within its peer time-out (1 s in its settings.txt),
#                  the computer plays FRA from then on, and the host plays its 600 days
#                  to the end and saves
#   guest_silent   the joining machine is stopped (SIGSTOP) once its player plays FRA:
#                  with the default settings the host notices the silent machine within
#                  10 seconds and the computer plays FRA; the host is then stopped by a
#                  signal and saves the game as it stands
set -u

case_name=$1
zorv=$2
data=$3
commands=$4

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup lockstep 120
copy_game "$data"
cp -r "$work/game" "$work/game2"
mkdir -p "$work/run2" && chmod 700 "$work/run2"

# The dated command file goes to runs that take one.
command_option=()
if "$zorv" --headless --days 0 --commands /dev/null --data "$work/game" >/dev/null 2>&1; then
  command_option=(--commands "$commands")
fi
rm -rf "$work/game/logs"

# play_two HOST_SAVE JOIN_SAVE [ENVIRONMENT ...]: the host and the joining machine over a
# free port, with the arguments in host_args and join_args; the environment goes to the
# joining machine.
play_two() {
  local host_save=$1 join_save=$2
  shift 2
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$work" && timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 --data game "${host_args[@]}" \
     --host "$port" --save "$host_save" >host.txt 2>host.err) &
  host_pid=$!
  (cd "$work" && env XDG_RUNTIME_DIR="$work/run2" "$@" timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 \
     --data game2 "${join_args[@]}" --join "$port" --save "$join_save" >join.txt 2>join.err)
  join_status=$?
  wait "$host_pid"
  host_status=$?
  [ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran ($host_save, $join_save)" \
    || { fail "exit codes: host $host_status, joining machine $join_status"; cat "$work/host.err" "$work/join.err"; }
}

# A new game of 72 hours: GER on the host, FRA on the joining machine.
# The options in extra_args go to both machines.
extra_args=()
play_new_game() {
  host_args=(--days 3 --play GER "${command_option[@]}" "${extra_args[@]}")
  join_args=(--days 3 --play FRA "${extra_args[@]}")
  play_two host.sav join.sav "$@"
}


# start_pair_until_guest_plays DAYS: the host (GER, saving host.sav) and the joining
# machine (FRA) in the background over a free port, each for DAYS days, their process ids
# in host_pid and join_pid; returns once the host logs the joining machine's player as
# having taken its country.
start_pair_until_guest_plays() {
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$work" && exec timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 --data game --days "$1" --play GER \
     --host "$port" --save host.sav >host.txt 2>host.err) &
  host_pid=$!
  (cd "$work" && exec env XDG_RUNTIME_DIR="$work/run2" "$zorv" --headless --seed 7 --data game2 --days "$1" --play FRA \
     --join "$port" >join.txt 2>join.err) &
  join_pid=$!
  # Two programs starting on a loaded machine (a sanitizer build) may take long.
  local deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    grep -qs "Human Guest set as primary local" "$work/game/logs/game.log" && break
    sleep 0.1
  done
}

case "$case_name" in
two_machines)
  play_new_game
  host_line=$(cat "$work/host.txt"); join_line=$(cat "$work/join.txt")
  case "$host_line" in "1936.1.4.0 "*) pass "three days after the start" ;; *) fail "date of '$host_line'" ;; esac
  [ -n "$host_line" ] && [ "$host_line" = "$join_line" ] && pass "the same line on both: $host_line" \
    || fail "lines differ: '$host_line' / '$join_line'"
  [ "${host_line##*md5=}" = "$(shared_part "$work/host.sav" | md5sum | cut -d' ' -f1)" ] \
    && pass "the line's digest is that of what the machines share" || fail "digest of '$host_line'"
  [ -s "$work/host.sav" ] && [ -s "$work/join.sav" ] && cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") && pass "the same save on both machines" \
    || { fail "the saves differ:"; diff <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") | head -20; }
  grep -q '^player="GER"$' "$work/host.sav" && grep -q '^player="FRA"$' "$work/join.sav" \
    && pass "each save names its machine's country" || fail "player lines of the saves"
  [ -d "$work/game/logs" ] && ! grep -rq "Games out of synch" "$work/game/logs" "$work/game2/logs" "$work/host.err" "$work/join.err" \
    && pass "no machine reported the games out of synch" || fail "a machine reported the games out of synch"
  grep -rq "Local player will control GER" "$work/game/logs" && grep -rq "Remote player will control FRA" "$work/game/logs" \
    && pass "the host plays GER here and sees FRA played elsewhere" || fail "controller lines of the host"
  grep -rq "Remote player will control GER" "$work/game2/logs" && grep -rq "Local player will control FRA" "$work/game2/logs" \
    && pass "the joining machine sees GER played elsewhere and plays FRA" || fail "controller lines of the joining machine"
  [ -d "$work/game2/logs" ] && ! grep -rq "Local player will control GER" "$work/game2/logs" && pass "GER is local on one machine only" \
    || fail "GER local on the joining machine"
  # The two saves loaded again by two machines (each names its own country) and saved at
  # once give the same bytes.
  host_args=(--load host.sav --days 0)
  join_args=(--load join.sav --days 0)
  play_two host.again.sav join.again.sav
  for side in host join; do
    cmp -s "$work/$side.sav" "$work/$side.again.sav" && pass "the $side save loads and saves unchanged" \
      || { fail "the $side save changed on load and save"; diff "$work/$side.sav" "$work/$side.again.sav" | head -10; }
  done
  ;;
out_of_synch)
  # Without the computer players: their battles would turn the stray draws into lasting
  # differences, and the check is that the draws alone are caught and made good.
  extra_args=(--no-ai)
  play_new_game ZORV_EXTRA_DRAW_HOURS=2,5
  lines=$(grep -c "Games out of synch: Seed is" "$work/join.err")
  [ "$lines" = 2 ] && pass "two mismatches reported on the joining machine" || fail "$lines out-of-synch lines"
  [ -f "$work/host.err" ] && ! grep -q "Games out of synch" "$work/host.err" && pass "none on the host" || fail "the host reported a mismatch"
  dialogs=$(grep -rh "Window DefaultInfoDialog opened" "$work/game2/logs" | wc -l)
  [ "$dialogs" = 1 ] && pass "one out-of-synch dialog" || fail "$dialogs dialogs"
  grep -rh "Window DefaultInfoDialog opened" "$work/game2/logs" | grep -q "sync" \
    && pass "the dialog has the out-of-synch title" || fail "title of the dialog"
  # The joining machine's player plays its country from the first hour: a battle of its
  # own opens a popup there, and each such popup may ask a pause of its own besides the
  # repair's one.
  pauses=$(grep -rh "Pause requested by Guest" "$work/game2/logs" | wc -l)
  popups=$(grep -rh "Window CombatStartPopup opened" "$work/game2/logs" | wc -l)
  [ "$pauses" -ge 1 ] && [ "$pauses" -le $((1 + popups)) ] \
    && pass "one pause request from the joining machine's player, and $((pauses - 1)) of its $popups battle popups" \
    || fail "$pauses pause requests for $popups battle popups"
  host_line=$(cat "$work/host.txt"); join_line=$(cat "$work/join.txt")
  [ -n "$host_line" ] && [ "$host_line" = "$join_line" ] \
    && pass "the draws and the games agree afterwards: $host_line" || fail "lines differ: '$host_line' / '$join_line'"
  [ -s "$work/host.sav" ] && [ -s "$work/join.sav" ] && cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") \
    && pass "the same save on both machines" || fail "the saves differ"
  ;;
other_data)
  events_file=$(ls "$work/game2/events" | head -1)
  printf '#' >>"$work/game2/events/$events_file"
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$work" && exec "$zorv" --headless --seed 7 --data game --days 3 --play GER --host "$port" >host.txt 2>host.err) &
  host_pid=$!
  (cd "$work" && env XDG_RUNTIME_DIR="$work/run2" timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 \
     --data game2 --days 3 --play FRA --join "$port" >join.txt 2>join.err)
  join_status=$?
  kill -TERM "$host_pid" 2>/dev/null
  wait "$host_pid" 2>/dev/null
  [ $join_status -eq 1 ] && pass "the joining machine refused the game" || fail "joining machine exit code $join_status"
  host_sum=$(grep -h "Checksum is" "$work/game/logs/setup.log")
  join_sum=$(grep -h "Checksum is" "$work/game2/logs/setup.log")
  [ -n "$host_sum" ] && [ -n "$join_sum" ] && [ "${host_sum#*]: }" != "${join_sum#*]: }" ] \
    && pass "the checksums differ: ${host_sum#*]: } / ${join_sum#*]: }" || fail "checksum lines '$host_sum' / '$join_sum'"
  grep -q "runs another build or other data: Zorv v2.03b ([A-Z]*) against Zorv v2.03b ([A-Z]*) here" "$work/join.err" \
    && pass "the error names both versions" || { fail "no version error"; cat "$work/join.err"; }
  [ ! -s "$work/join.txt" ] && pass "the joining machine played nothing" || fail "the joining machine printed '$(cat "$work/join.txt")'"
  ;;
guest_leaves)
  # The host runs its hours as fast as it can: with its peer time-out at 1 second it lets
  # the killed machine go long before its 600 days are over.
  run_timeout=240
  printf 'hosting=\n{\n\tpeer_timeout=1\n}\n' >"$work/game/settings.txt"
  start_pair_until_guest_plays 600
  kill -KILL "$join_pid" 2>/dev/null
  wait "$join_pid" 2>/dev/null
  wait "$host_pid"
  host_status=$?
  [ $host_status -eq 0 ] && pass "the host ran to its end" || { fail "host exit code $host_status"; cat "$work/host.err"; }
  case "$(cat "$work/host.txt")" in "1937.8.24.0 "*) pass "600 days after the start" ;; *) fail "host line '$(cat "$work/host.txt")'" ;; esac
  [ -s "$work/host.sav" ] && pass "the host saved its game" || fail "no save from the host"
  grep -q "Player left Guest" "$work/game/logs/game.log" && pass "the host let the joining machine's player go" \
    || fail "no 'Player left Guest' in the host's game log"
  grep -rq "AI takes over control of FRA" "$work/game/logs" && pass "the computer plays FRA on the host" \
    || fail "no computer player took FRA"
  ;;
guest_silent)
  # Days enough that the host is still playing when it gives up on the silent machine;
  # it is stopped by a signal once it has.
  start_pair_until_guest_plays 99999
  kill -STOP "$join_pid" 2>/dev/null
  stopped=$(date +%s.%N)
  for _ in $(seq 300); do
    grep -qs "Player left Guest" "$work/game/logs/game.log" && break
    sleep 0.05
  done
  noticed=$(date +%s.%N)
  took=$(python3 -c "print(f'{$noticed - $stopped:.1f}')")
  grep -q "Player left Guest" "$work/game/logs/game.log" && python3 -c "import sys; sys.exit(0 if $took <= 10 else 1)" \
    && pass "the host let the silent machine's player go after $took s" || fail "the host noticed nothing in $took s"
  # The hand-over is carried out with the next hour, which may be slow on a loaded machine.
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    grep -rqs "AI takes over control of FRA" "$work/game/logs" && break
    sleep 0.05
  done
  grep -rq "AI takes over control of FRA" "$work/game/logs" && pass "the computer plays FRA on the host" \
    || fail "no computer player took FRA"
  kill -TERM "$host_pid" 2>/dev/null
  wait "$host_pid"
  host_status=$?
  kill -KILL "$join_pid" 2>/dev/null
  wait "$join_pid" 2>/dev/null
  [ $host_status -eq 1 ] && grep -q "Stopped by a signal on" "$work/host.err" && [ -s "$work/host.sav" ] \
    && pass "the host, stopped, saved its game" || { fail "host exit code $host_status"; cat "$work/host.err"; }
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac

[ $failures -eq 0 ] || exit 1
