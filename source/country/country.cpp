/*
 * Builds and tears down a country and keeps its derived state in step with what it derives from:
 * division templates, technology shares, leadership, the global modifier sum and faction
 * membership. Per-country tables are built once the tags are known and are then looked up by tag
 * index, with bounds checks that answer a null object, null pointer or empty list. A technology
 * share lives on both sides, as an entry with the sharer and as a licensor tag with the recipient.
 * The modifier sum is rebuilt from nothing by one routine, which can also run as a dry comparison.
 * Faction, difficulty, date and province values come from the country environment, so that has to
 * be in place before modifiers or leadership are calculated.
 */
#include "country/country.h"
#include "units/hourinputs.h"

#include "country/countryenvironment.h"
#include "country/technologysharing.h"
#include "country/countryhooks.h"
#include "country/countrymission.h"
#include "country/countrystrategy.h"
#include "defs/defines.h"
#include "defs/graphicalculturetype.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/valueholders.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "country/owninglist.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <cstring>
#include <algorithm>
#include <cstdint>
#include <utility>

// The product is taken in 64 bits before it is scaled down, so it cannot overflow midway; the
// result is cut to 32 bits and truncated toward zero. With a SCALE of 1000, 1.500 x 0.333 is 1500
// * 333 / 1000 = 499, that is 0.499.
CFixedPoint MulFixed(const CFixedPoint& a, const CFixedPoint& b)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{a.GetRaw()} * b.GetRaw() / CFixedPoint::SCALE));
}

// Scales the dividend up before dividing so that the fraction survives. With a SCALE of 1000,
// 35.000 / 100.000 is 35000 * 1000 / 100000 = 350, that is 0.350.
CFixedPoint DivFixed(const CFixedPoint& a, const CFixedPoint& b)
{
	// A zero divisor answers 0 instead of trapping, so callers need no check of their own.
	if (b.GetRaw() == 0)
		return CFixedPoint();
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{a.GetRaw()} * CFixedPoint::SCALE / b.GetRaw()));
}

// The history hook receives this country before the body has run, so it must not count on the
// distributions, ministers, laws or unit name tables set up below.
CCountry::CCountry(const CCountryTag& tag)
    : m_StrategyState(tag), m_Missions(GetCountryEventHooks().CreateMission()),
      m_Identity(tag, GetCountryHistoryHooks().CreateHistory(*this))
{
	const int categories = CTechnologyDataBase::GetInstance().GetNumberOfCategories();
	m_Technology.Create(this, categories);
	m_WarRecord.GetStrategicWarfare().SetOwner(this);

	// The country owns these sliders and the leadership ones; the destructor deletes both sets.
	m_Economy.GetProductionDistribution() = {new CDistributeConsumerGoods(this), new CDistributeProduction(this),
	                             new CDistributeSupply(this), new CDistributeReinforcement(this),
	                             new CDistributeUpgrade(this)};
	m_Economy.GetLeadershipDistribution() = {new CDistributeNCO(this), new CDistributeDiplomacy(this),
	                             new CDistributeEspionage(this), new CDistributeResearch(this)};
	// One lock for each production slider, all open. The leadership sliders get none here, and the
	// size is taken after the list above is filled.
	m_Economy.GetSliderLocks().assign(m_Economy.GetProductionDistribution().size(), 0);

	// Empty posts and law groups hold null objects, not null pointers, so GetMinister and GetLaw
	// can hand out a slot without testing it.
	m_Politics.GetMinisters().assign(static_cast<size_t>(CGovernmentPositionDataBase::GetInstance().GetCount()), &CMinister::GetNull());
	m_Politics.GetLaws().assign(static_cast<size_t>(CLawDataBase::GetInstance().GetNumberOfLawGroups()), &CNullLaw::GetInstance());

	const int subUnits = CSubUnitDataBase::GetInstance().GetCount();
	m_Military.GetUnitNames().resize(static_cast<size_t>(subUnits));
	m_Military.GetUnitNameCounters().assign(static_cast<size_t>(subUnits), 0);

	m_Politics.SetGovernment(&CGovernmentDataBase::GetInstance().GetNull());
	Reset();
}

