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
-- player's "automate sliders" setting. A computer-run country's sliders are the
-- production minister's (ProductionMinister_Tick below), so this step only counts.
function BalanceProductionSliders(ai, tag, level)
	Count(AICountryCalls.sliders, tag)
end

-- Trade: the choices as plain figures (the tests feed them tables of cases), then the
-- daily trade step that makes them.
AITrade = AITrade or {}

-- The goods the country buys, in the order it looks at them (made on first use: the
-- script is read before the goods' constants exist).
local TRADED_GOODS = nil
local function TradedGoods()
	TRADED_GOODS = TRADED_GOODS or {
		CGoodsPool._CRUDE_OIL_, CGoodsPool._ENERGY_, CGoodsPool._METAL_, CGoodsPool._RARE_MATERIALS_,
		CGoodsPool._FUEL_, CGoodsPool._SUPPLIES_,
	}
	return TRADED_GOODS
end

-- A buyer keeps RESERVE_DAYS of its own daily use in stock: it buys its daily deficit and
-- what brings a stock below the reserve back to it over REFILL_DAYS, in whole units a day,
-- MAXIMUM_DEAL at most in one deal. A stock above the reserve pays a deficit by itself.
AITrade.RESERVE_DAYS = 60
AITrade.REFILL_DAYS = 30
AITrade.MAXIMUM_DEAL = 20
-- A seller gives what its daily surplus pays, or what its stock pays for SELLER_DAYS
-- beyond its own balance (a country with a large stock sells from it).
AITrade.SELLER_DAYS = 180
-- The buyer pays while its money's daily balance pays the deal's price, or its money
-- pays what the price takes beyond that balance for MONEY_DAYS.
AITrade.MONEY_DAYS = 90
-- A trade offer and a cancellation each cost diplomatic influence ("TRADE_INFLUENCE_COST"
-- and "TRADE_CANCEL_INFLUENCE_COST", 10 in data/): the trade step acts only while the
-- influence pays one and, for a country whose strategy names a war target it is not yet
-- at war with, keeps the foreign minister's reserve as well (AIEconomy.INFLUENCE_RESERVE,
-- below): an offer made without the influence would leave it short, and a country short
-- of influence may declare no war. Peace costs no influence, so a country at war trades
-- as one at peace.
AITrade.INFLUENCE_COST = 10

-- The whole units a day the country buys of a goods, from its daily balance, its stock
-- and its daily use; 0 for none.
function AITrade.Need(balance, stock, use)
	local reserve = math.max(use, 0) * AITrade.RESERVE_DAYS
	local need = -balance + (reserve - stock) / AITrade.REFILL_DAYS
	if need <= 0 then
		return 0
	end
	return math.min(math.ceil(need), AITrade.MAXIMUM_DEAL)
end

-- Whether a country with this daily balance and stock of a goods can spare the amount a day.
function AITrade.CanSpare(balance, stock, amount)
	return balance >= amount or stock >= AITrade.SELLER_DAYS * (amount - balance)
end

-- Supplies go to the country's own units first. Their daily balance leaves out what the
-- units draw (they draw from the stock and the depots on the way), so the stock says
-- whether the draw is paid: the country sells supplies only from what its stock holds
-- beyond SUPPLY_KEEP_DAYS of its units' full draw, and a stock that has fallen below
-- SUPPLY_CANCEL_DAYS of the draw (at war it runs dry first) ends the deals that send
-- supplies away: as much a day as brings the stock back to the kept days over the
-- production minister's refill days. Between the two marks the deals run on, so that a
-- stock about the mark does not sell and cancel by turns.
AITrade.SUPPLY_KEEP_DAYS = 15
AITrade.SUPPLY_CANCEL_DAYS = 5

-- Whether a country with this daily balance and stock of supplies, whose units draw this
-- much a day, can spare the amount a day: from what is above the days it keeps.
function AITrade.CanSpareSupplies(balance, stock, draw, amount)
	local kept = math.max(draw, 0) * AITrade.SUPPLY_KEEP_DAYS
	return stock >= kept and AITrade.CanSpare(balance, stock - kept, amount)
end

-- The supplies a day a country ends of its deals that send supplies away, for its stock
-- and its units' daily draw; 0 while the stock holds SUPPLY_CANCEL_DAYS of the draw.
function AITrade.SuppliesToFree(stock, draw)
	draw = math.max(draw, 0)
	if stock >= draw * AITrade.SUPPLY_CANCEL_DAYS then
		return 0
	end
	return math.max(math.ceil((draw * AITrade.SUPPLY_KEEP_DAYS - stock) / AIEconomy.SUPPLY_REFILL_DAYS), 1)
end

-- Whether the country's diplomatic influence pays a trade action (and the reserve with
-- it, when keepReserve).
function AITrade.MayAct(influence, keepReserve)
	return influence >= AITrade.INFLUENCE_COST + (keepReserve and AIEconomy.INFLUENCE_RESERVE or 0)
end

-- Whether the country's strategy names a war target it is not at war with yet: the
-- declaration to come costs influence ("WARDEC_INFLUENCE_COST").
local function DeclarationToCome(country)
	for target in country:GetStrategy():GetWarTargets() do
		if not country:IsEnemy(target.target) then
			return true
		end
	end
	return false
end

-- Whether money with this daily balance and stock pays a deal of this price a day.
function AITrade.CanPay(balance, money, price)
	return balance >= price or money >= AITrade.MONEY_DAYS * (price - balance)
end

