#pragma once
// Sub-unit types, as far as countries and provinces need them until the military
// subsystem is built: the names of "sub_units.txt" with an index (0 the null type), and
// the values the province code reads, which the military code sets (0 until then).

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

private:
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
