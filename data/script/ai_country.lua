-- The country AI's script functions that the game calls by name. Each gets the
-- country's AI object (nil for a country without one) and the country's tag.
--
-- The daily slider and trade steps below only keep their own small record of the calls
-- (the ministers further down set the sliders and propose the trades); they change
-- nothing in the game.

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

-- A peace offer: DiploScore_PeaceAction, with the foreign minister's war and peace, in
-- ai_foreign.lua.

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

-- The ministers. Each country's five ministers call their function once a day at
-- their own hour, handing themselves over. Every call is counted per function and
-- tag in AIMinisterCalls, and what a minister looked at is kept in AIMinisterNotes, so
-- that a run can be checked from outside.
--
-- The ministers read the game through the script interface and change it only by
-- posting commands and diplomatic actions through their country's AI object, so that
-- every machine of a game executes the same changes. Each posts at most one command of
-- a kind per tick, and only when something is to change: a steady country posts
-- nothing day after day.
AIMinisterCalls = AIMinisterCalls or {}
AIMinisterNotes = AIMinisterNotes or {}

local function CountMinister(name, minister)
	local countryTag = minister:GetCountryTag()
	local tag = countryTag:GetTag()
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
	return notes, countryTag
end

-- The minister's country AI, its country and its tag (the minister's country tag that
-- CountMinister returned).
local function Owner(minister, tag)
	local ai = minister:GetOwnerAI()
	return ai, ai:GetCountry(), tag
end

-- A slider is moved only when its share is more than this away from the wanted one
-- (shares run from 0 to 1).
local SLIDER_TOLERANCE = 0.02

-- The shares of the weights (a weight below 0 counts as 0), or nil when none is above
-- 0: the slider commands refuse such weights.
local function Shares(weights)
	local sum = 0
	for index = 1, #weights do
		if weights[index] > 0 then
			sum = sum + weights[index]
		end
	end
	if sum <= 0 then
		return nil
	end
	local shares = {}
	for index = 1, #weights do
		shares[index] = weights[index] > 0 and weights[index] / sum or 0
	end
	return shares
end

-- Whether some slider (share(i), its share now, for the indexes from 0) stands more than
-- the tolerance away from its wanted share.
local function SlidersDiffer(shares, share)
	for index = 1, #shares do
		if math.abs(share(index - 1) - shares[index]) > SLIDER_TOLERANCE then
			return true
		end
	end
	return false
end

-- Espionage: counter-espionage at home first; then the spies in the country that
-- threatens this one most gather military intelligence (at war) or technology, at the
-- highest priority.
function IntelligenceMinister_Tick(minister)
	local notes, countryTag = CountMinister("IntelligenceMinister_Tick", minister)
	notes.aligning = minister:IsAligningToFaction()
	local ai, country, tag = Owner(minister, countryTag)
	local home = SpyMission.SPYMISSION_COUNTER_ESPIONAGE
	if country:GetSpyPresence(tag):GetMission() ~= home then
		notes.spyMission = home
		ai:Post(CChangeSpyMission(tag, tag, home))
		return
	end
	local threat = country:GetHighestThreat()
	if not threat:IsValid() or threat == tag or not threat:GetCountry():Exists() then
		return
	end
	local presence = country:GetSpyPresence(threat)
	local mission = country:IsAtWar() and SpyMission.SPYMISSION_MILITARY or SpyMission.SPYMISSION_TECH
	if presence:GetMission() ~= mission and CSpyPresence.MissionAllowed(mission, tag, threat) then
		notes.spyMission = mission
		ai:Post(CChangeSpyMission(tag, threat, mission))
	elseif presence:GetPriority() < CSpyPresence.MAX_SPY_PRIORITY then
		ai:Post(CChangeSpyPriority(tag, threat, CSpyPresence.MAX_SPY_PRIORITY))
	end
end

-- The goods the foreign minister buys when the country runs short of them, in the order
-- it looks at them (made on first use: the script is read before anything else).
local TRADED_GOODS = nil
local function TradedGoods()
	TRADED_GOODS = TRADED_GOODS or {
		CGoodsPool._METAL_, CGoodsPool._ENERGY_, CGoodsPool._RARE_MATERIALS_, CGoodsPool._CRUDE_OIL_,
		CGoodsPool._SUPPLIES_, CGoodsPool._FUEL_,
	}
	return TRADED_GOODS