-- The first country, in the order of the country's relations, that could sell the
-- amount of the goods: not at war with the country, not trading that goods with it
-- already, no diplomat of the country on the way, no trade offer waiting for its answer
-- (a player may leave one unanswered), no recent diplomat to its player, a surplus or a
-- stock that spares the amount (the AI object's GetTradeSellers walks the relations for
-- these); and a trade action that buys it, valid, paid for by the country's money
-- (AITrade.CanPay, at the action's price) and not refused out of hand. The countries the
-- computer runs come first, which answer within the hour; a player's only when none of
-- them sells (a player may leave an offer unanswered, and its influence is spent).
-- When no country spares the amount, half of it is asked, down to a single unit.
-- The AI object's GetTradeOffers gives these sellers, for an amount and a kind of seller,
-- with the price of the offer and whether the seller would be asked at all (an offer that
-- is not valid, that no convoy can carry or that sends goods an inactive route already
-- holds is refused unasked), so that the offer is made only where it may be taken.
local function FindSeller(ai, country, tag, goods, amount)
	local money = country:GetPool():GetFloat(CGoodsPool._MONEY_)
	local moneyBalance = country:GetDailyBalanceFloat(CGoodsPool._MONEY_)
	local offers = ai:GetTradeOffers(goods, AITrade.SELLER_DAYS)
	while amount >= 1 do
		for _, computerRun in ipairs({ true, false }) do
			for other, price, asked in offers(amount, computerRun) do
				if not AITrade.CanPay(moneyBalance, money, price) then
					break
				end
				if asked then
					local action = CTradeAction(tag, other)
					action:SetTrading(CFixedPoint(-amount), goods)
					if action:IsValid() and action:GetAIAcceptance() > 0 then
						return action
					end
				end
			end
		end
		amount = amount > 1 and math.ceil(amount / 2) or 0
	end
	return nil
end

-- The daily trade step (every computer-run country, and a player who leaves trade to the
-- computer), while the country's influence pays it (AITrade.MayAct). First the country
-- stops selling what it can no longer spare (a deficit its stock does not pay for
-- SELLER_DAYS; of supplies, a stock fallen below a few days of its units' draw:
-- AITrade.SuppliesToFree): routes that send that goods, as much as the deficit, are
-- cancelled, one goods a day. Else money buys what the country lacks: for the first goods it needs
-- (AITrade.Need), it offers to buy that much a day (or less) from the first country that
-- can spare it, while its money pays for it. One offer a day.
function ForeignMinister_ManageTrade(ai, tag)
	Count(AICountryCalls.trade, tag)
	if ai == nil then
		return
	end
	local country = ai:GetCountry()
	if country == nil or not country:Exists() or
		not AITrade.MayAct(country:GetDiplomaticInfluence():Get(), DeclarationToCome(country)) then
		return
	end
	for _, goods in ipairs(TradedGoods()) do
		local balance = country:GetDailyBalanceFloat(goods)
		local stock = country:GetPool():GetFloat(goods)
		local free = 0
		if balance < 0 and not AITrade.CanSpare(balance, stock, 0) then
			free = -balance
		end
		if goods == CGoodsPool._SUPPLIES_ then
			free = math.max(free, AITrade.SuppliesToFree(stock, country:GetUnitsDailyDrawFloat(goods)))
		end
		if free > 0 and ai:EvaluateCancelTrades(free, goods) < free then
			return
		end
	end
	for _, goods in ipairs(TradedGoods()) do
		local amount = AITrade.Need(country:GetDailyBalanceFloat(goods), country:GetPool():GetFloat(goods),
			country:AICalculateExpense(goods))
		if amount > 0 then
			local action = FindSeller(ai, country, ai:GetCountryTag(), goods, amount)
			if action ~= nil then
				ai:PostAction(action)
				return
			end
		end
	end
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
-- Never under an embargo or at war. The recipient gives only goods it can spare (its
-- daily surplus, or a stock that lasts: AITrade.CanSpare; supplies only from a stock
-- above some days of its own units' draw: AITrade.CanSpareSupplies) and pays only while its money
-- pays the deal (AITrade.CanPay); then it takes the offer readily when it is paid at least
-- as much as it gives in money, less so otherwise, the more readily the better the
-- relation.
local OFFERED_GOODS = nil
local function OfferedGoods()
	OFFERED_GOODS = OFFERED_GOODS or {
		{ "vSupplies", CGoodsPool._SUPPLIES_ }, { "vFuel", CGoodsPool._FUEL_ }, { "vCrudeOil", CGoodsPool._CRUDE_OIL_ },
		{ "vMetal", CGoodsPool._METAL_ }, { "vEnergy", CGoodsPool._ENERGY_ },
		{ "vRareMaterials", CGoodsPool._RARE_MATERIALS_ },
	}
	return OFFERED_GOODS
end

function DiploScore_OfferTrade(ai, actor, recipient, third, action, sent, received)
	CountScore("DiploScore_OfferTrade")
	if sent == nil or received == nil then
		return 0
	end
	local country, status = View(recipient, actor)
	if status ~= nil and (status:HasEmbargo() or status:HasWar()) then
		return 0
	end
	if country ~= nil then
		for _, entry in ipairs(OfferedGoods()) do
			local goods = entry[2]
			local amount = received[entry[1]]
			if amount > 0 then
				local balance, stock = country:GetDailyBalanceFloat(goods), country:GetPool():GetFloat(goods)
				local spared = goods == CGoodsPool._SUPPLIES_ and
					AITrade.CanSpareSupplies(balance, stock, country:GetUnitsDailyDrawFloat(goods), amount) or
					goods ~= CGoodsPool._SUPPLIES_ and AITrade.CanSpare(balance, stock, amount)
				if not spared then
					return 0
				end
			end
		end
		local paid = received.vMoney - sent.vMoney
		if paid > 0 and not AITrade.CanPay(country:GetDailyBalanceFloat(CGoodsPool._MONEY_),
			country:GetPool():GetFloat(CGoodsPool._MONEY_), paid) then
			return 0
		end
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

-- Espionage: at home counter-espionage, or a lower neutrality while the country's
-- neutrality alone keeps it from the war its goals and odds call for
-- (WarAndPeace.NeutralityStandsInTheWay, data/script/ai_foreign.lua); then the spies in
-- the country that threatens this one most gather military intelligence (at war) or
-- technology, at the highest priority.
function IntelligenceMinister_Tick(minister)
	local notes, countryTag = CountMinister("IntelligenceMinister_Tick", minister)
	notes.aligning = minister:IsAligningToFaction()
	local ai, country, tag = Owner(minister, countryTag)
	local home = SpyMission.SPYMISSION_COUNTER_ESPIONAGE
	if WarAndPeace ~= nil and WarAndPeace.NeutralityStandsInTheWay ~= nil and
		WarAndPeace.NeutralityStandsInTheWay(ai, country, tag) then
		home = SpyMission.SPYMISSION_LOWER_NEUTRALITY
	end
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

-- Foreign affairs: takes the diplomatic decisions the evaluation below wants, notes how
-- much of the country is occupied, and weighs war and peace (ai_foreign.lua: names a war
-- target to the strategy, offers or demands peace). Trade is the daily trade step's
-- (ForeignMinister_ManageTrade, at the top).
function ForeignMinister_Tick(minister)
	local notes, countryTag = CountMinister("ForeignMinister_Tick", minister)
	minister:ExecuteDiploDecisions()
	notes.occupied = minister:PercOccupied(countryTag)
	local ai, country, tag = Owner(minister, countryTag)
	if ForeignMinister_WarAndPeace ~= nil then
		ForeignMinister_WarAndPeace(minister, ai, country, tag)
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

-- Missions: the game gives a country without a mission a new one each day and sets no
-- time limit on it, while the country's strategy pursues its success. A mission pursued
-- for PATIENCE_DAYS without success is given up (the game then leaves it out of the
-- choice for five years), so that a country whose mission lies out of its reach (an
-- alliance nobody offers, a province it cannot take) takes one it can reach. A claim
-- (WarAndPeace.CLAIM_MISSIONS, data/script/ai_foreign.lua) is kept past that while the
-- country is at war with the claimed province's owner: the war is the way to take it, and
-- a war takes longer than half a year; given up then, the claim's war would go on without
-- the claim that the peace hands over. A war that is lost ends in a peace, and the claim
-- is given up on the next day.
AIMissions = AIMissions or {}
AIMissions.PATIENCE_DAYS = 180

-- Whether the country gives up its mission (name, empty for none) after so many days;
-- fighting: the mission is a claim and the country is at war with its province's owner.
function AIMissions.GivesUp(name, days, fighting)
	return name ~= "" and days >= AIMissions.PATIENCE_DAYS and not fighting
end

-- Whether the country's mission (name) is a claim whose province's owner it is at war with.
local function FightsForClaim(country, name)
	if WarAndPeace == nil or not WarAndPeace.CLAIM_MISSIONS[name] or not country:IsAtWar() then
		return false
	end
	local id = country:GetActiveMissionProvince()
	local province = id > 0 and CCurrentGameState.GetProvince(id) or nil
	if province == nil then
		return false
	end
	local owner = province:GetOwner()
	for enemy in country:GetCurrentAtWarWith() do
		if enemy == owner then
			return true
		end
	end
	return false
end

local function ReviewMission(ai, country, tag, notes)
	local name = country:GetActiveMissionName()
	local days = ai:GetCurrentDate():GetTotalDays() - country:GetActiveMissionStartDate():GetTotalDays()
	if AIMissions.GivesUp(name, days, days >= AIMissions.PATIENCE_DAYS and FightsForClaim(country, name)) then
		notes.missionGivenUp = name
		ai:PostCancelMission()
	end
end

-- Politics: takes the political decisions it wants (weighed by their "ai_will_do"), notes
-- whether the country's capital is safe, and gives a law the country may no longer have
-- way to the first law of its group that it may have (one change a day at most);
-- and gives up a mission pursued too long (above).
function PoliticsMinister_Tick(minister)
	local notes, countryTag = CountMinister("PoliticsMinister_Tick", minister)
	minister:ExecutePoliticalDecisions()
	notes.capitalSafe = minister:IsCapitalSafeToLiberate(countryTag)
	local ai, country, tag = Owner(minister, countryTag)
	ReviewMission(ai, country, tag, notes)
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

-- The most of its IC a country gives to upgrades.
local UPGRADE_SHARE = 0.25

-- The economy's choices as plain figures, without the game: the ministers below feed
-- them what they read of the country, and the tests feed them tables of cases.
AIEconomy = AIEconomy or {}

-- The supplies a country keeps in stock: this many days of its units' full draw, and
-- at least the floor below; a stock off that mark is brought back to it over the
-- refill days.
AIEconomy.SUPPLY_RESERVE_DAYS = 45
AIEconomy.SUPPLY_RESERVE_FLOOR = 100
AIEconomy.SUPPLY_REFILL_DAYS = 20

-- The IC the supply slider needs to make a day's supplies: what leaves the stock a day,
-- and on top of it what brings the stock back to the reserve; a stock above the reserve
-- is drawn down the same way. What leaves the stock is the units' full draw (what they
-- ask for, not what an empty stock gave them yesterday), or the slider's own need when
-- that is more: the supplies the network sent out yesterday and those traded away (need,
-- in IC). The network sends more than the units draw while it fills the depots on the
-- way to a moving front and loses those the enemy takes; planned for the draw alone, the
-- refill would only make up that loss and the stock would settle below its reserve, or
-- run dry. perIC is what one IC makes a day.
function AIEconomy.SupplyIC(draw, stock, perIC, need)
	if perIC <= 0 then
		return math.max(need or 0, 0)
	end
	local reserve = math.max(draw * AIEconomy.SUPPLY_RESERVE_DAYS, AIEconomy.SUPPLY_RESERVE_FLOOR)
	local outflow = math.max(draw, (need or 0) * perIC)
	local wanted = outflow + (reserve - stock) / AIEconomy.SUPPLY_REFILL_DAYS
	return math.max(wanted / perIC, 0)
end

-- The IC of the five production sliders (consumer goods, production, supplies,
-- reinforcements, upgrades), for the IC and the needs: each takes what is left at most,
-- in this order: consumer goods first (short of them, dissent grows and takes IC away,
-- which leaves them shorter still); supplies in two parts of what AIEconomy.SupplyIC
-- asks, up to the units' draw today before reinforcements and what refills the reserve
-- after them (a country short of IC keeps its divisions at strength before it builds up
-- its stock; a stock above the reserve pays part of the draw itself, and the IC it frees
-- goes to production); upgrades what AIEconomy.UpgradeIC gives them; production the
-- rest. needs holds consumer, draw, perIC, stock, supply (the slider's own need, in IC),
-- reinforcement and upgrade.
function AIEconomy.InvestmentIC(ic, needs)
	local left = math.max(ic, 0)
	local function Take(amount)
		local taken = math.max(math.min(amount, left), 0)
		left = left - taken
		return taken
	end
	local consumer = Take(needs.consumer)
	local supplyWanted = AIEconomy.SupplyIC(needs.draw, needs.stock, needs.perIC, needs.supply)
	local today = needs.perIC > 0 and math.max(needs.draw / needs.perIC, needs.supply) or needs.supply
	local supply = Take(math.min(supplyWanted, today))
	local reinforcement = Take(needs.reinforcement)
	supply = supply + Take(supplyWanted - supply)
	local upgrade = Take(AIEconomy.UpgradeIC(needs.upgrade, ic, left))
	return { consumer, left, supply, reinforcement, upgrade }
end

-- The leadership's weights (officers, diplomacy, espionage, research; shares from 0 to 1
-- once summed) for what the officers leave (AIEconomy.OfficerShare takes its part
-- first). Research takes the bulk. Diplomacy gets a large part while the country's
-- influence lies below the reserve that pays the foreign minister's next actions (three
-- of them: a declaration of war costs 10 in data/), a small one above it.
AIEconomy.INFLUENCE_RESERVE = 30
AIEconomy.LEADERSHIP_DIPLOMACY = { short = 2, held = 0.5 }
AIEconomy.LEADERSHIP_ESPIONAGE = { peace = 0.5, war = 1 }
AIEconomy.LEADERSHIP_RESEARCH = 6

