// The country's trade: the daily execution of the trade routes it runs, the trade AI
// step that answers an automated player's pending offers and calls the AI script, the
// list of routes the scripts read, and the AI script's daily production slider step.
//
// A route moves goods only when both stocks stay at or above zero after the whole swap;
// the stocks are worked on as copies and written back at the end, so a route stopped by
// a shortfall changes no stock that day. A country at war whose partner allows debts
// runs up money debt instead of paying.

#include "country/country.h"

#include "country/countryhooks.h"
#include "core/random.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/traderoute.h"
#include "country/convoy.h"
#include "country/countrystrategy.h"
#include "lua/luainterface.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/profile.h"
#include "text/localisedtext.h"
#include "units/unitenvironment.h"

#include <cstdint>

namespace
{
CFixedPoint Scaled(const CFixedPoint& amount, const CFixedPoint& efficiency)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{amount.GetRaw()} * efficiency.GetRaw() / 1000));
}

CString InactiveText(const char* key, const CCountryTag& country, int goods)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument("COUNTRY", country.GetName());
	if (goods >= 0)
		text.AddStringArgument("RES", GetGoodsCategoryName(goods));
	return text.Format(CSettings::GetTextSettings());
}

void StopRoute(CTradeRoute& route, const CCountryTag& responsible, const CString& text)
{
	route.SetInactive(true);
	route.SetResponsible(responsible);
	route.SetInactiveText(text);
}

// Calls an AI script function with the country's AI object (the scripts' AI class, nil
// without one), the country's tag and, when withValue, a number. A function the scripts do not
// define is not called; an error goes to the Lua error handler and the caller goes on.
void CallCountryScript(const char* function, const CCountry& country, bool withValue, int value)
{
	CLuaState* lua = GetLuaState(country.GetTag().GetIndex() % GetLuaStateCount());
	if (lua == nullptr || lua->GetState() == nullptr)
		return;
	lua_State* L = lua->GetState();
	lua_getglobal(L, function);
	if (!lua_isfunction(L, -1))
	{
		lua_pop(L, 1);
		return;
	}
	if (!GetCountryAIHooks().PushScriptAI(L, country.GetAI()))
		lua_pushnil(L);
	lua_pushstring(L, country.GetTag().GetTag());
	if (withValue)
		lua_pushinteger(L, value);
	lua->Pcall(withValue ? 3 : 2);
}

void PostActionCommand(const CCountry& country, const CDiplomaticAction& action)
{
	CSession* session = GetUnitEnvironment().GetScreenSession(country.GetIdler());
	if (session == nullptr)
		return;
	if (std::unique_ptr<CCommand> command = GetDiplomaticActionFactory().CreateCommand(action))
		session->PostCommand(std::move(command));
}
}  // namespace

void CCountry::ExecuteTrade()
{
	const int count = static_cast<int>(m_Diplomacy.GetRelations().size());
	for (int index = 0; index < count; ++index)
	{
		CDiplomacyStatus* status = m_Diplomacy.GetRelations()[static_cast<size_t>(index)];
		if (status == nullptr || !status->HasTradeRoutes() || status->GetTarget().IsRebel())
			continue;
		for (CTradeRoute* listed : status->GetTradeRoutes())
		{
			CTradeRoute& route = *listed;
			CConvoy* convoy = route.GetConvoy();
			if (convoy != nullptr && !convoy->CanOperate())
			{
				const CCountryTag& responsible = route.GetConvoyResponsible();
				StopRoute(route, responsible, InactiveText("TRADE_INACTIVE_CONVOY", responsible, -1));
				continue;
			}
			if (!(route.GetFirst() == GetTag()))
				continue;
			CCountry* second = route.GetSecond().GetCountry();
			if (second == nullptr || second == this)
				continue;
			CDiplomacyStatus* back = second->GetRelation(GetTag().GetIndex());
			CGoodsPool mine = GetPool();
			CGoodsPool theirs = second->GetPool();
			const CFixedPoint efficiency = convoy != nullptr ? convoy->GetEfficiency() : CFixedPoint(1);
			bool debt = false;
			bool stopped = false;
			for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
			{
				const CFixedPoint sent = Scaled(route.GetTradeFrom().Get(goods), efficiency);
				const CFixedPoint received = Scaled(route.GetTradeTo().Get(goods), efficiency);
				if (goods == CGoodsPool::_MONEY_ && m_Standing.IsAtWar() && status->AllowDebts())
				{
					status->AddDebt(sent);
					debt = true;
				}
				else
					mine.Add(goods, -sent);
				if (goods == CGoodsPool::_MONEY_ && second->IsAtWar() && back != nullptr && back->AllowDebts())
				{
					back->AddDebt(received);
					debt = true;
				}
				else
					theirs.Add(goods, -received);
				mine.Add(goods, received);
				theirs.Add(goods, sent);
				if (mine.Get(goods) < CFixedPoint() && !debt)
				{
					StopRoute(route, GetTag(), InactiveText("TRADE_INACTIVE_NO_RES", GetTag(), goods));
					stopped = true;
					break;
				}
				if (theirs.Get(goods) < CFixedPoint() && !debt)
				{
					StopRoute(route, route.GetSecond(), InactiveText("TRADE_INACTIVE_NO_RES", route.GetSecond(), goods));
					stopped = true;
					break;
				}
				m_Economy.GetGoodsPools()[POOL_TRADED_AWAY].Add(goods, sent);
				m_Economy.GetGoodsPools()[POOL_TRADED_FOR].Add(goods, received);
				m_Economy.GetGoodsPools()[POOL_TRADED_AWAY_SANS_ALLIED].Add(goods, sent);
				m_Economy.GetGoodsPools()[POOL_TRADED_FOR_SANS_ALLIED].Add(goods, received);
				second->m_Economy.GetGoodsPools()[POOL_TRADED_AWAY].Add(goods, received);
				second->m_Economy.GetGoodsPools()[POOL_TRADED_FOR].Add(goods, sent);
				second->m_Economy.GetGoodsPools()[POOL_TRADED_AWAY_SANS_ALLIED].Add(goods, received);
				second->m_Economy.GetGoodsPools()[POOL_TRADED_FOR_SANS_ALLIED].Add(goods, sent);
				if (convoy != nullptr)
					convoy->GetCargo().Set(goods, sent + received);
			}
			if (stopped)
				continue;
			route.SetInactive(false);
			GetPool() = mine;
			second->GetPool() = theirs;
		}
	}
}

