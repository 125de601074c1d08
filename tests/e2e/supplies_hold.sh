#!/bin/bash
# The computer's economy over the sample year (--play USA, the other countries the
# computer's), seeds 7 and 8. A line a day per country, written by a reader appended to
# the scratch copy's ai_country.lua (it reads, and changes nothing), gives:
#   - supplies hold: no computer country at war has run out of supplies (a stock below half
#     a day of its units' full draw; the old sliders left 2 to 10 against draws of 10 to 20)
#     for more than 10 days in a row;
#   - research: every computer country that still holds land at the end of the year gains
#     at least 3 technology levels (one overrun, its leadership cut to a point, still keeps
#     one research slot at full speed);
#   - officers: no computer country's officer slider runs for more than 2 days in a row
#     while its officers stand above 110% of the cap (twice the need), and its officers grow
#     on no more than 2 days of the year to stand above it (a country whose army is lost
#     keeps the officers it had, but gains none). The lines show each country's officer
#     ratio at the year's end (above the cap only where divisions were lost: a destroyed
#     division takes the officers of the strength it still had, a destroyed brigade none);
#   - the army rebuilt: a computer country whose officers stand above 110% of the cap and
#     that has the manpower for a division (3) has a land unit first among the units of its
#     production queue within 2 days, and every computer country that holds land ends the
#     year within 110% of the cap (France, its army lost in August on 5 IC, builds militia,
#     which its slider pays, where its infantry division came in January).
#
# Usage: supplies_hold.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup supplies_hold 120
copy_game "$data"
cat >>"$work/game/script/ai_country.lua" <<'LUA'

-- (end-to-end test) a line a day per country: tag, at war, supplies, technology levels,
-- officers, officers needed, the cap, the officer slider's share, the IC, the units'
-- full daily draw of supplies and the day.
local TestedSliders = BalanceProductionSliders
local TestedLog = io.open("logs/economy_days.txt", "w")
function BalanceProductionSliders(ai, tag, level)
	TestedSliders(ai, tag, level)
	local country = CCountryDataBase.GetTag(tag):GetCountry()
	if country == nil or not country:Exists() then
		return
	end
	local status = country:GetTechnologyStatus()
	local levels = 0
	for technology in CTechnologyDataBase.GetTechnologies() do
		levels = levels + status:GetLevel(technology)
	end
	-- The production queue's units: 1 when a land unit comes first among them, 0 when
	-- another does, -1 when none is queued.
	local landFirst = -1
	for construction in country:GetConstructions() do
		if construction:IsMilitary() then
			landFirst = construction:GetMilitary():IsLand() and 1 or 0
			break
		elseif construction:IsConvoy() then
			landFirst = 0
			break
		end
	end
	TestedLog:write(string.format("%s %d %.3f %d %.3f %d %.1f %.3f %d %.3f %d %.1f %d\n", tag, country:IsAtWar() and 1 or 0,
		country:GetPool():GetFloat(CGoodsPool._SUPPLIES_), levels, country:GetOfficersFloat(),
		country:GetOfficersNeeded(), country:GetMaxOfficerRatioFloat(),
		country:GetLeadershipShareFloat(CDistributionSetting._LEADERSHIP_NCO_), country:GetTotalIC(),
		country:GetUnitsDailyDrawFloat(CGoodsPool._SUPPLIES_), CCurrentGameState.GetCurrentDate():GetTotalDays(),
		country:GetManpower():Get(), landFirst))
	TestedLog:flush()
end
LUA