function AIEconomy.LeadershipWeights(atWar, influence)
	local diplomacy = (influence or 0) < AIEconomy.INFLUENCE_RESERVE and AIEconomy.LEADERSHIP_DIPLOMACY.short
		or AIEconomy.LEADERSHIP_DIPLOMACY.held
	local espionage = atWar and AIEconomy.LEADERSHIP_ESPIONAGE.war or AIEconomy.LEADERSHIP_ESPIONAGE.peace
	return { 0, diplomacy, espionage, AIEconomy.LEADERSHIP_RESEARCH }
end

-- The officers' share of the leadership: what brings the officers up to the cap (the
-- most of the ratio that counts, cap times the need: units at the cap have twice the
-- organisation of units at the need) over the refill days, at most OFFICERS_MOST of the
-- leadership; none at the cap or above it, so that officers never pile up beyond what
-- the units can use. OFFICERS_PER_LEADERSHIP is what a point of leadership trains a day
-- (the defines' LEADERSHIP_TO_OFFICERS: change both together).
AIEconomy.OFFICERS_PER_LEADERSHIP = 100
AIEconomy.OFFICER_REFILL_DAYS = 10
AIEconomy.OFFICERS_MOST = 0.5

function AIEconomy.OfficerShare(officers, needed, cap, leadership)
	if needed <= 0 or leadership <= 0 then
		return 0
	end
	local gap = needed * cap - officers
	if gap <= 0 then
		return 0
	end
	local points = gap / AIEconomy.OFFICERS_PER_LEADERSHIP / AIEconomy.OFFICER_REFILL_DAYS
	return math.min(points / leadership, AIEconomy.OFFICERS_MOST)
end

-- The leadership shares: the officers take their share first (officers), the other
-- sliders share the rest by their weights, the research part set so that it fills its
-- research slots: a research slot takes at most one point a day, and the slots are the
-- research points rounded, so points just short of a half are raised to it (one more
-- slot, half used) while the rest allows; and research takes its first point before
-- diplomacy and espionage (RESEARCH_FIRST_POINTS). A country whose leadership is cut to a
-- point or two (its capital and the land around it lost) would otherwise research at two
-- thirds of one slot's speed all year and finish one or two technologies; the influence
-- and spies that the last third buys weigh less than its only research slot at full
-- speed. The officers stay first: fewer officers leave every unit less organisation, and a
-- country that fights for its capital needs that more than a technology.
AIEconomy.RESEARCH_SLOT_MARGIN = 0.01
AIEconomy.RESEARCH_FIRST_POINTS = 1

-- Sets research's share of what the officers leave (rest), diplomacy and espionage
-- giving up or taking the difference in proportion to their own shares.
local function SetResearchShare(shares, rest, research)
	local before = rest - shares[4]
	local left = rest - research
	for index = 2, 3 do
		shares[index] = before > 0 and shares[index] * left / before or 0
	end
	shares[4] = research
end

function AIEconomy.LeadershipShares(weights, leadership, officers)
	officers = math.max(math.min(officers or 0, 1), 0)
	local rest = 1 - officers
	local others = { 0, weights[2], weights[3], weights[4] }
	local shares = Shares(others)
	if shares == nil then
		return nil
	end
	for index = 2, 4 do
		shares[index] = shares[index] * rest
	end
	shares[1] = officers
	if leadership <= 0 then
		return shares
	end
	local first = weights[4] > 0 and math.min(AIEconomy.RESEARCH_FIRST_POINTS / leadership, rest) or 0
	local points = shares[4] * leadership
	local whole = math.floor(points)
	-- A hair above the half, so that the sliders' rounding keeps the slot.
	local wanted = whole + 0.5 + AIEconomy.RESEARCH_SLOT_MARGIN
	if points - whole < 0.5 and wanted <= rest * leadership then
		SetResearchShare(shares, rest, wanted / leadership)
	end
	if shares[4] < first then
		SetResearchShare(shares, rest, first)
	end
	return shares
end

-- The IC the upgrade slider takes of what is left (left) after consumer goods, supplies
-- and reinforcements: what the upgrades need, at most UPGRADE_SHARE of the IC (as
-- research goes on they would need all of it: a step of every component of every unit
-- asks the 40-IC country of 1944 60 to 80 IC a day), and never what production keeps: the
-- floor (PRODUCTION_FLOOR of the IC) and PRODUCTION_SHARE_OF_LEFT of what is left at least,
-- so that a country whose army's upkeep takes most of its IC still builds units, and
-- builds twice what it upgrades (with the floor alone a country at its upkeep cap gave
-- its upgrades 22% of the IC and its production 15%: three or four units a year; with
-- half of what is left the upgrades, whose need grows with every technology, still took
-- as much as the new units).
AIEconomy.PRODUCTION_FLOOR = 0.15
AIEconomy.PRODUCTION_SHARE_OF_LEFT = 0.67

function AIEconomy.UpgradeIC(need, ic, left)
	local kept = math.max(ic * AIEconomy.PRODUCTION_FLOOR, left * AIEconomy.PRODUCTION_SHARE_OF_LEFT)
	return math.max(math.min(need, ic * UPGRADE_SHARE, left - kept), 0)
end

-- The kinds of unit the production minister orders: the sub-unit types of one unit (a
-- division's brigades, one ship or one air group), its branch, and its part of the
-- branch's production by build cost (warPart at war, where it differs: a front to hold
-- wants many divisions, and infantry gives the most of them for the IC: a country at war
-- from its first day, with a queue paid from its head, has its second and third
-- infantry divisions months earlier than with a motorised and an armoured one between
-- them). An infantry division costs half an armoured one, so infantry's half at peace is
-- still about two thirds of the divisions a country builds, and a country that builds four
-- or five units a year builds motorised or armoured divisions among them, not infantry
-- all year with 0.6 of the cost (three divisions in four). A kind whose types the
-- country's technologies do not allow (or that cannot be built) is left out and its
-- part goes to the others of its branch; so is a kind with a leastIC while the country's
-- IC lies below it: a small country's queue, which builds a unit or two at a time, would
-- stand still behind a battleship (20 IC a day for two and a half years), and below 40 IC
-- a transport or a bomber group would take the place of the divisions it needs first.
-- Interceptors have none: every country with an air base keeps some fighters over its
-- provinces, and a group costs what a division does. A kind's leastICCapped stands in for
-- its leastIC while the upkeep keeps the country from ordering divisions (see
-- AIEconomy.KindWanted): then the bomber group takes no division's place, and a country
-- of 25 to 40 IC whose army's draw holds it at its upkeep share still builds its bombers
-- beside its fighters and close air support (an air group draws little for its cost), where
-- it built fighters and close air support alone, two kinds a year.
--
-- A country whose units' upkeep (see AIEconomy.KindWanted) reaches its share of the IC
-- adds no more divisions; a kind may carry on up to its own upkeepMost ({ peace, war }
-- shares of the IC), and ships and aircraft whatever the upkeep (an air group draws a
-- twelfth of its daily build cost in supplies, an infantry brigade a third).
--
-- The navy: destroyers escort and hunt submarines, submarines raid convoys, transports
-- carry the divisions over the sea (a landing needs them), battleships hold a sea zone
-- against other fleets. The air force: interceptors win the sky over the country's own
-- provinces, tactical bombers strike the divisions at the front and the provinces behind
-- it, close air support the divisions in battle (cheaper groups than bombers: from 25 IC).
AIEconomy.UNIT_KINDS = {
	{ name = "infantry", branch = "land", part = 0.5, warPart = 0.8, types = { "infantry_brigade", "infantry_brigade" } },
	{ name = "motorised", branch = "land", part = 0.25, warPart = 0.1, types = { "motorized_brigade", "motorized_brigade" } },
	{ name = "armour", branch = "land", part = 0.25, warPart = 0.1, types = { "armor_brigade", "motorized_brigade" } },
	{ name = "destroyer", branch = "naval", part = 0.7, types = { "destroyer" } },
	{ name = "submarine", branch = "naval", part = 0.3, types = { "submarine" } },
	{ name = "transport", branch = "naval", part = 0.15, leastIC = 40, types = { "transport_ship" } },
	{ name = "battleship", branch = "naval", part = 0.2, leastIC = 150, types = { "battleship" } },
	{ name = "interceptor", branch = "air", part = 0.6, types = { "interceptor" } },
	{ name = "tactical bomber", branch = "air", part = 0.4, leastIC = 40, leastICCapped = 25, types = { "tactical_bomber" } },
	{ name = "close air support", branch = "air", part = 0.3, leastIC = 25, types = { "cas" } },
}

-- The branches' parts of the production (by build cost): the army takes the most, the
-- more at war; a country with naval bases gives the navy a part that grows with them
-- (each base a sea zone to hold, up to NAVAL_PART_MOST), one with air bases the air
-- force a steady part (AIR_PART: the sky over the fronts and the provinces behind them,
-- whatever their number; at peace a fifth, so that a country that builds a few units a
-- year has a group of fighters or bombers among them, at war less, where the front wants
-- divisions first; 0 builds no aircraft). front is the land front's weight (1 at peace, 2
-- at war: the navy's part is halved at war), seaZones the naval bases, airBases the air
-- bases.
--
-- A navy short of its rival's (see AIEconomy.NavyShort) takes at least NAVAL_PART_RIVAL of
-- the production while the country has a naval base: a fleet half the size of the one it
-- faces stays in port (the naval planner sends its fleets out only against an enemy it
-- matches), so the two navies of a war never meet, and ships built as a by-product of the
-- bases' tenth never catch up with a rival that builds them.
AIEconomy.NAVAL_PART_PER_ZONE = 0.1
AIEconomy.NAVAL_PART_MOST = 0.35
AIEconomy.NAVAL_PART_RIVAL = { peace = 0.3, war = 0.2 }
AIEconomy.AIR_PART = { peace = 0.2, war = 0.15 }

function AIEconomy.BranchParts(front, seaZones, airBases, navyShort)
	local naval = math.min(seaZones * AIEconomy.NAVAL_PART_PER_ZONE, AIEconomy.NAVAL_PART_MOST) / front
	if navyShort and seaZones > 0 then
		naval = math.max(naval, front > 1 and AIEconomy.NAVAL_PART_RIVAL.war or AIEconomy.NAVAL_PART_RIVAL.peace)
	end
	local air = airBases > 0 and (front > 1 and AIEconomy.AIR_PART.war or AIEconomy.AIR_PART.peace) or 0
	return { land = math.max(1 - naval - air, 0), naval = naval, air = air }
end

-- The wanted share of every kind (by build cost, summing to 1): its branch's part shared
-- over the allowed kinds of the branch by their own parts. allowed[index] tells whether
-- the kind of that index may be built.
function AIEconomy.UnitMix(front, seaZones, airBases, allowed, navyShort)
	local branches = AIEconomy.BranchParts(front, seaZones, airBases, navyShort)
	local function Part(kind)
		return front > 1 and kind.warPart or kind.part
	end
	local sums = {}
	for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
		if allowed[index] then
			sums[kind.branch] = (sums[kind.branch] or 0) + Part(kind)
		end
	end
	local mix, total = {}, 0
	for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
		local share = 0
		if allowed[index] and sums[kind.branch] > 0 then
			share = branches[kind.branch] * Part(kind) / sums[kind.branch]
		end
		mix[index] = share
		total = total + share
	end
	for index = 1, #mix do
		mix[index] = total > 0 and mix[index] / total or 0
	end
	return mix
end

-- Whether the navy is short of its rival's: the country's warships, built and queued
-- (ours), fewer than those of the rival (rival: the most warships of one country it is at
-- war with, at peace of one of its land neighbours, which it may have to fight next). A
-- country without a rival with warships is never short.
function AIEconomy.NavyShort(ours, rival)
	return rival > 0 and ours < rival
end

-- The most of its IC a country lets its units' upkeep take (the supplies they draw a
-- day and the refills of their losses, in IC, with the divisions queued: AIEconomy.Upkeep)
-- and still orders divisions of a kind without its own upkeepMost: beyond it the IC would
-- go to keeping the army and none to building, year after year (and the supplies the
-- units draw on their way to the front come on top of it). The minister then orders ships
-- and aircraft, and the one division its army lacks most (AIEconomy.UPKEEP_SHARE_LACKING).
-- More at war, where the front wants divisions.
AIEconomy.UPKEEP_SHARE_MOST = { peace = 0.6, war = 0.75 }

