/*
 * Implements the dated relations between two countries, from alliances and guarantees to
 * embargoes, and ties them into the countries' diplomacy statuses. Create makes an empty relation
 * from a keyword, and Set or the save's tokens fill it in. Apply then puts pointers to it into the
 * status of one or both countries, and Remove takes out those that still point to it. Align and
 * influence also have a Start, which adds a country modifier on top of the link, and their Remove
 * takes that modifier off again. HasExpired only answers whether a relation is over; it changes
 * nothing itself.
 */
#include "diplomacy/relation.h"

#include "defs/countrylookup.h"
#include "defs/defines.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/traderoute.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <cstdint>

namespace
{
CCountryTag ReadTag(CReader& reader)
{
	CString text;
	reader.ReadString(text);
	return FindCountryTag(text);
}
}  // namespace

// This destructor clears no links; Remove or Unlink has to take the relation out of the statuses.
CRelation::~CRelation() = default;

// Only stores the values; the statuses learn of the relation through Apply.
void CRelation::Set(const CCountryTag& first, const CCountryTag& second, const CKyvDate& start)
{
	m_First = first;
	m_Second = second;
	m_Start = start;
}

void CRelation::Write(CWriter& writer) const
{
	writer.WriteString(GetOrAddKeywordId("first"), CString(m_First.GetTag()));
	writer.WriteString(GetOrAddKeywordId("second"), CString(m_Second.GetTag()));
	writer.WriteString(GetOrAddKeywordId("start_date"), m_Start.ToString());
	// The key is written only for a cancelled relation, so its absence in a save means not
	// cancelled.
	if (m_Cancelled)
		writer.WriteBool(GetOrAddKeywordId("cancel"), true);
}

void CRelation::ReadToken(CReader& reader, int key)
{
	// By text: a key that was no keyword when the save was lexed comes as a plain name.
	const CString name = reader.GetKey().GetString();
	if (name == "first")
		m_First = ReadTag(reader);
	else if (name == "second")
		m_Second = ReadTag(reader);
	else if (name == "start_date")
	{
		CString text;
		reader.ReadString(text);
		m_Start = CKyvDate(text);
	}
	else if (name == "cancel")
		reader.ReadBool(m_Cancelled);
	else
		CPersistent::ReadToken(reader, key);
}

// The ids are looked up at run time, so they are compared one by one and cannot be switch cases.
// The caller owns the new object, which has no countries yet; an unknown keyword gives null.
CRelation* CRelation::Create(int keyword)
{
	if (keyword <= 0)
		return nullptr;
	if (keyword == CAlliance::GetTypeId())
		return new CAlliance();
	if (keyword == CGuarantee::GetTypeId())
		return new CGuarantee();
	if (keyword == CTradeRoute::GetTypeId())
		return new CTradeRoute();
	if (keyword == CAlign::GetTypeId())
		return new CAlign();
	if (keyword == CInfluence::GetTypeId())
		return new CInfluence();
	if (keyword == CNap::GetTypeId())
		return new CNap();
	if (keyword == CEmbargo::GetTypeId())
		return new CEmbargo();
	if (keyword == CVassal::GetTypeId())
		return new CVassal();
	if (keyword == CCasusBelli::GetTypeId())
		return new CCasusBelli();
	if (keyword == CWarning::GetTypeId())
		return new CWarning();
	return nullptr;
}

void CRelation::Unlink()
{
	// Goes through both directions without asking which kind of relation this is, so it also
	// covers kinds that link only one status.
	for (CDiplomacyStatus* status : {StatusOf(m_First, m_Second), StatusOf(m_Second, m_First)})
		if (status != nullptr)
			status->Unlink(this);
}

bool CRelation::IsOwnLink(const CRelation* link) const
{
	// A link another relation of the kind took stays.
	return link == this;
}

