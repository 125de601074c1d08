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

-- The computer's chance in percent (0 to 100) of accepting a proposal, asked of the
-- recipient's AI. Each gets the AI object ("CAI"; nil when no country of the proposal
-- has one), the actor's, the recipient's and a third country's tag and, where the kind
-- carries it, the action. They read the recipient's view of the actor: the relation
-- value (-200 to 200), agreements, wars and threat. Every call is counted per
-- function in DiploScoreCalls, so that a run can be checked from outside.
DiploScoreCalls = DiploScoreCalls or {}

local function CountScore(name)
	DiploScoreCalls[name] = (DiploScoreCalls[name] or 0) + 1
end

local function Clamp(score)
	if score < 0 then
		return 0
	elseif score > 100 then
		return 100
	end
	return math.floor(score)
end

-- The recipient's country and its status toward the actor (nil for a tag without a
-- country).
local function View(recipient, actor)
	local country = recipient:GetCountry()
	if country == nil then
		return nil, nil
	end
	return country, country:GetRelation(actor)
end

-- The relation value the recipient holds toward the actor, 0 without a status.
local function RelationOf(status)
	if status == nil then
		return 0
	end
	return status:GetFloatValue()
end

-- An alliance offer: weighed on the relation; never with a country at war with us.
function DiploScore_Alliance(ai, actor, recipient, third, action)
	CountScore("DiploScore_Alliance")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	local score = 50 + RelationOf(status) / 4
	if status:HasNap() or status:HasMilitaryAccess() then
		score = score + 10
	end
	return Clamp(score)
end

-- A call to arms from an ally: mostly honoured, the more readily the better the
-- relation; hardly ever by a country that is no ally.
function DiploScore_CallAlly(ai, actor, recipient, third, action)
	CountScore("DiploScore_CallAlly")
	local country, status = View(recipient, actor)
	if status == nil or not status:HasAlliance() then
		return 5
	end
	return Clamp(75 + RelationOf(status) / 10)
end

-- A peace offer: refused while the war goes well, taken as the country nears its
-- surrender.
function DiploScore_PeaceAction(ai, actor, recipient, third)
	CountScore("DiploScore_PeaceAction")
	local country = recipient:GetCountry()
	if country == nil then
		return 0
	end
	return Clamp(25 + country:GetSurrenderLevel():Get() * 75)
end

-- A request to join a faction, or an invitation into one: the faction's side, the
-- joiner and the recipient. The joiner already lies within the faction's reach on the
-- political map; a joiner at war with the faction's side is turned away.
function DiploScore_InviteToFaction(ai, faction, joiner, recipient, action)
	CountScore("DiploScore_InviteToFaction")
	local country, status = View(faction, joiner)
	if status ~= nil and status:HasWar() then
		return 0
	end
	return 100
end

-- A non-aggression pact: welcome the more the actor threatens us and the better we
-- stand with it.
function DiploScore_NonAgression(ai, actor, recipient, third)
	CountScore("DiploScore_NonAgression")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	return Clamp(60 + RelationOf(status) / 5 + status:GetThreat():Get() / 2)
end

-- A request for military access through the recipient's land: granted to allies,
-- otherwise only on good terms.
function DiploScore_DemandMilitaryAccess(ai, actor, recipient, third)
	CountScore("DiploScore_DemandMilitaryAccess")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	if status:HasAlliance() then
		return 90
	end
	return Clamp(20 + RelationOf(status) / 4)
end

-- An offer of military access through the actor's land: mostly taken, unless the two
-- stand badly.
function DiploScore_OfferMilitaryAccess(ai, actor, recipient, third)
	CountScore("DiploScore_OfferMilitaryAccess")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	return Clamp(80 + RelationOf(status) / 10)
end

-- A trade offer: what the actor sends and what the recipient sends, in whole units.
-- Taken when the recipient is paid at least as much as it gives in money; never under
-- an embargo.
function DiploScore_OfferTrade(ai, actor, recipient, third, action, sent, received)
	CountScore("DiploScore_OfferTrade")
	if sent == nil or received == nil then
		return 0
	end
	local country, status = View(recipient, actor)
	if status ~= nil and (status:HasEmbargo() or status:HasWar()) then
		return 0
	end
	local score = 30
	if sent.vMoney >= received.vMoney then
		score = 70
	end
	return Clamp(score + RelationOf(status) / 20)
end

-- Leave to run debts: granted to allies, rarely to others.
function DiploScore_Debt(ai, actor, recipient, third)
	CountScore("DiploScore_Debt")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	if status:HasAlliance() then
		return 70
	end
	return Clamp(50 + RelationOf(status) / 10)
