#!/bin/bash
# The computer's ministers of data/script/ai_country.lua on two machines in lockstep over
# loopback ENet. The host (machine 1) plays USA and runs the computer's countries; the
# joining machine (machine 2) plays SOV and runs no computer country. Both data folders
# carry the same script, to which this test appends one line to Italy's production tick:
# a call of ai:Post(nil) after the tick's own work. After DAYS game days:
#   - the host's computer countries posted their leadership sliders (change_leadership),
#     a trade deal (a diplomatic action of kind trade_action) and a division for their
#     production queue (buildunit), which is in the queue of both saves;
#   - the sliders of the computer countries in both saves are no longer those of the
#     start, so the leadership commands ran on the joining machine as well as on the
#     host (the joining machine posts nothing for them);
#   - a trade route that did not exist at the start exists in both saves;
#   - the host logged "LUA Error: " for the nil command and went on to the last day;
#   - both machines wrote the same save (the lines that name each machine's own player
#     aside), and no machine reported the games out of synch.
#
# Usage: ai_scripts.sh ZORV DATA
set -u

zorv=$1
data=$2
# A month: a trade offer costs diplomatic influence, which the sample's countries gather
# for a few weeks before their first one.
days=${AI_SCRIPTS_DAYS:-30}

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup ai_scripts 600
copy_game "$data"
cat >>"$work/game/script/ai_country.lua" <<'LUA'

-- (end-to-end test) Italy's production minister posts a nil command after its work.
local TestedProductionTick = ProductionMinister_Tick
function ProductionMinister_Tick(minister)
	TestedProductionTick(minister)
	if minister:GetCountryTag():GetTag() == "ITA" then
		minister:GetOwnerAI():Post(nil)
	end
end
LUA
cp -r "$work/game" "$work/game2"
mkdir -p "$work/run2" && chmod 700 "$work/run2"

# The start: the same world saved before its first hour.
run --seed 7 --data game --days 0 --play USA --save start.sav
[ $status -eq 0 ] && [ -s "$work/start.sav" ] && pass "the start saved" || fail "the start run: exit code $status"
rm -rf "$work/game/logs"

port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 --data game --days $days --play USA \
   --host "$port" --save host.sav >host.txt 2>host.err) &
host_pid=$!
(cd "$work" && env XDG_RUNTIME_DIR="$work/run2" timeout -s TERM "$run_timeout" "$zorv" --headless --seed 7 \
   --data game2 --days $days --play SOV --join "$port" --save join.sav >join.txt 2>join.err)
join_status=$?
wait "$host_pid"
host_status=$?
[ $host_status -eq 0 ] && [ $join_status -eq 0 ] && pass "both machines ran $days days" \
  || { fail "exit codes: host $host_status, joining machine $join_status"; head -20 "$work/host.err" "$work/join.err"; }

if [ -s "$work/host.sav" ] && [ -s "$work/join.sav" ] && cmp -s <(shared_part "$work/host.sav") <(shared_part "$work/join.sav"); then
  pass "the same save on both machines after $days days"
else
  fail "the saves differ:"; diff <(shared_part "$work/host.sav") <(shared_part "$work/join.sav") | head -20
fi
! grep -rq "Games out of synch" "$work/game/logs" "$work/game2/logs" "$work/host.err" "$work/join.err" \
  && pass "no machine reported the games out of synch" || fail "a machine reported the games out of synch"

