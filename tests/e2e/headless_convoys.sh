#!/usr/bin/env bash
# The headless game on a scratch copy of data/ and its convoys: France's automatic supply
# convoy from its naval base at Nord (5) to the island of Corsica (12) sails a sea route
# round by the Atlantic into the Western Mediterranean, is saved with its route, and a
# save of it loads and saves again unchanged.
#
#   headless_convoys.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-convoys
copy_game "$data"
# The route round by Gibraltar is open only while its blocker, French Bordeaux (8), is held
# by a friend of France: the computer players' moves change the game's draws and with them
# where the rebels of the sample history spread, Bordeaux among the places. The passage is
# held by Britain (London, 3) here, so that the route does not depend on the rebels.
defines="$work/game/common/defines.lua"
sed -i 's/^\(\t*GIBRALTAR_BLOCKER = \)8,/\13,/' "$defines"
grep -q '^\s*GIBRALTAR_BLOCKER = 3,' "$defines" || fail "the copy's Gibraltar blocker was not set to London"

run --days 7 --seed 7 --data game --save a.sav
[ $status -eq 0 ] && pass "seven days: exit code 0" || fail "seven days: exit code $status"
# France's block, then its convoy blocks (one line each, for the checks below).
awk '/^FRA=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/france.txt"
awk '/^\tconvoy=$/ {inside = 1; line = ""}
     inside {last = ($0 ~ /^\t}$/); text = $0; gsub(/\t/, " ", text); line = line " " text; if (last) {print line; inside = 0}}' \
  "$work/france.txt" >"$work/convoys.txt"
grep -E ' start=5 .* end=12 ' "$work/convoys.txt" >"$work/corsica.txt"
[ -s "$work/corsica.txt" ] && pass "France runs a convoy from Nord to Corsica" || { fail "no convoy to Corsica:"; cat "$work/convoys.txt"; }
grep -qE 'path= +\{ +5 44 50 43 47 12 +\}' "$work/corsica.txt" && pass "over the Channel, Biscay, the Atlantic and the Mediterranean" \
  || { fail "route of the convoy:"; cat "$work/corsica.txt"; }
grep -qE 'ship= +\{ +1 1 0 0 0 0 0 +\}' "$work/corsica.txt" && pass "a supply convoy: supplies and fuel" || fail "goods of the convoy"
grep -qE 'start_date="1936\.1\.[0-9]+\.0"' "$work/corsica.txt" && pass "made in the game" || fail "start date of the convoy"

run --load a.sav --days 0 --data game --save b.sav
[ $status -eq 0 ] && pass "load exit code 0" || fail "load exit code $status"
cmp -s "$work/a.sav" "$work/b.sav" && pass "load and save again: byte-identical" || fail "b.sav differs from a.sav"
[ ! -s "$work/err.txt" ] && pass "the load reports nothing" || { fail "stderr of the load"; cat "$work/err.txt"; }

[ $failures -eq 0 ] || exit 1
