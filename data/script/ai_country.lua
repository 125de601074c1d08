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
-- recipient's AI. Each gets the AI object, the actor's, the recipient's and a third
-- country's tag and, where the kind carries it, the action. Until the AI reads the
-- countries through its bindings, each kind has one steady answer.

-- An alliance offer: taken as often as not.
function DiploScore_Alliance(ai, actor, recipient, third, action)
	return 50
end

-- A call to arms from an ally: mostly honoured.
function DiploScore_CallAlly(ai, actor, recipient, third, action)
	return 75
end

-- A peace offer: mostly refused while the war goes on.
function DiploScore_PeaceAction(ai, actor, recipient, third)
	return 25
end

-- A request to join a faction, or an invitation into one: the faction's side, the
-- joiner and the recipient. The joiner already lies within the faction's reach on the
-- political map, so the computer takes it.
function DiploScore_InviteToFaction(ai, faction, joiner, recipient, action)
	return 100
end

-- A non-aggression pact: welcome more often than not.
function DiploScore_NonAgression(ai, actor, recipient, third)
	return 60
end

-- A request for military access through the recipient's land: mostly refused.
function DiploScore_DemandMilitaryAccess(ai, actor, recipient, third)
	return 20
end

-- An offer of military access through the actor's land: mostly taken.
function DiploScore_OfferMilitaryAccess(ai, actor, recipient, third)
	return 80
end

-- A trade offer: what the actor sends and what the recipient sends, in whole units.
-- Taken when the recipient is paid at least as much as it gives in money.
function DiploScore_OfferTrade(ai, actor, recipient, third, action, sent, received)
	if sent == nil or received == nil then
		return 0
	end
	if sent.vMoney >= received.vMoney then
		return 70
	end
	return 30
end

-- Leave to run debts: granted as often as not.
function DiploScore_Debt(ai, actor, recipient, third)
	return 50
end

-- A licence request: sold as often as not.
function DiploScore_LicenceTechnology(ai, actor, recipient, third, action)
	return 50
end

-- A unit lent as an expeditionary force: mostly taken.
function DiploScore_SendExpeditionaryForce(ai, actor, recipient, third)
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
