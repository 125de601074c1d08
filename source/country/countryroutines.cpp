// The country's upkeep routines that the periodic steps run: the capital check, the war
// status and the overlord, the texts messages about the country carry, the triggered
// modifiers with their notices, a government in exile, and the end of influence and
// alignment with the influence upkeep.

#include "country/country.h"

#include "core/id.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrymessages.h"
#include "country/countrystrategy.h"
#include "defs/defines.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "defs/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "country/construction.h"
#include "defs/goodspool.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ministers.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>
#include <optional>

namespace
{
// The message values: the country's text values, then the extra ones.
CMessageTokens ToTokens(const CList<std::pair<CString, CString>>& values)
{
	CMessageTokens tokens;
	tokens.reserve(static_cast<size_t>(values.GetSize()) + 8);
	for (const std::pair<CString, CString>& value : values)
		tokens.push_back(SMessageToken{value.first, value.second});
	return tokens;
}

CString MinisterName(const CMinister* minister)
{
	if (minister == nullptr)
		return CString();
	return minister->GetName();
}

bool IsLocalPlayer(const CCountryTag& tag)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	return !player.IsNull() && player == tag;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Capital, war status, overlord

void CCountry::EnsureCapital()
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (m_Territory.GetCapital() != 0)
		if (const SCountryProvince* capital = environment.GetProvince(m_Territory.GetCapital()); capital != nullptr && capital->m_Owner == GetTag().GetIndex())
			return;
	if (m_Territory.GetCapital() == 0 && !GetTag().IsNull() && !GetTag().IsRebel() && !m_Territory.GetOwnedProvinces().IsEmpty())
		LOG_STREAM(LOG_ERROR) << GetTag().GetTag() << " has NO capital defined.\n";
	if (m_Territory.GetOwnedProvinces().IsEmpty())
		return;
	int best = 0;
	int64_t bestScore = -1;
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr)
			continue;
		int64_t score = province->m_Manpower.GetRaw() / 1000 + 1;
		if (province->IsCore(GetTag().GetIndex()))
			score *= 100;
		if (score > bestScore)
		{
			bestScore = score;
			best = id;
		}
	}
	if (best != 0)
		SetCapital(best, true);
}

void CCountry::UpdateWarStatus(bool starting)
{
	m_Standing.SetAtWar(false);
	m_Standing.GetAtWarWith().RemoveAll();
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	for (CDiplomacyStatus* relation : m_Diplomacy.GetRelations())
	{
		if (relation == nullptr || !relation->HasWar() || relation->GetTarget().IsNull() || relation->GetTarget() == GetTag())
			continue;
		m_Standing.SetAtWar(true);
		if (!m_Standing.GetAtWarWith().Contains(relation->GetTarget()))
			m_Standing.GetAtWarWith().AddTail(relation->GetTarget());
		// A war that starts, ends or changes sides dates the relation's last war. The call
		// of the game's start (a new game or a loaded one) leaves the date as it was read,
		// so that a game saved again right after loading is the save it was loaded from.
		if (!starting)
			relation->SetLastWarDate(today);
	}
	// The start of a game (a new one or a loaded one) keeps the strategy as it was made or
	// read: a game saved again right after loading is the save it was loaded from.
	if (!starting && GetCountryEnvironment().IsGameRunning())
	{
		m_StrategyState.GetStrategy().Recalculate(today);
		m_StrategyState.GetStrategy().SetTheatresOutdated(true);
	}
	if (!m_Standing.IsMobilized() && m_Standing.IsAtWar())
		SetMobilized(true);
	if (starting)
		return;
	if (GetCountryEnvironment().IsAIControlled(GetTag()) && m_Standing.IsMobilized() && !m_Standing.IsAtWar())
		SetMobilized(false);
	// Units that now face enemies start combats and combats between former enemies end.
	// Not while a game is set up or loaded: the combats a save holds are read with it.
	if (GetCountryEnvironment().IsGameRunning())
		GetCountryCombatHooks().OnWarsChanged(GetTag());
}

