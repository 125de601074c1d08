/*
 * Resets, copies, saves and reads back the contents of an operation plan. Ids for the ops area and
 * the fallback line become CProvince pointers when they are set or read and turn back into ids on
 * saving, while both paths and the transport provinces stay plain ids. The map's provinces must
 * therefore exist before a plan is read or given an ops area. Write and ReadToken mirror each
 * other key by key, so a new saved field belongs in both, and in IsSet and SetActive too.
 */
#include "aimilitary/unitplan.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/province.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
int Kw(const char* text)
{
	return GetOrAddKeywordId(text);
}

// The provinces of the ids, in order; ids that name no province of the map are left out.
void ResolveProvinces(const CList<int>& ids, CList<CProvince*>& provinces)
{
	// The old content goes even when no id resolves, so an empty id list clears the target.
	// Duplicates are kept: { 10 0 10 } gives province 10 twice if the map has it.
	provinces.RemoveAll();
	for (int id : ids)
		if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
			provinces.AddTail(province);
}

void WriteProvinces(CWriter& writer, const char* key, const CList<CProvince*>& provinces)
{
	if (provinces.IsEmpty())
		return;
	CList<int> ids;
	// The pointers are dereferenced without a check because ResolveProvinces, which fills these
	// lists, never adds a null.
	for (const CProvince* province : provinces)
		ids.AddTail(province->GetId());
	writer.WriteIntList(Kw(key), ids);
}

void WriteIds(CWriter& writer, const char* key, const CList<int>& ids)
{
	if (!ids.IsEmpty())
		writer.WriteIntList(Kw(key), ids);
}

int SubUnitTypeCount()
{
	return CSubUnitDataBase::GetInstance().GetCount();
}
}  // namespace

bool CUnitPlan::IsSet() const
{
	// "min" counts by its length, not its values: a plan padded with zeros by SetOpsArea is
	// already set, even if its ops area came out empty.
	return m_Active || m_AllowHQReorg || m_Stance != STANCE_DEFEND || m_AirStance != SEA_AIR_DEFEND ||
	       m_NavalStance != SEA_AIR_DEFEND || !m_OpsArea.IsEmpty() || !m_FallbackLine.IsEmpty() ||
	       !m_Objectives.IsEmpty() || !m_Path.IsEmpty() || !m_Path2.IsEmpty() || !m_Min.empty() ||
	       m_OurPower != CFixedPoint() || m_TheirPower != CFixedPoint() || m_Embark != 0 || m_Debark != 0;
}

void CUnitPlan::SetActive(bool active)
{
	if (!active)
	{
		// These values must match the member defaults that IsSet compares with, or a plan that was
		// just switched off would still count as set.
		m_OpsArea.RemoveAll();
		m_Objectives.RemoveAll();
		m_Min.clear();
		m_FallbackLine.RemoveAll();
		m_Path.RemoveAll();
		m_Path2.RemoveAll();
		m_Stance = STANCE_DEFEND;
		m_AirStance = SEA_AIR_DEFEND;
		m_NavalStance = SEA_AIR_DEFEND;
		m_OurPower = CFixedPoint();
		m_TheirPower = CFixedPoint();
		m_Embark = 0;
		m_Debark = 0;
		m_AllowHQReorg = false;
	}
	m_Active = active;
}

void CUnitPlan::TakePlan(const CUnitPlan& other)
{
	// This has to come first: for an inactive plan it empties everything, and would wipe the
	// fields copied below if it ran after them.
	SetActive(other.m_Active);
	m_Stance = other.m_Stance;
	m_OpsArea = other.m_OpsArea;
	m_Objectives.RemoveAll();
	for (const CObjective& objective : other.m_Objectives)
		m_Objectives.AddTail(objective);
	m_Path = other.m_Path;
	m_Path2 = other.m_Path2;
	m_Min = other.m_Min;
	m_OurPower = other.m_OurPower;
	m_TheirPower = other.m_TheirPower;
}

void CUnitPlan::SetOpsArea(const CList<int>& provinces)
{
	const size_t types = static_cast<size_t>(SubUnitTypeCount());
	// Only grows the vector and keeps the counts already there: { 0 4 0 } with five types becomes
	// { 0 4 0 0 0 }.
	if (m_Min.size() < types)
		m_Min.resize(types, 0);
	ResolveProvinces(provinces, m_OpsArea);
}

void CUnitPlan::SetFallbackLine(const CList<int>& provinces)
{
	ResolveProvinces(provinces, m_FallbackLine);
}