CCountry::~CCountry()
{
	for (CDistributionSetting* slider : m_Economy.GetProductionDistribution())
		delete slider;
	for (CDistributionSetting* slider : m_Economy.GetLeadershipDistribution())
		delete slider;
	DeleteTemplates(m_Military.GetDefaultTemplates());
	DeleteTemplates(m_Military.GetSavedTemplates());
	// The active leaders are only unlinked; the leader objects are deleted once, through the list
	// of all leaders on the next line. The possible and historical ministers below follow the same
	// pattern.
	m_Military.GetActiveLeaders().RemoveAll();
	DeleteAll(m_Military.GetAllLeaders());
	m_Politics.GetPossibleMinisters().RemoveAll();
	DeleteAll(m_Politics.GetHistoricalMinisters());
	for (CDiplomacyStatus* relation : m_Diplomacy.GetRelations())
		delete relation;
	for (CDiplomacyStatus* relation : m_Diplomacy.GetStartRelations())
		delete relation;
	// The countries go together: a convoy leaves no list of provinces or areas then.
	for (CConvoy* convoy : m_Shipping.GetConvoys())
		if (convoy != nullptr)
			convoy->Abandon();
	DeleteAll(m_Shipping.GetConvoys());
	DeleteAll(m_Military.GetDeploymentQueue());
	DeleteAll(m_Production.GetConstructions());
	DeleteAll(m_Modifiers.GetTimedModifiers());
	DeleteAll(m_Espionage.GetFogRemovals());
	DeleteAll(m_Diplomacy.GetPendingActions());
	// Units that the game has not taken away by now have no other owner.
	DeleteAll(m_Military.GetUnits());
}


// Makes one relation, one spy presence, one neighbour flag and one border length for each tag.
// GetRelation and GetSpyPresence later use a tag's index as the position, so the tags must come in
// index order. Calling it again replaces the earlier tables, and pointers to old relations or
// presences then dangle.
void CCountry::BuildCountryTables(const std::vector<CCountryTag>& tags)
{
	CCountryThreat::NoteTablesBuilt();
	std::vector<CDiplomacyStatus*>& relations = m_Diplomacy.GetRelations();
	for (CDiplomacyStatus* relation : relations)
		delete relation;
	relations.clear();
	std::vector<CSpyPresence*>& presences = m_Espionage.GetPresences();
	std::vector<CSpyPresence>& block = m_Espionage.GetPresenceBlock();
	// The pointer list is emptied before the block it points into.
	presences.clear();
	block.clear();
	block.reserve(tags.size());  // the pointers into it stay valid
	// Must precede the loop, as each relation is given its digest from this set.
	m_Diplomacy.MakeDigests(tags.size());
	for (const CCountryTag& other : tags)
	{
		// The relation count before the push is the new relation's position, so the first gets
		// digest 0, the second digest 1.
		relations.push_back(new CDiplomacyStatus(other, m_Diplomacy.GetDigest(relations.size())));
		block.emplace_back(other, GetTag());
		block.back().Reset();
		presences.push_back(&block.back());
	}
	m_Standing.GetIsNeighbour().assign(tags.size(), 0);
	m_Standing.GetBorderLength().assign(tags.size(), 0);
	// The country's presence in itself starts with priority 1 and mission 1. Nothing is set when
	// its own tag is not among the tags.
	if (CSpyPresence* own = GetSpyPresence(GetTag().GetIndex()))
	{
		own->SetPriority(1);
		own->SetMission(1);
	}
}

// Id set and allied area groups ----------------------------------------------------------

CList<int>::CNode* CCountry::AddToIdSet(int key)
{
	// A key already present gives back its existing node, which keeps the list free of duplicates.
	// The search is linear. AddAlliedAreaGroup works the same way.
	if (CList<int>::CNode* node = m_Territory.GetIdSet().Find(key))
		return node;
	return m_Territory.GetIdSet().AddTail(key);
}

bool CCountry::RemoveFromIdSet(int key)
{
	return m_Territory.GetIdSet().Remove(key);
}

CList<CAlliedAreaGroup*>::CNode* CCountry::AddAlliedAreaGroup(CAlliedAreaGroup* group)
{
	if (CList<CAlliedAreaGroup*>::CNode* node = m_Territory.GetAlliedAreaGroups().Find(group))
		return node;
	return m_Territory.GetAlliedAreaGroups().AddTail(group);
}

bool CCountry::RemoveAlliedAreaGroup(CAlliedAreaGroup* group)
{
	return m_Territory.GetAlliedAreaGroups().Remove(group);
}