// The status is directional: it is what the first argument holds toward the second. Null tags, a
// country paired with itself and a tag without a country all give null, which callers must test.
CDiplomacyStatus* CRelation::StatusOf(const CCountryTag& from, const CCountryTag& to)
{
	if (from.IsNull() || to.IsNull() || from == to)
		return nullptr;
	CCountry* country = from.GetCountry();
	return country != nullptr ? GetDiplomacyEnvironment().GetRelation(*country, to.GetIndex()) : nullptr;
}

namespace
{
// The faction of the country; null for none.
const CFaction* FactionOf(const CCountry& country)
{
	return GetUnitEnvironment().GetFaction(country);
}
}  // namespace

int CAlliance::GetTypeId()
{
	// Adds the keyword when it is not known yet, so the id can be asked for at any time and Create
	// can compare against it.
	return GetOrAddKeywordId("alliance");
}

void CAlliance::Apply()
{
	for (CDiplomacyStatus* status : {StatusOf(GetFirst(), GetSecond()), StatusOf(GetSecond(), GetFirst())})
		if (status != nullptr)
			status->SetAlliance(this);
}

void CAlliance::Remove()
{
	// If a newer alliance has taken the place of this one, its link stays, and only links to this
	// object are cleared.
	for (CDiplomacyStatus* status : {StatusOf(GetFirst(), GetSecond()), StatusOf(GetSecond(), GetFirst())})
		if (status != nullptr && IsOwnLink(status->GetAlliance()))
			status->SetAlliance(nullptr);
}

bool CAlliance::HasExpired(const CKyvDate& now) const
{
	(void)now;
	// Two members of one faction need no alliance of their own, unless one is the other's
	// subject.
	const CDiplomacyStatus* status = StatusOf(GetFirst(), GetSecond());
	// Without a status nothing can be judged and the alliance stays; so does one between an
	// overlord and its subject.
	if (status == nullptr || status->HasVassalRelation())
		return false;
	const CCountry* first = GetFirst().GetCountry();
	const CCountry* second = GetSecond().GetCountry();
	if (first == nullptr || second == nullptr)
		return false;
	const CFaction* faction = FactionOf(*first);
	// The validity test is needed because two countries without a faction both give null and would
	// otherwise count as members of the same one.
	return GetDiplomacyEnvironment().IsValidFaction(faction) && faction == FactionOf(*second);
}

int CGuarantee::GetTypeId()
{
	return GetOrAddKeywordId("guarantee");
}

// Both statuses get the same object, so the link alone does not tell who guarantees whom; the
// relation's first country is the guarantor.
void CGuarantee::Apply()
{
	if (CDiplomacyStatus* guarantor = StatusOf(GetFirst(), GetSecond()))
		guarantor->SetGuarantee(this);
	if (CDiplomacyStatus* guaranteed = StatusOf(GetSecond(), GetFirst()))
		guaranteed->SetGuarantee(this);
}

bool CGuarantee::HasExpired(const CKyvDate& now) const
{
	CKyvDate end = GetStartDate();
	// 175200 hours are 7300 days, or 20 times 365. The comparison is strict, so the guarantee
	// still holds at the end hour itself.
	end.AddHours(175200);
	return end < now;
}

void CGuarantee::Remove()
{
	if (CDiplomacyStatus* guarantor = StatusOf(GetFirst(), GetSecond()); guarantor != nullptr && IsOwnLink(guarantor->GetGuarantee()))
		guarantor->SetGuarantee(nullptr);
	if (CDiplomacyStatus* guaranteed = StatusOf(GetSecond(), GetFirst()); guaranteed != nullptr && IsOwnLink(guaranteed->GetGuarantee()))
		guaranteed->SetGuarantee(nullptr);
}

namespace
{
// Both countries look for their overlord again (the link just changed).
void UpdateOverlords(const CCountryTag& first, const CCountryTag& second)
{
	for (const CCountryTag& tag : {first, second})
		if (CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry())
			GetDiplomacyEnvironment().UpdateOverlord(*country);
}

CKyvDate HoursAfter(const CKyvDate& start, int hours)
{
	CKyvDate date = start;
	date.AddHours(hours);
	return date;
}
}  // namespace