-- Whether a kind may be ordered, past its technologies: a kind with a leastIC only by a
-- country with that IC (its leastICCapped instead, where it has one, while the upkeep
-- stands above AIEconomy.UPKEEP_SHARE_MOST and shuts the divisions out), a division only
-- while the upkeep (in IC) stays within its share (the kind's upkeepMost, else
-- AIEconomy.UPKEEP_SHARE_MOST).
function AIEconomy.KindWanted(kind, ic, upkeep, atWar)
	local function Within(shares)
		return upkeep <= ic * (atWar and shares.war or shares.peace)
	end
	local least = kind.leastIC
	if kind.leastICCapped ~= nil and not Within(AIEconomy.UPKEEP_SHARE_MOST) then
		least = kind.leastICCapped
	end
	if least ~= nil and ic < least then
		return false
	end
	if kind.branch == "land" then
		return Within(kind.upkeepMost or AIEconomy.UPKEEP_SHARE_MOST)
	end
	return true
end

-- The upkeep (in IC) once the divisions queued stand as well: the reinforcements' IC
-- today and the units' draw (drawIC, in IC), the draw raised by the divisions queued
-- against those deployed (a division queued today draws from the day it is done, and
-- a queue three times what the slider pays holds months of divisions).
function AIEconomy.Upkeep(reinforcementIC, drawIC, deployed, queued)
	local draw = math.max(drawIC, 0)
	if deployed > 0 then
		draw = draw * (deployed + math.max(queued, 0)) / deployed
	end
	return math.max(reinforcementIC, 0) + draw
end

-- Beyond its upkeep share a country still orders the division its army lacks most (see
-- AIEconomy.LackingKind), one at a time, while the upkeep stays within these shares of the
-- IC: an army all of infantry gets its armour and motorised divisions in time, where it
-- would otherwise stand as it was for the rest of the game.
AIEconomy.UPKEEP_SHARE_LACKING = { peace = 0.75, war = 0.9 }

