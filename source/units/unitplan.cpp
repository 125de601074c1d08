/*
 * Holds, saves and reads back an operation plan, and turns stance numbers into text keys. Write
 * and ReadToken are the two halves of the saved form: area provinces are held as pointers but
 * written as ids, and looked up on the map again while reading. SetActive(false) puts the members
 * back to their defaults, and TakePlan goes through it before copying. The stance functions at the
 * end use no plan state: the key getters pick from fixed tables, and the name and description
 * functions localise what they pick.
 */
#include "units/unitplan.h"

#include "defs/playertext.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>
#include <climits>

namespace
{
// The provinces of the ids, in order; ids that name no province of the map are left out.
void ResolveProvinces(const CList<int>& ids, CList<CProvince*>& provinces)
{
	// Emptied first, so a call replaces the old provinces. Ids of 0 or below skip the map look-up.
	provinces.RemoveAll();
	for (int id : ids)
		if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
			provinces.AddTail(province);
}

void WriteProvinces(CWriter& writer, const char* key, const CList<CProvince*>& provinces)
{
	// An empty list writes no key, so reading the block back into a new plan leaves that list
	// empty.
	if (provinces.IsEmpty())
		return;
	CList<int> ids;
	for (const CProvince* province : provinces)
		ids.AddTail(province->GetId());
	writer.WriteIntList(GetOrAddKeywordId(key), ids);
}

void WriteIds(CWriter& writer, const char* key, const CList<int>& ids)
{
	if (!ids.IsEmpty())
		writer.WriteIntList(GetOrAddKeywordId(key), ids);
}

int SubUnitTypeCount()
{
	return CSubUnitDataBase::GetInstance().GetCount();
}
}  // namespace

bool CUnitPlan::IsSet() const
{
	// These tests repeat the members' initial values, so a changed default has to be changed here
	// and in SetActive too. For "min" only emptiness counts: a list of zeros makes the plan set.
	return m_Active || m_AllowHQReorg || m_Stance != STANCE_DEFEND || m_AirStance != SEA_AIR_DEFEND ||
	       m_NavalStance != SEA_AIR_DEFEND || !m_OpsArea.IsEmpty() || !m_FallbackLine.IsEmpty() ||
	       !m_Objectives.IsEmpty() || !m_Path.IsEmpty() || !m_Path2.IsEmpty() || !m_Min.empty() ||
	       m_OurPower != CFixedPoint() || m_TheirPower != CFixedPoint() || m_Embark != 0 || m_Debark != 0;
}

