#pragma once
// A rebel faction: one rebellion, raised in a province with a rebel type. It fights a
// list of target countries, owns rebel units (armies of the rebel tag "REB") and the
// provinces they took, and ends by winning independence for a country, by a country
// giving in to its demands, or by running out of units and provinces. The game state
// keeps every faction in one list, runs their daily and monthly updates and deletes
// finished ones.
//
//     rebel_faction = {
//         id = { id = 3 type = 39 }
//         type = "nationalists"  name = "Flemish Nationalists"  country = "FRA"
//         target = "FRA"  independence = "FLA"  government = "republic"  province = 12
//         army = { id = 4 type = 39 }
//         provinces = { 12 }
//     }
//
// Ids of factions, their armies and their regiments are of type 39, all from the one
// counter of the rebellion manager (saved as "rebel").

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "map/provincecontrol.h"
#include "text/kyvdate.h"

#include <vector>

class CEventScope;
class CGovernment;
class CProvince;
class CRebelType;
class CUnit;

class CRebelFaction : public CReferenceObject
{
public:
	// The loading constructor: no type, province or government; tags "---", rebel "REB".
	CRebelFaction();
	// A new faction fighting the target, raised in the province with the type; it gets
	// its id from the game state afterwards.
	CRebelFaction(const CCountryTag& target, CProvince* home, CRebelType* type);
	// Deletes its units, gives its provinces back to their owners' control.
	~CRebelFaction() override;
	CRebelFaction(const CRebelFaction&) = delete;
	CRebelFaction& operator=(const CRebelFaction&) = delete;

	// Accessors.
	CRebelType* GetType() const { return m_pType; }
	CProvince* GetHomeProvince() const { return m_pHome; }
	const CCountryTag& GetCountry() const { return m_Country; }
	const CGovernment* GetGovernment() const { return m_pGovernment; }
	// The independence tag; "---" when the faction fights for no country.
	const CCountryTag& GetTag() const { return m_Tag; }
	const CCountryTag& GetRebelTag() const { return m_RebelTag; }
	const CString& GetName() const { return m_Name; }
	const CList<CCountryTag>& GetTargets() const { return m_Targets; }
	const CList<CID>& GetArmies() const { return m_Armies; }
	const CList<int>& GetProvinces() const { return m_Provinces; }
	bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }

	// List maintenance.
	void AddTarget(const CCountryTag& tag);
	void AddArmy(const CID& id) { m_Armies.AddTail(id); }
	void RemoveUnit(const CUnit& unit);
	void RemoveProvince(int province) { m_Provinces.Remove(province); }
	// The units whose ids still resolve, in army-list order.
	void GetUnits(std::vector<CUnit*>& units) const;
	bool OwnsUnit(const CID& id) const { return m_Armies.Contains(id); }
	// Forgets its units and provinces without touching them (a faction dropped on
	// loading, whose lists name what others own).
	void Abandon()
	{
		m_Armies.RemoveAll();
		m_Provinces.RemoveAll();
	}

	// Tests.
	bool IsEnemyOfAllTargets(const CCountryTag& country) const;
	bool IsValidProvince(const CProvince& province) const;
	bool AffectsCountry(const CCountryTag& country) const;
	bool IsPresentIn(int province) const;
	bool HasUnitNamed(const CString& name) const;
	bool HasSubUnitNamed(const CString& name) const;

	// Queries over a country.
	void GetProvincesOwnedBy(const CCountryTag& country, std::vector<int>& provinces) const;
	void GetUnitsIn(const CCountryTag& country, std::vector<CUnit*>& units) const;
	CFixedPoint GetStrengthIn(const CCountryTag& country) const;
	int GetSubUnitCountIn(const CCountryTag& country) const;
	CFixedPoint GetTotalStrength() const;

	// Texts: localised with COUNTRY, INDEP and EVIL.
	CString FormatText(const CString& key) const;
	CString GetDescription() const;
	CString GetArmyText() const;
	// "1ST <army>", "2ND <army>" ...: the first number no unit of the faction bears.
	CString GenerateArmyName() const;
	// The ordinal key of a number: "TH" for 11 to 13, else by the last digit.
	static const char* GetOrdinalKey(int number);

	// Revolts and sieges.
	// Raises one army of size (clamped to 1..4) regiments in the province; the empty id
	// for size 0.
	CID Revolt(CProvince& province, int size);
	void OnSiegeWon(int province);

	// The daily update: the end tests, the lists, the hand-backs and the movement.
	void DailyUpdate();
	CProvince* PickMoveTarget(CUnit& unit) const;
	void WithdrawResilientUnits();

	// Outcomes.
	void MonthlyUpdate();
	bool QualifiesForIndependence(const CProvince& province) const;
	void GetQualifyingProvinces(std::vector<int>& provinces) const;
	void GetIndependenceProvinces(const CCountryTag& country, std::vector<int>& provinces) const;
	bool GrantIndependence(const CCountryTag& country);
	CCountryTag GetDefectionTag(const CProvince& province) const;
	void ExecuteDemands(CEventScope& scope);
	void EnforceDemands(const CCountryTag& country);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	// How many times PickMoveTarget evaluated a province (benchmarks).
	static int64_t GetMovementEvaluations();

private:
	void ChooseGovernment();
	// Hands a unit over to the country: out of its combats, to the new owner.
	void HandOver(CUnit& unit, const CCountryTag& to, bool leaders);

	CRebelType* m_pType = nullptr;
	CProvince* m_pHome = nullptr;
	CCountryTag m_Country;
	const CGovernment* m_pGovernment = nullptr;
	CCountryTag m_Tag;
	CCountryTag m_RebelTag;
	CString m_Name;
	CList<CCountryTag> m_Targets;
	CList<CID> m_Armies;
	bool m_Finished = false;
	CList<int> m_Provinces;
};