bool CCountry::UpdateOverlord()
{
	m_Standing.SetHasOverlord(false);
	m_Standing.SetOverlord(CCountryTag());
	for (const CDiplomacyStatus* relation : m_Diplomacy.GetRelations())
		if (relation != nullptr && relation->IsVassal() && !relation->GetTarget().IsNull() && !(relation->GetTarget() == GetTag()))
		{
			m_Standing.SetHasOverlord(true);
			m_Standing.SetOverlord(relation->GetTarget());
		}
	return true;
}

// ---------------------------------------------------------------------------------------
// Message texts

CString CCountry::GetGovernmentName() const
{
	if (m_Politics.GetGovernment() == nullptr)
		return CString();
	return CLocalisedText(m_Politics.GetGovernment()->GetKey() + "_ruler").Format(CSettings::GetTextSettings());
}

SCountryTextValues& CCountry::RefreshTextValues()
{
	SCountryTextValues& kept = m_Identity.AccessTextValueCache();
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	const std::vector<CMinister*>& ministers = m_Politics.GetMinisters();
	SCountryTextValues::SSources& current = kept.current;
	current.tag = GetTag();
	current.government = m_Politics.GetGovernment();
	current.positions = positions.GetCount();
	current.grammar = CSettings::GetTextSettings();
	current.textGeneration = GetTextDatabaseGeneration();
	current.ministers.clear();
	for (int index = 1; index < positions.GetCount(); ++index)
	{
		const CMinister* minister = index < static_cast<int>(ministers.size()) ? ministers[static_cast<size_t>(index)] : nullptr;
		if (minister == nullptr)
			minister = &CMinister::GetNull();
		current.ministers.emplace_back(minister, minister->GetId());
	}
	if (kept.made && current == kept.sources)
		return kept;

	kept.ministers.Clear();
	if (positions.GetCount() >= 2)
	{
		// One entry text for every minister's line: its two argument records are reused.
		thread_local std::optional<CLocalisedText> entryText;
		const CString entryKey("MINISTER_MESSAGE_ENTRY");
		for (int index = 1; index < positions.GetCount(); ++index)
		{
			const CGovernmentPosition& position = positions.Get(index);
			if (entryText)
				entryText->Reset(entryKey);
			else
				entryText.emplace(entryKey);
			CLocalisedText& entry = *entryText;
			entry.ReserveArguments(2);
			entry.AddStringArgument("TITLE", CLocalisedText(position.GetKey()).Format(CSettings::GetTextSettings()));
			entry.AddStringArgument("NAME", MinisterName(current.ministers[static_cast<size_t>(index - 1)].first));
			kept.ministers.AddTail({position.GetKey(), entry.Format(CSettings::GetTextSettings())});
		}
	}
	kept.all.Clear();
	const CString title = GetGovernmentName();
	kept.all.AddTail({CString("COUNTRY"), GetTagString()});
	kept.all.AddTail({CString("MONARCHTITLE"), title});
	kept.all.AddTail({CString("TITLE"), title});
	for (const std::pair<CString, CString>& value : kept.ministers)
		kept.all.AddTail(value);
	kept.sources = current;
	kept.made = true;
	// Messages that share the list before keep it; the next ask makes the new one.
	kept.shared.reset();
	return kept;
}

const SMessageTokenList& CCountry::FillTextValues()
{
	return RefreshTextValues().all;
}

std::shared_ptr<const CMessageTokens> CCountry::GetSharedTextValues()
{
	SCountryTextValues& kept = RefreshTextValues();
	if (kept.shared == nullptr)
		kept.shared = std::make_shared<const CMessageTokens>(ToTokens(kept.all));
	return kept.shared;
}

SMessageTokenList& CCountry::AddMinisterTextValues()
{
	for (const std::pair<CString, CString>& value : RefreshTextValues().ministers)
		m_Identity.GetTextValues().AddTail(value);
	return m_Identity.GetTextValues();
}

