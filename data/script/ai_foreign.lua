-- War and peace: the foreign minister's choice of a war, and the weighing of peace.
--
-- Read after ai_country.lua: its ForeignMinister_Tick calls ForeignMinister_WarAndPeace
-- once a day, and the game asks DiploScore_PeaceAction of a country offered peace.
--
-- A war is never declared here. The minister only names a target to the country's
-- strategy (PrepareWar); the military plans a front against it, and the game declares
-- the war once the divisions on that front are ready and outweigh the enemy's facing
-- them. A target the minister no longer wants is dropped (CancelPrepareWar).
--
-- Peace is made between the leaders of the two sides, on the terms the peace action
-- carries: every occupied province with a core of the occupier changes hands, every
-- other occupation ends. So a peace gives the winner only its own cores that it holds:
-- a war over land it has no core on is won by beating the enemy, not by the peace. The
-- winner demands peace when the terms give it something; otherwise it fights on until
-- the enemy is beaten and asks for peace itself. The offer costs a diplomat, so a
-- country offers at most once a week to the same enemy.
--
-- A claim is a mission aimed at a neighbour's province that carries the country's core
-- (claim_the_border): the peace hands the province over when the country holds it. While
-- the claim is active the minister names the province's owner as its target before other
-- neighbours, asks the owner for peace as soon as it holds the province, and takes the
-- owner's offer readily then.
--
-- Two countries that made peace leave each other alone for a while (PEACE_DAYS): the
-- same antagonism would otherwise name the same target again as soon as the truce ends.
--
-- A neighbour the strategy both antagonises and befriends (a country that borders the
-- one it fears most is befriended as the enemy of its enemy) is a friend only while the
-- friendship weighs at least as much as the antagonism.
--
-- The rules let a country declare war only while its neutrality is at most what its
-- threat toward the target allows. A faction's leader whose goals and odds call for a war
-- that its neutrality alone forbids has its spies at home lower its neutrality
-- (WarAndPeace.NeutralityStandsInTheWay, read by the intelligence minister), until the
-- target can be named: the leader sets its bloc's course. Other countries wait for their
-- neutrality to fall as the game's drift and events lower it (with every country at it,
-- the generated world's wars began two years early and doubled).
--
-- The numbers below are the ones a modder tunes; the functions after them are small
-- and pure where they can be, so that a table of cases can check them.

WarAndPeace = WarAndPeace or {}
DiploScoreCalls = DiploScoreCalls or {}

-- A country names a war target only while it fights no war, and only a neighbour its
-- strategy holds against it by at least this much: its antagonism toward the target
-- plus half the threat it feels from it (each list of the strategy runs up to 400).
WarAndPeace.GOAL = 100
-- ... and only when its forces, with its allies', outweigh the target's, with the
-- target's allies and faction, at least this many times.
WarAndPeace.ODDS = 1.5
-- A militarist country goes in at lower odds, a diplomat only at higher.
WarAndPeace.ODDS_MILITARIST = 1.3
WarAndPeace.ODDS_DIPLOMAT = 2.0
-- A target named already is dropped when the odds fall below this (less than the odds
-- that named it, so that a target is not named and dropped day after day).
WarAndPeace.ODDS_KEEP = 1.15
-- A country names no target it fought within this many days (from the two countries'
-- last war; the truce of the rules lasts a hundred days).
WarAndPeace.PEACE_DAYS = 730

-- The missions that are claims: the province each aims at is one the country fights for.
WarAndPeace.CLAIM_MISSIONS = { claim_the_border = true }
-- The score of a target that owns the claimed province counts this many times.
WarAndPeace.CLAIM_WEIGHT = 2