void CUnitPlan::SetObjectives(const CList<CObjective>& objectives)
{
	m_Objectives.RemoveAll();
	for (const CObjective& objective : objectives)
		m_Objectives.AddTail(objective);
}

void CUnitPlan::UpdateForceRequirements(const CUnit& unit)
{
	(void)unit;
	m_Min.assign(static_cast<size_t>(SubUnitTypeCount()), 0);
}

void CUnitPlan::GetWantedForces(std::vector<int>& wanted, int typeCount) const
{
	wanted.assign(static_cast<size_t>(typeCount > 0 ? typeCount : 0), 0);
	// Copies the overlap of the two lengths: from { 0 4 0 }, a typeCount of 2 gives { 0 4 } and a
	// typeCount of 4 gives { 0 4 0 0 }. A negative typeCount gives an empty result.
	const size_t shared = std::min(wanted.size(), m_Min.size());
	for (size_t i = 0; i < shared; ++i)
		wanted[i] = m_Min[i];
}

void CUnitPlan::Write(CWriter& writer) const
{
	writer.WriteBool(Kw("active"), m_Active);
	writer.WriteBool(Kw("allow_hq_reorg"), m_AllowHQReorg);
	writer.WriteInt(Kw("stance"), m_Stance);
	writer.WriteInt(Kw("air_stance"), m_AirStance);
	writer.WriteInt(Kw("naval_stance"), m_NavalStance);
	WriteProvinces(writer, "ops_area", m_OpsArea);
	WriteProvinces(writer, "fallback_line", m_FallbackLine);
	for (const CObjective& objective : m_Objectives)
		writer.WriteKeyedObject(Kw("objective"), objective);
	WriteIds(writer, "path", m_Path);
	WriteIds(writer, "path2", m_Path2);
	if (!m_Min.empty())
		writer.WriteIntVector(Kw("min"), m_Min);
	writer.WriteFixedPoint(Kw("our_power"), m_OurPower);
	writer.WriteFixedPoint(Kw("their_power"), m_TheirPower);
	writer.WriteInt(Kw("embark"), m_Embark);
	writer.WriteInt(Kw("debark"), m_Debark);
}

void CUnitPlan::ReadToken(CReader& reader, int key)
{
	// Values go straight into the members and not through SetActive, so "active = no" does not
	// empty lists read before it and the order of the keys is free.
	if (reader.IsKey(key, "active"))
		reader.ReadBool(m_Active);
	else if (reader.IsKey(key, "allow_hq_reorg"))
		reader.ReadBool(m_AllowHQReorg);
	else if (reader.IsKey(key, "stance"))
		reader.ReadInt(m_Stance);
	else if (reader.IsKey(key, "air_stance"))
		reader.ReadInt(m_AirStance);
	else if (reader.IsKey(key, "naval_stance"))
		reader.ReadInt(m_NavalStance);
	else if (reader.IsKey(key, "ops_area") || reader.IsKey(key, "fallback_line"))
	{
		// The resolved provinces are appended, so a repeated key adds to the list instead of
		// replacing it.
		CList<int> ids;
		reader.ReadIntList(ids);
		CList<CProvince*> provinces;
		ResolveProvinces(ids, provinces);
		(reader.IsKey(key, "ops_area") ? m_OpsArea : m_FallbackLine).AppendList(provinces);
	}
	else if (reader.IsKey(key, "objective"))
	{
		CObjective objective;
		reader.ReadObject(objective);
		m_Objectives.AddTail(objective);
	}
	else if (reader.IsKey(key, "path"))
		reader.ReadIntList(m_Path);
	else if (reader.IsKey(key, "path2"))
		reader.ReadIntList(m_Path2);
	else if (reader.IsKey(key, "min"))
	{
		CList<int> counts;
		reader.ReadIntList(counts);
		// The length comes from the file and may differ from the current number of types;
		// GetWantedForces evens that out for its callers.
		m_Min.clear();
		for (int count : counts)
			m_Min.push_back(count);
	}
	else if (reader.IsKey(key, "our_power"))
		reader.ReadFixedPoint(m_OurPower);
	else if (reader.IsKey(key, "their_power"))
		reader.ReadFixedPoint(m_TheirPower);
	else if (reader.IsKey(key, "embark"))
		reader.ReadInt(m_Embark);
	else if (reader.IsKey(key, "debark"))
		reader.ReadInt(m_Debark);
	else
		reader.SkipBlock();
}