CString CCountry::GetUnitName(const CUnit& unit, const CProvince* province)
{
	if (unit.HasNoSubUnits())
		return CString();
	return GenerateUnitName(unit.GetHeadData()->GetDefinition(), unit.GetCommandLevel(), province);
}

// ---------------------------------------------------------------------------------------
// Triggered modifiers

void CCountry::UpdateTriggeredModifiers()
{
	if (GetTag().IsNull())
		return;
	const bool local = IsLocalPlayer(GetTag());
	auto post = [this](const char* typeName, const CStaticModifier& modifier, bool gained) {
		CCountryMessages& messages = GetCountryMessages();
		CMessageTokens values = ToTokens(FillTextValues());
		values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_GOV")});
		values.push_back({CString("NAME"), modifier.GetName()});
		values.push_back({CString("EFFECT"), modifier.GetDescription()});
		if (gained)
			values.push_back({CString("EXPLANATION"), modifier.GetLocalisedDescription()});
		messages.PostMessage(CMessage(messages.GetMessageType(CString(typeName)), values, GetTag(), 0, CCountryTag()));
	};
	const CCountryModifierHooks& triggered = GetCountryModifierHooks();
	// Gains, in database order.
	for (int index = 0, count = triggered.GetTriggeredModifierCount(); index < count; ++index)
	{
		CStaticModifier* modifier = triggered.GetTriggeredModifier(index);
		if (modifier == nullptr || m_Modifiers.GetTriggeredModifiers().Contains(modifier) || !triggered.IsTriggeredModifierActive(*modifier, GetTag()))
			continue;
		if (local)
			post("TRIGMOD", *modifier, true);
		m_Modifiers.GetTriggeredModifiers().AddTail(modifier);
	}
	// Losses, in list order; a modifier gained above is tested again.
	for (CList<CModifier*>::CNode* node = m_Modifiers.GetTriggeredModifiers().GetHead(); node != nullptr;)
	{
		CList<CModifier*>::CNode* next = node->GetNext();
		const auto* modifier = static_cast<const CStaticModifier*>(node->GetData());
		if (!node->IsRemoved() && !triggered.IsTriggeredModifierActive(*modifier, GetTag()))
		{
			if (local)
				post("TRIGMODLOST", *modifier, false);
			m_Modifiers.GetTriggeredModifiers().RemoveNode(node);
		}
		node = next;
	}
}

// ---------------------------------------------------------------------------------------
// Government in exile