end
-- The most of one goods a single deal asks for, in whole units a day.
local MAXIMUM_DEAL = 5

-- The first country, in the order of the country's relations, that could sell the
-- amount of the goods: not at war with the country, not trading that goods with it
-- already, no diplomat of the country on the way, no trade offer waiting for its answer
-- (a player may leave one unanswered), no recent diplomat to its player, a daily surplus
-- of at least the amount (the AI object's GetTradeSellers walks the relations for these);
-- and a trade action that buys it, valid and not refused out of hand.
local function FindSeller(ai, tag, goods, amount)
	for other in ai:GetTradeSellers(goods, amount) do
		local action = CTradeAction(tag, other)
		action:SetTrading(CFixedPoint(-amount), goods)
		if action:IsValid() and action:GetAIAcceptance() > 0 then
			return action
		end
	end
	return nil
end

-- Foreign affairs: takes the diplomatic decisions the evaluation below wants, notes how
-- much of the country is occupied, weighs war and peace (ai_foreign.lua: names a war
-- target to the strategy, offers or demands peace), and buys the first goods the
-- country runs short of (one deal a day at most).
function ForeignMinister_Tick(minister)
	local notes, countryTag = CountMinister("ForeignMinister_Tick", minister)
	minister:ExecuteDiploDecisions()
	notes.occupied = minister:PercOccupied(countryTag)
	local ai, country, tag = Owner(minister, countryTag)
	if ForeignMinister_WarAndPeace ~= nil then
		ForeignMinister_WarAndPeace(minister, ai, country, tag)
	end
	for _, goods in ipairs(TradedGoods()) do
		local balance = country:GetDailyBalanceFloat(goods)
		if balance < 0 then
			local amount = math.min(math.ceil(-balance), MAXIMUM_DEAL)
			local action = FindSeller(ai, tag, goods, amount)
			if action ~= nil then
				notes.trade = goods
				ai:PostAction(action)
				return
			end
		end
	end
end

-- How the computer weighs a decision it may take: by the decision's own "ai_will_do" (its
-- "factor" times the factors of the modifiers that hold; 1 without the block). A weight of
-- 1 or more takes it at once, 0 or less never; a weight between is the share of the days
-- on which it is taken, drawn from the AI's random source. Answers 1 to take it, else 0.
local function WillDo(decision, scope)
	return decision:IsTakenByAI(scope) and 1 or 0
end

-- The diplomatic decisions the computer leaves alone, by key: none yet (a mod may add
-- entries, as ForeignMinisterDeclined["entente_cordiale"] = true).
ForeignMinisterDeclined = ForeignMinisterDeclined or {}

-- A diplomatic decision that is possible and allowed: weighed by its "ai_will_do", unless
-- it is among the declined ones.
function ForeignMinister_EvaluateDecision(minister, decision, scope)
	local notes = CountMinister("ForeignMinister_EvaluateDecision", minister)
	notes.lastDecision = decision:GetKey()
	if ForeignMinisterDeclined[decision:GetKey():GetString()] then
		return 0
	end
	return WillDo(decision, scope)
end

-- A war between two countries (every foreign minister hears of every war).
function ForeignMinister_OnWar(minister, first, second, atWar)
	local notes = CountMinister("ForeignMinister_OnWar", minister)
	notes.lastWar = first:GetTag() .. "-" .. second:GetTag()
end

