/*
 * Implements what the order kinds share, and the order that stands for none. Write and ReadToken
 * carry the common fields through a save, while the virtual GetOrderType leads through
 * GetKindIndex to the localised name and description. Both routes home, ReturnToBase and the null
 * order's HourlyUpdate, look up a path with CPathFind and pass it to StartMovement, which hands it
 * to the unit. New orders come from a maker function installed from outside.
 */
#include "units/order.h"

#include "core/random.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

namespace
{
// The kind index of the null order in the kind table.
constexpr int KIND_NONE = 0;

// The null is a constant initialiser, set before any start-up code runs, so it cannot overwrite a
// maker installed during static initialisation.
TOrderMaker g_OrderMaker = nullptr;
}  // namespace

COrder* MakeOrder(CUnit* unit, int keyword, int province)
{
	return g_OrderMaker != nullptr ? g_OrderMaker(unit, keyword, province) : nullptr;
}

void SetOrderMaker(TOrderMaker maker)
{
	g_OrderMaker = maker;
}

// COrder -----------------------------------------------------------------------------------------

COrder::COrder(CUnit* unit, CProvince* province)
    : m_pUnit(unit), m_pProvince(province), m_StartDate(Now()), m_EndDate(m_StartDate)
{
}

COrder::~COrder() = default;

CKyvDate COrder::Now()
{
	return GetUnitEnvironment().GetCurrentDate();
}

const CKyvDate& COrder::GetUnitStartDate() const
{
	// Needs a unit, unlike GetProvince below, which answers 0 when its pointer is null.
	return m_pUnit->GetStartDate();
}

int COrder::GetProvince() const
{
	return m_pProvince != nullptr ? m_pProvince->GetId() : 0;
}

int COrder::GetKindIndex() const
{
	const int type = GetOrderType();
	// The type is virtual, so it is looked up here and not in the constructor. m_KindType starts
	// at -1, which makes the first call fill the cache; later calls with the same type skip the
	// table lookup.
	if (type != m_KindType)
	{
		m_KindIndex = GetOrderKindIndex(type);
		m_KindType = type;
	}
	return m_KindIndex;
}

void COrder::Write(CWriter& writer) const
{
	if (m_pProvince != nullptr)
		writer.WriteInt(GetOrAddKeywordId("province"), m_pProvince->GetId());
	// Province and target are left out when unset; the fields below are written even at their
	// defaults.
	if (!m_Target.IsNull())
		writer.WriteId(GetOrAddKeywordId("target"), m_Target);
	writer.WriteInt(GetOrAddKeywordId("stance"), m_Stance);
	writer.WriteString(GetOrAddKeywordId("start_date"), m_StartDate.ToString());
	writer.WriteString(GetOrAddKeywordId("death_date"), m_EndDate.ToString());
	writer.WriteBool(GetOrAddKeywordId("return_to_base"), m_ReturnToBase);
	writer.WriteInt(GetOrAddKeywordId("time"), m_Time);
	writer.WriteInt(GetOrAddKeywordId("priority"), m_Priority);
	writer.WriteFixedPoint(GetOrAddKeywordId("stop"), m_StopLimit);
}

CProvince* COrder::ReadProvince(CReader& reader)
{
	int id = 0;
	if (!reader.ReadInt(id))
		return nullptr;
	// Zero and negative ids skip the lookup but are still logged as unknown; a value that cannot
	// be read as a number returned earlier without this log line.
	CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr;
	if (province == nullptr)
		LOG_STREAM(LOG_ERROR) << "Unknown order province " << id << " in " << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << "\n";
	return province;
}

void COrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "province"))
		m_pProvince = ReadProvince(reader);
	else if (reader.IsKey(key, "target"))
	{
		// Read into a local first, so that a failed read keeps the previous target.
		CID target;
		if (reader.ReadId(target))
			m_Target = target;
	}
	else if (reader.IsKey(key, "stance"))
		reader.ReadInt(m_Stance);
	else if (reader.IsKey(key, "start_date") || reader.IsKey(key, "death_date"))
	{
		CString text;
		if (reader.ReadString(text))
			(reader.IsKey(key, "start_date") ? m_StartDate : m_EndDate).Parse(text);
	}
	else if (reader.IsKey(key, "return_to_base"))
		reader.ReadBool(m_ReturnToBase);
	else if (reader.IsKey(key, "time"))
		reader.ReadInt(m_Time);
	else if (reader.IsKey(key, "priority"))
		reader.ReadInt(m_Priority);
	else if (reader.IsKey(key, "stop"))
		reader.ReadFixedPoint(m_StopLimit);
	else
		CPersistent::ReadToken(reader, key);
}

CString COrder::GetName() const
{
	return GetOrderKindName(GetKindIndex());
}

CString COrder::GetDescription() const
{
	return GetOrderKindDescription(GetKindIndex());
}

bool COrder::CanExecute(const CList<int>& area) const
{
	(void)area;
	return IsTargetValid();
}

bool COrder::IsMissionTarget(const CProvince* province) const
{
	(void)province;
	return false;
}

bool COrder::TargetsBuilding(int building) const
{
	(void)building;
	return false;
}

bool COrder::TargetsGoodsStock(int goods) const
{
	(void)goods;
	return false;
}

bool COrder::TargetsResourceProduction(int goods) const
{
	(void)goods;
	return false;
}

void COrder::StartMovement(const char* source, const CList<int>& path)
{
	if (IsRandomLogEnabled())
	{
		auto log = LOG_STREAM(LOG_RANDOM);
		log << source << m_pUnit->GetId().GetId() << " " << m_pUnit->GetId().GetType() << " ("
		    << m_pUnit->GetName() << ") towards ";
		for (int id : path)
		{
			const CProvince* province = CProvince::FindById(id);
			// An id without a province leaves only a blank in the log; the path itself is passed
			// on unchanged.
			log << (province != nullptr ? province->GetSelectableName() : CString()) << " ";
		}
		log << "\n";
	}
	m_pUnit->AddMovement(path, true);
}

void COrder::ReturnToBase()
{
	// Set before the checks, so the flag stays on even when no movement starts, for example when
	// the unit already stands in its base province.
	m_ReturnToBase = true;
	const CUnitBase* base = m_pUnit != nullptr ? m_pUnit->GetUnitBase() : nullptr;
	CProvince* baseProvince = base != nullptr ? CProvince::FindById(m_pUnit->GetBase()) : nullptr;
	CProvince* location = m_pUnit != nullptr ? m_pUnit->GetLocationProvince() : nullptr;
	// Covers a missing unit as well, since location is then null; past this point m_pUnit can be
	// used directly.
	if (baseProvince == nullptr || location == nullptr || baseProvince == location)
		return;
	CPathFind finder;
	CList<int> path;
	finder.FindPath(m_pUnit, location, baseProvince, path);
	StartMovement("Add movement from return to base for ", path);
}

// CNullOrder -------------------------------------------------------------------------------------

CNullOrder::CNullOrder(CUnit* unit) : COrder(unit, nullptr) {}

int CNullOrder::GetOrderType() const
{
	return GetOrderKindKeywordId(KIND_NONE);
}

CString CNullOrder::GetShortDescription() const
{
	return GetOrderKindName(KIND_NONE);
}

bool CNullOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	// With armies and navies ruled out, only air units go on. The IsMoving test keeps a unit
	// already on its way from getting a new route every hour.
	if (unit == nullptr || unit->IsArmy() || unit->IsNavy() || unit->IsMoving() || unit->GetUnitBase() == nullptr ||
	    unit->IsAtBase() || unit->IsInCombat() || unit->GetBombing() != nullptr)
		return true;
	CProvince* location = unit->GetLocationProvince();
	CProvince* base = CProvince::FindById(unit->GetBase());
	if (location == nullptr || base == nullptr)
		return true;
	CPathFind finder;
	CList<int> path;
	// Without a route the unit stays put, and the next hourly call tries again.
	if (finder.FindPath(unit, location, base, path))
		StartMovement("Add movement from null order for ", path);
	return true;
}

