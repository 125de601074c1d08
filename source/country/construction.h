#pragma once
// The entries of a country's production queue. Every construction builds a run of
// identical items: each day the production slider funds it (AddProgress) and, once the
// work done reaches the build time of one item, CompleteOne finishes that item. The
// military kind builds divisions, fleets and air groups that wait in the deployment
// queue; the building kind adds building levels to a province (or, for capital
// buildings, waits in the deployment queue too); the convoy kind adds transports or
// escorts to the owner's pools.
//
// A save holds each construction as a block under its kind's keyword:
//
//     military_construction=           the base keys, then the kind's own
//     {
//         id={ id=12 type=41 }
//         size=1 cost=2.000 duration=90.000 progress=0.000 status=1.000
//         country="GER"
//         ...
//     }

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "country/countrytag.h"

#include <vector>

class CBuilding;
class CMilitaryConstruction;
class CProvince;
class CReader;
class CSubUnit;
class CSubUnitDefinition;
class CWriter;

class CConstruction : public CReferenceObject
{
public:
	CConstruction() = default;
	~CConstruction() override = default;
	CConstruction(const CConstruction&) = delete;
	CConstruction& operator=(const CConstruction&) = delete;

	// "id", "size", "cost", "duration", "progress", "status", then "location", "country"
	// and "builder" when set.
	void Write(CWriter& writer) const override;
	// The keys above; an id naming no province is reported with the file and line and
	// dropped. Other keys go to the base ("Unexpected").
	void ReadToken(CReader& reader, int key) override;
	// Registers the construction under the id read, when one was.
	void FinishRead() override;

	// Refreshes what depends on the owner; true.
	virtual bool Refresh() { return true; }
	// Finishes the current item; true when nothing is left to build.
	virtual bool CompleteOne();
	// The keyword id of the kind's save keyword.
	virtual int GetType() const = 0;
	virtual CString GetName() const { return CString(); }
	// Recomputes cost and duration from the owner's current values.
	virtual void RecalculateCost() {}
	virtual bool IsConvoy() const { return false; }
	virtual bool IsBuilding() const { return false; }
	virtual bool IsMilitary() const { return false; }
	virtual CMilitaryConstruction* GetMilitary() { return nullptr; }
	// Raises entries[i] (ids of type 4712 + i, i below n) to the highest number the
	// construction holds back for what it is still to make. Those ids are registered only
	// once made, so a save records them beside the registered ones, and the counters a
	// load restores go past them.
	virtual void RaiseHeldIdMaxima(CID* entries, int n) const
	{
		(void)entries;
		(void)n;
	}

	// The province the item is built in (null for none) and its id (0 for none).
	CProvince* GetProvince() const;
	int GetProvinceId() const { return m_Province; }
	// Stores the province (0 for none), then Refresh.
	void SetProvince(int province);
	void SetProvince(const CProvince* province);
	const CCountryTag& GetCountryTag() const { return m_Country; }
	const CCountryTag& GetCountry() const { return m_Country; }
	void SetCountry(const CCountryTag& country) { m_Country = country; }
	const CCountryTag& GetBuilderTag() const { return m_Builder; }
	void SetBuilder(const CCountryTag& builder) { m_Builder = builder; }
	int GetSize() const { return m_Size; }
	void SetSize(int size) { m_Size = size; }
	const CFixedPoint& GetCost() const { return m_Cost; }
	void SetCost(const CFixedPoint& cost) { m_Cost = cost; }
	const CFixedPoint& GetDuration() const { return m_Duration; }
	void SetDuration(const CFixedPoint& duration) { m_Duration = duration; }
	const CFixedPoint& GetProgress() const { return m_Progress; }
	void SetProgress(const CFixedPoint& progress) { m_Progress = progress; }
	const CFixedPoint& GetStatus() const { return m_Status; }

	// One day of work: the fraction of a day that was funded (1.000 for a full day).
	void AddProgress(const CFixedPoint& fraction);
	// The date the current item is done at the last day's funding (a construction not
	// started is taken as fully funded): "1937 March 5"; "---" without funding.
	CString GetCompletionDateText() const;

	// The construction of a save keyword, or null when it names none.
	static CConstruction* Create(int keyword);

protected:
	// The end of every CompleteOne: the work beyond the duration carries over, one item
	// fewer; true when none is left.
	bool FinishItem();
	// Raises the entry of first's machine to first + count - 1 (nothing for a count of 0,
	// a null id or another kind of id).
	static void RaiseIdMaximum(CID* entries, int n, const CID& first, int count);
	// The status as read, for a kind that reads its own "status".
	void SetStatus(const CFixedPoint& status) { m_Status = status; }

private:
	CFixedPoint m_Cost;
	CFixedPoint m_Duration;
	CFixedPoint m_Progress;
	CFixedPoint m_Status{1};
	int m_Size = 1;
	int m_Province = 0;
	CCountryTag m_Country;
	CCountryTag m_Builder;
};

// One sub-unit of a military construction's item: its type, model levels, the name and
// id of the next sub-unit built from it, and an optional experience.
class CBrigadeConstructionDefinition : public CPersistent
{
public:
	explicit CBrigadeConstructionDefinition(const CCountryTag& country);
	CBrigadeConstructionDefinition(const CBrigadeConstructionDefinition&) = delete;
	CBrigadeConstructionDefinition& operator=(const CBrigadeConstructionDefinition&) = delete;

