#pragma once
// CProvinceBuildings: what stands in a province. One CProvinceBuilding per building type of
// the database, by the type's index (owned), with the naval base, the air base and the
// anti-air among them at hand; whether some building is below its maximum level; the
// scaled maximum infrastructure; the port and the two unit bases (air units, ships); the
// capital mark and the radar level. The province owns one; its own methods apply the rules
// (repairs, owner areas, radar cover) over these.

#include "core/fixedpoint.h"

#include <memory>
#include <vector>

class CPort;
class CProvince;
class CProvinceBuilding;
class CUnitBaseProvince;

class CProvinceBuildings
{
public:
	CProvinceBuildings();
	// Deletes the buildings.
	~CProvinceBuildings();
	CProvinceBuildings(const CProvinceBuildings&) = delete;
	CProvinceBuildings& operator=(const CProvinceBuildings&) = delete;

	// One building per type of the building database, made once for the province, then
	// every level back to 0; the bases are looked up again.
	void Create(CProvince& province);
	// Deletes every building; no base is left.
	void Destroy();
	const std::vector<CProvinceBuilding*>& GetBuildings() const { return m_Buildings; }
	int GetCount() const { return static_cast<int>(m_Buildings.size()); }
	// The building of a type index; null outside the list.
	CProvinceBuilding* GetBuilding(int index) const
	{
		if (index < 0 || index >= static_cast<int>(m_Buildings.size()))
			return nullptr;
		return m_Buildings[static_cast<size_t>(index)];
	}
	CProvinceBuilding* GetNavalBase() const { return m_pNavalBase; }
	CProvinceBuilding* GetAirBase() const { return m_pAirBase; }
	CProvinceBuilding* GetAntiAir() const { return m_pAntiAir; }

	// Some building may be below its maximum level (never false while one is).
	bool IsToRepair() const { return m_ToRepair; }
	void SetToRepair(bool toRepair) { m_ToRepair = toRepair; }
	CFixedPoint GetMaxInfrastructure() const { return m_MaxInfrastructure; }
	void SetMaxInfrastructure(const CFixedPoint& value) { m_MaxInfrastructure = value; }
	bool IsCapital() const { return m_Capital; }
	void SetCapital(bool capital) { m_Capital = capital; }
	// Raw thousandths of the province's radar modifier, as the last recalculation took it.
	int GetRadarLevel() const { return m_RadarLevel; }
	void SetRadarLevel(int raw) { m_RadarLevel = raw; }

	CPort* GetPort() const { return m_pPort.get(); }
	// A port facing the sea zone, replacing (and freeing) any port held before.
	void CreatePort(int seaZone);
	// The province's two unit bases, made once with the province.
	void CreateUnitBases(CProvince* province);
	CUnitBaseProvince* GetAirBaseUnits() const { return m_pAirBaseUnits.get(); }
	CUnitBaseProvince* GetNavalBaseUnits() const { return m_pNavalBaseUnits.get(); }

private:
	// The capital mark and the repair flag first: the province's daily update reads both
	// beside the buildings.
	bool m_Capital = false;
	bool m_ToRepair = false;
	CProvinceBuilding* m_pNavalBase = nullptr;
	CProvinceBuilding* m_pAirBase = nullptr;
	CProvinceBuilding* m_pAntiAir = nullptr;
	std::vector<CProvinceBuilding*> m_Buildings;   // owned
	std::unique_ptr<CPort> m_pPort;
	CFixedPoint m_MaxInfrastructure;
	int m_RadarLevel = 0;
	std::unique_ptr<CUnitBaseProvince> m_pAirBaseUnits;
	std::unique_ptr<CUnitBaseProvince> m_pNavalBaseUnits;
};