// Accessors -------------------------------------------------------------------------------

const CLaw* CCountry::GetLaw(int group) const
{
	if (group < 0 || group >= static_cast<int>(m_Politics.GetLaws().size()))
		return &CNullLaw::GetInstance();
	return m_Politics.GetLaws()[static_cast<size_t>(group)];
}

const CMinister* CCountry::GetMinister(int position) const
{
	if (position < 0 || position >= static_cast<int>(m_Politics.GetMinisters().size()))
		return &CMinister::GetNull();
	return m_Politics.GetMinisters()[static_cast<size_t>(position)];
}

CDiplomacyStatus* CCountry::GetRelation(int index) const
{
	// Before BuildCountryTables has run the table is empty, so every index answers null here and
	// in GetSpyPresence; callers must test the result.
	if (index < 0 || index >= static_cast<int>(m_Diplomacy.GetRelations().size()))
		return nullptr;
	return m_Diplomacy.GetRelations()[static_cast<size_t>(index)];
}

CSpyPresence* CCountry::GetSpyPresence(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_Espionage.GetPresences().size()))
		return nullptr;
	return m_Espionage.GetPresences()[static_cast<size_t>(index)];
}

const CList<CString>& CCountry::GetUnitNames(int subUnitType) const
{
	// A static empty list, so that the returned reference stays valid after the call.
	static const CList<CString> none;
	if (subUnitType < 0 || subUnitType >= static_cast<int>(m_Military.GetUnitNames().size()))
		return none;
	return m_Military.GetUnitNames()[static_cast<size_t>(subUnitType)];
}

// Reset and division templates ------------------------------------------------------------

void CCountry::DeleteTemplates(std::vector<CDivisionTemplate*>& templates)
{
	for (CDivisionTemplate* divisionTemplate : templates)
		delete divisionTemplate;
	templates.clear();
}

// Replaces the saved templates with deep copies of the default ones, then fills up to
// MIN_TEMPLATE_SLOTS. Saved and default templates never share objects, since the destructor
// deletes both lists. Pointers to earlier saved templates are dead after this call.
int CCountry::RebuildTemplateSlots()
{
	DeleteTemplates(m_Military.GetSavedTemplates());
	for (const CDivisionTemplate* source : m_Military.GetDefaultTemplates())
	{
		CDivisionTemplate* copy = new CDivisionTemplate(source->GetName());
		copy->CopyFrom(*source);
		m_Military.GetSavedTemplates().push_back(copy);
	}
	// A filler is named by the slot it takes: with three default templates the first filler is
	// PW_TEMPLATE_3.
	while (static_cast<int>(m_Military.GetSavedTemplates().size()) < MIN_TEMPLATE_SLOTS)
		m_Military.GetSavedTemplates().push_back(
			new CDivisionTemplate(CString("PW_TEMPLATE_") + CString(static_cast<int>(m_Military.GetSavedTemplates().size()))));
	return static_cast<int>(m_Military.GetSavedTemplates().size());
}

// Appends to the list without clearing it. Each entry's key becomes the template's name and its
// block the contents.
void CCountry::ReadDivisionTemplates(std::vector<CDivisionTemplate*>& templates, CReader& reader)
{
	for (;;)
	{
		// Only peeked at, so that the closing brace is left in the stream for the caller.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		CDivisionTemplate* divisionTemplate = new CDivisionTemplate(reader.GetKey().GetString());
		reader.ReadObject(*divisionTemplate);
		templates.push_back(divisionTemplate);
	}
}

// Technology sharing and leadership --------------------------------------------------------

void CCountry::GrantTechnologyShare(int category, CCountry* recipient)
{
	if (recipient == nullptr || !recipient->m_Technology.IsCategory(category))
		return;
	// Writes the sharer's half of the share; the call below writes the recipient's half, the
	// licensor tag of the category. Code that changes one half has to keep the other in step.
	m_Technology.GetGrantedShares().emplace_back(recipient->GetTag(), category);
	recipient->SetTechnologyLicensor(category, this);
}

void CCountry::SetTechnologyLicensor(int category, CCountry* licensor)
{
	if (licensor == nullptr || !m_Technology.IsCategory(category))
		return;
	// Copied, because the previous licensor's revoke may reset this very slot. Index 0 stands for
	// no licensor.
	const CCountryTag current = m_Technology.GetLicensor(category);
	if (current.GetIndex() != 0)
		if (CCountry* previous = current.GetCountry())
			previous->RevokeTechnologySharesTo(this);
	m_Technology.GetCategoryLicensors()[static_cast<size_t>(category)] = licensor->GetTag();
}