	// "id", "name", "model", "experience".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Id, name, type, country, experience and model of the other.
	void CopyFrom(const CBrigadeConstructionDefinition& other);
	// Gives the sub-unit the type and the model levels, re-applies them and copies the
	// resulting definition into definition; answers the level sum.
	int ApplyTo(CSubUnit& subUnit, CSubUnitDefinition& definition) const;

	const CCountryTag& GetCountry() const { return m_Country; }
	const CID& GetId() const { return m_Id; }
	void SetId(const CID& id) { m_Id = id; }
	const CString& GetName() const { return m_Name; }
	// Stores the name and records it among the country's names in use.
	void SetName(const CString& name);
	const CSubUnitDefinition& GetType() const { return *m_pType; }
	void SetType(const CSubUnitDefinition& type) { m_pType = &type; }
	const CFixedPoint& GetExperience() const { return m_Experience; }
	void SetExperience(const CFixedPoint& experience) { m_Experience = experience; }
	const std::vector<int>& GetModel() const { return m_Model; }
	std::vector<int>& GetModel() { return m_Model; }

private:
	CCountryTag m_Country;
	CID m_Id;
	CString m_Name;
	const CSubUnitDefinition* m_pType;
	CFixedPoint m_Experience;
	std::vector<int> m_Model;
};

class CMilitaryConstruction : public CConstruction
{
public:
	CMilitaryConstruction() = default;
	~CMilitaryConstruction() override;

	// The base keys, then "name", "unit", "manpower", "target", "is_reserve", "factor"
	// and one block per brigade under its type's key.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Registers the construction; one saved without unit ids takes new ones.
	void FinishRead() override;
	// Without unit ids (hand-written data, or a block whose reading failed): the
	// construction, its unit with the unit's deployment and its brigades take new ids of
	// the unit counter, and a run is cut to one item.
	void AssignMissingIds();

	bool Refresh() override;
	bool CompleteOne() override;
	int GetType() const override;
	// The name when it has 2 characters or more, else the first brigade's.
	CString GetName() const override;
	void RecalculateCost() override;
	bool IsMilitary() const override { return true; }
	CMilitaryConstruction* GetMilitary() override { return this; }

	// Stores the name and records it among the owner's names in use.
	void SetName(const CString& name);
	const CString& GetOwnName() const { return m_Name; }
	// Appends a copy of the brigade, made for the construction's country.
	void AddBrigade(const CBrigadeConstructionDefinition& brigade);
	const std::vector<CBrigadeConstructionDefinition*>& GetBrigades() const { return m_Brigades; }
	const CID& GetUnitId() const { return m_UnitId; }
	void SetUnitId(const CID& id) { m_UnitId = id; }
	// A unit and its deployment for each unit to come, and each brigade's sub-unit in
	// every one of them.
	void RaiseHeldIdMaxima(CID* entries, int n) const override;
	const CID& GetTarget() const { return m_Target; }
	void SetTarget(const CID& target) { m_Target = target; }
	bool IsReserve() const { return m_Reserve; }
	void SetReserve(bool reserve) { m_Reserve = reserve; }
	const CFixedPoint& GetManpower() const { return m_Manpower; }
	void SetManpower(const CFixedPoint& manpower) { m_Manpower = manpower; }
	const CFixedPoint& GetFactor() const { return m_Factor; }
	// The first brigade's type is land, air or naval (false without brigades).
	bool IsLand() const;
	bool IsAir() const;
	bool IsNaval() const;

private:
	CID m_UnitId;
	CString m_Name;
	std::vector<CBrigadeConstructionDefinition*> m_Brigades;
	bool m_Reserve = false;
	CID m_Target;
	CFixedPoint m_Manpower;
	CFixedPoint m_Factor{1};
};

class CBuildingConstruction : public CConstruction
{
public:
	// The base keys, then "building" (the type's index) and "count".
	void Write(CWriter& writer) const override;
	// "building" takes the type by its index or, in hand-written data, by its name; one
	// naming no type is reported and dropped.
	void ReadToken(CReader& reader, int key) override;

	bool CompleteOne() override;
	int GetType() const override;
	// The building's name, with " (" province ")" when it has one.
	CString GetName() const override;
	void RecalculateCost() override;
	bool IsBuilding() const override { return true; }

	const CBuilding* GetBuilding() const { return m_pBuilding; }
	void SetBuilding(const CBuilding* building) { m_pBuilding = building; }
	int GetCount() const { return m_Count; }
	// The deployment of each building still to come that waits for its place.
	void RaiseHeldIdMaxima(CID* entries, int n) const override;

	// Whether a construction of the building may be made without a province: only a
	// building placed later from the deployment queue ("capital" = yes) may.
	static bool MayBuildWithoutProvince(const CBuilding& building);

private:
	const CBuilding* m_pBuilding = nullptr;
	int m_Count = 0;
};

class CConvoyConstruction : public CConstruction
{
public:
	// The base keys, then "escort" = yes/no.
	void Write(CWriter& writer) const override;
	// "escort"; "status" by its value's kind: a number is the funding status, yes/no the
	// escort flag (blocks written before the flag had its own key).
	void ReadToken(CReader& reader, int key) override;

	bool CompleteOne() override;
	int GetType() const override;
	// "CC_ESCORT" or "CC_CONVOY", localised.
	CString GetName() const override;
	bool IsConvoy() const override { return true; }

	bool IsEscort() const { return m_Escort; }
	void SetEscort(bool escort) { m_Escort = escort; }

private:
	bool m_Escort = false;
};