void CDependency::Apply()
{
	if (CDiplomacyStatus* overlord = StatusOf(GetFirst(), GetSecond()))
		overlord->SetVassalRelation(this);
	if (CDiplomacyStatus* subject = StatusOf(GetSecond(), GetFirst()))
		subject->SetVassalRelation(this);
	// Comes after the links are set, so that the search for an overlord finds the new one.
	UpdateOverlords(GetFirst(), GetSecond());
}

void CDependency::Remove()
{
	if (CDiplomacyStatus* overlord = StatusOf(GetFirst(), GetSecond()); overlord != nullptr && IsOwnLink(overlord->GetVassalRelation()))
		overlord->SetVassalRelation(nullptr);
	if (CDiplomacyStatus* subject = StatusOf(GetSecond(), GetFirst()); subject != nullptr && IsOwnLink(subject->GetVassalRelation()))
		subject->SetVassalRelation(nullptr);
	// Comes after the links are cleared, or the search would still find the relation that is being
	// removed.
	UpdateOverlords(GetFirst(), GetSecond());
}

int CVassal::GetTypeId()
{
	return GetOrAddKeywordId("vassal");
}

int CCasusBelli::GetTypeId()
{
	return GetOrAddKeywordId("casus_belli");
}

CKyvDate CCasusBelli::GetExpiryDate() const
{
	// 8760 hours are 365 days, so a casus belli from 1 January 1937 ends on 1 January 1938 and has
	// expired an hour later.
	return HoursAfter(GetStartDate(), 8760);
}

bool CCasusBelli::HasExpired(const CKyvDate& now) const
{
	return GetExpiryDate() < now;
}

void CCasusBelli::Apply()
{
	// Only the holder's status gets it; the target's status is not touched.
	if (CDiplomacyStatus* holder = StatusOf(GetFirst(), GetSecond()))
		holder->AddCasusBelli(this);
}

void CCasusBelli::Remove()
{
	// The status is told which casus belli to take out, so no IsOwnLink test is needed as for the
	// single links.
	if (CDiplomacyStatus* holder = StatusOf(GetFirst(), GetSecond()))
		holder->RemoveCasusBelli(this);
}

int CWarning::GetTypeId()
{
	return GetOrAddKeywordId("warning");
}

bool CWarning::HasExpired(const CKyvDate& now) const
{
	// The same 7300 days as a guarantee, also with the end hour still included.
	return HoursAfter(GetStartDate(), 175200) < now;
}

namespace
{
CKyvDate DaysAfter(const CKyvDate& start, CDefines::EDiplomacy key)
{
	CKyvDate date = start;
	const CDefines* defines = CDefines::GetInstance();
	// The define is in thousandths and is cut to whole days before it becomes hours: 30.500 has
	// the raw value 30500, which gives 30 days and 720 hours. Without defines the start date
	// itself comes back.
	if (defines != nullptr)
		date.AddHours(defines->GetDiplomacyValue(key).GetRaw() / 1000 * 24);
	return date;
}

using CountryTags::CountryOf;

// The influence modifier of the faction the country leads or belongs to; null for none.
const CStaticModifier* InfluenceModifierOf(const CCountryTag& tag)
{
	const CCountry* country = CountryOf(tag);
	const CFaction* faction = country != nullptr ? FactionOf(*country) : nullptr;
	return GetDiplomacyEnvironment().GetFactionInfluenceModifier(faction);
}
}  // namespace

int CAlign::GetTypeId()
{
	return GetOrAddKeywordId("align");
}

CKyvDate CAlign::GetRelationChangeDate() const
{
	return DaysAfter(GetStartDate(), CDefines::DAYS_OF_ALIGN_RELATION_CHANGE);
}

void CAlign::Apply()
{
	// Only the aligning country's status holds the link, unlike an influence, which is linked on
	// both sides.
	if (CDiplomacyStatus* status = StatusOf(GetFirst(), GetSecond()))
		status->SetAlign(this);
}