for seed in 7 8 9; do
  rm -rf "$work/game/logs"
  run --days 365 --seed "$seed" --data game --play USA
  [ $status -eq 0 ] && [ -s "$work/game/logs/economy_days.txt" ] && pass "seed $seed: the year ran" \
    || { fail "seed $seed: exit code $status, $(head -c 300 "$work/err.txt")"; continue; }
  grep -q "LUA Error" "$work/game/logs/"*.log && fail "seed $seed: a script error: $(grep -h "LUA Error" "$work/game/logs/"*.log | head -1)"
  report=$(awk '
    $1 == "USA" || $1 == "REB" { next }
    {
      tag = $1; seen[tag] = 1
      if (!(tag in first)) first[tag] = $4
      last[tag] = $4; lastDay[tag] = $11; if ($11 > final) final = $11
      if ($2 == 1 && $3 < $10 / 2) { empty[tag]++; if (empty[tag] > longest[tag]) longest[tag] = empty[tag] } else empty[tag] = 0
      if ($5 > 1.1 * $7 * $6 && $8 > 0) { nco[tag]++; if (nco[tag] > ncoLongest[tag]) ncoLongest[tag] = nco[tag] } else nco[tag] = 0
      if ((tag in officers) && $5 > officers[tag] + 0.01 && $5 > 1.1 * $7 * $6) grew[tag]++
      officers[tag] = $5
      # Officers above 110% of the cap, and the manpower for a division (3): a land unit
      # must come first in the production queue.
      if ($6 > 0 && $5 > 1.1 * $7 * $6 && $12 >= 3 && $13 != 1) { idle[tag]++; if (idle[tag] > idleLongest[tag]) idleLongest[tag] = idle[tag] } else idle[tag] = 0
      ratio[tag] = ($6 > 0) ? $5 / $6 : 1
    }
    END {
      for (tag in seen)
        printf "%s empty=%d levels=%d nco=%d held=%d grew=%d ratio=%.2f idle=%d\n", tag, longest[tag] + 0, last[tag] - first[tag],
          ncoLongest[tag] + 0, (lastDay[tag] == final) ? 1 : 0, grew[tag] + 0, ratio[tag], idleLongest[tag] + 0
    }' "$work/game/logs/economy_days.txt" | sort)
  echo "$report" | sed "s/^/  seed $seed: /"
  [ "$(echo "$report" | wc -l)" -ge 4 ] && pass "seed $seed: four computer countries or more counted" \
    || fail "seed $seed: too few countries in the daily lines"
  echo "$report" | awk '{ split($2, e, "="); if (e[2] > 10) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: no computer country at war ran out of supplies for more than 10 days in a row" \
    || fail "seed $seed: supplies ran out for more than 10 days: $(echo "$report" | tr '\n' ';')"
  echo "$report" | awk '{ split($3, l, "="); split($5, h, "="); if (h[2] == 1 && l[2] < 3) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: every computer country that held land to the end gained at least 3 technology levels" \
    || fail "seed $seed: fewer than 3 levels: $(echo "$report" | tr '\n' ';')"
  echo "$report" | awk '{ split($4, n, "="); if (n[2] > 2) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: no officers trained above 110% of the cap for more than 2 days" \
    || fail "seed $seed: officers trained above the cap: $(echo "$report" | tr '\n' ';')"
  echo "$report" | awk '{ split($6, g, "="); if (g[2] > 2) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: officers grew above 110% of the cap on no more than 2 days" \
    || fail "seed $seed: officers grew above the cap: $(echo "$report" | tr '\n' ';')"
  echo "$report" | awk '{ split($8, i, "="); if (i[2] > 2) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: a country with officers above 110% of the cap and the manpower rebuilds its army within 2 days" \
    || fail "seed $seed: officers above the cap and no division first in the queue: $(echo "$report" | tr '\n' ';')"
  echo "$report" | awk '{ split($5, h, "="); split($7, r, "="); if (h[2] == 1 && r[2] > 2.2) bad = bad " " $1 } END { exit bad != "" }' \
    && pass "seed $seed: every computer country that held land to the end stands within 110% of the cap" \
    || fail "seed $seed: officers piled up beyond 110% of the cap at the end: $(echo "$report" | tr '\n' ';')"
done

[ $failures -eq 0 ] && echo "supplies_hold: all passed" || echo "supplies_hold: $failures failed"
[ $failures -eq 0 ]
