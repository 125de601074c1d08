#!/bin/bash
# The computer players at war, on two machines in lockstep over loopback ENet: the war
# fixture (tests/fixtures/aiwar: Italy attacks France, whose Corsica is an undefended
# island with a port) laid over a copy of data/. The host (machine 1) plays GER and runs
# the computer's countries; the joining machine (machine 2) plays FRA and runs no
# computer player but its own player's. After DAYS game days:
#   - Italy's computer player has boarded a division (load_unit) and given an invasion
#     order (set_order "invasion") within INVASION_DAYS, and Corsica is Italy's (a
#     division landed there);
#   - a division without a headquarters has been attached (attach_unit) below the
#     headquarters of the theatre that faces France;
#   - the division that left the production queue has been placed (deploy_unit);
#   - the corps without a leader has one (assign_leader, after promote_leader made a
#     leader of its rank);
#   - one Italian ship is the pride of the fleet (make_pride);
#   - both machines wrote the same save (the lines that name each machine's own player
#     aside), and no machine reported the games out of synch.
# What the computer player posts is read from the host's log lines of the AI category
# ("<date> <tag> posts <command>"); what it did is read from the saves.
#
# Usage: ai_operations.sh ZORV DATA FIXTURE
#
# Checks listed in AI_OPERATIONS_PENDING (space separated: invasion landing attach deploy
# leader pride) report "PENDING" in place of failing: the parts of the computer player that make
# them pass land in steps.
set -u

zorv=$1
data=$2
fixture=$3
days=30
invasion_days=20

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup ai_operations 600
copy_game "$data"
cp -r "$fixture/history/." "$work/game/history/"
# The sample Italy has no officer corps: none of its units would have organisation, so no
# army could fight or go ashore. The war's Italy is given one.
printf '\n1935.6.1 = { officers = 2000 }\n' >>"$work/game/history/countries/ITA.txt"
# The sample world's Gibraltar passage is the Western Mediterranean itself (47), the only
# sea of Rome and of Corsica, and its blocker is French Bordeaux (8): at war with France,
# every Italian fleet would stay shut in port. The war's passage is held by Britain
# (London, 3), at peace with both, so that the sea between Rome and Corsica is open.
defines="$work/game/common/defines.lua"
sed -i 's/^\(\t*GIBRALTAR_BLOCKER = \)8,/\13,/' "$defines"
grep -q '^\s*GIBRALTAR_BLOCKER = 3,' "$defines" || fail "the copy's Gibraltar blocker was not set to London"
cp -r "$work/game" "$work/game2"
mkdir -p "$work/run2" && chmod 700 "$work/run2"

# PENDING-MARKER: the checks that wait for the invasion planner, the force distribution
# and the deployment of new units. Empty once every part has landed.
pending=" ${AI_OPERATIONS_PENDING-} "
check() {
  local name=$1 ok=$2 text=$3
  if [ "$ok" = yes ]; then
    pass "$text"
  elif [ "${pending/ $name /}" != "$pending" ]; then
    echo "PENDING ($name): $text"
  else
    fail "$text"
  fi
}

port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 --data game --days $days --play GER \
   --host "$port" --save host.sav >host.txt 2>host.err) &
host_pid=$!
(cd "$work" && env XDG_RUNTIME_DIR="$work/run2" timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 \
   --data game2 --days $days --play FRA --join "$port" --save join.sav >join.txt 2>join.err)
join_status=$?
wait "$host_pid"
host_status=$?
[ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran $days days" \
  || { fail "exit codes: host $host_status, joining machine $join_status"; head -20 "$work/host.err" "$work/join.err"; }

[ -s "$work/host.sav" ] && [ -s "$work/join.sav" ] && cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") \
  && pass "the same save on both machines after $days days" \
  || { fail "the saves differ:"; diff <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") | head -20; }
! grep -rq "Games out of synch" "$work/game/logs" "$work/game2/logs" "$work/host.err" "$work/join.err" \
  && pass "no machine reported the games out of synch" || fail "a machine reported the games out of synch"