// Takes back shares granted to the recipient and clears the matching licensor tags. The walk ends
// when no entry for the recipient is left, or after erasing an entry whose category is unknown or
// names another licensor.
void CCountry::RevokeTechnologySharesTo(CCountry* recipient)
{
	if (recipient == nullptr)
		return;
	CCountryTechnology::GrantedShares& shares = m_Technology.GetGrantedShares();
	for (;;)
	{
		// Searched from the front again on each pass, as the erase below invalidates the iterator.
		auto it = shares.begin();
		while (it != shares.end() && it->first.GetIndex() != recipient->GetTag().GetIndex())
			++it;
		if (it == shares.end())
			return;
		const int category = it->second;
		shares.erase(it);
		if (!recipient->m_Technology.IsCategory(category))
			return;
		CCountryTag& licensor = recipient->m_Technology.GetCategoryLicensors()[static_cast<size_t>(category)];
		// A tag that names someone else is left alone, so a newer licence is not wiped by an old
		// entry.
		if (licensor.GetIndex() != GetTag().GetIndex())
			return;
		licensor = CCountryTag();
	}
}

// Does nothing unless the sharer is the category's present licensor.
void CCountry::ClearTechnologyLicensor(int category, CCountry* sharer)
{
	if (sharer == nullptr || !m_Technology.IsCategory(category))
		return;
	if (m_Technology.GetLicensor(category).GetIndex() != sharer->GetTag().GetIndex())
		return;
	m_Technology.GetCategoryLicensors()[static_cast<size_t>(category)] = CCountryTag();
	sharer->RevokeTechnologySharesTo(this);
}

void CCountry::ValidateTechnologyShares()
{
	CCountryTechnology::GrantedShares& shares = m_Technology.GetGrantedShares();
	size_t position = 0;
	while (position < shares.size())
	{
		// Copied out of the entry, because the revoke below erases from the same container.
		const auto [recipientTag, category] = shares[position];
		CCountry* recipient = recipientTag.GetCountry();
		// The share holds while both countries own provinces, the field is a theoretical
		// one and the recipient's own level stays below this country's.
		const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		// The order of the tests matters: the range check keeps GetCategoryByIndex within the
		// database, and the null check comes before the recipient is dereferenced. Category 0 is
		// never valid.
		const bool valid = category > 0 && category < technologies.GetNumberOfCategories() && recipient != nullptr &&
		                   CanKeepSharingTechnology(&technologies.GetCategoryByIndex(category), *this, *recipient);
		if (valid)
		{
			++position;
			continue;
		}
		// The size tells whether the revoke removed anything. The position is not advanced after a
		// removal, as a later entry has moved into its place.
		const size_t before = shares.size();
		RevokeTechnologySharesTo(recipient);
		if (shares.size() == before)
		{
			// No country to revoke from (its tag no longer names one): drop the entry
			// itself so that the walk always moves on.
			shares.erase(shares.begin() + static_cast<std::ptrdiff_t>(position));
		}
	}
}

