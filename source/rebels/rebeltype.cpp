/*
 * Reads rebel types from script, keeps them in file order and by key, and works out which dead
 * country a type would fight for in a province. Load empties the database, then adds each type
 * with its defaults before reading its block, so a key left out of the file keeps its default. The
 * database owns the types and hands out plain pointers, which last until the next Clear or Load.
 */
#include "rebels/rebeltype.h"

#include "country/country.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/ideology.h"
#include "politics/politicsenvironment.h"
#include "rebels/rebelfaction.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
// The years are cut to a whole number before the multiplication, so 2.5 years give 24 months, not
// 30. Without defines the delay is 0.
int DefaultDefectDelay()
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return 0;
	return defines->GetCountryValue(CDefines::YEARS_UNTIL_BROKEN).GetTruncated() * 12;
}
}  // namespace

// The ideology and unit start at the null objects instead of null pointers. The defect delay is
// fixed here, so defines loaded later don't change types that already exist.
CRebelType::CRebelType(const CString& key, int keyword)
    : m_Key(key), m_Keyword(keyword), m_pIdeology(&CIdeologyDataBase::GetInstance().GetNull()),
      m_pUnit(&GetNullSubUnitDefinition()), m_DefectDelay(DefaultDefectDelay())
{
}

CString CRebelType::GetTitle() const
{
	return CLocalisedText(m_Key + "_title").Format(CSettings::GetTextSettings());
}

void CRebelType::ReadToken(CReader& reader, int key)
{
	CString word;
	if (reader.IsKey(key, "spawn_chance"))
		ReadPoliticsScript(reader, *m_pSpawnChance);
	else if (reader.IsKey(key, "movement_evaluation"))
		ReadPoliticsScript(reader, *m_pMovementEvaluation);
	else if (reader.IsKey(key, "siege_won_trigger"))
		ReadPoliticsScript(reader, *m_pSiegeWonTrigger);
	else if (reader.IsKey(key, "siege_won_effect"))
		ReadPoliticsScript(reader, *m_pSiegeWonEffect);
	else if (reader.IsKey(key, "demands_enforced_effect"))
		ReadPoliticsScript(reader, *m_pDemandsEnforcedEffect);
	else if (reader.IsKey(key, "can_enforce_trigger"))
		ReadPoliticsScript(reader, *m_pCanEnforceTrigger);
	else if (reader.IsKey(key, "area"))
	{
		// Only the word "nation" clears the flag. If no word can be read, the flag keeps its
		// value.
		if (reader.ReadString(word))
			m_Area = !(word == CString("nation"));
	}
	else if (reader.IsKey(key, "defection"))
	{
		if (reader.ReadString(word))
			m_Defection = !(word == CString("none"));
	}
	else if (reader.IsKey(key, "independence"))
	{
		// As with defection, any word but "none" switches this on.
		if (reader.ReadString(word))
			m_Independence = !(word == CString("none"));
	}
	else if (reader.IsKey(key, "defect_delay"))
	{
		// Days: within a century.
		if (reader.ReadInt(m_DefectDelay))
			m_DefectDelay = ClampToRange(reader, m_DefectDelay, 0, 36525);
	}
	else if (reader.IsKey(key, "resilient"))
		reader.ReadBool(m_Resilient);
	else if (reader.IsKey(key, "reinforcing"))
		reader.ReadBool(m_Reinforcing);
	else if (reader.IsKey(key, "smart"))
		reader.ReadBool(m_Smart);
	else if (reader.IsKey(key, "auto_convert"))
		reader.ReadBool(m_AutoConvert);
	else if (reader.IsKey(key, "unit"))
	{
		// An unknown name leaves the unit as it was; the ideology below is treated the same way.
		if (reader.ReadString(word))
			if (const CSubUnitDefinition* unit = CSubUnitDataBase::GetInstance().Find(word))
				m_pUnit = unit;
	}
	else if (reader.IsKey(key, "ideology"))
	{
		if (reader.ReadString(word))
			if (const CIdeology* ideology = CIdeologyDataBase::GetInstance().Find(word))
				m_pIdeology = ideology;
	}
	else
		CPersistent::ReadToken(reader, key);
}

