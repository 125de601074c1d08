// The buildings of a province: one CProvinceBuilding per building type of the database,
// by the type's index, written in the province block under the type's key.

#include "map/province.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/building.h"
#include "map/port.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"

namespace
{
// A completed construction of infrastructure: the province keeps the scaled maximum;
// owner areas, groups and supply follow when the new level opens them.
void OnInfrastructureChanged(CProvince& province, CFixedPoint maxInfrastructure)
{
	// Taken before the store overwrites it: 0.050 to 0.500 opens owner areas, but 0.500 compared
	// with itself would not.
	const CFixedPoint previous = province.GetMaxInfrastructure();
	province.SetMaxInfrastructure(maxInfrastructure);
	if (CProvinceBuilding::OpensOwnerAreas(previous, maxInfrastructure))
	{
		province.UpdateOwnerAreas();
		province.UpdateSupplySource();
	}
}
}  // namespace

CProvinceBuildings::CProvinceBuildings() = default;

// Defined here, where CPort and CUnitBaseProvince are complete, as their unique_ptr members
// require. The buildings are raw pointers and need the explicit Destroy.
CProvinceBuildings::~CProvinceBuildings()
{
	Destroy();
}

void CProvinceBuildings::Create(CProvince& province)
{
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	// A repeated call keeps the existing objects, so pointers to them stay valid, and only resets
	// their levels.
	if (m_Buildings.empty())
	{
		m_Buildings.reserve(static_cast<size_t>(database.GetCount()));
		// The position in the list must equal the type's database index, because GetBuilding looks
		// up by it.
		for (int index = 0; index < database.GetCount(); ++index)
			m_Buildings.push_back(new CProvinceBuilding(database.GetBuildingAt(index), &province));
	}
	// These lookups go through the province's own list, so it must be filled first, and this
	// object must be that province's.
	m_pNavalBase = province.GetBuilding(*database.GetNavalBase());
	m_pAirBase = province.GetBuilding(*database.GetAirBase());
	m_pAntiAir = province.GetBuilding(*database.GetAntiAir());
	for (CProvinceBuilding* building : m_Buildings)
	{
		// Maximum first: with 0.800 still standing, a current level of 0 would mark the province
		// for repairs.
		building->SetMax(CFixedPoint());
		building->SetCurrent(CFixedPoint());
	}
}

void CProvinceBuildings::Destroy()
{
	for (CProvinceBuilding* building : m_Buildings)
		delete building;
	m_Buildings.clear();
	// Cleared with the list, since they point into the objects just deleted. The port and unit
	// bases stay.
	m_pNavalBase = m_pAirBase = m_pAntiAir = nullptr;
}

void CProvinceBuildings::CreatePort(int seaZone)
{
	m_pPort = std::make_unique<CPort>(seaZone);
}

void CProvinceBuildings::CreateUnitBases(CProvince* province)
{
	m_pAirBaseUnits = std::make_unique<CUnitBaseProvince>(province);
	m_pNavalBaseUnits = std::make_unique<CUnitBaseProvince>(province);
}

void CProvince::CreateBuildings()
{
	// A handler installed earlier is kept.
	if (!CProvinceBuilding::GetInfrastructureHandler())
		CProvinceBuilding::SetInfrastructureHandler(&OnInfrastructureChanged);
	m_Buildings.Create(*this);
}

void CProvince::DestroyBuildings()
{
	m_Buildings.Destroy();
}

CProvinceBuilding* CProvince::GetBuilding(int index) const
{
	return m_Buildings.GetBuilding(index);
}

CProvinceBuilding* CProvince::GetBuilding(const CBuilding& building) const
{
	CProvinceBuilding* entry = GetBuilding(building.GetIndex());
	// The index alone is not enough: a different type object carrying the same index yields null.
	return entry && entry->GetBuilding() == &building ? entry : nullptr;
}

bool CProvince::ReadBuildingToken(CReader& reader, int key)
{
	const CBuilding* type = CBuildingDataBase::GetInstance().FindBuilding(GetKeywordText(key));
	// An unknown key, or a type at index 0, returns false before anything is read from the block.
	CProvinceBuilding* building = type && type->GetIndex() > 0 ? GetBuilding(*type) : nullptr;
	if (!building)
		return false;
	reader.ReadObject(*building);
	// Reading a level does not call the handler, so the scaled maximum is stored here, without
	// rebuilding owner areas or supply.
	if (building->IsInfrastructure())
		m_Buildings.SetMaxInfrastructure(CProvinceBuilding::ScaleInfrastructure(*type, building->GetMax()));
	return true;
}

void CProvince::WriteBuildings(CWriter& writer) const
{
	// A building with maximum 0 is left out, whatever its current level; on loading it keeps the
	// levels it already has, 0 after Create.
	for (const CProvinceBuilding* building : m_Buildings.GetBuildings())
		if (building->GetMax().GetRaw() > 0 && building->GetBuilding())
			writer.WriteKeyedObject(GetOrAddKeywordId(building->GetBuilding()->GetKey()), *building);
}
