/*
 * Loads the rebel types and saves and restores both types and factions as keyed blocks. A faction
 * refers to its type by a plain pointer into the type database, and its saved block holds the
 * type's key instead. Reading a faction turns that key back into a pointer, so the types have to
 * be loaded before the factions. Provinces and units are kept as ids, not pointers.
 */
#include "politics/rebelfaction.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"

#include <algorithm>

namespace
{
int Key(const char* text)
{
	return GetOrAddKeywordId(text);
}
} // namespace

// ------------------------------------------------------------------------------------
// Rebel types

CCountryTag CRebelType::GetTagFor(const CProvince& province) const
{
	if (!m_PerCountry)
		return CCountryTag();
	// Countries are compared by index, and the order of the core list decides: with owner A and
	// cores A, B, C the result is B.
	for (const CCountryTag& core : province.GetCores())
		if (!core.IsNull() && core.GetIndex() != province.GetOwner().GetIndex())
			return core;
	return CCountryTag();
}

void CRebelType::Write(CWriter& writer) const
{
	writer.WriteBool(Key("per_country"), m_PerCountry);
	writer.WriteBool(Key("separate"), m_Separate);
	writer.WriteBool(Key("resilient"), m_Resilient);
}

void CRebelType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "per_country"))
		reader.ReadBool(m_PerCountry);
	else if (reader.IsKey(key, "separate"))
		reader.ReadBool(m_Separate);
	else if (reader.IsKey(key, "resilient"))
		reader.ReadBool(m_Resilient);
	else
		CPersistent::ReadToken(reader, key);
}

CRebelTypeDataBase& CRebelTypeDataBase::GetInstance()
{
	static CRebelTypeDataBase database;
	return database;
}

void CRebelTypeDataBase::Load(CReader& reader)
{
	// The database owns its types, so pointers handed out earlier end here.
	Clear();
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		if (FindByKey(key) != nullptr)
		{
			LOG_STREAM(LOG_ERROR) << "Rebel type '" << key << "' defined twice in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			// The first block of a name stays. The repeated block's body has to be consumed, or
			// the next ReadNext would take its contents for further types.
			reader.SkipBlock();
			continue;
		}
		auto type = std::make_unique<CRebelType>(key);
		reader.ReadObject(*type);
		m_Types.push_back(std::move(type));
	}
}

CRebelType* CRebelTypeDataBase::GetType(int index) const
{
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Types[static_cast<size_t>(index)].get();
}

CRebelType* CRebelTypeDataBase::FindByKey(const CString& key) const
{
	for (const std::unique_ptr<CRebelType>& type : m_Types)
		if (type->GetKey() == key)
			return type.get();
	return nullptr;
}

CRebelType* CRebelTypeDataBase::ChooseTypeFor(const CProvince& /*province*/) const
{
	// The province plays no part in the choice; file order does, so moving types about in the file
	// can change which one rises.
	for (const std::unique_ptr<CRebelType>& type : m_Types)
		if (!type->IsPerCountry())
			return type.get();
	return nullptr;
}

CRebelType* CRebelTypeDataBase::AddType(const CString& key)
{
	m_Types.push_back(std::make_unique<CRebelType>(key));
	return m_Types.back().get();
}

// ------------------------------------------------------------------------------------
// Rebel factions

CRebelFaction::CRebelFaction(const CCountryTag& tag, int province, CRebelType* type, const CString& name)
	: m_Id(0), m_Tag(tag), m_pType(type), m_Name(name)
{
	(void)province;
}

bool CRebelFaction::OwnsUnit(int id) const
{
	return std::find(m_UnitIds.begin(), m_UnitIds.end(), id) != m_UnitIds.end();
}

bool CRebelFaction::IsRelevant(int /*value*/, int countryIndex) const
{
	// Asks the virtual IsFinished rather than the field, so a derived faction's own rule for being
	// over counts here. The null test comes first so that an empty tag matches no country index.
	return !IsFinished() && !m_Tag.IsNull() && m_Tag.GetIndex() == countryIndex;
}

void CRebelFaction::Rise(int province, int /*value*/)
{
	// A rising in a province already held adds no second entry, unlike OnSiegeWon, which appends
	// each time. Ids of 0 or below are ignored.
	if (province > 0 && !m_Provinces.Contains(province))
		m_Provinces.AddTail(province);
}

void CRebelFaction::Write(CWriter& writer) const
{
	writer.WriteInt(KW_id, m_Id);
	// Fields still at their empty state are left out of the block; reading starts from the same
	// defaults, so a missing key restores them.
	if (m_pType != nullptr)
		writer.WriteString(Key("type"), m_pType->GetKey());
	if (!m_Tag.IsNull())
		writer.WriteString(Key("tag"), CString(m_Tag.GetTag()));
	if (!m_Name.IsEmpty())
		writer.WriteString(KW_name, m_Name);
	if (m_Provinces.GetSize() > 0)
		writer.WriteIntList(Key("provinces"), m_Provinces);
	if (!m_UnitIds.empty())
		writer.WriteIntVector(Key("units"), m_UnitIds);
	if (m_Finished)
		writer.WriteBool(Key("finished"), true);
}

void CRebelFaction::ReadToken(CReader& reader, int key)
{
	if (key == KW_id)
		reader.ReadInt(m_Id);
	else if (reader.IsKey(key, "type"))
	{
		CString text;
		if (reader.ReadString(text))
		{
			// An unknown key leaves the faction without a type, and the rest of the block is still
			// read. Users of GetType must therefore expect null, as IsResilient does.
			m_pType = CRebelTypeDataBase::GetInstance().FindByKey(text);
			if (m_pType == nullptr)
				LOG_STREAM(LOG_ERROR) << "Unknown rebel type '" << text << "' in " << reader.GetFileName() << ":"
				                      << reader.GetLineNumber() << "\n";
		}
	}
	else if (reader.IsKey(key, "tag"))
	{
		CString text;
		if (reader.ReadString(text))
			m_Tag = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (key == KW_name)
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "provinces"))
	{
		// Read into a temporary list first, so that ids of 0 or below can be dropped. Order and
		// repeated entries are kept, since RemoveProvince takes out one entry at a time.
		CList<int> values;
		if (reader.ReadIntList(values))
			for (int value : values)
				if (value > 0)
					m_Provinces.AddTail(value);
	}
	else if (reader.IsKey(key, "units"))
	{
		CList<int> values;
		if (reader.ReadIntList(values))
			for (int value : values)
				if (value > 0)
					m_UnitIds.push_back(value);
	}
	else if (reader.IsKey(key, "finished"))
		reader.ReadBool(m_Finished);
	else
		CPersistent::ReadToken(reader, key);
}