// Gathers dead countries in two passes, by core and then by capital, and returns the one with the
// highest score.
CCountryTag CRebelType::GetIndependenceTag(const CProvince* province) const
{
	if (province == nullptr || !m_Independence || province->GetOwnerArea() == nullptr ||
	    !province->GetOwnerArea()->IsValid())
		return CCountryTag();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	std::vector<CCountryTag> candidates;
	// Compares by index, so a country found through its core isn't added again by the capital
	// pass.
	const auto known = [&candidates](const CCountryTag& tag) {
		return std::any_of(candidates.begin(), candidates.end(),
		                   [&tag](const CCountryTag& other) { return other.GetIndex() == tag.GetIndex(); });
	};
	// Dead means that the country exists in the database but owns no province.
	const auto dead = [](const CCountryTag& tag) {
		const CCountry* country = tag.GetCountry();
		return country != nullptr && country->GetNumberOfOwnedProvinces() == 0;
	};
	for (const CCountryTag& core : province->GetCores())
		if (!core.IsNull() && !core.IsRebel() && dead(core) && !known(core))
			candidates.push_back(core);
	const CProvinceTemplate* place = province->GetTemplate();
	// Starts at 1 because index 0 is no real country.
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		const CCountry* country = countries.GetCountry(index);
		if (country == nullptr || tag.IsRebel() || !dead(tag) || known(tag))
			continue;
		const int capital = country->GetCapitalId();
		// Without a template there is no adjacency to ask for, and only a capital in this very
		// province counts.
		if (capital > 0 && (capital == province->GetId() || (place != nullptr && place->IsAdjacentTo(capital))))
			candidates.push_back(tag);
	}
	CCountryTag best;
	int bestScore = 0;
	for (const CCountryTag& tag : candidates)
	{
		// The base of 1000 lets any candidate beat the starting best of 0. A capital next door
		// without a core scores 1000, a core alone 201000, the capital here 301000, and both
		// together 501000.
		int score = 1000;
		if (province->IsCore(tag))
			score += 200000;
		// The pointer is used untested because dead() let through only tags that have a country.
		if (tag.GetCountry()->GetCapitalId() == province->GetId())
			score += 300000;
		// Strictly greater, so on a tie the earlier candidate wins: cores in the province's order,
		// then countries by index.
		if (score > bestScore)
		{
			bestScore = score;
			best = tag;
		}
	}
	return best;
}

// --------------------------------------------------------------------------------------

CRebelTypeDataBase& CRebelTypeDataBase::GetInstance()
{
	static CRebelTypeDataBase database;
	return database;
}

void CRebelTypeDataBase::Clear()
{
	// The map holds plain pointers into the types, so it is emptied before they are destroyed.
	m_ByKey.clear();
	m_Types.clear();
}

void CRebelTypeDataBase::Load(CReader& reader)
{
	Clear();
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		CRebelType* type = AddType(key);
		reader.ReadObject(*type);
	}
	for (int index = 0; index < GetCount(); ++index)
		LOG_STREAM(LOG_SETUP) << "Rebel Type #" << index << " tag = " << m_Types[static_cast<size_t>(index)]->GetKey()
		                      << "\n";
}

CRebelType* CRebelTypeDataBase::AddType(const CString& key)
{
	// Each type has its own heap allocation, so pointers handed out earlier stay valid while the
	// vector grows.
	m_Types.push_back(std::make_unique<CRebelType>(key, GetOrAddKeywordId(key)));
	CRebelType* type = m_Types.back().get();
	// Assignment replaces an earlier entry of the same key; the older type remains reachable by
	// index only.
	m_ByKey[std::string(key.GetCharPtr())] = type;
	return type;
}

CRebelType* CRebelTypeDataBase::GetType(int index) const
{
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Types[static_cast<size_t>(index)].get();
}

CRebelType* CRebelTypeDataBase::Find(const CString& name) const
{
	const auto found = m_ByKey.find(std::string(name.GetCharPtr()));
	return found != m_ByKey.end() ? found->second : nullptr;
}