end

-- A licence request: sold as often as not, more readily to friends, never to an enemy.
function DiploScore_LicenceTechnology(ai, actor, recipient, third, action)
	CountScore("DiploScore_LicenceTechnology")
	local country, status = View(recipient, actor)
	if status == nil or status:HasWar() then
		return 0
	end
	return Clamp(50 + RelationOf(status) / 10)
end

-- A unit lent as an expeditionary force: mostly taken, gladly at war; never from an
-- enemy.
function DiploScore_SendExpeditionaryForce(ai, actor, recipient, third)
	CountScore("DiploScore_SendExpeditionaryForce")
	local country, status = View(recipient, actor)
	if country == nil or (status ~= nil and status:HasWar()) then
		return 0
	end
	if country:IsAtWar() then
		return 90
	end
	return 75
end

-- The foreign minister's view of the diplomatic decisions: asked once a day for each
-- diplomatic decision that is potential and allowed for a computer-run country, with
-- the decision's key ("anti_comintern_pact"); an answer above 0 takes the decision.
-- Decisions the computer leaves alone, by key: none yet (a mod may add entries, as
-- ForeignMinisterDeclined["entente_cordiale"] = true).
ForeignMinisterDeclined = ForeignMinisterDeclined or {}

function ForeignMinister_EvaluateDecision(ai, tag, decision)
	if ForeignMinisterDeclined[decision] then
		return 0
	end
	return 1
end

-- The ministers. Each country's five ministers call their function once a day at
-- their own hour, handing themselves over. Every call is counted per function and
-- tag in AIMinisterCalls, and what a minister looked at is kept in AIMinisterNotes, so
-- that a run can be checked from outside.
AIMinisterCalls = AIMinisterCalls or {}
AIMinisterNotes = AIMinisterNotes or {}

local function CountMinister(name, minister)
	local tag = minister:GetCountryTag():GetTag()
	local calls = AIMinisterCalls[name]
	if calls == nil then
		calls = {}
		AIMinisterCalls[name] = calls
	end
	calls[tag] = (calls[tag] or 0) + 1
	local notes = AIMinisterNotes[tag]
	if notes == nil then
		notes = {}
		AIMinisterNotes[tag] = notes
	end
	return notes
end

-- Espionage: notes whether the country is drifting towards a faction's leader.
function IntelligenceMinister_Tick(minister)
	local notes = CountMinister("IntelligenceMinister_Tick", minister)
	notes.aligning = minister:IsAligningToFaction()
end

-- Foreign affairs: takes the diplomatic decisions the evaluation below wants and
-- notes how much of the country is occupied.
function ForeignMinister_Tick(minister)
	local notes = CountMinister("ForeignMinister_Tick", minister)
	minister:ExecuteDiploDecisions()
	notes.occupied = minister:PercOccupied(minister:GetCountryTag())
end

-- A diplomatic decision that is possible and allowed: taken (any answer above 0).
function ForeignMinister_EvaluateDecision(minister, decision, scope)
	local notes = CountMinister("ForeignMinister_EvaluateDecision", minister)
	notes.lastDecision = decision:GetKey()
	return 1
end

-- A war between two countries (every foreign minister hears of every war).
function ForeignMinister_OnWar(minister, first, second, atWar)
	local notes = CountMinister("ForeignMinister_OnWar", minister)
	notes.lastWar = first:GetTag() .. "-" .. second:GetTag()
end

-- Politics: notes whether the country's capital is safe.
function PoliticsMinister_Tick(minister)
	local notes = CountMinister("PoliticsMinister_Tick", minister)
	notes.capitalSafe = minister:IsCapitalSafeToLiberate(minister:GetCountryTag())
end

-- Production: hurries the urgent constructions and notes the desperation.
function ProductionMinister_Tick(minister)
	local notes = CountMinister("ProductionMinister_Tick", minister)
	minister:PrioritizeBuildQueue()
	notes.desperation = minister:GetDesperation()
end

-- Research: notes the technology the country's units would gain most from.
function TechMinister_Tick(minister, firstFlag, secondFlag)
	local notes = CountMinister("TechMinister_Tick", minister)
	local best, weight = 0, 0
	local modifiers = minister:GetTechModifers()
	for index = 0, modifiers:GetSize() - 1 do
		local value = modifiers:GetAt(index)
		if value > weight then
			best, weight = index, value
		end
	end
	notes.bestTechnology = best
end