-- The laws of a group, in the database's order.
local function LawsOf(group)
	local laws = {}
	for law in CLawDataBase.GetLawList() do
		if law:IsValid() and law:GetGroup():GetIndex() == group:GetIndex() then
			laws[#laws + 1] = law
		end
	end
	return laws
end

-- The political decisions the computer leaves alone, by key: none yet (a mod may add
-- entries, as PoliticsMinisterDeclined["popular_front"] = true).
PoliticsMinisterDeclined = PoliticsMinisterDeclined or {}

-- A political decision that is possible and allowed: weighed by its "ai_will_do", unless
-- it is among the declined ones.
function PoliticsMinister_EvaluateDecision(minister, decision, scope)
	local notes = CountMinister("PoliticsMinister_EvaluateDecision", minister)
	notes.lastDecision = decision:GetKey():GetString()
	if PoliticsMinisterDeclined[decision:GetKey():GetString()] then
		return 0
	end
	return WillDo(decision, scope)
end

-- Politics: takes the political decisions it wants (weighed by their "ai_will_do"), notes
-- whether the country's capital is safe, and gives a law the country may no longer have
-- way to the first law of its group that it may have (one change a day at most).
function PoliticsMinister_Tick(minister)
	local notes, countryTag = CountMinister("PoliticsMinister_Tick", minister)
	minister:ExecutePoliticalDecisions()
	notes.capitalSafe = minister:IsCapitalSafeToLiberate(countryTag)
	local ai, country, tag = Owner(minister, countryTag)
	for group in CLawDataBase.GetGroups() do
		if group:GetIndex() > 0 then
			local current = country:GetLaw(group)
			local wanted = nil
			if current == nil or not current:IsValid() or not current:ValidFor(tag) then
				for _, law in ipairs(LawsOf(group)) do
					if law:ValidFor(tag) then
						wanted = law
						break
					end
				end
			end
			if wanted ~= nil and (current == nil or wanted:GetIndex() ~= current:GetIndex()) then
				notes.law = tostring(wanted:GetKey())
				ai:Post(CChangeLawCommand(tag, wanted, group))
				return
			end
		end
	end
end

-- The division the production minister orders: infantry brigades, as many as here.
local DIVISION_BRIGADE = "infantry_brigade"
local DIVISION_BRIGADES = 2
-- No new division while the production queue holds this many units (divisions, brigades,
-- ships or air groups) already; one more while at war.
local QUEUED_DIVISIONS = 1
-- The most of its IC a country gives to upgrades.
local UPGRADE_SHARE = 0.25
-- The supplies a country keeps in stock, and the share of its IC that refills a stock
-- below them.
local SUPPLY_RESERVE = 500
local SUPPLY_REFILL_SHARE = 0.2

-- The divisions, air groups and fleets in the country's production queue.
local function QueuedUnits(country)
	local count = 0
	for construction in country:GetConstructions() do
		if construction:IsMilitary() then
			count = count + 1
		end
	end
	return count
end

-- A new division at the capital, when the queue has room for it and the manpower the
-- country may still spend pays its brigades: the command takes their manpower at once.
local function OrderDivision(ai, country, tag, notes)
	local limit = QUEUED_DIVISIONS + (country:IsAtWar() and 1 or 0)
	if QueuedUnits(country) >= limit then
		return
	end
	local brigade = CSubUnitDataBase.GetSubUnit(DIVISION_BRIGADE)
	local capital = country:GetCapitalLocation()
	if brigade == nil or capital == nil or not brigade:IsBuildable() then
		return
	end
	local cost = brigade:GetBuildCostMP():Get() * DIVISION_BRIGADES
	if country:GetManpower():Get() < cost then
		return
	end
	local brigades = SubUnitList()
	for _ = 1, DIVISION_BRIGADES do
		SubUnitList.Append(brigades, brigade)
	end
	notes.division = capital:GetProvinceID()
	ai:Post(CConstructUnitCommand(tag, brigades, capital:GetProvinceID(), 1, false, CNullTag(), CID()))
end

-- Production: hurries the urgent constructions and notes the desperation; orders a
-- division while the manpower allows it; shares the leadership out (officers while the
-- army lacks them, research above all) and the industrial capacity (what consumer goods,
-- supplies, reinforcements and upgrades need, in this order and upgrades at most a
-- quarter, the rest to production).
function ProductionMinister_Tick(minister)
	local notes, countryTag = CountMinister("ProductionMinister_Tick", minister)
	minister:PrioritizeBuildQueue()
	notes.desperation = minister:GetDesperation()
	local ai, country, tag = Owner(minister, countryTag)
	OrderDivision(ai, country, tag, notes)

	local officers = country:GetOfficerRatioFloat() < 1 and 2 or 0.5
	local espionage = country:IsAtWar() and 1 or 0.5
	local leadership = Shares({ officers, 1, espionage, 3 })
	if leadership ~= nil and SlidersDiffer(leadership, function(index)
		return country:GetLeadershipShareFloat(index)
	end) then
		notes.leadership = leadership
		ai:Post(CChangeLeadershipCommand(tag, leadership[1], leadership[2], leadership[3], leadership[4]))
	end

	local function Need(index)
		return math.max(country:GetProductionNeededFloat(index), 0)
	end
	-- The IC goes to the needs in this order, each taking what is left at most: consumer
	-- goods first (short of them, dissent grows and takes IC away, which leaves them
	-- shorter still), then supplies, reinforcements and upgrades; production the rest.
	local ic = country:GetTotalIC()
	local left = ic
	local function Take(amount)
		local taken = math.min(amount, left)
		left = left - taken
		return taken
	end
	local consumer = Take(Need(CDistributionSetting._PRODUCTION_CONSUMER_))
	local supplyNeed = Need(CDistributionSetting._PRODUCTION_SUPPLY_)
	-- The need counts what the units drew the day before, and units draw nothing from an
	-- empty stock: below the reserve a share of the IC fills it again.
	if country:GetPool():GetFloat(CGoodsPool._SUPPLIES_) < SUPPLY_RESERVE then
		supplyNeed = math.max(supplyNeed, ic * SUPPLY_REFILL_SHARE)
	end
	local supply = Take(supplyNeed)
	local reinforcement = Take(Need(CDistributionSetting._PRODUCTION_REINFORCEMENT_))
	-- Upgrades take what they need up to a share of the IC: as research goes on they would
	-- need all of it, and the production queue would stand still.
	local upgrade = Take(math.min(Need(CDistributionSetting._PRODUCTION_UPGRADE_), ic * UPGRADE_SHARE))
	local rest = left
	local investment = Shares({ consumer, rest, supply, reinforcement, upgrade })
	if investment ~= nil and SlidersDiffer(investment, function(index)
		return country:GetProductionShareFloat(index)
	end) then
		notes.investment = investment
		ai:Post(CChangeInvestmentCommand(tag, investment[1], investment[2], investment[3], investment[4], investment[5]))
	end
end

-- Research: notes the technology the country's units would gain most from, and while a
-- research slot is free starts the technology that is cheapest for what it brings: its
-- cost, times one more for every year its next level lies ahead, over one plus the
-- weights of its folder and of itself among the country's units. The first flag lets the
-- minister start research; the second weighs by the units (else the cost alone counts).
function TechMinister_Tick(minister, firstFlag, secondFlag)
	local notes, countryTag = CountMinister("TechMinister_Tick", minister)
	local best, weight = 0, 0
	local modifiers = minister:GetTechModifers()
	for index = 0, modifiers:GetSize() - 1 do
		local value = modifiers:GetAt(index)
		if value > weight then
			best, weight = index, value
		end
	end
	notes.bestTechnology = best
	if not firstFlag then
		return
	end
	local ai, country, tag = Owner(minister, countryTag)
	if country:GetNumberOfCurrentResearch() >= country:GetAllowedResearchSlots() then
		return
	end
	local status = country:GetTechnologyStatus()
	local year = ai:GetCurrentDate():GetYear()
	local folders = minister:GetFolderModifers()
	local chosen, chosenScore = nil, nil
	for technology in CTechnologyDataBase.GetTechnologies() do
		if minister:CanResearch(technology) then
			local ahead = status:GetYear(technology, status:GetLevel(technology) + 1) - year
			local score = status:GetCost(technology, 1):Get() * (1 + math.max(ahead, 0))
			if secondFlag then
				score = score / (1 + folders:GetAt(technology:GetFolder():GetIndex()) + modifiers:GetAt(technology:GetIndex()))
			end
			if chosenScore == nil or score < chosenScore then
				chosen, chosenScore = technology, score
			end
		end
	end
	if chosen ~= nil then
		notes.research = tostring(chosen:GetKey())
		ai:Post(CStartResearchCommand(tag, chosen))
	end
end