# What the computer posted, from the host's lines of the AI category.
ai_lines() { grep -h '^AI\[' "$1"/logs/*.log 2>/dev/null; }
leadership=$(ai_lines "$work/game" | grep -c " posts change_leadership")
[ "$leadership" -ge 1 ] && pass "the host's computer countries posted $leadership leadership commands" \
  || fail "no computer country posted change_leadership"
trades=$(ai_lines "$work/game" | grep -c " posts diplomaticactioncommand trade_action")
[ "$trades" -ge 1 ] && pass "the host's computer countries proposed $trades trade deals" \
  || fail "no computer country proposed a trade deal"
! ai_lines "$work/game2" | grep -q " posts change_leadership" && pass "the joining machine posted no slider of the computer's" \
  || fail "the joining machine posted sliders"
divisions=$(ai_lines "$work/game" | grep -c " posts buildunit")
[ "$divisions" -ge 1 ] && grep -q "military_construction=" "$work/join.sav" \
  && pass "the host's computer countries ordered $divisions divisions, queued on both machines" \
  || fail "no division ordered by a computer country in the joining machine's save ($divisions posted)"

# The saves' facts: each country's leadership sliders, and the trade routes by their pair
# of countries and their goods.
facts() {
  python3 - "$1" <<'PYTHON'
import re, sys

text = open(sys.argv[1], encoding="latin-1").read()
# Country blocks start at the top level with their tag; the sliders are one inline list.
for match in re.finditer(r'^([A-Z]{3})=\s*\{(.*?)^\}', text, re.S | re.M):
    tag, body = match.group(1), match.group(2)
    sliders = re.search(r'^\tleadership=\s*\{([^}]*)\}', body, re.M)
    if sliders:
        print("leadership %s %s" % (tag, " ".join(sliders.group(1).split())))
# The trade routes of the diplomacy block, by their pair of countries and what each sends.
diplomacy = re.search(r'^diplomacy=\s*\{(.*?)^\}', text, re.S | re.M)
if diplomacy:
    for route in re.finditer(r'^\ttrade=\s*\{(.*?)^\t\}', diplomacy.group(1), re.S | re.M):
        body = route.group(1)
        pair = re.search(r'from="(\w+)"', body), re.search(r'to="(\w+)"', body)
        amounts = re.findall(r'trade_(?:from|to)=\s*\{([^}]*)\}', body)
        print("route %s %s %s" % (pair[0].group(1) if pair[0] else "?", pair[1].group(1) if pair[1] else "?",
                                  " | ".join(" ".join(a.split()) for a in amounts)))
PYTHON
}
facts "$work/start.sav" >"$work/start.txt"
facts "$work/host.sav" >"$work/host.txt.facts"
facts "$work/join.sav" >"$work/join.txt.facts"
changed=0
for tag in GER ITA ENG FRA; do
  before=$(sed -n "s/^leadership $tag //p" "$work/start.txt")
  host=$(sed -n "s/^leadership $tag //p" "$work/host.txt.facts")
  join=$(sed -n "s/^leadership $tag //p" "$work/join.txt.facts")
  [ -n "$host" ] && [ "$host" = "$join" ] && [ "$host" != "$before" ] && changed=$((changed + 1))
done
[ $changed -ge 1 ] && pass "$changed computer countries' leadership moved from the start alike on both machines" \
  || { fail "no computer country's leadership moved on both machines"; grep leadership "$work/start.txt" "$work/host.txt.facts" "$work/join.txt.facts"; }
# A route by its pair of countries (the amounts move with the days).
route_pairs() { sed -n 's/^route \([A-Z?]*\) \([A-Z?]*\) .*/\1-\2/p' "$1" | sort; }
new_routes=$(comm -13 <(route_pairs "$work/start.txt") <(route_pairs "$work/host.txt.facts") | tr '\n' ' ')
[ -n "$new_routes" ] && cmp -s <(grep '^route ' "$work/host.txt.facts") <(grep '^route ' "$work/join.txt.facts") \
  && pass "new trade routes on both machines after $days days: $new_routes" \
  || { fail "no new trade route alike on both machines"; grep -h '^route ' "$work/start.txt" "$work/host.txt.facts" "$work/join.txt.facts"; }

# The nil command: a script error in the log, and the game went on to its last day.
errors=$(grep -h "LUA Error: " "$work/game/logs/"*.log 2>/dev/null | grep -c "Post needs a command")
[ "$errors" -ge 1 ] && pass "ai:Post(nil) logged $errors script errors" \
  || { fail "no LUA Error for ai:Post(nil)"; grep -h "LUA Error" "$work/game/logs/"*.log | head -5; }
grep -qE '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ draws=' "$work/host.txt" && pass "the host printed its line after the errors" \
  || fail "the host printed no result line: $(head -3 "$work/host.txt")"

[ $failures -eq 0 ] || { [ -n "${KEEP_WORK:-}" ] && echo "work folder: $work"; exit 1; }