// Sums the leadership of the controlled provinces, applies the modifiers, drops shares the country
// cannot pay for, stores the rest as total leadership and returns what the shares cost. It reads
// the modifier sum as it stands, so that has to be up to date first.
CFixedPoint CCountry::UpdateLeadership()
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	CFixedPoint leadership;
	for (int province : m_Territory.GetControlledProvinces())
	{
		// Provinces with zero or negative leadership add nothing rather than lowering the sum.
		const CFixedPoint value = environment.GetProvinceLeadership(province);
		if (value > CFixedPoint())
			leadership += value;
	}
	leadership += GetModifierValue("global_leadership");
	// The flat bonus above is added first and so is multiplied too. With 10.000 leadership, a
	// technology gain of 0.100 and a modifier of 0.050, the factor is 1.150 and the result 11.500.
	const CFixedPoint factor = CFixedPoint(1) + m_Technology.GetStatus().GetLeadershipGain() + GetModifierValue("global_leadership_modifier");
	leadership = MulFixed(leadership, factor);
	if (leadership < CFixedPoint(1))
		leadership = CFixedPoint(1);

	CCountryTechnology::GrantedShares& shares = m_Technology.GetGrantedShares();
	const CFixedPoint cost = CDefines::GetInstance()->GetDiplomacyValue(CDefines::SHARE_TECH_LEADERSHIP_COST);
	// Counts the shares anew on each call, so the price falls as the loop below removes them.
	auto shareCost = [&]() { return MulFixed(CFixedPoint(static_cast<int>(shares.size())), cost); };
	// At least 1.000 must remain after paying. With 2.500 leadership, a cost of 0.500 and four
	// shares, 2.000 + 1.000 is too much; with three, 1.500 + 1.000 just fits, leaving 1.000.
	while (!shares.empty() && leadership < shareCost() + CFixedPoint(1))
	{
		const size_t before = shares.size();
		// Starts from the latest share granted, though the revoke may take others of the same
		// recipient too.
		RevokeTechnologySharesTo(shares.back().first.GetCountry());
		// When nothing was revoked, for instance because the tag names no country, the entry is
		// dropped by hand; otherwise the loop would never end.
		if (shares.size() == before)
			shares.pop_back();
	}
	const CFixedPoint paid = shareCost();
	m_Economy.SetTotalLeadership(leadership - paid);
	return paid;
}

// A licensed category uses the licensor's skill in place of the country's own, even if it is
// lower. It asks for the licensor's own skill, not its ability, so licences do not chain.
CFixedPoint CCountry::GetAbility(int category) const
{
	const CCountryTag& licensor = GetTechnologyLicensor(category);
	if (licensor.GetIndex() != 0)
		if (const CCountry* sharer = licensor.GetCountry())
			return sharer->GetCategorySkill(category);
	return GetCategorySkill(category);
}

// Modifiers ------------------------------------------------------------------------------

CFixedPoint CCountry::GetModifierValue(const char* name) const
{
	// Looked up without making a string: unit values ask this every hour for every sub-unit.
	const int keyword = LookupKeyword(name, std::strlen(name));
	// An unknown name quietly answers 0, just like a modifier without effect, so a misspelt name
	// shows up nowhere.
	const CModifierDefinition* definition = keyword != 0 ? CModifierDefinition::FindByKeyword(keyword) : nullptr;
	if (definition == nullptr)
		return CFixedPoint();
	return m_Modifiers.GetGlobalModifier().GetValue(definition->GetIndex());
}

// The addition lasts only until the next recalculation, which clears the sum. A lasting effect has
// to come from one of the sources BuildModifierSum walks.
void CCountry::AddModifier(const CModifier* modifier)
{
	if (modifier != nullptr)
		m_Modifiers.GetGlobalModifier().Add(*modifier);
}

void CCountry::RecalculateModifiers()
{
	BuildModifierSum(m_Modifiers.GetGlobalModifier(), true);
}

bool CCountry::IsModifierSumCurrent() const
{
	// One scratch total for every country a save writes.
	static CModifier fresh;
	// The cast is sound only because a build with apply false changes nothing in the country; any
	// new side effect in BuildModifierSum must be guarded by apply. The scratch total is shared,
	// so calls must not overlap.
	const_cast<CCountry*>(this)->BuildModifierSum(fresh, false);
	return fresh.HasSameValues(m_Modifiers.GetGlobalModifier());
}

void CCountry::StartModifiers()
{
	if (!m_Modifiers.IsSumRead())
	{
		RecalculateModifiers();
		return;
	}
	// The sum the save holds stands until the next recalculation, as it stood in the game
	// that saved; what the recalculation keeps beside it follows the country as it is.
	m_Modifiers.SetSumRead(false);
	// The values read are set aside because the recalculation clears the sum. It is run for its
	// side effects: the category decay, the scaled copies and the removal of expired timed
	// modifiers. Then the values read are put back.
	CModifier values;
	values.CopyValues(m_Modifiers.GetGlobalModifier());
	RecalculateModifiers();
	m_Modifiers.GetGlobalModifier().Clear();
	m_Modifiers.GetGlobalModifier().CopyValues(values);
}

