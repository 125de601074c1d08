/*
 * Answers for a program without a running game, through the default versions of the environment's
 * virtual methods. Factions answer for themselves and messages go to the message handler, while
 * questions about a country give empty results.
 */
#include "diplomacy/diplomacyenvironment.h"

#include "core/id.h"
#include "defs/rule.h"
#include "diplomacy/diplomacy.h"
#include "messages/messagehandler.h"
#include "politics/faction.h"

#include <utility>

CDiplomacy& CDiplomacyEnvironment::GetDiplomacy()
{
	// One static object serves every call, so relations added to it stay there for later callers.
	static CDiplomacy none;
	return none;
}

bool CDiplomacyEnvironment::IsValidFaction(const CFaction* faction) const
{
	// The null test comes first, which lets the two methods below pass any pointer on unchecked.
	return faction != nullptr && faction->IsValid();
}

CString CDiplomacyEnvironment::GetFactionKey(const CFaction* faction) const
{
	// A null or invalid faction gives an empty key; the alignment notice in
	// CDiplomacyStatus::DailyCheck tests for that before localising it.
	return IsValidFaction(faction) ? faction->GetName() : CString();
}

const CStaticModifier* CDiplomacyEnvironment::GetFactionInfluenceModifier(const CFaction* faction) const
{
	return IsValidFaction(faction) ? faction->GetInfluenceModifier() : nullptr;
}

CMessageType* CDiplomacyEnvironment::GetMessageType(const CString& name)
{
	return GetMessageHandler()->GetMessageType(name);
}

bool CDiplomacyEnvironment::IsMessageSeen(const CMessageType& type)
{
	return GetMessageHandler()->IsSeen(type);
}

void CDiplomacyEnvironment::PostMessage(CMessage message)
{
	GetMessageHandler()->PostMessage(std::move(message));
}

CCountryTag CDiplomacyEnvironment::GetTag(const CCountry& country) const
{
	(void)country;
	return CCountryTag();
}

const std::vector<CDiplomacyStatus*>& CDiplomacyEnvironment::GetRelations(const CCountry& country) const
{
	(void)country;
	// The result is a reference, so the empty list must outlive the call; the rules, areas and
	// provinces below are static for the same reason.
	static const std::vector<CDiplomacyStatus*> none;
	return none;
}

const CRule& CDiplomacyEnvironment::GetRules(const CCountry& country) const
{
	(void)country;
	static const CRule none;
	return none;
}

const CList<COwnerArea*>& CDiplomacyEnvironment::GetOwnerAreas(const CCountry& country) const
{
	(void)country;
	static const CList<COwnerArea*> none;
	return none;
}

const CList<int>& CDiplomacyEnvironment::GetOwnedProvinces(const CCountry& country) const
{
	(void)country;
	static const CList<int> none;
	return none;
}

const CList<int>& CDiplomacyEnvironment::GetControlledProvinces(CCountry& country) const
{
	(void)country;
	static const CList<int> none;
	return none;
}

CConvoy* CDiplomacyEnvironment::FindConvoy(const CID& id, std::initializer_list<CCountryTag> owners) const
{
	(void)id, (void)owners;
	return nullptr;
}

CID CDiplomacyEnvironment::GetConvoyId(const CConvoy& convoy) const
{
	(void)convoy;
	return CID();
}

void SetDiplomacyEnvironment(CDiplomacyEnvironment* environment)
{
	TInstalled<CDiplomacyEnvironment>::Set(environment);
}