bool CUnitPlan::SetActive(bool active)
{
	if (!active)
	{
		// A member left out of this reset would outlive the plan it belonged to and show up in the
		// next one.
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
	return m_Active;
}

void CUnitPlan::TakePlan(const CUnitPlan& other)
{
	// Comes before the copying because the reset for an inactive plan would wipe values copied
	// earlier. With an active plan nothing is reset, so the members not copied below keep their
	// values.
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
	// The list only grows here and counts already set stay in place: with 5 types, {0, 4} becomes
	// {0, 4, 0, 0, 0}.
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


void CUnitPlan::GetWantedForces(std::vector<int>& wanted, int typeCount) const
{
	wanted.assign(static_cast<size_t>(typeCount > 0 ? typeCount : 0), 0);
	// Only entries both lists have are copied. A "min" of {2, 4} gives {2, 4, 0} for typeCount 3
	// and {2} for typeCount 1.
	const size_t shared = std::min(wanted.size(), m_Min.size());
	for (size_t i = 0; i < shared; ++i)
		wanted[i] = m_Min[i];
}

void CUnitPlan::Write(CWriter& writer) const
{
	writer.WriteBool(GetOrAddKeywordId("active"), m_Active);
	if (m_AllowHQReorg)
		writer.WriteBool(GetOrAddKeywordId("allow_hq_reorg"), true);
	writer.WriteInt(GetOrAddKeywordId("stance"), m_Stance);
	writer.WriteInt(GetOrAddKeywordId("air_stance"), m_AirStance);
	writer.WriteInt(GetOrAddKeywordId("naval_stance"), m_NavalStance);
	WriteIds(writer, "path", m_Path);
	WriteIds(writer, "path2", m_Path2);
	writer.WriteFixedPoint(GetOrAddKeywordId("our_power"), m_OurPower);
	writer.WriteFixedPoint(GetOrAddKeywordId("their_power"), m_TheirPower);
	writer.WriteInt(GetOrAddKeywordId("embark"), m_Embark);
	writer.WriteInt(GetOrAddKeywordId("debark"), m_Debark);
	WriteProvinces(writer, "ops_area", m_OpsArea);
	WriteProvinces(writer, "fallback_line", m_FallbackLine);
	for (const CObjective& objective : m_Objectives)
		writer.WriteKeyedObject(GetOrAddKeywordId("objective"), objective);
	// Zeros are written too, because a count's position is its sub-unit type index.
	if (!m_Min.empty())
		writer.WriteIntVector(GetOrAddKeywordId("min"), m_Min);
}

bool CUnitPlan::IsSaved(const CUnitPlan& plan, int commandLevel)
{
	// The plan does not know its unit, so the caller passes the level: 3 is saved, 4 is not.
	return plan.IsActive() && commandLevel < 4;
}

void CUnitPlan::ReadToken(CReader& reader, int key)
{
	// Every key here is a built-in keyword: one look-up tells them apart.
	const int builtIn = GetBuiltInKey(reader, key);
	switch (builtIn)
	{
	case KW_active: reader.ReadBool(m_Active); break;
	case KW_allow_hq_reorg: reader.ReadBool(m_AllowHQReorg); break;
	case KW_stance: reader.ReadInt(m_Stance); break;
	case KW_air_stance: reader.ReadInt(m_AirStance); break;
	case KW_naval_stance: reader.ReadInt(m_NavalStance); break;
	case KW_ops_area:
	case KW_fallback_line:
	{
		CList<int> ids;
		reader.ReadIntList(ids);
		// Both keys share this code and differ only in the list they fill. Provinces are added to
		// what that list already holds.
		CList<CProvince*>& target = builtIn == KW_ops_area ? m_OpsArea : m_FallbackLine;
		// A save is outside input: an id that names no province of the map is reported
		// like an unexpected value and left out.
		for (int id : ids)
		{
			if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
				target.AddTail(province);
			else
				reader.ReportUnexpected();  // the list is read: this records the key and line only
		}
		break;
	}
	case KW_objective:
	{
		CObjective objective;
		reader.ReadObject(objective);
		// Write gives each objective its own block, so each key read adds one entry and file order
		// becomes list order.
		m_Objectives.AddTail(objective);
		break;
	}
	case KW_objectives:
	{
		// The flat form: (province, priority, hold) triples; a short last triple is left out.
		CList<int> values;
		reader.ReadIntList(values);
		int triple[3] = {0, 0, 0};
		int filled = 0;
		for (int value : values)
		{
			triple[filled++] = value;
			if (filled < 3)
				continue;
			// Hold is set only by exactly 1. The values 12 400 1 15 300 0 9 give an objective on
			// 12 with priority 400 and hold, one on 15 with priority 300 and no hold, and the lone
			// 9 is dropped.
			m_Objectives.AddTail(CObjective(triple[0], triple[1], triple[2] == 1, 0));
			// Starting over keeps the index within the three places of the triple.
			filled = 0;
		}
		break;
	}
	case KW_path: reader.ReadIntList(m_Path); break;
	case KW_path2: reader.ReadIntList(m_Path2); break;
	case KW_min:
	{
		CList<int> counts;
		reader.ReadIntList(counts);
		m_Min.clear();
		for (int count : counts)
			m_Min.push_back(count);
		// A negative count is raised to 0 before the cast, which would otherwise make it a huge
		// size. With 3 types, {0, 4, 0, 7} is cut to {0, 4, 0}; a shorter list stays short, and
		// GetWantedForces fills its gaps with 0.
		const size_t types = static_cast<size_t>(std::max(SubUnitTypeCount(), 0));
		if (m_Min.size() > types)
			m_Min.resize(types);
		break;
	}
	case KW_our_power: reader.ReadFixedPoint(m_OurPower); break;
	case KW_their_power: reader.ReadFixedPoint(m_TheirPower); break;
	case KW_embark: reader.ReadInt(m_Embark); break;
	case KW_debark: reader.ReadInt(m_Debark); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

int32_t CUnitPlan::GetObjectivePriority(int32_t province) const
{
	// The first match wins when a province has several objectives. A caller cannot tell an
	// objective of priority 0 from none.
	for (const CObjective& objective : m_Objectives)
		if (objective.GetProvince() == province)
			return objective.GetPriority();
	return 0;
}

CFixedPoint CUnitPlan::GetPowerRatio() const
{
	// Keeps the division below from meeting a zero or negative divisor.
	if (m_TheirPower.GetRaw() <= 0)
		return m_OurPower;
	// Raw values are thousandths: ours x 1000 / theirs keeps three decimals; the product
	// is taken in 64 bits so a large power does not overflow.
	const int64_t ratio = int64_t{m_OurPower.GetRaw()} * 1000 / m_TheirPower.GetRaw();
	// A tiny divisor can push the ratio past 32 bits, where the cast would no longer keep its
	// value. In the usual case 12.500 against 8.000 is 12500 x 1000 / 8000 = 1562, so 1.562 with
	// the rest cut off.
	const int64_t clamped = std::clamp<int64_t>(ratio, INT32_MIN, INT32_MAX);
	return CFixedPoint::FromRaw(static_cast<int32_t>(clamped));
}

// Stance texts -----------------------------------------------------------------------------

namespace
{
// Rows follow the values of EStance; the first column is the name, the second the description. A
// new stance needs its row here and a higher limit in GetLandStanceKey.
const char* const LAND_STANCE_KEYS[5][2] = {
	{"STANCE_WITHDRAW", "STANCE_WITHDRAW_DESC"}, {"STANCE_PREPARE", "STANCE_PREPARE_DESC"},
	{"STANCE_DEFEND", "STANCE_DEFEND_DESC"},     {"STANCE_ATTACK", "STANCE_ATTACK_DESC"},
	{"STANCE_BLITZ", "STANCE_BLITZ_DESC"},
};
// Rows follow ESeaAirStance, as do those of the naval table.
const char* const AIR_STANCE_KEYS[3][2] = {
	{"STANCE_AIR_PREPARE", "STANCE_AIR_PREPARE_DESC"},
	{"STANCE_AIR_DEFEND", "STANCE_AIR_DEFEND_DESC"},
	{"STANCE_AIR_ATTACK", "STANCE_AIR_ATTACK_DESC"},
};
const char* const NAVAL_STANCE_KEYS[3][2] = {
	{"STANCE_NAVAL_PREPARE", "STANCE_NAVAL_PREPARE_DESC"},
	{"STANCE_NAVAL_DEFEND", "STANCE_NAVAL_DEFEND_DESC"},
	{"STANCE_NAVAL_ATTACK", "STANCE_NAVAL_ATTACK_DESC"},
};

CString LocaliseKey(const char* key)
{
	// Reads the first character, so the key must not be null.
	if (key[0] == '\0')
		return CString();
	return PlayerText::Localise(key);
}
}  // namespace

const char* GetLandStanceKey(int stance, bool description)
{
	// The range is checked before the table is indexed, so -1 or 5 never reaches it. Stance 3 with
	// description gives STANCE_ATTACK_DESC.
	return stance >= 0 && stance < 5 ? LAND_STANCE_KEYS[stance][description ? 1 : 0] : "";
}

const char* GetAirStanceKey(int stance, bool description)
{
	return stance >= 0 && stance < 3 ? AIR_STANCE_KEYS[stance][description ? 1 : 0] : "";
}

const char* GetNavalStanceKey(int stance, bool description)
{
	// The same number means different things by kind: 2 is attack here and in the air table but
	// defend on land, so each kind needs its own getter.
	return stance >= 0 && stance < 3 ? NAVAL_STANCE_KEYS[stance][description ? 1 : 0] : "";
}

CString GetLandStanceName(int stance)
{
	return LocaliseKey(GetLandStanceKey(stance, false));
}

CString GetLandStanceDescription(int stance)
{
	return LocaliseKey(GetLandStanceKey(stance, true));
}

CString GetAirStanceName(int stance)
{
	return LocaliseKey(GetAirStanceKey(stance, false));
}

CString GetAirStanceDescription(int stance)
{
	return LocaliseKey(GetAirStanceKey(stance, true));
}

CString GetNavalStanceName(int stance)
{
	return LocaliseKey(GetNavalStanceKey(stance, false));
}

CString GetNavalStanceDescription(int stance)
{
	return LocaliseKey(GetNavalStanceKey(stance, true));
}