# The computer player's commands: on the host only, and none for the joining machine's
# computer countries (it runs none).
# The lines of the AI category, whichever log file it goes to.
ai_lines() { grep -h '^AI\[' "$1"/logs/*.log 2>/dev/null; }
posted() { ai_lines "$work/game" | grep " ITA posts $1"; }
grep -q "AI created for Italy" "$work/game/logs/"*.log && pass "the host made Italy's computer player" \
  || fail "no computer player for Italy on the host"
! ai_lines "$work/game2" | grep -q " ITA posts " && pass "the joining machine posted nothing for Italy" \
  || fail "the joining machine posted commands for Italy"

# "1936.1.5.8 ITA posts load_unit": the day of the first line of a command, counted from
# the start (day 0).
first_day() {
  local line
  line=$(posted "$1" | head -1)
  [ -n "$line" ] || { echo 999; return; }
  local date=${line%% ITA posts*}
  date=${date##* }
  python3 -c 'import sys, datetime; y, m, d = (int(x) for x in sys.argv[1].split(".")[:3]); print((datetime.date(y, m, d) - datetime.date(1936, 1, 1)).days)' "$date"
}

# The saves' facts, from a small reader of the save format.
python3 - "$work/host.sav" >"$work/facts.txt" <<'PYTHON'
import re, sys

def tokens(text):
    for match in re.finditer(r'"[^"]*"|[{}]|[^\s{}=]+=?|=', text):
        yield match.group(0)

def parse(stream, closing=False):
    """A block: a list of (key, value) pairs, a value being text or a block; bare words
    of a list block come as (None, word)."""
    items = []
    for token in stream:
        if token == "}":
            return items
        if token == "{":
            items.append((None, parse(stream)))
        elif token.endswith("="):
            key = token[:-1]
            value = next(stream)
            items.append((key, parse(stream) if value == "{" else value.strip('"')))
        else:
            items.append((None, token.strip('"')))
    return items

def get(block, key, default=None):
    for k, v in block:
        if k == key:
            return v
    return default

def all_of(block, key):
    return [v for k, v in block if k == key]

with open(sys.argv[1], encoding="latin-1") as source:
    save = parse(tokens(source.read()))

UNIT_KEYS = ("theatre", "armygroup", "army", "corps", "division", "navy", "air")

def unit_id(block):
    ident = get(block, "id")
    return get(ident, "id") if isinstance(ident, list) else None

def walk_units(block, parents=()):
    """Every unit below the block, with the ids of the units above it."""
    for key, value in block:
        if key in UNIT_KEYS and isinstance(value, list):
            yield key, value, parents
            yield from walk_units(value, parents + (unit_id(value),))

country = get(save, "ITA", [])
units = list(walk_units(country))
print("italian units %d" % len(units))
on_corsica = [get(u, "name") for k, u, _ in units if k == "division" and get(u, "location") == "12"]
print("divisions on corsica %d %s" % (len(on_corsica), ";".join(on_corsica)))
corsica = get(save, "12", [])
print("corsica controller %s" % get(corsica, "controller"))
deployments = all_of(country, "unit_deployment")
print("deployments %d" % len(deployments))
placed = [get(u, "location") for k, u, _ in units if get(u, "name") == "5a Divisione di Fanteria"]
print("new division placed %s" % ("yes" if placed and placed[0] not in (None, "0") else "no"))
corps = [u for k, u, _ in units if get(u, "name") == "II Corpo d'Armata"]
def leader_id(block):
    leader = get(block, "leader")
    return get(leader, "id") if isinstance(leader, list) else None
print("corps leader %s" % (leader_id(corps[0]) if corps and leader_id(corps[0]) else "none"))
prides = [get(s, "name") for k, u, _ in units if k == "navy" for s in all_of(u, "ship") if get(s, "pride") == "yes"]
print("prides %d %s" % (len(prides), ";".join(prides)))

# The theatres that face France, wherever the save keeps them: a block with a front of
# France whose headquarters id is given under "unit".
def blocks(block):
    for key, value in block:
        if isinstance(value, list):
            yield key, value
            yield from blocks(value)
front_hqs = set()
for key, block in blocks(save):
    fronts = all_of(block, "front")
    if any(isinstance(f, list) and get(f, "local_enemy") == "FRA" and get(f, "front") == "yes" for f in fronts):
        hq = get(block, "unit")
        if isinstance(hq, list) and get(hq, "id") not in (None, "0"):
            front_hqs.add(get(hq, "id"))
# Once France has fallen (Italy holds all its land) no theatre faces it any more: the
# theatre headquarters of Italy that fought it stand in their place.
french_held = [key for key, block in save if key and key.isdigit() and isinstance(block, list)
               and get(block, "controller") == "FRA"]
print("french provinces %d" % len(french_held))
if not front_hqs and not french_held:
    front_hqs = {unit_id(u) for k, u, _ in units if k == "theatre" and unit_id(u) not in (None, "0")}
print("front theatre headquarters %d" % len(front_hqs))
attached = [get(u, "name") for k, u, parents in units if k == "division" and front_hqs & set(parents)
            and get(u, "name") in ("1a Divisione di Fanteria", "2a Divisione di Fanteria", "5a Divisione di Fanteria")]
print("divisions below the front theatre %d %s" % (len(attached), ";".join(attached)))
PYTHON
fact() { sed -n "s/^$1 //p" "$work/facts.txt"; }

# The invasion of Corsica.
day=$(first_day load_unit)
check invasion "$([ "$day" -le $invasion_days ] && echo yes)" "Italy boarded a division on day $day (at most $invasion_days)"
line=$(posted "set_order invasion" | head -1)
check invasion "$([ -n "$line" ] && [ "$(first_day "set_order invasion")" -le $invasion_days ] && echo yes)" \
  "Italy gave an invasion order: ${line:-none}"
# Only a landing takes the island; once it is Italy's, the planner's sea transport may ship
# the divisions there back to where they are wanted.
check landing "$( { [ "$(fact "divisions on corsica" | cut -d' ' -f1)" -ge 1 ] 2>/dev/null ||
  [ "$(fact "corsica controller")" = ITA ]; } && echo yes)" \
  "Italy landed on Corsica: controller $(fact "corsica controller"), Italian divisions there $(fact "divisions on corsica")"

# The division attached below the theatre that faces France.
check attach "$([ -n "$(posted attach_unit)" ] && echo yes)" "Italy attached units: $(posted attach_unit | wc -l) attach_unit"
check attach "$([ "$(fact "front theatre headquarters")" -ge 1 ] 2>/dev/null && echo yes)" \
  "Italy has $(fact "front theatre headquarters") theatre headquarters facing France (French provinces left: $(fact "french provinces"))"
check attach "$([ "$(fact "divisions below the front theatre" | cut -d' ' -f1)" -ge 1 ] 2>/dev/null && echo yes)" \
  "a division of Rome stands below the front theatre: $(fact "divisions below the front theatre")"

# The finished division placed from the deployment queue.
check deploy "$([ -n "$(posted deploy_unit)" ] && echo yes)" "Italy placed a unit of its deployment queue (deploy_unit)"
check deploy "$([ "$(fact deployments)" = 0 ] && [ "$(fact "new division placed")" = yes ] && echo yes)" \
  "the new division is on the map and the queue is empty ($(fact deployments) left)"

# The corps' leader.
check leader "$([ -n "$(posted assign_leader)" ] && echo yes)" "Italy assigned a leader (assign_leader)"
check leader "$([ "$(fact "corps leader")" != none ] && [ -n "$(fact "corps leader")" ] && echo yes)" \
  "the corps has a leader: $(fact "corps leader")"

# The pride of the fleet.
check pride "$([ "$(posted make_pride | wc -l)" = 1 ] && echo yes)" "Italy chose the pride of its fleet once (make_pride)"
check pride "$([ "$(fact prides | cut -d' ' -f1)" = 1 ] && echo yes)" "one Italian ship is the pride: $(fact prides)"

[ $failures -eq 0 ] || { [ -n "${KEEP_WORK:-}" ] && echo "work folder: $work"; exit 1; }