bool CAlign::HasExpired(const CKyvDate& now) const
{
	const CCountry* first = CountryOf(GetFirst());
	const CCountry* second = CountryOf(GetSecond());
	// An align whose countries cannot be found is treated as over.
	if (first == nullptr || second == nullptr)
		return true;
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// Being in one faction ends the align, and so does having none on either side, since both then
	// give null. It also ends when either country no longer exists.
	if (FactionOf(*first) == FactionOf(*second) || !environment.Exists(*first) || !environment.Exists(*second))
		return true;
	const CDefines* defines = CDefines::GetInstance();
	// A negative define turns the time limit off: only the conditions above can then end the
	// align. Missing defines have the same effect.
	if (defines == nullptr || defines->GetDiplomacyValue(CDefines::DAYS_OF_ALIGN_RELATION_CHANGE).GetRaw() < 0)
		return false;
	return GetRelationChangeDate() < now;
}

// Apply alone only sets the link; starting the align also gives the aligning country the influence
// modifier of the other country's faction.
void CAlign::Start()
{
	Apply();
	CCountry* aligning = CountryOf(GetFirst());
	const CStaticModifier* influence = InfluenceModifierOf(GetSecond());
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// The test keeps the modifier from being added a second time when the country already has it,
	// for instance from another align toward the same faction.
	if (aligning != nullptr && influence != nullptr && !environment.HasStaticModifier(*aligning, influence))
		environment.AddTimedModifier(*aligning, influence->GetName(), -1);
}

void CAlign::Remove()
{
	// The link is cleared only if it is still this align's.
	if (CDiplomacyStatus* status = StatusOf(GetFirst(), GetSecond()); status != nullptr && IsOwnLink(status->GetAlign()))
		status->SetAlign(nullptr);
	if (CCountry* aligning = CountryOf(GetFirst()))
		if (const CStaticModifier* influence = InfluenceModifierOf(GetSecond()))
			GetDiplomacyEnvironment().RemoveTimedModifier(*aligning, influence);
}

int CInfluence::GetTypeId()
{
	return GetOrAddKeywordId("influence");
}

CKyvDate CInfluence::GetRelationChangeDate() const
{
	return DaysAfter(GetStartDate(), CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE);
}

void CInfluence::Apply()
{
	// The faction's key is noted once and then kept, whether set here or read from the save. Start
	// and Remove build the modifier's name from it, so Remove finds the same modifier even if the
	// influencer has changed faction since.
	if (m_Faction.IsEmpty())
		if (const CCountry* influencer = CountryOf(GetFirst()))
			if (GetDiplomacyEnvironment().IsValidFaction(FactionOf(*influencer)))
				m_Faction = GetDiplomacyEnvironment().GetFactionKey(FactionOf(*influencer));
	// The two statuses use different slots: the influencer's holds whom it is influencing, the
	// recipient's holds who influences it.
	if (CDiplomacyStatus* influencer = StatusOf(GetFirst(), GetSecond()))
		influencer->SetInfluencing(this);
	if (CDiplomacyStatus* influenced = StatusOf(GetSecond(), GetFirst()))
		influenced->SetInfluence(this);
}

bool CInfluence::HasExpired(const CKyvDate& now) const
{
	const CCountry* first = CountryOf(GetFirst());
	const CCountry* second = CountryOf(GetSecond());
	if (first == nullptr || second == nullptr)
		return true;
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// Pushing a country toward one's own faction is over once it is there, in another
	// faction, or a subject; and when the influencer has no faction to push toward.
	if (FactionOf(*first) == FactionOf(*second) || environment.IsValidFaction(FactionOf(*second)) ||
	    environment.IsSubject(*second) || !environment.Exists(*first) || !environment.Exists(*second))
		return true;
	const CDefines* defines = CDefines::GetInstance();
	// With a negative define, or without defines, time alone does not end the influence.
	if (defines == nullptr || defines->GetDiplomacyValue(CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE).GetRaw() < 0)
		return false;
	return GetRelationChangeDate() < now;
}

