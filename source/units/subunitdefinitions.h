#pragma once
// Sub-unit types, as far as countries and provinces need them until the military
// subsystem is built: the names of "sub_units.txt" with an index (0 the null type), the
// statistics a country's build costs and unit rules read from each type's block, and
// the values the province code reads, which the military code sets (0 until then).
//
//     infantry = { type = land build_cost_ic = 2.500 build_cost_manpower = 3.000
//                  build_time = 90 officers = 100 on_completion = infantry_focus }

#include "core/fixedpoint.h"
#include "country/namedregistry.h"

class CSubUnitDefinition : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;

	// How much a unit of this type damps revolt risk where it stands.
	CFixedPoint GetSuppression() const { return m_Suppression; }
	void SetSuppression(const CFixedPoint& value) { m_Suppression = value; }
	// The radio strength factor of a unit led by this type.
	CFixedPoint GetRadioStrength() const { return m_RadioStrength; }
	void SetRadioStrength(const CFixedPoint& value) { m_RadioStrength = value; }
	// Room for carried air sub-units, in thousandths of one (0 for no carrier).
	CFixedPoint GetCarrierSize() const { return m_CarrierSize; }
	void SetCarrierSize(const CFixedPoint& value) { m_CarrierSize = value; }
	bool IsCarrier() const { return m_CarrierSize.GetRaw() > 0; }

	// The kind of sub-unit, from "type": land (a regiment), naval (a ship) or air (a wing).
	enum EKind
	{
		KIND_LAND,
		KIND_NAVAL,
		KIND_AIR
	};
	EKind GetKind() const { return m_Kind; }
	void SetKind(EKind kind) { m_Kind = kind; }
	bool IsRegiment() const { return m_Kind == KIND_LAND; }
	bool IsShip() const { return m_Kind == KIND_NAVAL; }
	bool IsWing() const { return m_Kind == KIND_AIR; }
	// Build statistics: IC, manpower, days, officers and full strength.
	CFixedPoint GetBuildCostIC() const { return m_BuildCostIC; }
	CFixedPoint GetBuildCostManpower() const { return m_BuildCostManpower; }
	CFixedPoint GetBuildTime() const { return m_BuildTime; }
	CFixedPoint GetOfficers() const { return m_Officers; }
	CFixedPoint GetMaxStrength() const { return m_MaxStrength; }
	CFixedPoint GetHull() const { return m_Hull; }
	void SetBuildStatistics(const CFixedPoint& ic, const CFixedPoint& manpower, const CFixedPoint& days)
	{
		m_BuildCostIC = ic;
		m_BuildCostManpower = manpower;
		m_BuildTime = days;
	}
	// The technology category whose practical experience cheapens the type
	// ("on_completion"); 0 (the null category) for none.
	int GetPracticalCategory() const { return m_PracticalCategory; }
	void SetPracticalCategory(int category) { m_PracticalCategory = category; }
	bool IsBuildable() const { return m_Buildable; }
	void SetBuildable(bool buildable) { m_Buildable = buildable; }
	// An air wing that flies from carriers; a ship that carries convoys' goods.
	bool IsCag() const { return m_Cag; }
	void SetCag(bool cag) { m_Cag = cag; }
	bool IsTransport() const { return m_Transport; }
	void SetTransport(bool transport) { m_Transport = transport; }

	// Reads the statistics above from the type's block, the reader standing on its value.
	// Unknown keys are passed over; an unknown "on_completion" category is reported with
	// the file and the line and leaves the type without one.
	void ReadStatistics(CReader& reader);

private:
	EKind m_Kind = KIND_LAND;
	CFixedPoint m_BuildCostIC;
	CFixedPoint m_BuildCostManpower;
	CFixedPoint m_BuildTime;
	CFixedPoint m_Officers;
	CFixedPoint m_MaxStrength;
	CFixedPoint m_Hull;
	int m_PracticalCategory = 0;
	bool m_Buildable = true;
	bool m_Cag = false;
	bool m_Transport = false;

	CFixedPoint m_Suppression;
	CFixedPoint m_RadioStrength;
	CFixedPoint m_CarrierSize;
};

class CSubUnitDataBase
{
public:
	static CSubUnitDataBase& GetInstance();
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_sub_unit"); }
	CSubUnitDefinition* Find(const CString& name) const { return m_Registry.Find(name); }
	int GetCount() const { return m_Registry.GetCount(); }
	CSubUnitDefinition& Get(int index) const { return m_Registry.Get(index); }

private:
	CNamedRegistry<CSubUnitDefinition> m_Registry{"no_sub_unit"};
};