-- How badly a country stands in its wars, its loss, runs from 0 (untouched) to 1
-- (everything lost): the larger of its surrender level (the share of its victory points
-- that others hold, over its national unity) and the share of its own provinces that
-- others hold (a map with few victory points shows its losses only through this).
-- A country whose loss reaches this offers peace.
WarAndPeace.LOSING = 0.5
-- A country demands peace when the enemy's loss reaches this while its own stays below
-- WINNING_OWN, and it holds some of its own cores in the enemy's land: the terms hand
-- them over, and more fighting brings little.
WarAndPeace.WINNING = 0.5
WarAndPeace.WINNING_OWN = 0.2
-- An enemy whose loss reaches this is beaten: a country whose every enemy is beaten
-- (and whose own loss stays below WINNING_OWN) may name its next target, and takes the
-- beaten enemy's offer of peace more readily. A player's country, which need not offer
-- peace, is fought until the war ends (WarAndPeace.CountedLoss).
WarAndPeace.WON = 0.7
-- A war in which neither side has lost more than STALEMATE_LOSS for this many months
-- is offered a peace on the terms as they stand (mostly a white peace).
WarAndPeace.STALEMATE_MONTHS = 24
WarAndPeace.STALEMATE_LOSS = 0.1
-- A war that has seen no fight between the sides for this many days is a stalemate too,
-- whatever either side has lost: neither side means to change the map any more.
WarAndPeace.QUIET_DAYS = 365
-- An enemy that holds no province and has no unit left cannot fight on, and one
-- that has surrendered before does not surrender again: after this many days without a
-- fight the war is over, and the country makes peace on the terms as they stand, its
-- army freed for the next. So is a beaten enemy (it has lost WON of its land) with no land
-- unit left whose last provinces the country's army does not take: an army out of
-- supplies deep in the enemy's land may not step on, and a fleet in the last port keeps
-- the war going while nobody fights it.
WarAndPeace.DISARMED_DAYS = 30

-- The score the minister gives its peace offer (above 50 it is posted, Propose keeps
-- the highest of the day): a loser's offer first, then a winner's (a claimant's that holds
-- its claim counts as one), then a stalemate's.
WarAndPeace.OFFER_LOSING = 90
WarAndPeace.OFFER_WINNING = 80
WarAndPeace.OFFER_STALEMATE = 60

-- What the minister looked at, per country, for a check from outside.
WarAndPeaceNotes = WarAndPeaceNotes or {}