void CCountry::SetGovernmentInExile(bool exile)
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	if (exile && !m_Standing.IsGovernmentInExile())
	{
		m_Economy.GetGoodsPools()[POOL_POOL].Set(CGoodsPool::_MONEY_, CFixedPoint());
		m_Standing.SetGovernmentInExile(true);
		m_Economy.SetManpower(CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{m_Economy.GetManpower().GetRaw()} * 100 / 1000)));
		m_Military.SetOfficers(CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{m_Military.GetOfficers().GetRaw()} * 100 / 1000)));
		m_Production.GetConstructions().RemoveAndDeleteAll();
		// Units standing where no friend holds the ground are lost; lent ones go home.
		std::vector<CUnit*> lost;
		std::vector<CUnit*> setAside;
		for (CUnit* unit : m_Military.GetUnits())
		{
			if (unit == nullptr)
				continue;
			const SCountryProvince* location = environment.GetProvince(unit->GetLocation());
			if (location == nullptr || location->m_Controller == 0)
				continue;
			const CCountry* controller = CCountryDataBase::GetInstance().GetCountry(location->m_Controller);
			if (controller != nullptr && controller->IsFriend(GetTag(), true))
				continue;
			if (!unit->GetExpeditionaryOwner().IsNull())
				setAside.push_back(unit);
			else
				lost.push_back(unit);
		}
		for (CUnit* unit : lost)
			environment.DeleteUnitChecked(unit, *this);
		// Each unit set aside goes back to its lender, which shatters it home.
		for (CUnit* unit : setAside)
		{
			ReturnExpeditionaryForce(unit);
			if (CCountry* owner = unit->GetOwner().GetCountry())
				owner->ShatterUnit(unit);
		}
		// Faction leadership passes to the strongest member that is not in exile.
		if (environment.IsValidFaction(GetFaction()) && environment.GetFactionLeader(GetFaction()) == GetTag() &&
		    environment.GetFactionMemberCount(GetFaction()) > 1)
		{
			std::vector<CCountryTag> members;
			environment.GetFactionMembers(GetFaction(), members);
			const CCountry* best = nullptr;
			int bestIC = 0;
			for (const CCountryTag& member : members)
			{
				const CCountry* country = member.GetCountry();
				if (country == nullptr || member == GetTag() || country->IsGovernmentInExile())
					continue;
				if (country->GetMaximumIC() > bestIC)
				{
					bestIC = country->GetMaximumIC();
					best = country;
				}
			}
			if (best != nullptr)
			{
				// The new leader first, the others after it in their order.
				for (const CCountryTag& member : members)
					environment.RemoveFactionMember(GetFaction(), member);
				environment.AddFactionMember(GetFaction(), best->GetTag());
				for (const CCountryTag& member : members)
					if (!(member == best->GetTag()))
						environment.AddFactionMember(GetFaction(), member);
			}
		}
		if (environment.IsValidFaction(GetFaction()))
		{
			const CCountry* leader = environment.GetFactionLeader(GetFaction()).GetCountry();
			if (leader != nullptr && leader != this)
				SetActingCapital(leader->GetCapital());
		}
	}
	else if (!exile && m_Standing.IsGovernmentInExile())
	{
		// Back home, the army's sub-units that need no supplies (raised in exile) become
		// the militia type of the defines, when the sub-unit types know it.
		const CSubUnitDefinition* militia = CSubUnitDataBase::GetInstance().Find(CDefines::GetInstance()->GetBaseMilitiaType());
		for (CUnit* unit : m_Military.GetUnits())
		{
			if (militia == nullptr || unit == nullptr || !unit->IsArmy())
				continue;
			bool changed = false;
			for (CSubUnit* subUnit : *unit)
				if (subUnit != nullptr && subUnit->GetDefinition().GetSupplyConsumption() <= CFixedPoint())
				{
					subUnit->ChangeDefinition(*militia);
					changed = true;
				}
			// The unit's values follow its changed sub-units.
			if (changed)
				unit->RecalculateCombinedDefinition();
		}
	}
	m_Standing.SetGovernmentInExile(exile);
}

// ---------------------------------------------------------------------------------------
// Ending influence and alignment

namespace
{
// Posts the end of an influence or alignment: "WE...", "THEY..." or "OTHER..." by
// whom the local player plays.
void PostInfluenceEnd(CCountry& actor, CCountry& target, const char* kind, bool withTitle)
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	CFaction* faction = actor.GetFaction();
	if (!environment.IsValidFaction(faction))
		return;
	const CCountryTag player = environment.GetLocalPlayerTag();
	CMessageTokens values;
	if (CCountry* local = player.GetCountry())
		values = ToTokens(local->FillTextValues());
	values.push_back({CString("ACTOR"), actor.GetTag().GetName()});
	values.push_back({CString("RECIPIENT"), target.GetTag().GetName()});
	values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_CHAN")});
	if (const CStaticModifier* influence = environment.GetFactionInfluenceModifier(faction))
		if (const CModifierDefinition* align = CModifierDefinition::FindByKeyword(FindKeywordId("align_towards")))
			values.push_back({CString("VAL"), CString(influence->GetValue(align->GetIndex()), 2)});
	const CFixedPoint days = CDefines::GetInstance()->GetDiplomacyValue(CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE);
	values.push_back({CString("TIME"), CString(days.GetRaw() / 1000)});
	if (withTitle)
		values.push_back({CString("MONARCHTITLE"), actor.GetGovernmentName()});
	values.push_back({CString("FACTION"), CLocalisedText(environment.GetFactionKey(faction)).Format(CSettings::GetTextSettings())});
	CString type;
	int province = actor.GetCapital();
	if (player == actor.GetTag())
	{
		type = CString("WE") + kind + "STOP";
		province = target.GetCapital();
	}
	else if (player == target.GetTag())
		type = CString("THEY") + kind + "STOP";
	else
		type = CString("OTHER") + kind + "STOP";
	CCountryMessages& messages = GetCountryMessages();
	messages.PostMessage(CMessage(messages.GetMessageType(type), values, actor.GetTag(), province, target.GetTag()));
}
} // namespace

