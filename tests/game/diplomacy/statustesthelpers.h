#pragma once
// Sets how one country stands toward another for a test, in the words of a relation
// block: "value = 20 threat = 5 military_access = yes war = yes alliance = yes". The
// status reads its own keys; every agreement becomes what a running game holds: a
// relation applied to both statuses (owned by the running register when there is one,
// otherwise kept by this helper for the rest of the run), a war object linked into both
// statuses. "key = no" ends the agreement again.
//
//     StatusTest::Set(Tag("GER"), Tag("FRA"), "war = yes value = -50");
//     StatusTest::Set(Tag("GER"), Tag("ITA"), "overlord = yes");   // GER over ITA
//
// Agreement keys: "war", "limited_war" (the war is a limited one), "war_together",
// "alliance", "overlord" (the target is the owner's vassal), "vassal", "guarantee" (the
// target guarantees the owner), "guaranteeing", "nap", "embargo" (the owner imposes it),
// "embargoed", "war_leader" (the two lead the sides of their war), "influencing", "influenced", "aligning", "truce" (the last war ended on
// the given date: "truce = 1936.1.1"); "since = 1934.1.1" dates the relations made after
// it (1936.1.1 otherwise).

#include "../../common/memorysource.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "files/reader.h"

#include <sstream>
#include <string>
#include <vector>

namespace StatusTest
{
inline CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& to)
{
	CCountry* country = from.IsNull() ? nullptr : from.GetCountry();
	return country != nullptr ? country->GetRelation(to.GetIndex()) : nullptr;
}

// Relations and wars no register owns: kept (never freed) so that no status of a test
// points at freed memory.
inline std::vector<CRelation*>& KeptRelations()
{
	static std::vector<CRelation*> kept;
	return kept;
}

// The start date of the relations made next ("since = 1934.1.1" in the words).
inline CKyvDate& StartDate()
{
	static CKyvDate date("1936.1.1");
	return date;
}

inline void Start(CRelation* relation, const CCountryTag& first, const CCountryTag& second)
{
	relation->Set(first, second, StartDate());
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		diplomacy->AddRelation(relation);
	else
		KeptRelations().push_back(relation);
	relation->Apply();
}

inline void End(CRelation* relation)
{
	if (relation == nullptr)
		return;
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy != nullptr && diplomacy->GetRelations().Contains(relation))
		diplomacy->EndRelation(relation);
	else
		relation->Remove();
}

// Starts a relation of the kind when the pair holds none running this way (same), or
// ends the one linked (any).
template <class T>
void Toggle(T* same, T* any, bool held, const CCountryTag& first, const CCountryTag& second)
{
	if (held && same == nullptr)
		Start(new T(), first, second);
	else if (!held)
		End(any);
}

// One agreement; false when the key is none.
// No war list owns the wars made here: they live as long as the process (a list that is
// never destroyed keeps them), so a status a later test has not reset yet never names
// freed memory.
inline CWar* NewTestWar()
{
	static std::vector<CWar*>* s_Wars = new std::vector<CWar*>;
	s_Wars->push_back(new CWar());
	return s_Wars->back();
}