-- The land kind the army lacks most, or nil: the one whose share of what the country has
-- (have, by build cost) lies furthest below its share in the mix (mix, summing to 1 over
-- every kind); kinds[index] is the kind of each index.
function AIEconomy.LackingKind(mix, have, kinds)
	local land = {}
	for index = 1, #mix do
		land[index] = kinds[index].branch == "land" and mix[index] or 0
	end
	return AIEconomy.NextUnitKind(land, have)
end

-- The units of every kind in a count of sub-units (count(type) gives the sub-units of a
-- type): a unit counts by its kind's first type (a division of two infantry brigades
-- once), less the sub-units of that type that the other kinds' units hold (an armoured
-- division's motorised brigade belongs to no motorised division). types[index] lists the
-- types of the kind's sub-units, nil for a kind left out (it counts 0).
function AIEconomy.UnitCounts(types, count, kinds)
	local function Occurs(list, type)
		local times = 0
		for _, other in ipairs(list) do
			times = times + (other == type and 1 or 0)
		end
		return times
	end
	local alone = {}
	for index = 1, kinds do
		local list = types[index]
		alone[index] = list and count(list[1]) / Occurs(list, list[1]) or 0
	end
	local units = {}
	for index = 1, kinds do
		local list = types[index]
		units[index] = 0
		if list then
			local held = 0
			for other = 1, kinds do
				local otherList = types[other]
				if other ~= index and otherList and otherList[1] ~= list[1] then
					held = held + Occurs(otherList, list[1]) * alone[other]
				end
			end
			units[index] = math.max(count(list[1]) - held, 0) / Occurs(list, list[1])
		end
	end
	return units
end

-- The kind to order next, nil when no kind is wanted: the one that lies furthest below
-- its wanted share (mix) of what the country has and builds (have) and, while the
-- production queue holds anything, of what the queue holds (queued), the two gaps added,
-- all by build cost. The queue keeps the orders of a year to the mix (a country that
-- orders a few units a year would otherwise fill its one gap in the army with the same
-- kind all year: a queue of interceptors, then one of infantry); what the country has
-- brings its army back to the mix over the years (the armour it lost comes back first),
-- its gap weighed by ARMY_WEIGHT against the queue's.
AIEconomy.ARMY_WEIGHT = 0.5

function AIEconomy.NextUnitKind(mix, have, queued)
	queued = queued or {}
	local function Total(list)
		local total = 0
		for index = 1, #mix do
			total = total + (list[index] or 0)
		end
		return total
	end
	local function Share(list, total, index)
		return total > 0 and (list[index] or 0) / total or 0
	end
	local haveTotal, queuedTotal = Total(have), Total(queued)
	local chosen, gap = nil, nil
	for index = 1, #mix do
		if mix[index] > 0 then
			local below = AIEconomy.ARMY_WEIGHT * (mix[index] - Share(have, haveTotal, index))
			if queuedTotal > 0 then
				below = below + mix[index] - Share(queued, queuedTotal, index)
			end
			if gap == nil or below > gap then
				chosen, gap = index, below
			end
		end
	end
	return chosen
end

-- Buildings where they pay: fortifications on a threatened front (a province next to
-- enemy land that holds enemy armies), infrastructure where the armies at the front draw
-- their supplies, a port for the fleets (the naval base the ships are built at), and
-- industry where it already stands, beside the resources it burns. Each kind is wanted up
-- to its level; the choice goes in the order of the country's state (at war the front
-- first, at peace the industry), to the first kind whose best place stands below its
-- level. The places are the ones the walk found best: the lowest fortification or
-- infrastructure of the front, the port, the largest industry below its most (and without
-- a level of it queued: levels queued in one province are built one after the other).
AIEconomy.BUILDING_KINDS = {
	fort = { building = "land_fort", wanted = 3 },
	infrastructure = { building = "infrastructure", wanted = 6 },
	port = { building = "naval_base", wanted = 4 },
	industry = { building = "industry", wanted = 10 },
}
AIEconomy.BUILDING_ORDER = {
	war = { "fort", "infrastructure", "port", "industry" },
	peace = { "industry", "port", "infrastructure" },
}

-- The kind and province to build next, or nil: places[kind] is { province = id, level =
-- its level now } for the best place of the kind, nil where the country has none.
function AIEconomy.NextBuilding(places, atWar)
	for _, name in ipairs(atWar and AIEconomy.BUILDING_ORDER.war or AIEconomy.BUILDING_ORDER.peace) do
		local place = places[name]
		if place ~= nil and place.level < AIEconomy.BUILDING_KINDS[name].wanted then
			return name, place.province
		end
	end
	return nil
end

-- Industry pays for itself in about a year once built (a level costs a day's IC for 360
-- days and gives an IC a day for the rest of the game), so a country at peace builds
-- several levels at once, in as many provinces, while the buildings queued ask at most
-- BUILDING_SHARE of what its production slider pays a day (at peace about a third, so that
-- the units keep the rest) and its resources run the new levels (AIEconomy.ResourcesRun).
-- The fortifications, infrastructure and ports are built one level at a time, looked at on
-- the first of each month; at war every kind is (the war's share is 0: the front wants the
-- divisions first, and its fortifications come before industry), so a country at war
-- keeps nearly all its production for units. The minister keeps the buildings at the head
-- of the production queue, where the slider pays them first: behind the units, which fill
-- the queue to three times what the slider pays, a level would wait for months, and one
-- ordered at war for years.
AIEconomy.BUILDING_SHARE = { peace = 0.35, war = 0 }

-- The IC a day that new buildings may still ask: the share of the production slider's
-- IC, less the daily cost of the buildings queued.
function AIEconomy.BuildingRoom(productionIC, queuedCost, atWar)
	local share = atWar and AIEconomy.BUILDING_SHARE.war or AIEconomy.BUILDING_SHARE.peace
	return math.max(productionIC, 0) * share - queuedCost
end