void CInfluence::Start()
{
	// Apply must come first, as it fills in the faction's key that the modifier's name needs.
	Apply();
	CCountry* recipient = CountryOf(GetSecond());
	// An influencer without a valid faction leaves the key empty; the link is then set but no
	// modifier is added.
	if (recipient == nullptr || m_Faction.IsEmpty())
		return;
	const CString name = CString("align_towards_") + m_Faction;
	const CStaticModifier* modifier = CStaticModifierDataBase::GetInstance().GetModifier(name);
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// The modifier belongs to the faction and not to the influencer, so a recipient that already
	// has it from another member gets no second one. A name the database does not know adds
	// nothing.
	if (modifier != nullptr && !environment.HasStaticModifier(*recipient, modifier))
	{
		const CDefines* defines = CDefines::GetInstance();
		// Whole days, cut from thousandths: a raw 90000 gives 90. Without defines it is -1, the
		// same number a define of -1.000 gives.
		const int days = defines != nullptr ? defines->GetDiplomacyValue(CDefines::DAYS_OF_INFLUENCE_RELATION_CHANGE).GetRaw() / 1000 : -1;
		environment.AddTimedModifier(*recipient, name, days);
	}
}

void CInfluence::Remove()
{
	if (CDiplomacyStatus* influencer = StatusOf(GetFirst(), GetSecond()); influencer != nullptr && IsOwnLink(influencer->GetInfluencing()))
		influencer->SetInfluencing(nullptr);
	if (CDiplomacyStatus* influenced = StatusOf(GetSecond(), GetFirst()); influenced != nullptr && IsOwnLink(influenced->GetInfluence()))
		influenced->SetInfluence(nullptr);
	CCountry* recipient = CountryOf(GetSecond());
	if (recipient == nullptr || m_Faction.IsEmpty())
		return;
	if (const CStaticModifier* modifier = CStaticModifierDataBase::GetInstance().GetModifier(CString("align_towards_") + m_Faction))
		GetDiplomacyEnvironment().RemoveTimedModifier(*recipient, modifier);
}

void CInfluence::Write(CWriter& writer) const
{
	// The common fields come first, and the faction only when there is one, so an empty key is not
	// written.
	CRelation::Write(writer);
	if (!m_Faction.IsEmpty())
		writer.WriteString(GetOrAddKeywordId("faction"), m_Faction);
}

void CInfluence::ReadToken(CReader& reader, int key)
{
	// Only the faction is read here; the countries, the date and the rest go on to CRelation.
	if (reader.GetKey().GetString() == "faction")
		reader.ReadString(m_Faction);
	else
		CRelation::ReadToken(reader, key);
}

int CNap::GetTypeId()
{
	return GetOrAddKeywordId("nap");
}

void CNap::SetPowers(int our, int their)
{
	m_OurPower = our;
	m_TheirPower = their;
	// No opposing power would mean a division by zero, so the balance gets a fixed value, also
	// when both powers are 0.
	if (their <= 0)
		m_Balance = CFixedPoint(1000);
	else
		m_Balance = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{our} * 1000 * 1000 / (int64_t{their} * 1000)));
}

// Compares the land forces along the common border: the first country's in its own provinces
// there, the second's in the neighbouring provinces it controls.
void CNap::UpdateBalance()
{
	const CCountry* first = CountryOf(GetFirst());
	// Without the first country the former powers and balance stay as they are.
	if (first == nullptr)
		return;
	int64_t our = 0;
	int64_t their = 0;
	// Counts only army units that belong to the given country, so an ally's troops in the same
	// province add nothing.
	auto landSubUnits = [](const CProvince& province, const CCountryTag& owner) {
		int64_t count = 0;
		for (const CUnit* unit : province.GetUnits())
			if (unit != nullptr && unit->IsArmy() && unit->GetOwner().GetIndex() == owner.GetIndex())
				count += unit->GetSubUnitCount();
		return count;
	};
	for (const COwnerArea* area : GetDiplomacyEnvironment().GetOwnerAreas(*first))
	{
		if (area == nullptr)
			continue;
		for (const CProvince* province : area->GetProvinces())
		{
			const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
			if (shape == nullptr)
				continue;
			bool border = false;
			for (int at = 0; at < shape->GetAdjacencyCount(); ++at)
			{
				const SAdjacency& adjacency = shape->GetAdjacency(at);
				// A way that cannot be passed makes no border, even if the second country holds
				// the other end.
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* neighbour = CProvince::FindById(adjacency.province);
				// The controller decides and not the owner, so the border follows occupations.
				if (neighbour == nullptr || neighbour->GetController().GetIndex() != GetSecond().GetIndex())
					continue;
				border = true;
				// Added once for each adjacency, while the province's own units are added once
				// after the loop. A neighbour with 4 sub-units that touches two of the first
				// country's provinces adds 8.
				their += landSubUnits(*neighbour, GetSecond());
			}
			if (border)
				our += landSubUnits(*province, GetFirst());
		}
	}
	// The balance is set together with the powers, so the three values always fit each other.
	SetPowers(static_cast<int>(our), static_cast<int>(their));
}

