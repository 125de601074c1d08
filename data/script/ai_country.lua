-- The country AI's script functions that the game calls by name. Each gets the
-- country's AI object (nil for a country without one) and the country's tag.
--
-- Until the AI script bindings exist, the functions only keep their own small record
-- of the calls; they change nothing in the game, so every machine stays in step.

-- How often each country's trade minister and production minister have been asked.
AICountryCalls = AICountryCalls or { trade = {}, sliders = {} }

local function Count(list, tag)
	list[tag] = (list[tag] or 0) + 1
end

-- The daily production slider step: level is 0 for a computer-run country, else the
-- player's "automate sliders" setting.
function BalanceProductionSliders(ai, tag, level)
	Count(AICountryCalls.sliders, tag)
end

-- The daily trade step: proposes the country's trade deals.
function ForeignMinister_ManageTrade(ai, tag)
	Count(AICountryCalls.trade, tag)
end

-- The starting relation value (whole points) of a new game between a country and a
-- country its history gives no relation with: a neutral 25 for every pair.
function AI_GenerateNonHistoricalRelation(ai, otherTag)
	return 25
end
