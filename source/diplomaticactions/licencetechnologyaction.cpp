/*
 * Takes a licence request from its checks to the payment and the news. IsSelectable and GetTooltip
 * look at the state between the two countries, while IsValid also checks the terms, which
 * ReadToken stores without testing them. Execute handles both the proposal and its answer and
 * tells them apart by the action's type, which it may itself turn from ACCEPT to DECLINE. GetPrice
 * serves both IsValid and Execute, so the amount checked is worked out the same way as the amount
 * paid.
 */
#include "diplomaticactions/licencetechnologyaction.h"

#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "technology/subunitdefinitions.h"

#include <cstdint>
#include <string>

using namespace FactionActions;

CFixedPoint CLicenceTechnologyAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::LICENCE_INFLUENCE_COST) : CFixedPoint();
}

bool CLicenceTechnologyAction::GetPrice(CFixedPoint& price) const
{
	// Raw amounts count thousandths, so each count is scaled by 1000 and the product divided by
	// 1000 again. Money 2.500 (raw 2500) with serial 3 gives 7500 a line, and parallel 2 gives
	// 15000, a price of 15.000. The products need 64 bits, as they pass the 32-bit range long
	// before the price does.
	const int64_t perLine = int64_t{m_Money.GetRaw()} * (int64_t{m_Serial} * 1000) / 1000;
	const int64_t total = perLine * (int64_t{m_Parallel} * 1000) / 1000;
	// On failure the caller's price stays as it was, so it must not be used.
	if (total > INT32_MAX || total < INT32_MIN)
		return false;
	price = CFixedPoint::FromRaw(static_cast<int32_t>(total));
	return true;
}

bool CLicenceTechnologyAction::IsValid() const
{
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (status == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    status->HasWar())
		return false;
	CFixedPoint price;
	// The order matters: the null test guards the call on the design, and the count limits come
	// before GetPrice so that its 64-bit products cannot overflow. Counts of 0 pass and give a
	// price of 0.
	return m_pDefinition != nullptr && m_pDefinition->IsValid() && m_Serial >= 0 && m_Serial <= MAX_COUNT &&
	       m_Parallel >= 0 && m_Parallel <= MAX_COUNT && !(m_Money < CFixedPoint()) && GetPrice(price);
}

bool CLicenceTechnologyAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || status == nullptr || GetActor().GetIndex() == GetTarget().GetIndex() ||
	    actor->HasDiplomatEnroute(GetTarget()) || status->HasWar())
		return false;
	// Influence exactly equal to the cost is enough. With value 0 no influence is needed.
	return GetValue() == 0 || !(actor->GetDiplomaticInfluence() < Define(CDefines::LICENCE_INFLUENCE_COST));
}

CString CLicenceTechnologyAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr || CountryOf(GetTarget()) == nullptr || GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	if (GetValue() != 0 && actor->GetDiplomaticInfluence() < Define(CDefines::LICENCE_INFLUENCE_COST))
		return NoInfluenceText(CDefines::LICENCE_INFLUENCE_COST, 0);
	return Localise(GetValue() != 0 ? "BUYLICENCEDESC" : "SELLLICENCEDESC");
}

int CLicenceTechnologyAction::GetAIAcceptance() const
{
	// Unlike the military access scores, this call also hands over the action, which carries the
	// design, the counts and the unit price.
	return CallDiploScore(GetTarget(), "DiploScore_LicenceTechnology", GetActor(), GetTarget(), GetTarget(), this);
}

void CLicenceTechnologyAction::AskRecipient(CKyvIdler& idler)
{
	if (GetType() == PROPOSE)
		GetDiplomacyScreenHooks().AskPlayer(idler, *this, REQUEST_KIND);
}

void CLicenceTechnologyAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || recipient == nullptr || status == nullptr || m_pDefinition == nullptr)
		return;
	// 1. The news values: the design's name (the historical models are not kept yet) and
	// the number of units.
	CMessageTokens values = MakeActionNewsTokens(*this);
	values.push_back({CString("NAME"), m_pDefinition->GetName()});
	values.push_back({CString("NUM"), CString(std::to_string(m_Serial * m_Parallel).c_str())});
	// 2 and 3. The debt and the price.
	const bool debt = status->AllowDebts() && actor->IsAtWar();
	CFixedPoint price;
	// Nothing has been changed up to here, so a price that does not fit leaves both countries as
	// they were.
	if (!GetPrice(price))
		return;
	// 4. A buyer who can neither pay nor owe refuses after all.
	if (GetType() == ACCEPT && actor->GetPool().Get(CGoodsPool::_MONEY_) < price && !debt)
		SetType(DECLINE);
	// The influence goes when the request is made. The answer neither charges it again nor gives
	// it back.
	if (GetType() == PROPOSE && GetValue() != 0)
		actor->AddDiploInfluence(-Define(CDefines::LICENCE_INFLUENCE_COST));
	if (GetType() == ACCEPT && GetValue() != 0)
	{
		// 6.1 The production lines, carried out here on every machine.
		for (int line = 0; line < m_Parallel; ++line)
			GetDiplomacyEnvironment().StartLicensedProduction(GetActor(), m_pDefinition, actor->GetCapital(), m_Serial,
			                                                  GetTarget());
		// 6.2 The payment.
		if (debt)
			status->AddDebt(price);
		else
		{
			// Step 4 has already compared the pool with the price: 10.000 against 15.000 became a
			// refusal, while exactly 15.000 pays. When debts are allowed and the actor is at war,
			// the whole price is owed even if the pool could cover it.
			actor->GetPool().Add(CGoodsPool::_MONEY_, -price);
			recipient->GetPool().Add(CGoodsPool::_MONEY_, price);
		}
	}
	// 7. The news, for the buyer's player only.
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	if (player.IsNull() || !(player == GetActor()) || GetType() == PROPOSE)
		return;
	// Read after step 4, so a buyer who could not pay sees the refusal news although the recipient
	// agreed.
	const bool accepted = GetType() == ACCEPT;
	values.push_back({CString(accepted ? "ACCEPTED" : "DECLINED"), Localise(accepted ? "ACCEPTED" : "DECLINED")});
	PlayActionSound(accepted ? "diplomaticsuccess" : "diplomaticfailure");
	PostActionNews(*this, accepted ? "LICBUYACCEPT" : "LICBUYDECLINE", values, GetTarget(), GetTarget());
}

void CLicenceTechnologyAction::Write(CWriter& writer) const
{
	CDiplomaticAction::Write(writer);
	// Without a design the counts and the money are left out too, even if they were set.
	if (m_pDefinition == nullptr)
		return;
	// The design is stored by its key, which ReadToken uses to find the definition again.
	writer.WriteString(GetOrAddKeywordId("definition"), m_pDefinition->GetKey());
	writer.WriteInt(GetOrAddKeywordId("serial"), m_Serial);
	writer.WriteInt(GetOrAddKeywordId("parallel"), m_Parallel);
	writer.WriteFixedPoint(GetOrAddKeywordId("money"), m_Money);
}

void CLicenceTechnologyAction::ReadToken(CReader& reader, int key)
{
	// Values are taken as they come; the ranges are left to IsValid. If the lookup of a design
	// yields null, IsValid turns the action down and Execute returns at once. Other keys belong to
	// the base class, whose fields Write puts first.
	const CString name = reader.GetKey().GetString();
	if (name == "definition")
	{
		CString text;
		reader.ReadString(text);
		m_pDefinition = GetSubUnitDataBase().FindByKey(text);
	}
	else if (name == "serial")
		reader.ReadInt(m_Serial);
	else if (name == "parallel")
		reader.ReadInt(m_Parallel);
	else if (name == "money")
		reader.ReadFixedPoint(m_Money);
	else
		CDiplomaticAction::ReadToken(reader, key);
}