void CNap::Apply()
{
	if (CDiplomacyStatus* first = StatusOf(GetFirst(), GetSecond()))
		first->SetNap(this);
	if (CDiplomacyStatus* second = StatusOf(GetSecond(), GetFirst()))
		second->SetNap(this);
}

void CNap::Remove()
{
	for (CDiplomacyStatus* status : {StatusOf(GetFirst(), GetSecond()), StatusOf(GetSecond(), GetFirst())})
		if (status != nullptr && IsOwnLink(status->GetNap()))
			status->SetNap(nullptr);
}

bool CNap::HasExpired(const CKyvDate& now) const
{
	const CDefines* defines = CDefines::GetInstance();
	// Without defines there is no term to measure, so the pact goes on.
	if (defines == nullptr)
		return false;
	CKyvDate end = GetStartDate();
	// Whole months only: a define of 12.500 has the raw value 12500 and gives 12.
	end.AddMonths(defines->GetDiplomacyValue(CDefines::NAP_EXPIRY_MONTHS).GetRaw() / 1000);
	return end < now;
}

void CNap::Write(CWriter& writer) const
{
	// The pact's own fields stand before the common ones; reading goes by key, so it does not
	// depend on this order.
	writer.WriteFixedPoint(GetOrAddKeywordId("balance"), m_Balance);
	writer.WriteInt(GetOrAddKeywordId("our_power"), m_OurPower);
	writer.WriteInt(GetOrAddKeywordId("their_power"), m_TheirPower);
	CRelation::Write(writer);
}

void CNap::ReadToken(CReader& reader, int key)
{
	// Compared by text, as in CRelation, which gets the keys that are not the pact's own.
	const CString name = reader.GetKey().GetString();
	if (name == "balance")
		reader.ReadFixedPoint(m_Balance);
	else if (name == "our_power")
		reader.ReadInt(m_OurPower);
	else if (name == "their_power")
		reader.ReadInt(m_TheirPower);
	else
		CRelation::ReadToken(reader, key);
}

int CEmbargo::GetTypeId()
{
	return GetOrAddKeywordId("embargo");
}

void CEmbargo::Apply()
{
	// The embargo is linked on both sides, so either country finds it in its own status, whoever
	// declared it.
	if (CDiplomacyStatus* first = StatusOf(GetFirst(), GetSecond()))
		first->SetEmbargo(this);
	if (CDiplomacyStatus* second = StatusOf(GetSecond(), GetFirst()))
		second->SetEmbargo(this);
}

void CEmbargo::Remove()
{
	// Each side is tested by itself, since a newer embargo may have replaced the link in one
	// status and not in the other.
	if (CDiplomacyStatus* first = StatusOf(GetFirst(), GetSecond()); first != nullptr && IsOwnLink(first->GetEmbargo()))
		first->SetEmbargo(nullptr);
	if (CDiplomacyStatus* second = StatusOf(GetSecond(), GetFirst()); second != nullptr && IsOwnLink(second->GetEmbargo()))
		second->SetEmbargo(nullptr);
}