// Adds up every source of the country's modifiers into the total. With apply true it also renews
// the category decay and the tooltip copies, deletes expired timed modifiers and logs missing
// data; with apply false it only fills the total. Both modes must add the same values, or
// IsModifierSumCurrent would report a difference that is not there.
void CCountry::BuildModifierSum(CModifier& total, bool apply)
{
	const CStaticModifierDataBase& statics = CStaticModifierDataBase::GetInstance();
	const CCountryEnvironment& environment = GetCountryEnvironment();
	// A static modifier that the data lack is reported once per recalculation and
	// skipped, instead of being added as nothing.
	auto addRequired = [&](const char* name) {
		if (const CStaticModifier* modifier = statics.GetModifier(name))
			total.Add(*modifier);
		else if (apply)
			MakeLogStream("country", __LINE__, LOG_ERROR) << "Missing static modifier " << name << "\n";
	};
	auto add = [&total](const CModifier* modifier) {
		if (modifier != nullptr)
			total.Add(*modifier);
	};

	total.Clear();
	addRequired("base_values");
	if (environment.IsValidFaction(GetFaction()))
		add(environment.GetFactionModifier(GetFaction()));
	// Cleared first, as the minister loop adds to the decay and would otherwise pile up from one
	// recalculation to the next.
	if (apply)
		m_Technology.ClearCategoryDecay();
	// The smaller of the two counts, so neither the position database nor the minister slots are
	// overrun.
	const int positionCount = std::min(CGovernmentPositionDataBase::GetInstance().GetCount(), static_cast<int>(m_Politics.GetMinisters().size()));
	for (int position = 0; position < positionCount; ++position)
	{
		const CMinister* minister = m_Politics.GetMinisters()[static_cast<size_t>(position)];
		if (minister == nullptr || !minister->IsValid())
			continue;
		const CMinisterType& personality = minister->GetPersonality(position);
		total.Add(personality);
		if (apply)
			for (size_t category = 0; category < m_Technology.GetCategoryDecay().size(); ++category)
				m_Technology.GetCategoryDecay()[category] += personality.GetDecay(static_cast<int>(category)).GetRaw();
	}
	for (const CLaw* law : m_Politics.GetLaws())
		if (law != nullptr && law->IsValid())
			add(law);
	if (m_Politics.GetGovernment() != nullptr)
		total.Add(*m_Politics.GetGovernment());
	for (int province : m_Territory.GetControlledProvinces())
		add(environment.GetProvinceModifier(province));
	// Unlike the required modifiers, a missing war or peace modifier is passed over without a log
	// line.
	if (const CStaticModifier* warOrPeace = statics.GetModifier(m_Standing.IsAtWar() ? "war" : "peace"))
		total.Add(*warOrPeace);

	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountry* spy = countries.GetCountry(index);
		if (spy == nullptr || !spy->Exists())
			continue;
		// Looks from the other side: the presence the spying country keeps here, found by this
		// country's index. Only a level above 0 has an effect.
		const CSpyPresence* presence = spy->GetSpyPresence(GetTag().GetIndex());
		if (presence != nullptr && presence->GetLevel() > CFixedPoint())
			presence->AddModifiers(total);
	}

	auto addScaledCopy = [&](int slot, const char* name, const CFixedPoint& factor) {
		const CStaticModifier* source = statics.GetModifier(name);
		if (source == nullptr)
			return;
		// The scaled copies are kept for the tooltips; a scaled add gives the same values.
		if (!apply)
		{
			total.AddScaled(*source, factor);
			return;
		}
		CStaticModifier& copy = m_Modifiers.GetCopiedStaticModifier(slot);
		// Copied afresh from the database each time; scaling the kept copy again would multiply
		// the old factor by the new one.
		copy.CopyValues(*source);
		copy.Scale(factor);
		total.Add(copy);
	};
	addScaledCopy(0, "war_exhaustion", m_Politics.GetWarExhaustion());
	addScaledCopy(1, "dissent", m_Politics.GetDissent());
	CFixedPoint neutrality = m_Politics.GetNeutrality();
	// The threat of the country that threatens most eats into neutrality. With neutrality 60.000
	// and threat 25.000, 35.000 remain and the modifier is scaled by 0.350. The null test keeps an
	// unset threat from counting.
	if (const CDiplomacyStatus* threat = GetRelation(m_Standing.GetHighestThreat().GetIndex()); threat != nullptr && !m_Standing.GetHighestThreat().IsNull())
		neutrality -= threat->GetThreat();
	// A threat greater than the neutrality stops at 0, as a negative factor would turn the
	// modifier's effects around.
	if (neutrality < CFixedPoint())
		neutrality = CFixedPoint();
	addScaledCopy(2, "neutrality", DivFixed(neutrality, CFixedPoint(100)));

	const CKyvDate now = environment.GetCurrentDate();
	for (CList<CTimedModifier*>::CNode* node = m_Modifiers.GetTimedModifiers().GetHead(); node != nullptr;)
	{
		CList<CTimedModifier*>::CNode* next = node->GetNext();
		if (!node->IsRemoved())
		{
			CTimedModifier* timed = node->GetData();
			// An expired modifier is left out of the total in both modes, but it is unlinked and
			// deleted only when apply is set.
			if (timed->HasExpiredBy(now))
			{
				if (apply)
				{
					m_Modifiers.GetTimedModifiers().RemoveNode(node);
					delete timed;
				}
			}
			else if (timed->GetModifier() != nullptr)
			{
				total.Add(*timed->GetModifier());
			}
		}
		node = next;
	}

	for (const CModifier* triggered : m_Modifiers.GetTriggeredModifiers())
		add(triggered);

	// A puppet outside any faction feels its overlord's faction, unless a timed
	// modifier already applies that influence.
	if (m_Standing.HasOverlord() && !environment.IsValidFaction(GetFaction()))
		if (const CCountry* overlord = m_Standing.GetOverlord().GetCountry(); overlord != nullptr && environment.IsValidFaction(overlord->GetFaction()))
			if (const CStaticModifier* influence = environment.GetFactionInfluenceModifier(overlord->GetFaction());
			    influence != nullptr && !HasActiveTimedModifier(influence, now))
				total.Add(*influence);

	// Indexed by difficulty 0 to 4; the null in the middle means that level 2 adds no modifier.
	// Difficulty 3 gives hard_ai to a country run by the AI and hard_player to any other.
	static const char* const AI_LEVELS[] = {"very_easy_ai", "easy_ai", nullptr, "hard_ai", "very_hard_ai"};
	static const char* const PLAYER_LEVELS[] = {"very_easy_player", "easy_player", nullptr, "hard_player", "very_hard_player"};
	const int difficulty = environment.GetDifficulty();
	if (difficulty >= 0 && difficulty <= 4)
	{
		const char* name = environment.IsAIControlled(GetTag()) ? AI_LEVELS[difficulty] : PLAYER_LEVELS[difficulty];
		if (name != nullptr)
			addRequired(name);
	}
}