const std::vector<CTradeRoute*>& CCountry::AIGetTradeRoutes()
{
	m_Economy.GetAITradeRoutes().clear();
	for (const CDiplomacyStatus* status : m_Diplomacy.GetRelations())
		if (status != nullptr)
			for (CTradeRoute* route : status->GetTradeRoutes())
				m_Economy.GetAITradeRoutes().push_back(route);
	return m_Economy.GetAITradeRoutes();
}

void CCountry::ManageTrade()
{
	CProfileSample sample("Trade AI");
	CCountryGameHooks& game = GetCountryGameHooks();
	SCountryPlayerAutomation player;
	if (!game.GetPlayerAutomation(player))
		return;
	const bool ours = player.m_Tag == GetTag();
	// The automated player's pending trade offers: each is accepted or answered by the
	// computer, at most one a day with the second answer.
	if (ours && player.m_AutomateTrade && player.m_DiplomacySetting != 1)
	{
		// A generator of this machine alone: the game's synchronised random is not touched,
		// only the posted commands reach the other machines.
		CSimpleRandom roll;
		roll.Seed(game.GetDate().GetHourCount() ^ (GetTag().GetIndex() << 20));
		const int tradeKeyword = GetKeywordId("trade_action");
		CList<CDiplomaticAction*> kept;
		bool answered = false;
		for (CDiplomaticAction* action : m_Diplomacy.GetPendingActions())
		{
			if (action == nullptr || !action->IsValid() || action->GetType() != 0)
				continue;
			if (action->GetActionType() != tradeKeyword)
			{
				kept.AddTail(action);
				continue;
			}
			const int draw = static_cast<int>(static_cast<uint32_t>(roll.GetInteger()) % 100u);
			if (draw >= action->GetAIAcceptance())
			{
				action->SetType(1);
				PostActionCommand(*this, *action);
			}
			else if (!answered)
			{
				answered = true;
				action->SetType(2);
				PostActionCommand(*this, *action);
			}
			else
				kept.AddTail(action);
		}
		ReplacePendingDiplomaticActions(kept);
	}
	if (game.IsInGame() && (!ours || player.m_DiplomacySetting == 1 || player.m_AutomateTrade))
		CallCountryScript("ForeignMinister_ManageTrade", *this, false, 0);
}

void CCountry::RunProductionSliderScript()
{
	if (GetTag().IsRebel() || !Exists())
		return;
	SCountryPlayerAutomation player;
	if (!GetCountryGameHooks().GetPlayerAutomation(player))
	{
		CallCountryScript("BalanceProductionSliders", *this, true, 0);
		return;
	}
	if (!(player.m_Tag == GetTag()) || player.m_ProductionSetting == 1)
		CallCountryScript("BalanceProductionSliders", *this, true, 0);
	else if (player.m_AutomateSliders >= 1)
		CallCountryScript("BalanceProductionSliders", *this, true, player.m_AutomateSliders);
}