inline bool SetAgreement(const CCountryTag& from, const CCountryTag& to, const std::string& key, const std::string& value)
{
	CDiplomacyStatus* ours = StatusOf(from, to);
	CDiplomacyStatus* theirs = StatusOf(to, from);
	if (ours == nullptr)
		return false;
	const bool held = value == "yes";
	if (key == "since")
	{
		StartDate() = CKyvDate(value.c_str());
		return true;
	}
	if (key == "war" || key == "limited_war")
	{
		if (held)
		{
			CWar* war = ours->GetWar();
			if (war == nullptr)
			{
				war = NewTestWar();
				war->SetName(CString("Test war"));
			}
			if (key == "limited_war")
				war->SetLimited(true);
			ours->SetWar(war);
			if (theirs != nullptr)
				theirs->SetWar(war);
		}
		else if (key == "war")
		{
			ours->SetWar(nullptr);
			if (theirs != nullptr)
				theirs->SetWar(nullptr);
		}
		else if (ours->GetWar() != nullptr)
			ours->GetWar()->SetLimited(false);
		return true;
	}
	if (key == "war_leader")
	{
		// The two lead the two sides of their war.
		CWar* war = ours->GetWar();
		if (!held || (war != nullptr && war->IsPartOfWar(from)))
			return true;
		if (war == nullptr)
			war = NewTestWar();
		ours->SetWar(nullptr);
		if (theirs != nullptr)
			theirs->SetWar(nullptr);
		war->AddAttacker(from, false, false);
		war->AddDefender(to, false, false);
		return true;
	}
	if (key == "war_together")
	{
		ours->SetFightingWarTogether(held);
		if (theirs != nullptr)
			theirs->SetFightingWarTogether(held);
		return true;
	}
	if (key == "truce")
	{
		ours->SetLastWarDate(CKyvDate(value.c_str()));
		if (theirs != nullptr)
			theirs->SetLastWarDate(CKyvDate(value.c_str()));
		return true;
	}
	CVassal* vassal = static_cast<CVassal*>(ours->GetVassalRelation());
	if (key == "alliance")
		Toggle<CAlliance>(ours->GetAlliance(), ours->GetAlliance(), held, from, to);
	else if (key == "overlord")
		Toggle<CVassal>(ours->IsOverlord() ? vassal : nullptr, vassal, held, from, to);
	else if (key == "vassal")
		Toggle<CVassal>(ours->IsVassal() ? vassal : nullptr, vassal, held, to, from);
	else if (key == "guarantee")
		Toggle<CGuarantee>(ours->IsGuaranteed() ? ours->GetGuarantee() : nullptr, ours->GetGuarantee(), held, to, from);
	else if (key == "guaranteeing")
		Toggle<CGuarantee>(ours->IsGuaranting() ? ours->GetGuarantee() : nullptr, ours->GetGuarantee(), held, from, to);
	else if (key == "nap")
		Toggle<CNap>(ours->GetNap(), ours->GetNap(), held, from, to);
	else if (key == "embargo")
		Toggle<CEmbargo>(ours->IsEmbargoFirstParty() ? ours->GetEmbargo() : nullptr, ours->GetEmbargo(), held, from, to);
	else if (key == "embargoed")
		Toggle<CEmbargo>(ours->HasEmbargo() && !ours->IsEmbargoFirstParty() ? ours->GetEmbargo() : nullptr, ours->GetEmbargo(),
		                 held, to, from);
	else if (key == "influencing")
		Toggle<CInfluence>(ours->GetInfluencing(), ours->GetInfluencing(), held, from, to);
	else if (key == "influenced")
		Toggle<CInfluence>(ours->GetInfluence(), ours->GetInfluence(), held, to, from);
	else if (key == "aligning")
		Toggle<CAlign>(ours->GetAlign(), ours->GetAlign(), held, from, to);
	else
		return false;
	return true;
}

// The words of a relation block (no nested blocks).
inline void Set(const CCountryTag& from, const CCountryTag& to, const std::string& text)
{
	CDiplomacyStatus* status = StatusOf(from, to);
	if (status == nullptr)
		return;
	std::istringstream words(text);
	std::string key;
	std::string equals;
	std::string value;
	std::string own;
	const CKyvDate start = StartDate();
	while (words >> key >> equals >> value)
	{
		if (equals != "=")
			break;
		if (!SetAgreement(from, to, key, value))
			own += key + " = " + value + " ";
	}
	StartDate() = start;
	if (own.empty())
		return;
	CMemorySource source(std::string(to.GetTag()) + " = { " + own + " }\n", false, "relations.txt");
	CReader& reader = source.Reader();
	if (reader.ReadNext())
		reader.ReadObject(*status);
}

inline void Set(CCountry& from, const char* to, const std::string& text)
{
	Set(from.GetTag(), CCountryDataBase::GetInstance().FindTag(to), text);
}

// The owner of a status.
inline CCountryTag OwnerOf(const CDiplomacyStatus& status)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 0; index < database.GetCount(); ++index)
		if (const CCountry* country = database.GetCountry(index);
		    country != nullptr && country->GetRelation(status.GetTarget().GetIndex()) == &status)
			return country->GetTag();
	return CCountryTag();
}

// The words set on a status whose owner is found in the country database.
inline void SetOn(CDiplomacyStatus& status, const std::string& text)
{
	Set(OwnerOf(status), status.GetTarget(), text);
}

// The status as the words alone make it, the way a block read afresh would: the status
// is reset first (the relations linked into it end), then the words are set.
inline void Replace(CDiplomacyStatus& status, const std::string& text)
{
	const CCountryTag owner = OwnerOf(status);
	status.Reset();
	Set(owner, status.GetTarget(), text);
}

// A relation of the kind from first to second, started on the date and applied.
template <class T>
T* Make(const CCountryTag& first, const CCountryTag& second, const CKyvDate& start)
{
	T* relation = new T();
	const CKyvDate kept = StartDate();
	StartDate() = start;
	Start(relation, first, second);
	StartDate() = kept;
	return relation;
}
}  // namespace StatusTest