-- What a day of one IC burns (the industry's fixed use of resources), and the days over
-- which a country's stock may pay a deficit on top of its daily balance: five years, so
-- that new industry burns what the country produces and buys, and a large stock at the
-- start pays for a level or two more, not for a year of levels that would leave the IC
-- short of energy once the stock is gone.
AIEconomy.IC_BURNS = { { name = "metal", amount = 1 }, { name = "energy", amount = 2 }, { name = "rare", amount = 0.5 } }
AIEconomy.INDUSTRY_STOCK_DAYS = 1825

-- Whether the resources run this many more levels of industry: for metal, energy and
-- rare materials each, the daily balance (what the country gains a day less what its IC
-- burns today, trade included) and its stock over INDUSTRY_STOCK_DAYS cover what the new
-- IC would burn. balances and stocks are keyed by the names of AIEconomy.IC_BURNS.
function AIEconomy.ResourcesRun(levels, balances, stocks)
	for _, burn in ipairs(AIEconomy.IC_BURNS) do
		local spare = (balances[burn.name] or 0) + math.max(stocks[burn.name] or 0, 0) / AIEconomy.INDUSTRY_STOCK_DAYS
		if spare < burn.amount * levels then
			return false
		end
	end
	return true
end

-- The sub-unit types of a list of keys, false for a key the data lack.
local function TypeDefinitions(keys)
	local types = {}
	for _, key in ipairs(keys) do
		types[#types + 1] = CSubUnitDataBase.GetSubUnit(key) or false
	end
	return types
end

-- The sub-unit types of every kind (made on first use: the script is read before the
-- databases).
local KIND_TYPES = nil
local function KindTypes()
	if KIND_TYPES == nil then
		KIND_TYPES = {}
		for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
			KIND_TYPES[index] = TypeDefinitions(kind.types)
		end
	end
	return KIND_TYPES
end

-- The first province of a list (the country's naval or air bases), or nil.
local function FirstProvince(list)
	for province in list do
		if province ~= nil then
			return province
		end
	end
	return nil
end

-- Where a kind is built: divisions at the capital, ships at the first naval base, air
-- groups at the first air base.
local function BuildProvince(country, branch)
	if branch == "naval" then
		return FirstProvince(country:GetNavalBases())
	elseif branch == "air" then
		return FirstProvince(country:GetAirBases())
	end
	return country:GetCapitalLocation()
end

-- Whether the country may build every type of the kind, and the types' manpower.
local function KindAllowed(status, types)
	local manpower = 0
	for _, definition in ipairs(types) do
		if not definition or not definition:IsBuildable() or not status:IsSubUnitAvailable(definition:GetIndex()) then
			return false, 0
		end
		manpower = manpower + definition:GetBuildCostMP():Get()
	end
	return true, manpower
end

-- The queue the minister keeps: orders while the queue asks less than QUEUE_DEPTH times
-- the production the slider pays. The slider pays the queue from its head, so the orders
-- behind wait without slowing it; a country that builds a unit or two at a time keeps a
-- few of different kinds queued (see AIEconomy.NextUnitKind), where with one at a time
-- each order would go to the kind the army lacks most, the same all year.
AIEconomy.QUEUE_DEPTH = 3

-- Officers beyond the cap: a destroyed division leaves the officers of the strength it
-- still had with its country, and the need falls with the army, so a country that lost
-- its army stands far above its cap with officers that lead nobody (France, its army
-- gone in the sample year: 1,219 officers for a need of 410). The leadership trains no
-- more of them (AIEconomy.OfficerShare); the production minister rebuilds the army they
-- can lead. While the officers stand more than OFFICER_SURPLUS (a tenth) above the cap
-- times the need of the units and of those queued (which take their officers when they
-- are done), and the manpower pays a division, the minister orders the cheapest division
-- its technologies allow (the most officers back at work for the IC, and the soonest),
-- past the queue's depth and the upkeep's share, one a day until the queue holds what the
-- surplus leads; and while the officers stand above that mark over the units alone, it
-- keeps the first division of the queue at its head, where the slider pays it first.
AIEconomy.OFFICER_SURPLUS = 0.1

-- The division the surplus orders when the country's army is gone and the production the
-- slider pays (productionIC) cannot pay the cheapest regular division's daily cost (a
-- country of a few IC that lost every division; one with an army left rebuilds it with
-- regular divisions, which its front needs): militia, two fifths of an infantry
-- division's daily cost for 60 days where infantry takes 90, for half its officers, so
-- that officers lead troops again within months (France, its army gone in August of the
-- sample year, on 5 IC of which its slider paid 2 to 3.5: its infantry division, at 8 IC a
-- day, came in mid-January). Never part of the unit mix.
AIEconomy.MILITIA = { name = "militia", branch = "land", types = { "militia_brigade", "militia_brigade" } }

-- Whether the surplus orders militia: the cheapest regular division costs cheapestCost IC
-- a day (nil where none is allowed), militia militiaCost (nil where the technologies do not
-- allow it), the slider pays productionIC, and the country has that many land divisions
-- (divisions; militia only with none).
function AIEconomy.SurplusTakesMilitia(cheapestCost, militiaCost, productionIC, divisions)
	return militiaCost ~= nil and divisions <= 0 and
		(cheapestCost == nil or (productionIC < cheapestCost and militiaCost < cheapestCost))
end

-- Whether the officers call for another division: officers, the units' need, the cap (the
-- most of the officer ratio that counts) and the need of the units queued.
function AIEconomy.OfficersWantDivision(officers, needed, cap, queuedNeed)
	return cap > 0 and officers > cap * (math.max(needed, 0) + math.max(queuedNeed, 0)) * (1 + AIEconomy.OFFICER_SURPLUS)
end

-- The officers a queued unit leads for the surplus (see AIEconomy.OfficersWantDivision) of
-- a country whose army is gone: all of its need where the slider (productionIC) pays its
-- daily cost (cost) in full, so that it is done in its build time once those ahead of it
-- are, and for the surplus's own militia, which goes to the head of the queue in turn;
-- else the share the slider pays it today, after the costs of the constructions ahead of
-- it (ahead). A division the slider pays a third of takes three times its build time:
-- France's three divisions queued in the summer of the sample year on 2 to 3 IC, at 8 to
-- 15.5 IC a day, would have come over the next two years, and left its officers at 3.1
-- times its need. A country with an army left counts every queued unit in full: the
-- regular divisions the surplus orders each take their manpower at once, and counted by
-- what the slider pays they would be ordered day after day, until the manpower is gone.
function AIEconomy.QueuedOfficersLed(officers, cost, ahead, productionIC, militia)
	if militia or cost <= 0 or cost <= productionIC then
		return officers
	end
	return officers * math.min(math.max(productionIC - ahead, 0), cost) / cost
end

-- The militia's sub-unit types (made on first use).
local MILITIA_TYPES = nil
local function MilitiaTypes()
	if MILITIA_TYPES == nil then
		MILITIA_TYPES = TypeDefinitions(AIEconomy.MILITIA.types)
	end
	return MILITIA_TYPES
end

-- The officers the units of the production queue lead for the surplus (see
-- AIEconomy.QueuedOfficersLed: all of them while the country has an army), and the
-- division to put at the head of the queue when another unit (not a building) stands
-- before it (else nil): the first, and where the army is gone the one of the lowest daily
-- cost, the soonest done, the first of equals.
local function QueuedOfficers(country, productionIC, armyGone)
	local militia = MilitiaTypes()[1]
	local militiaIndex = militia and militia:GetIndex() or -1
	local need, unitAhead, ahead, cheapest = 0, false, 0, nil
	for construction in country:GetConstructions() do
		local cost = construction:GetCost():Get()
		if construction:IsMilitary() then
			local military = construction:GetMilitary()
			local officers, isMilitia = 0, false
			for brigade in military:GetBrigades() do
				local type = brigade:GetType()
				officers = officers + type:GetOfficers():Get() * construction:GetSize()
				isMilitia = isMilitia or type:GetIndex() == militiaIndex
			end
			need = need + (armyGone and AIEconomy.QueuedOfficersLed(officers, cost, ahead, productionIC, isMilitia)
				or officers)
			if military:IsLand() and (cheapest == nil or (armyGone and cost < cheapest.cost)) then
				cheapest = { construction = construction, cost = cost, behind = unitAhead }
			end
			unitAhead = true
		elseif construction:IsConvoy() then
			unitAhead = true
		end
		ahead = ahead + cost
	end
	return need, cheapest ~= nil and cheapest.behind and cheapest.construction or nil
end

-- A new unit of the kind the mix wants most, while the queue asks less than its depth
-- (productionIC is what the slider can pay) and the manpower the country may still spend
-- pays the unit: the command takes its manpower at once. One order a day.
-- Orders a unit of the kind of this index where its branch is built, while the manpower
-- the country may still spend pays it.
local function PostKindOrder(ai, country, tag, notes, kind, definitions, manpower)
	if country:GetManpower():Get() < manpower then
		return
	end
	local province = BuildProvince(country, kind.branch)
	if province == nil then
		return
	end
	local list = SubUnitList()
	for _, definition in ipairs(definitions) do
		SubUnitList.Append(list, definition)
	end
	notes.unit = kind.name
	ai:Post(CConstructUnitCommand(tag, list, province:GetProvinceID(), 1, false, CNullTag(), CID()))
end

local function PostUnitOrder(ai, country, tag, notes, chosen, manpower)
	PostKindOrder(ai, country, tag, notes, AIEconomy.UNIT_KINDS[chosen], KindTypes()[chosen], manpower)
end

-- Whether the technologies allow the militia, with its daily cost and manpower (nil and 0
-- where they do not).
local function MilitiaAllowed(status)
	local allowed, manpower = KindAllowed(status, MilitiaTypes())
	if not allowed then
		return nil, 0
	end
	local cost = 0
	for _, definition in ipairs(MilitiaTypes()) do
		cost = cost + definition:GetBuildCostIC():Get()
	end
	return cost, manpower
end

-- The most warships of one country the country is at war with, or at peace of one of its
-- land neighbours (see AIEconomy.NavyShort).
local function RivalWarships(country)
	local most = 0
	local function Count(tag)
		local other = tag:GetCountry()
		if other ~= nil and other:Exists() then
			most = math.max(most, other:GetUnits():GetTotalNumOfWarShips())
		end
	end
	if country:IsAtWar() then
		for enemy in country:GetCurrentAtWarWith() do
			Count(enemy)
		end
	else
		for neighbour in country:GetNeighbours() do
			Count(neighbour)
		end
	end
	return most
end

local function OrderUnit(ai, country, tag, notes, productionIC)
	-- Officers beyond the cap (see AIEconomy.OFFICER_SURPLUS): the first division of the
	-- queue goes to its head, and while the units queued leave a surplus, another is
	-- ordered below.
	local officers, officersNeeded, cap = country:GetOfficersFloat(), country:GetOfficersNeeded(),
		country:GetMaxOfficerRatioFloat()
	local forOfficers = false
	local divisions = 0
	if AIEconomy.OfficersWantDivision(officers, officersNeeded, cap, 0) then
		divisions = country:GetUnits():GetTotalAmountOfDivisions()
		local queuedNeed, landBehind = QueuedOfficers(country, productionIC, divisions <= 0)
		if landBehind ~= nil then
			notes.divisionFirst = true
			ai:Post(CChangePriorityCommand(tag, landBehind:GetID(), -2))
		end
		forOfficers = AIEconomy.OfficersWantDivision(officers, officersNeeded, cap, queuedNeed)
	end
	if not forOfficers and country:GetProductionNeededFloat(CDistributionSetting._PRODUCTION_PRODUCTION_) >=
		productionIC * AIEconomy.QUEUE_DEPTH then
		return
	end
	local status = country:GetTechnologyStatus()
	local deployed = ai:GetDeployedSubUnitCounts()
	local queued = ai:GetProductionSubUnitCounts()
	local kinds = KindTypes()
	local allowed, manpower, have, places = {}, {}, {}, {}
	local seaZones, airBases = 0, 0
	local ic, atWar, perIC = country:GetTotalIC(), country:IsAtWar(), country:GetSuppliesPerICFloat()
	local reinforcementIC = math.max(country:GetProductionNeededFloat(CDistributionSetting._PRODUCTION_REINFORCEMENT_), 0)
	local drawIC = perIC > 0 and country:GetUnitsDailyDrawFloat(CGoodsPool._SUPPLIES_) / perIC or 0
	for _ in country:GetNavalBases() do
		seaZones = seaZones + 1
	end
	for _ in country:GetAirBases() do
		airBases = airBases + 1
	end
	-- What the country has counts for every kind its technologies allow, wanted now or not:
	-- its units deployed and queued, and queued alone, at the build cost of their types.
	local wanted, wantsAir, inQueue, types, costs = {}, false, {}, {}, {}
	local count = #AIEconomy.UNIT_KINDS
	for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
		allowed[index], manpower[index] = KindAllowed(status, kinds[index])
		costs[index] = 0
		if allowed[index] then
			types[index] = {}
			for _, definition in ipairs(kinds[index]) do
				types[index][#types[index] + 1] = definition:GetIndex()
				costs[index] = costs[index] + definition:GetBuildCostIC():Get()
			end
		end
	end
	-- The surplus of officers orders the cheapest division, past the queue's depth and
	-- the upkeep's share: militia where the slider cannot pay that division's daily cost.
	if forOfficers then
		local cheapest = nil
		for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
			if allowed[index] and kind.branch == "land" and (cheapest == nil or costs[index] < costs[cheapest]) then
				cheapest = index
			end
		end
		local militiaCost, militiaManpower = MilitiaAllowed(status)
		if AIEconomy.SurplusTakesMilitia(cheapest and costs[cheapest], militiaCost, productionIC, divisions) then
			notes.forOfficers = true
			PostKindOrder(ai, country, tag, notes, AIEconomy.MILITIA, MilitiaTypes(), militiaManpower)
			return
		end
		if cheapest ~= nil then
			notes.forOfficers = true
			PostUnitOrder(ai, country, tag, notes, cheapest, manpower[cheapest])
			return
		end
		if country:GetProductionNeededFloat(CDistributionSetting._PRODUCTION_PRODUCTION_) >=
			productionIC * AIEconomy.QUEUE_DEPTH then
			return
		end
	end
	local built = AIEconomy.UnitCounts(types, function(type)
		return deployed:GetAt(type) + queued:GetAt(type)
	end, count)
	local building = AIEconomy.UnitCounts(types, function(type)
		return queued:GetAt(type)
	end, count)
	-- The upkeep with the divisions queued, then the kinds wanted at it; beyond the upkeep
	-- share, the division the army lacks most while no division is queued.
	local deployedDivisions, queuedDivisions = 0, 0
	for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
		have[index], inQueue[index] = built[index] * costs[index], building[index] * costs[index]
		if kind.branch == "land" then
			deployedDivisions = deployedDivisions + built[index] - building[index]
			queuedDivisions = queuedDivisions + building[index]
		end
	end
	local upkeep = AIEconomy.Upkeep(reinforcementIC, drawIC, deployedDivisions, queuedDivisions)
	local landShut = false
	for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
		wanted[index] = allowed[index] and AIEconomy.KindWanted(kind, ic, upkeep, atWar)
		landShut = landShut or (allowed[index] and not wanted[index] and kind.branch == "land")
		wantsAir = wantsAir or (wanted[index] and kind.branch == "air")
	end
	local front = atWar and 2 or 1
	if landShut and queuedDivisions == 0 and
		upkeep <= ic * (atWar and AIEconomy.UPKEEP_SHARE_LACKING.war or AIEconomy.UPKEEP_SHARE_LACKING.peace) then
		local lacking = AIEconomy.LackingKind(AIEconomy.UnitMix(front, seaZones, airBases, allowed), have,
			AIEconomy.UNIT_KINDS)
		if lacking ~= nil and AIEconomy.UNIT_KINDS[lacking].branch == "land" then
			wanted[lacking] = true
		end
	end
	local navyShort = false
	if seaZones > 0 then
		local warships = country:GetUnits():GetTotalNumOfWarShips()
		for index, kind in ipairs(AIEconomy.UNIT_KINDS) do
			if kind.branch == "naval" and kind.name ~= "transport" then
				warships = warships + building[index]
			end
		end
		navyShort = AIEconomy.NavyShort(warships, RivalWarships(country))
	end
	local mix = AIEconomy.UnitMix(front, seaZones, wantsAir and airBases or 0, wanted, navyShort)
	local chosen = AIEconomy.NextUnitKind(mix, have, inQueue)
	if chosen ~= nil then
		PostUnitOrder(ai, country, tag, notes, chosen, manpower[chosen])
	end
end

-- The building types of the building kinds (made on first use, as the sub-unit types).
local BUILDING_TYPES = nil
local function BuildingTypes()
	if BUILDING_TYPES == nil then
		BUILDING_TYPES = {}
		for name, kind in pairs(AIEconomy.BUILDING_KINDS) do
			BUILDING_TYPES[name] = CBuildingDataBase.GetBuilding(kind.building) or false
		end
	end
	return BUILDING_TYPES
end

-- The levels of a building in a province (built and building), 0 without one.
local function BuildingLevel(province, building)
	local built = province:GetBuilding(building)
	return built ~= nil and built:GetMax():Get() or 0
end

-- The best place of every building kind the country may build (see AIEconomy.NextBuilding):
-- industry when withIndustry, in a province without a level queued (queuedIn[id]), the
-- other kinds when withOthers. Each province's IsBuildingAllowed walks the queue, so it
-- is asked only of a place better than the best so far.
local function BuildingPlaces(country, tag, withIndustry, withOthers, queuedIn)
	local types = BuildingTypes()
	local places = {}
	local function Offer(name, province, level, better)
		local building = types[name]
		local place = places[name]
		if building and (place == nil or better(level, place.level)) and country:IsBuildingAllowed(building, province) then
			places[name] = { province = province:GetProvinceID(), level = level }
		end
	end
	local function Lower(level, other)
		return level < other
	end
	local function Higher(level, other)
		return level > other
	end
	local industryMost = AIEconomy.BUILDING_KINDS.industry.wanted
	for id in country:GetControlledProvinces() do
		local province = CCurrentGameState.GetProvince(id)
		if province ~= nil and province:GetOwner() == tag then
			if withOthers and types.fort and province:IsFrontProvince(true) then
				Offer("fort", province, BuildingLevel(province, types.fort), Lower)
			end
			if withOthers and types.infrastructure and province:IsFrontProvince(false) then
				Offer("infrastructure", province, BuildingLevel(province, types.infrastructure), Lower)
			end
			if withIndustry and types.industry and not queuedIn[id] then
				local level = BuildingLevel(province, types.industry)
				if level > 0 and level < industryMost then
					Offer("industry", province, level, Higher)
				end
			end
		end
	end
	if withOthers then
		local port = BuildProvince(country, "naval")
		if port ~= nil and types.port then
			Offer("port", port, BuildingLevel(port, types.port), Lower)
		end
	end
	return places
end

-- The buildings of the production queue: their daily cost, the levels of industry queued
-- and the provinces they stand in, whether a building of another kind is queued, and the
-- first building that the slider's IC (productionIC) does not pay in full where it stands,
-- behind units.
local function QueuedBuildings(country, productionIC)
	local industry = BuildingTypes().industry
	local industryIndex = industry and industry:GetIndex() or -1
	local queued = { cost = 0, industryLevels = 0, industryIn = {}, others = false, unpaid = nil }
	local ahead, behindUnits = 0, false
	for construction in country:GetConstructions() do
		local cost = construction:GetCost():Get()
		if construction:IsBuilding() then
			queued.cost = queued.cost + cost
			local building = construction:GetBuilding()
			if building ~= nil and building:GetIndex() == industryIndex then
				queued.industryLevels = queued.industryLevels + construction:GetSize()
				queued.industryIn[construction:GetProvinceID()] = true
			else
				queued.others = true
			end
			if queued.unpaid == nil and behindUnits and ahead + cost > productionIC then
				queued.unpaid = construction
			end
		elseif construction:IsMilitary() then
			behindUnits = true
		end
		ahead = ahead + cost
	end
	return queued
end

-- The buildings (see AIEconomy.BUILDING_SHARE): a building queued behind units where the
-- slider does not pay it goes to the head of the queue; a new industry level is ordered
-- while the share has room for it and the resources run it; another kind's level on the
-- first of the month while none is queued. One command of each a day.
local function OrderBuilding(ai, country, tag, notes, productionIC)
	local types = BuildingTypes()
	local atWar = country:IsAtWar()
	local queued = QueuedBuildings(country, productionIC)
	if queued.unpaid ~= nil then
		notes.buildingFirst = true
		ai:Post(CChangePriorityCommand(tag, queued.unpaid:GetID(), -2))
	end
	local function ResourcesRun(levels)
		local pool = country:GetPool()
		return AIEconomy.ResourcesRun(levels, {
			metal = country:GetDailyBalanceFloat(CGoodsPool._METAL_),
			energy = country:GetDailyBalanceFloat(CGoodsPool._ENERGY_),
			rare = country:GetDailyBalanceFloat(CGoodsPool._RARE_MATERIALS_),
		}, {
			metal = pool:GetFloat(CGoodsPool._METAL_),
			energy = pool:GetFloat(CGoodsPool._ENERGY_),
			rare = pool:GetFloat(CGoodsPool._RARE_MATERIALS_),
		})
	end
	local withIndustry = types.industry and
		AIEconomy.BuildingRoom(productionIC, queued.cost, atWar) >= country:GetBuildCost(types.industry):Get() and
		ResourcesRun(queued.industryLevels + 1)
	-- One level at a time of the other kinds, and at war of any kind.
	local withOthers = ai:GetCurrentDate():GetDayOfMonth() == 0 and not queued.others and
		not (atWar and queued.industryLevels > 0)
	if atWar and withOthers and not withIndustry and types.industry then
		withIndustry = ResourcesRun(1)
	end
	if not withIndustry and not withOthers then
		return
	end
	local name, id = AIEconomy.NextBuilding(BuildingPlaces(country, tag, withIndustry, withOthers, queued.industryIn), atWar)
	if name == nil then
		return
	end
	notes.building = name
	ai:Post(CConstructBuildingCommand(tag, types[name], id, 1))
end

-- The leadership: officers up to their cap (see AIEconomy.OfficerShare), then research
-- above all, diplomacy while the influence is short (see AIEconomy.LeadershipWeights)
-- and a little espionage. The officer slider is moved whenever it should stand at 0 and
-- does not, however little it gives: officers beyond the cap are of no use.
local function ShareLeadership(ai, country, tag, notes)
	local total = country:GetTotalLeadership():Get()
	local officers = AIEconomy.OfficerShare(country:GetOfficersFloat(), country:GetOfficersNeeded(),
		country:GetMaxOfficerRatioFloat(), total)
	local weights = AIEconomy.LeadershipWeights(country:IsAtWar(), country:GetDiplomaticInfluence():Get())
	local leadership = AIEconomy.LeadershipShares(weights, total, officers)
	local function Share(index)
		return country:GetLeadershipShareFloat(index)
	end
	if leadership ~= nil and (SlidersDiffer(leadership, Share) or (leadership[1] == 0 and Share(0) > 0)) then
		notes.leadership = leadership
		ai:Post(CChangeLeadershipCommand(tag, leadership[1], leadership[2], leadership[3], leadership[4]))
	end
end

-- Production: hurries the urgent constructions and notes the desperation; shares the
-- leadership out (research above all, officers below their cap) and the industrial
-- capacity: what consumer goods, supplies (the units' full draw and a reserve, less what
-- a stock above the reserve pays), reinforcements and upgrades need, in this order and
-- upgrades at most a quarter, the rest to production (see AIEconomy.InvestmentIC); and
-- orders the unit its mix wants most while the production queue asks less than that
-- rest and the manpower pays it (see AIEconomy.UnitMix), and the buildings where they pay,
-- industry in parallel at peace, at the head of the queue (see AIEconomy.BUILDING_SHARE).
function ProductionMinister_Tick(minister)
	local notes, countryTag = CountMinister("ProductionMinister_Tick", minister)
	minister:PrioritizeBuildQueue()
	notes.desperation = minister:GetDesperation()
	local ai, country, tag = Owner(minister, countryTag)
	ShareLeadership(ai, country, tag, notes)

	local function Need(index)
		return math.max(country:GetProductionNeededFloat(index), 0)
	end
	local ic = AIEconomy.InvestmentIC(country:GetTotalIC(), {
		consumer = Need(CDistributionSetting._PRODUCTION_CONSUMER_),
		draw = country:GetUnitsDailyDrawFloat(CGoodsPool._SUPPLIES_),
		perIC = country:GetSuppliesPerICFloat(),
		stock = country:GetPool():GetFloat(CGoodsPool._SUPPLIES_),
		supply = Need(CDistributionSetting._PRODUCTION_SUPPLY_),
		reinforcement = Need(CDistributionSetting._PRODUCTION_REINFORCEMENT_),
		upgrade = Need(CDistributionSetting._PRODUCTION_UPGRADE_),
	})
	local consumer, rest, supply, reinforcement, upgrade = ic[1], ic[2], ic[3], ic[4], ic[5]
	OrderUnit(ai, country, tag, notes, rest)
	OrderBuilding(ai, country, tag, notes, rest)
	local investment = Shares({ consumer, rest, supply, reinforcement, upgrade })
	if investment ~= nil and SlidersDiffer(investment, function(index)
		return country:GetProductionShareFloat(index)
	end) then
		notes.investment = investment
		ai:Post(CChangeInvestmentCommand(tag, investment[1], investment[2], investment[3], investment[4], investment[5]))
	end
end

-- Research: the choice as plain figures (the tests feed it tables of cases), then the
-- minister that makes it.
AITech = AITech or {}

-- What a technology's next level costs in research points: its cost, times one more for
-- every year the level lies ahead (the research of a level ahead of its time advances that
-- much slower).
function AITech.Points(cost, ahead)
	return cost * (1 + math.max(ahead or 0, 0))
end

-- The candidate to research next, of a list of { cost, ahead, weight } (weight: what the
-- country's units gain from it, 0 when they are not weighed), or nil for an empty list.
-- The cheapest level comes first: a research slot takes at most one point a day and a
-- level costs 160 to 290 points, so a country of a few leadership points finishes two to
-- five levels a year, and a dear one started first leaves the cheap ones for the next
-- year. Between levels of the same points the units' weight decides, then the order.
function AITech.Choose(candidates)
	local chosen, chosenPoints, chosenWeight = nil, nil, nil
	for index, candidate in ipairs(candidates) do
		local points = AITech.Points(candidate.cost, candidate.ahead)
		local weight = candidate.weight or 0
		if chosen == nil or points < chosenPoints or (points == chosenPoints and weight > chosenWeight) then
			chosen, chosenPoints, chosenWeight = index, points, weight
		end
	end
	return chosen
end

-- Research: notes the technology the country's units would gain most from, and while a
-- research slot is free starts the cheapest technology it can research (see
-- AITech.Choose), the one its units gain most from among equally cheap ones: the weights
-- of its folder and of itself among the country's units. The first flag lets the minister
-- start research; the second weighs by the units (else the order decides between equally
-- cheap ones).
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
	local technologies, candidates = {}, {}
	for technology in CTechnologyDataBase.GetTechnologies() do
		if minister:CanResearch(technology) then
			local weight = 0
			if secondFlag then
				weight = folders:GetAt(technology:GetFolder():GetIndex()) + modifiers:GetAt(technology:GetIndex())
			end
			technologies[#technologies + 1] = technology
			candidates[#candidates + 1] = {
				cost = status:GetCost(technology, 1):Get(),
				ahead = status:GetYear(technology, status:GetLevel(technology) + 1) - year,
				weight = weight,
			}
		end
	end
	local chosen = AITech.Choose(candidates)
	if chosen ~= nil then
		notes.research = tostring(technologies[chosen]:GetKey())
		ai:Post(CStartResearchCommand(tag, technologies[chosen]))
	end
end
