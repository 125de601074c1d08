#pragma once
// Rebel types and rebel factions, as far as the game state keeps and finds them.
//
// CRebelType: one kind of rising from "rebel_types.txt" (a block per type, keyed by the
// type's name): whether it fights for a country of its own ("per_country": the tag it
// gives a province is the province's first core that is not its owner), whether each
// rising stays a faction of its own ("separate": risings of the type are never joined
// to an existing faction of the owner), and whether its units hold out longer
// ("resilient").
//
// CRebelFaction: a rising of rebels, as the game state's updates and the provinces drive
// it. The daily and monthly steps do nothing here; a faction reports itself finished
// when its revolt is over, and the daily update then removes it. The faction keeps the
// provinces it holds: a province that falls to the rebels is taken (OnSiegeWon) and one
// they lose is dropped (RemoveProvince), and the ids of the units it owns. It is saved
// as a "rebel_faction" block.

#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/persistent.h"

#include <memory>
#include <vector>

class CProvince;

class CRebelType : public CPersistent
{
public:
	explicit CRebelType(const CString& key = CString()) : m_Key(key) {}

	const CString& GetKey() const { return m_Key; }
	bool IsPerCountry() const { return m_PerCountry; }
	bool IsSeparate() const { return m_Separate; }
	bool IsResilient() const { return m_Resilient; }
	void SetPerCountry(bool value) { m_PerCountry = value; }
	void SetSeparate(bool value) { m_Separate = value; }
	void SetResilient(bool value) { m_Resilient = value; }

	// The country a per-country type fights for in the province: the province's first
	// core that is not its owner; the empty tag for a type that is not per-country or
	// a province without such a core.
	CCountryTag GetTagFor(const CProvince& province) const;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Key;
	bool m_PerCountry = false;
	bool m_Separate = false;
	bool m_Resilient = false;
};

class CRebelTypeDataBase
{
public:
	static CRebelTypeDataBase& GetInstance();

	// Replaces the types with those of the file, in file order. A statement that is not
	// a block is reported (file and line) and skipped; a second type of one name
	// replaces nothing and is reported too.
	void Load(CReader& reader);
	void Clear() { m_Types.clear(); }
	int GetCount() const { return static_cast<int>(m_Types.size()); }
	CRebelType* GetType(int index) const;
	CRebelType* FindByKey(const CString& key) const;
	// The type a rising in the province takes when the type asked for gives no country:
	// the first type that is not per-country; null when the database holds none.
	CRebelType* ChooseTypeFor(const CProvince& province) const;
	// Appends a type (tests and tools); the database owns it.
	CRebelType* AddType(const CString& key);

private:
	std::vector<std::unique_ptr<CRebelType>> m_Types;
};

class CRebelFaction : public CPersistent
{
public:
	// A faction known only by its id (a save's block fills the rest).
	explicit CRebelFaction(int id = 0) : m_Id(id) {}
	// A new rising: fought for or against the tag, started in the province, of the type.
	CRebelFaction(const CCountryTag& tag, int province, CRebelType* type, const CString& name);
	~CRebelFaction() override = default;
	CRebelFaction(const CRebelFaction&) = delete;
	CRebelFaction& operator=(const CRebelFaction&) = delete;

	int GetId() const { return m_Id; }
	void SetId(int id) { m_Id = id; }
	virtual void DailyUpdate() {}
	virtual void MonthlyUpdate() {}
	virtual bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }

	CRebelType* GetType() const { return m_pType; }
	const CString& GetName() const { return m_Name; }
	// The type's "resilient" flag; false without a type.
	bool IsResilient() const { return m_pType != nullptr && m_pType->IsResilient(); }

	// The country the rebels would make independent; the empty tag for none.
	const CCountryTag& GetTag() const { return m_Tag; }
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }

	// The provinces the faction holds, in the order taken (a province taken twice is
	// listed twice, and dropped once per removal).
	const CList<int>& GetProvinces() const { return m_Provinces; }
	bool IsPresentIn(int province) const { return m_Provinces.Contains(province); }
	// A province fell to the faction's units.
	virtual void OnSiegeWon(int province) { m_Provinces.AddTail(province); }
	// Takes the first entry of the province out.
	void RemoveProvince(int province) { m_Provinces.Remove(province); }

	// The ids (type 41) of the units the faction owns, in the order they joined.
	const std::vector<int>& GetUnitIds() const { return m_UnitIds; }
	void AddUnitId(int id) { m_UnitIds.push_back(id); }
	bool OwnsUnit(int id) const;

	// Whether the faction matters to the country: not finished, and fighting for or
	// against that country's index. The value is the size of the threat asked about;
	// any faction that passes the other tests counts.
	bool IsRelevant(int value, int countryIndex) const;
	// The rising in the province: the faction takes it. Its units come with the rebels'
	// own code.
	void Rise(int province, int value);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	int m_Id;
	bool m_Finished = false;
	CCountryTag m_Tag;
	CList<int> m_Provinces;
	std::vector<int> m_UnitIds;
	CRebelType* m_pType = nullptr;
	CString m_Name;
};

// The first faction of the list that holds the province; null when none does.
inline CRebelFaction* FindRebelFactionInProvince(const std::vector<std::unique_ptr<CRebelFaction>>& factions, int province)
{
	for (const std::unique_ptr<CRebelFaction>& faction : factions)
		if (faction && faction->IsPresentIn(province))
			return faction.get();
	return nullptr;
}