void CCountry::UpdateRelationsDaily()
{
	// The status toward every country with land, in database order.
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		CDiplomacyStatus* status = GetRelation(index);
		const CCountry* other = status != nullptr ? countries.GetCountry(index) : nullptr;
		if (other == nullptr || other == this || other->m_Territory.GetOwnedProvinces().IsEmpty())
			continue;
		status->DailyCheck(*this, today);
	}
}

namespace
{
// Takes the register's relations of a kind from one country to another out, unlinked and
// deleted; answers whether there was one.
bool EndRelationObjects(int kind, const CCountryTag& first, const CCountryTag& second)
{
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy == nullptr)
		return false;
	bool found = false;
	for (;;)
	{
		CRelation* ended = nullptr;
		for (CRelation* relation : diplomacy->GetRelations())
			if (relation->GetType() == kind && relation->GetFirst() == first && relation->GetSecond() == second)
			{
				ended = relation;
				break;
			}
		if (ended == nullptr)
			return found;
		ended->Remove();
		diplomacy->RemoveRelation(ended);
		delete ended;
		found = true;
	}
}
}  // namespace

void CCountry::StopInfluence(CCountry& target)
{
	EndRelationObjects(CInfluence::GetTypeId(), GetTag(), target.GetTag());
	PostInfluenceEnd(*this, target, "INFLUENCE", false);
}

void CCountry::StopAligning(CCountry& target)
{
	EndRelationObjects(CAlign::GetTypeId(), GetTag(), target.GetTag());
	PostInfluenceEnd(*this, target, "ALIGN", true);
}

void CCountry::PayInfluenceUpkeep()
{
	const CFixedPoint upkeep = CDefines::GetInstance()->GetDiplomacyValue(CDefines::INFLUENCE_UPKEEP);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// The countries this one influences, found first in a tight walk: their relations lie
	// in their own memory, and the walk lets those reads overlap. Ending an influence
	// starts none, so the second walk, which asks each of them again, ends the same ones
	// as a single walk over every country would.
	static std::vector<int> influenced;
	influenced.clear();
	const int self = GetTag().GetIndex();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountry* other = countries.GetCountry(index);
		if (other == nullptr || other == this || self < 0 || self >= static_cast<int>(other->GetDiplomacy().size()))
			continue;
		const CDiplomacyStatus* status = other->GetDiplomacy()[static_cast<size_t>(self)];
		if (status != nullptr && status->IsBeingInfluenced())
			influenced.push_back(index);
	}
	for (int index : influenced)
	{
		CCountry* other = countries.GetCountry(index);
		const CDiplomacyStatus* status = other->GetRelation(self);
		if (status == nullptr || !status->IsBeingInfluenced())
			continue;
		m_Diplomacy.SetInfluence(m_Diplomacy.GetInfluence() - upkeep);
		if (m_Diplomacy.GetInfluence().GetRaw() < 0)
		{
			m_Diplomacy.SetInfluence(CFixedPoint());
			StopInfluence(*other);
		}
	}
}