// Does nothing further when the country is in no valid faction, so there is no history entry and
// no recalculation then.
void CCountry::LeaveFaction(bool record)
{
	UnitHourInputs::NoteWorldChanged();
	CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsValidFaction(GetFaction()))
		return;
	// Kept for the history entry, since GetFaction answers the null faction after the change. The
	// recalculation comes last for the same reason: it must see the country outside the faction.
	CFaction* left = GetFaction();
	environment.RemoveFactionMember(left, GetTag());
	SetFaction(environment.GetNullFaction());
	if (record)
	{
		GetCountryHistoryHooks().RecordFactionLeave(*this, left, environment.GetCurrentDate());
	}
	RecalculateModifiers();
	UpdateRules();
}

// Moves the country straight from one faction to another, or out of any when the new one is not
// valid. It neither recalculates modifiers nor updates rules, so the new faction's modifier counts
// only from the next recalculation.
void CCountry::JoinFaction(CFaction* faction)
{
	UnitHourInputs::NoteWorldChanged();
	CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsValidFaction(GetFaction()) && GetFaction() != faction)
		environment.RemoveFactionMember(GetFaction(), GetTag());
	if (!environment.IsValidFaction(faction))
	{
		SetFaction(environment.GetNullFaction());
		return;
	}
	SetFaction(faction);
	environment.AddFactionMember(faction, GetTag());
}

// Takes the present state as the starting state. Calling it again replaces the earlier start
// relations.
void CCountry::KeepAsStart()
{
	for (CDiplomacyStatus* relation : m_Diplomacy.GetStartRelations())
		delete relation;
	m_Diplomacy.GetStartRelations().clear();
	for (const CDiplomacyStatus* relation : m_Diplomacy.GetRelations())
	{
		// Relations that equal a fresh one are skipped, so the start list is sparse: its positions
		// are not tag indices, and an entry has to be found by its target.
		const CDiplomacyStatus blank(relation->GetTarget());
		if (*relation == blank)
			continue;
		CDiplomacyStatus* start = new CDiplomacyStatus(relation->GetTarget());
		start->CopyValuesFrom(*relation);
		m_Diplomacy.GetStartRelations().push_back(start);
	}
	m_Diplomacy.KeepReadAgreementsAsStart();
	m_Diplomacy.SetStartFaction(GetFaction());
	m_Economy.KeepStartManpower();
	m_Shipping.KeepStartingShips();
	m_Politics.KeepStartingNeutrality();
	m_Politics.KeepStartingValues();
	m_Technology.KeepStartResearch();
	LinkOverlord();
}