-- The odds a country of the personality needs (the strategy's personality constants).
function WarAndPeace.OddsNeeded(militarist, diplomat)
	if militarist then
		return WarAndPeace.ODDS_MILITARIST
	elseif diplomat then
		return WarAndPeace.ODDS_DIPLOMAT
	end
	return WarAndPeace.ODDS
end

-- The score of a possible war target: the goal the strategy gives it times the odds
-- (CLAIM_WEIGHT times more when the target owns the country's claim), or nil when the
-- goal or the odds fall short.
function WarAndPeace.TargetScore(antagonism, threat, ours, theirs, needed, claimed)
	local goal = antagonism + threat / 2
	if goal < WarAndPeace.GOAL or antagonism <= 0 then
		return nil
	end
	local odds = WarAndPeace.Odds(ours, theirs)
	if odds < needed then
		return nil
	end
	return goal * math.min(odds, 4) * (claimed and WarAndPeace.CLAIM_WEIGHT or 1)
end

-- Whether the strategy holds a country a friend: its friendliness toward it at least its
-- antagonism (and above 0).
function WarAndPeace.Befriended(antagonism, friendliness)
	return friendliness > 0 and friendliness >= antagonism
end

-- Whether an enemy can fight on no more (above): it holds no province and its units
-- have no strength, or it has lost WON of its land and has no land unit.
function WarAndPeace.Disarmed(holdsProvince, strength, landUnits, loss)
	if not holdsProvince and strength <= 0 then
		return true
	end
	return landUnits == 0 and loss >= WarAndPeace.WON
end

-- Our strength over theirs (a side without strength counts as a tenth of a division).
function WarAndPeace.Odds(ours, theirs)
	return ours / math.max(theirs, 0.1)
end

-- What a country in a war with the enemy offers it: "losing", "winning", "claim",
-- "stalemate" or nil (fight on). own and enemy are the two losses, months the war's age,
-- gains the provinces the terms would hand the country (its cores that it holds in the
-- enemy's land), quiet the days since the sides last fought (nil when not known), claimed
-- whether the country holds the enemy's province that its claim aims at, disarmed whether
-- the enemy holds no province and has no unit.
function WarAndPeace.PeaceOffer(own, enemy, months, gains, quiet, claimed, disarmed)
	if own >= WarAndPeace.LOSING and own > enemy then
		return "losing"
	end
	if enemy >= WarAndPeace.WINNING and own < WarAndPeace.WINNING_OWN and (gains or 0) > 0 then
		return "winning"
	end
	if claimed and own < WarAndPeace.WINNING_OWN then
		return "claim"
	end
	if disarmed and quiet ~= nil and quiet >= WarAndPeace.DISARMED_DAYS then
		return "disarmed"
	end
	if months >= WarAndPeace.STALEMATE_MONTHS and own < WarAndPeace.STALEMATE_LOSS and
		enemy < WarAndPeace.STALEMATE_LOSS then
		return "stalemate"
	end
	if quiet ~= nil and quiet >= WarAndPeace.QUIET_DAYS then
		return "stalemate"
	end
	return nil
end

-- The chance in percent (0 to 100) that a country accepts peace: own is its loss, enemy
-- the offering country's, months the war's age, gains the provinces the terms would hand
-- the country, claimed whether it holds the offering country's province that its claim
-- aims at.
-- - A country that loses more than the other takes peace the more readily the more it
--   has lost: 25 at even, 100 near its surrender.
-- - A country that wins refuses while the war still brings it land, and takes peace
--   once the enemy is beaten, or has lost half while the terms hand the country its
--   cores, or it holds its claim, or the war drags on.
-- - Weariness: every month beyond the first year adds two points, thirty at most.
function WarAndPeace.AcceptPeace(own, enemy, months, gains, claimed)
	local weariness = math.min(math.max(months - 12, 0) * 2, 30)
	local score
	if own >= enemy then
		score = 25 + (own - enemy) * 100 + own * 50 + weariness
	else
		score = weariness - (enemy - own) * 40
		if claimed or enemy >= WarAndPeace.WON or ((gains or 0) > 0 and enemy >= WarAndPeace.WINNING) then
			score = score + 60
		end
	end
	return math.floor(math.max(0, math.min(score, 100)))
end

-- The rebels fight everyone and make no peace.
local function IsRebelTag(tag)
	return tag:GetTag() == "REB"
end

-- Whether the countries' last war ended too recently for a new one: days since it
-- ended (nil when they never fought).
function WarAndPeace.TooSoon(days)
	return days ~= nil and days < WarAndPeace.PEACE_DAYS
end

-- Whether a country at war has won its wars: every enemy's loss at least WON, its own
-- below WINNING_OWN. own is its loss, enemies the list of its enemies' losses.
function WarAndPeace.WarsWon(own, enemies)
	if own >= WarAndPeace.WINNING_OWN then
		return false
	end
	for _, loss in ipairs(enemies) do
		if loss < WarAndPeace.WON then
			return false
		end
	end
	return true
end

-- The loss of an enemy as the choice of the next war counts it: a player's counts as
-- none (above: the country fights a player until the war ends).
function WarAndPeace.CountedLoss(loss, computerRun)
	return computerRun and loss or 0
end

-- The larger of a fraction and a percentage's fraction: WarAndPeace.Loss(0.2, 50) is 0.5.
function WarAndPeace.Loss(surrender, occupiedPercent)
	return math.max(surrender, occupiedPercent / 100)
end

-- The country's loss (above): GetOccupiedPercentFloat is the share, in percent, of its
-- own provinces that others hold (the same count as a walk over GetOwnedProvinces that
-- asks each province's controller, made in one call).
local function LossOf(country, tag)
	return WarAndPeace.Loss(country:GetSurrenderLevel():Get(), country:GetOccupiedPercentFloat())
end

-- The provinces a peace with the enemy would hand the country: its own cores in the
-- enemy's land that it holds.
local function PeaceGains(country, tag, enemy)
	local gains = 0
	for id in country:GetCoreProvinces() do
		local province = CCurrentGameState.GetProvince(id)
		if province ~= nil and province:GetOwner() == enemy and province:GetController() == tag then
			gains = gains + 1
		end
	end
	return gains
end

-- The province the country's claim aims at (nil without a claim, or when the province
-- is gone from the map).
local function ClaimedProvince(country)
	if not WarAndPeace.CLAIM_MISSIONS[country:GetActiveMissionName()] then
		return nil
	end
	local id = country:GetActiveMissionProvince()
	return id > 0 and CCurrentGameState.GetProvince(id) or nil
end

-- Whether the country holds the province of its claim in the enemy's land: a peace with
-- the enemy hands it over.
local function HoldsClaim(country, tag, enemy)
	local province = ClaimedProvince(country)
	return province ~= nil and province:GetOwner() == enemy and province:GetController() == tag
end

-- Days since the two countries' last war ended, nil when they never fought (the status
-- keeps the date of year 1 then).
local function DaysSinceLastWar(ai, country, other)
	local status = country:GetRelation(other)
	if status == nil then
		return nil
	end
	local last = status:GetLastWarDate()
	if last:GetYear() <= 1 then
		return nil
	end
	return ai:GetCurrentDate():GetTotalDays() - last:GetTotalDays()
end

-- Days since the war last saw a fight between its sides (or its declaration); nil when
-- it has seen none since the game began.
local function QuietDays(ai, war)
	local last = war:GetLastActionDate()
	if last:GetYear() <= 1 then
		return nil
	end
	return ai:GetCurrentDate():GetTotalDays() - last:GetTotalDays()
end

-- Whether the country is tied up in a war it has not won yet (the rebels aside). A
-- beaten enemy that the computer runs asks for peace itself (OfferPeace below), so the
-- war winds down while the country turns to its next; a player need not ask, and left
-- alone its war would stand still, so a war against a player is fought to its end.
local function FightingUnwonWar(ai, country, tag)
	if not country:IsAtWar() then
		return false
	end
	local losses = {}
	for enemy in country:GetCurrentAtWarWith() do
		local other = enemy:GetCountry()
		if other ~= nil and not IsRebelTag(enemy) then
			losses[#losses + 1] = WarAndPeace.CountedLoss(LossOf(other, enemy), ai:IsAIControlled(enemy))
		end
	end
	return not WarAndPeace.WarsWon(LossOf(country, tag), losses)
end

-- The total strength of a country's units, 0 for a tag without a country.
local function StrengthOf(tag)
	local country = tag:GetCountry()
	if country == nil or not country:Exists() then
		return 0
	end
	return country:GetUnits():GetTotalStrength():Get()
end

-- Whether the enemy can fight on no more (WarAndPeace.Disarmed): the provinces it holds
-- are its own or another's, its land units its armies anywhere that are no headquarters
-- (a theatre's headquarters left beside its fleets in the last port holds no front).
local function Disarmed(enemy)
	local other = enemy:GetCountry()
	if other == nil then
		return false
	end
	local holds = false
	for _ in other:GetControlledProvinces() do
		holds = true
		break
	end
	return WarAndPeace.Disarmed(holds, StrengthOf(enemy), other:GetUnits():GetTotalAmountOfFightingArmies(),
		LossOf(other, enemy))
end

-- A side's strength: the country, its allies and the members of its faction, each once.
local function SideStrength(country, tag)
	local counted = { [tag:GetTag()] = true }
	local total = StrengthOf(tag)
	local function Add(other)
		local key = other:GetTag()
		if not counted[key] then
			counted[key] = true
			total = total + StrengthOf(other)
		end
	end
	for ally in country:GetAllies() do
		Add(ally)
	end
	if country:HasFaction() then
		local faction = country:GetFaction()
		if faction ~= nil and faction:IsValid() then
			for member in faction:GetMembers() do
				Add(member)
			end
		end
	end
	return total
end

-- The best neighbour to name as a war target, with its score, or nil: a neighbour the
-- country may declare war on now (neutrality, pacts, truces, factions and subjects as
-- the declaration's own check has them) that is no friend of the strategy's and that it
-- has not fought in the last PEACE_DAYS. The third answer says whether a neighbour with
-- the goal and the odds was passed over because the country's neutrality is above what
-- its threat toward that neighbour allows for a war.
local function ChooseTarget(ai, country, tag, strategy, notes)
	local needed = WarAndPeace.OddsNeeded(strategy:IsMilitarist(), strategy:IsDiplomat())
	local claim = ClaimedProvince(country)
	local claimOwner = claim ~= nil and claim:GetOwner() or nil
	local ours = nil
	local best, bestScore = nil, nil
	local tooNeutral = false
	for other in country:GetNeighbours() do
		local antagonism, threat = strategy:GetAntagonism(other), strategy:GetThreat(other)
		if not IsRebelTag(other) and not country:IsEnemy(other) and antagonism + threat / 2 >= WarAndPeace.GOAL and
			not WarAndPeace.Befriended(antagonism, strategy:GetFriendliness(other)) and
			not WarAndPeace.TooSoon(DaysSinceLastWar(ai, country, other)) then
			local target = other:GetCountry()
			local allowed = ai:CanDeclareWar(tag, other)
			local neutral = not allowed and target ~= nil and
				country:GetMaxNeutralityForWarWith(other):Get() < country:GetNeutrality():Get()
			if target ~= nil and (allowed or neutral) then
				ours = ours or SideStrength(country, tag)
				local theirs = SideStrength(target, other)
				local score = WarAndPeace.TargetScore(antagonism, threat, ours, theirs, needed,
					claimOwner ~= nil and claimOwner == other)
				if score ~= nil and not allowed then
					tooNeutral = true
				elseif score ~= nil and (bestScore == nil or score > bestScore) then
					best, bestScore = other, score
					notes.warOdds = WarAndPeace.Odds(ours, theirs)
				end
			end
		end
	end
	return best, bestScore, tooNeutral
end

-- Keeps the named targets that still hold and drops the others: a target the country
-- may no longer declare war on, or against which the odds have fallen below the keep
-- threshold. A country in a war it has not won yet drops every target it does not fight
-- yet: one war at a time. Answers whether a target is still named.
local function ReviewTargets(ai, country, tag, strategy, notes, busy)
	local kept = false
	local ours = nil
	for target in strategy:GetWarTargets() do
		local other = target.target
		local keep = not busy and ai:CanDeclareWar(tag, other)
		if keep then
			ours = ours or SideStrength(country, tag)
			keep = WarAndPeace.Odds(ours, SideStrength(other:GetCountry(), other)) >= WarAndPeace.ODDS_KEEP
		end
		if keep then
			kept = true
		elseif not country:IsEnemy(other) then
			notes.dropped = other:GetTag()
			strategy:CancelPrepareWar(other)
		end
	end
	return kept
end

-- Peace: for every enemy the country may offer peace to (both lead their sides, no
-- diplomat on the way), the offer its situation calls for, the most urgent kept.
local function OfferPeace(ai, minister, country, tag, notes)
	local own = LossOf(country, tag)
	for enemy in country:GetCurrentAtWarWith() do
		local other = enemy:GetCountry()
		if other ~= nil and not IsRebelTag(enemy) and ai:GetSpamPenalty(enemy) <= 0 then
			local action = CPeaceAction(tag, enemy)
			if action:IsSelectable() then
				local status = country:GetRelation(enemy)
				local war = status ~= nil and status:GetWar() or nil
				local months = war ~= nil and war:GetCurrentRunningTimeInMonths() or 0
				local offer = WarAndPeace.PeaceOffer(own, LossOf(other, enemy), months, PeaceGains(country, tag, enemy),
					war ~= nil and QuietDays(ai, war) or nil, HoldsClaim(country, tag, enemy), Disarmed(enemy))
				if offer ~= nil then
					notes.peace = enemy:GetTag() .. " " .. offer
					local score = offer == "losing" and WarAndPeace.OFFER_LOSING
						or (offer == "winning" or offer == "claim" or offer == "disarmed") and WarAndPeace.OFFER_WINNING
						or WarAndPeace.OFFER_STALEMATE
					minister:Propose(action, score)
				end
			end
		end
	end
end

local function NotesOf(tag)
	local notes = WarAndPeaceNotes[tag:GetTag()]
	if notes == nil then
		notes = {}
		WarAndPeaceNotes[tag:GetTag()] = notes
	end
	return notes
end

-- Whether the country may look for a new war target: it fights no war it has not won
-- yet (a country whose wars are won looks for the next while they wind down), it is
-- nobody's subject, and it has named no target yet.
local function Unengaged(ai, country, tag, strategy)
	if country:IsSubject() or FightingUnwonWar(ai, country, tag) then
		return false
	end
	for _ in strategy:GetWarTargets() do
		return false
	end
	return true
end

-- Whether the country's neutrality alone keeps it from the war its goals and odds call
-- for: it leads a faction, it may look for a target, and the best neighbour it could name
-- is one its neutrality forbids a war on. Asked by the intelligence minister, from the game's state
-- alone, so that a loaded game chooses as the straight one.
function WarAndPeace.NeutralityStandsInTheWay(ai, country, tag)
	local strategy = country:GetStrategy()
	if not country:IsFactionLeader() or not Unengaged(ai, country, tag, strategy) then
		return false
	end
	local target, _, tooNeutral = ChooseTarget(ai, country, tag, strategy, {})
	return target == nil and tooNeutral
end

-- The daily war-and-peace step of the foreign minister.
function ForeignMinister_WarAndPeace(minister, ai, country, tag)
	local notes = NotesOf(tag)
	local strategy = country:GetStrategy()
	if country:IsAtWar() then
		OfferPeace(ai, minister, country, tag, notes)
	end
	-- A country whose wars are won looks for the next while they wind down.
	local busy = FightingUnwonWar(ai, country, tag)
	if ReviewTargets(ai, country, tag, strategy, notes, busy) or busy or country:IsSubject() then
		return
	end
	local target, score, tooNeutral = ChooseTarget(ai, country, tag, strategy, notes)
	notes.tooNeutral = tooNeutral
	if target ~= nil then
		notes.target = target:GetTag()
		strategy:PrepareWar(target, score)
	end
end

-- A peace offer, asked of the recipient: weighed on both sides' losses and the war's age
-- (WarAndPeace.AcceptPeace above).
function DiploScore_PeaceAction(ai, actor, recipient, third)
	DiploScoreCalls["DiploScore_PeaceAction"] = (DiploScoreCalls["DiploScore_PeaceAction"] or 0) + 1
	local country = recipient:GetCountry()
	local enemy = actor:GetCountry()
	if country == nil or enemy == nil then
		return 0
	end
	local status = country:GetRelation(actor)
	local war = status ~= nil and status:GetWar() or nil
	local months = war ~= nil and war:GetCurrentRunningTimeInMonths() or 0
	return WarAndPeace.AcceptPeace(LossOf(country, recipient), LossOf(enemy, actor), months,
		PeaceGains(country, recipient, actor), HoldsClaim(country, recipient, actor))
end
