#pragma once
// CCountryTerritory: a country's land and what is counted over it: the provinces it owns,
// controls and holds as cores, its capital and acting capital, the connected groups of
// its provinces and their access and allied groups, its air and naval bases and radar
// provinces, and the figures the recalculation sums over its provinces (ports, port
// manpower, weight, victory points, occupation and revolts).
//
// The owner areas and allied area groups are made and deleted by the map; the part
// only lists them.

#include "core/fixedpoint.h"
#include "core/list.h"

#include <vector>

class CAlliedAreaGroup;
class COwnerArea;

class CCountryTerritory
{
public:
	// Back to a new game: no provinces, capital, owner areas, bases, ports or victory
	// points.
	void Reset();

	// Provinces owned (the country exists while it owns one), controlled, and cores.
	CList<int>& GetOwnedProvinces() { return m_OwnedProvinces; }
	const CList<int>& GetOwnedProvinces() const { return m_OwnedProvinces; }
	CList<int>& GetControlledProvinces() { return m_ControlledProvinces; }
	const CList<int>& GetControlledProvinces() const { return m_ControlledProvinces; }
	CList<int>& GetCoreProvinces() { return m_CoreProvinces; }
	const CList<int>& GetCoreProvinces() const { return m_CoreProvinces; }
	// The owned and controlled provinces in the saving game's order, until the load
	// puts the lists in that order.
	std::vector<int>& GetSavedOwnedOrder() { return m_SavedOwnedOrder; }
	std::vector<int>& GetSavedControlledOrder() { return m_SavedControlledOrder; }

	// Province ids of the capital and of the acting capital, the seat of government.
	int GetCapital() const { return m_Capital; }
	void SetCapital(int province) { m_Capital = province; }
	int GetActingCapital() const { return m_ActingCapital; }
	void SetActingCapital(int province) { m_ActingCapital = province; }

	// The connected groups of the country's provinces, the serial numbers of its access
	// area groups, and its allied area groups.
	CList<COwnerArea*>& GetOwnerAreas() { return m_OwnerAreas; }
	const CList<COwnerArea*>& GetOwnerAreas() const { return m_OwnerAreas; }
	CList<int>& GetIdSet() { return m_IdSet; }
	const CList<int>& GetIdSet() const { return m_IdSet; }
	CList<CAlliedAreaGroup*>& GetAlliedAreaGroups() { return m_AlliedAreaGroups; }
	const CList<CAlliedAreaGroup*>& GetAlliedAreaGroups() const { return m_AlliedAreaGroups; }

	// Provinces with an air base, with a naval base, and those whose radar it holds.
	CList<int>& GetAirBases() { return m_AirBases; }
	const CList<int>& GetAirBases() const { return m_AirBases; }
	CList<int>& GetNavalBases() { return m_NavalBases; }
	const CList<int>& GetNavalBases() const { return m_NavalBases; }
	CList<int>& GetRadarProvinces() { return m_RadarProvinces; }
	const CList<int>& GetRadarProvinces() const { return m_RadarProvinces; }

	// Recomputed over the provinces: the building levels summed over the cores, the
	// manpower from ports, the ports in the capital's owner area, the owned ports and
	// the summed province weight.
	std::vector<int>& GetCoreBuildingLevels() { return m_CoreBuildingLevels; }
	const std::vector<int>& GetCoreBuildingLevels() const { return m_CoreBuildingLevels; }
	int GetPortManpower() const { return m_PortManpower; }
	void SetPortManpower(int manpower) { m_PortManpower = manpower; }
	int GetConnectedPorts() const { return m_ConnectedPorts; }
	void SetConnectedPorts(int ports) { m_ConnectedPorts = ports; }
	int GetPortCount() const { return m_PortCount; }
	void SetPortCount(int ports) { m_PortCount = ports; }
	int GetProvinceWeight() const { return m_ProvinceWeight; }
	void SetProvinceWeight(int weight) { m_ProvinceWeight = weight; }
	// Recomputed, two figures each: the victory points of the controlled and of the owned
	// provinces, times 1000; thousandths of the owned provinces' industrial weight in
	// provinces the country controls, and of its owned cores another country controls;
	// owned provinces that the rebels control.
	using Pair = int[2];
	Pair& GetVictoryPointSums() { return m_VictoryPointSums; }
	const Pair& GetVictoryPointSums() const { return m_VictoryPointSums; }
	Pair& GetOccupationRatios() { return m_OccupationRatios; }
	const Pair& GetOccupationRatios() const { return m_OccupationRatios; }
	Pair& GetRebelHeld() { return m_RebelHeld; }
	const Pair& GetRebelHeld() const { return m_RebelHeld; }

	// Victory points from provinces and off the map.
	const CFixedPoint& GetProvinceVictoryPoints() const { return m_ProvinceVictoryPoints; }
	void SetProvinceVictoryPoints(const CFixedPoint& points) { m_ProvinceVictoryPoints = points; }
	const CFixedPoint& GetOffmapVictoryPoints() const { return m_OffmapVictoryPoints; }
	void SetOffmapVictoryPoints(const CFixedPoint& points) { m_OffmapVictoryPoints = points; }

private:
	CList<int> m_OwnedProvinces;
	CList<int> m_ControlledProvinces;
	CList<int> m_CoreProvinces;
	std::vector<int> m_SavedOwnedOrder;
	std::vector<int> m_SavedControlledOrder;
	int m_Capital = 0;
	int m_ActingCapital = 0;
	CList<COwnerArea*> m_OwnerAreas;
	CList<int> m_IdSet;
	CList<CAlliedAreaGroup*> m_AlliedAreaGroups;
	CList<int> m_AirBases;
	CList<int> m_NavalBases;
	CList<int> m_RadarProvinces;
	std::vector<int> m_CoreBuildingLevels;
	int m_PortManpower = 0;
	int m_ConnectedPorts = 0;
	int m_PortCount = 0;
	int m_ProvinceWeight = 0;
	int m_VictoryPointSums[2] = {};
	int m_OccupationRatios[2] = {};
	int m_RebelHeld[2] = {};
	CFixedPoint m_ProvinceVictoryPoints;
	CFixedPoint m_OffmapVictoryPoints;
};