// The first relation that marks this country as a vassal of another one decides; with none, any
// overlord set before is cleared.
void CCountry::LinkOverlord()
{
	for (const CDiplomacyStatus* relation : m_Diplomacy.GetRelations())
		if (relation->IsVassal() && !relation->GetTarget().IsNull() && !(relation->GetTarget() == GetTag()))
		{
			SetOverlord(relation->GetTarget());
			return;
		}
	SetOverlord(CCountryTag());
}

void CCountry::SetOverlord(const CCountryTag& overlord)
{
	UnitHourInputs::NoteWorldChanged();
	m_Standing.SetOverlord(overlord);
	m_Standing.SetHasOverlord(!overlord.IsNull());
}

void CCountry::UpdateRules()
{
	UpdateRulesFromFaction();
}

// A negative day count gets a date in year 1 in place of a real end date; otherwise 30 days become
// 720 hours from now. Each call adds a new entry, even if the same modifier is already running,
// and rebuilds the whole sum.
void CCountry::AddTimedModifier(const CString& name, int days)
{
	CKyvDate date = GetCountryEnvironment().GetCurrentDate();
	if (days < 0)
		date.SetYear(1);
	else
		date.AddHours(days * 24);
	m_Modifiers.GetTimedModifiers().AddTail(new CTimedModifier(CStaticModifierDataBase::GetInstance().GetModifier(name), date));
	RecalculateModifiers();
}

// Acts only on a change, so setting the same state twice neither adds a second bonus nor restarts
// its days.
void CCountry::SetMobilized(bool on)
{
	if (!m_Standing.IsMobilized() && on)
	{
		// The raw value is in thousandths, so the division gives whole days: 30.500 becomes 30.
		const int days = CDefines::GetInstance()->GetCountryValue(CDefines::MOBILIZATION_BONUS_DAYS).GetRaw() / 1000;
		AddTimedModifier("initial_mobilization", days);
		m_Standing.SetMobilized(true);
	}
	else if (m_Standing.IsMobilized() && !on)
	{
		RemoveTimedModifier(CStaticModifierDataBase::GetInstance().GetModifier("initial_mobilization"));
		m_Standing.SetMobilized(false);
	}
}

int CCountry::GetTechnologyLevel(const CTechnology* technology) const
{
	return technology != nullptr ? m_Technology.GetStatus().GetLevel(technology->GetIndex()) : 0;
}

const CTechStatistics& CCountry::GetTechStatistics() const
{
	return m_Technology.GetStatus().GetStatistics();
}

CTechStatistics& CCountry::AccessTechStatistics()
{
	return m_Technology.GetStatus().AccessStatistics();
}

CFixedPoint CCountry::GetTechStatistic(int keyword) const
{
	// A keyword that names no statistic gives a negative number: reading then answers 0, and
	// SetTechStatistic ignores the value.
	const int statistic = CTechStatistics::FindStatistic(keyword);
	return statistic >= 0 ? GetTechStatistics().GetStatistic(static_cast<ETechStatistic>(statistic)) : CFixedPoint();
}

void CCountry::SetTechStatistic(int keyword, const CFixedPoint& value)
{
	const int statistic = CTechStatistics::FindStatistic(keyword);
	if (statistic >= 0)
		AccessTechStatistics().SetStatistic(static_cast<ETechStatistic>(statistic), value);
}

CFixedPoint CCountry::GetCombatEventModifier(int eventIndex) const
{
	return GetTechStatistics().GetCombatEventModifier(eventIndex);
}

CFixedPoint CCountry::GetOrderKindEfficiency(int orderKind) const
{
	return GetTechStatistics().GetOrderKindEfficiency(orderKind);
}

CFixedPoint CCountry::GetOrderKindReductionModifier(int orderKind) const
{
	return GetTechStatistics().GetOrderKindReductionModifier(orderKind);
}
