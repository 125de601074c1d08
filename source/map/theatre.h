#pragma once
// CTheatre: a country's operational region of war: its own provinces, some key
// provinces, the fronts cut from the land borders of the owner areas it covers (owned),
// the areas themselves, the provinces with naval bases, a priority, a "hot" flag when a
// front faces an enemy, and the identity of its headquarters unit. Every province of a
// theatre carries the theatre's identity.
//
// Save form, inside the block the caller opens:
//
//     id = { id = 3 type = 45 }
//     front = { provinces = { 12 13 } local_enemy = "FRA" front = yes sea = no }
//     provinces = { 10 11 }  key = { 11 }  unit = { id = 0 type = 0 }
//     country = "GER"  hot = yes
//
// Province ids are checked when read (an id that names no province is reported with the
// file and line and left out); an unknown country reads as the empty tag "---". The
// areas, the naval base list and the priority are derived and not saved.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "defs/countrytag.h"

#include <cstdint>
#include <vector>

class CAccessAreaGroup;
class CAreaBorder;
class COwnerArea;
class CProvince;

class CTheatre : public CReferenceObject
{
public:
	CTheatre();
	explicit CTheatre(const CCountryTag& country);
	// A theatre that stands for no theatre of the game yet (one a command carries): it
	// stamps no province with its identity and no change of the map reaches it, until
	// Attach makes it one of the game's.
	enum EDetached
	{
		DETACHED
	};
	explicit CTheatre(EDetached);
	// A detached copy: identity (not registered), name, province lists, fronts, flags, HQ
	// unit and country; no owner areas (see RebuildAreas).
	CTheatre(const CTheatre& other);
	// Deletes the fronts.
	~CTheatre() override;
	CTheatre& operator=(const CTheatre&) = delete;

	bool IsAttached() const { return m_Attached; }
	// A detached theatre becomes one of the game's: changes of the map reach it, its
	// provinces and fronts carry its identity and its areas are made again.
	void Attach();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	const CList<CProvince*>& GetProvinces() const { return m_Provinces; }
	const CList<CProvince*>& GetKeyProvinces() const { return m_KeyProvinces; }
	const CList<CAreaBorder*>& GetFronts() const { return m_Fronts; }
	const CList<CProvince*>& GetAllProvinces() const { return m_AllProvinces; }
	const CList<COwnerArea*>& GetAreas() const { return m_Areas; }
	const CList<CProvince*>& GetNavalBaseProvinces() const { return m_NavalBaseProvinces; }
	bool IsHot() const { return m_Hot; }
	void SetHot(bool hot) { m_Hot = hot; }
	const CID& GetUnitId() const { return m_Unit; }
	void SetUnitId(const CID& unit) { m_Unit = unit; }
	const CCountryTag& GetCountry() const { return m_Country; }
	void SetCountry(const CCountryTag& country) { m_Country = country; }
	const CFixedPoint& GetPriority() const { return m_Priority; }
	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	void SetPriority(const CFixedPoint& priority) { m_Priority = priority; }

	void AddProvince(CProvince* province);
	void AddProvinces(const CList<CProvince*>& provinces);
	void AddKeyProvince(CProvince* province);
	void AddKeyProvinces(const CList<CProvince*>& provinces);
	// Leaves provinces, all provinces and key provinces; the province's theatre is reset.
	void RemoveProvince(CProvince* province);
	// Leaves every list, the fronts' too; the province's theatre is left as it is.
	void ForgetProvince(CProvince* province);
	// Takes ownership of the border; with reorder its provinces are put in chain order.
	void AddFront(CAreaBorder* border, bool reorder);
	// The front leaves the list (not deleted); its provinces lose their theatre.
	void RemoveFront(CAreaBorder* border);
	// Cuts the fronts again from the areas, as the theatre's country sees them.
	void RebuildFronts();
	// The areas of all provinces (in the order of the areas' serial numbers) and the
	// naval base provinces, largest base first.
	void RebuildAreas();
	// Takes over the other theatre's fronts (its list is emptied), provinces, key
	// provinces, areas, naval bases, priority and hot flag.
	void CopyFrom(CTheatre& other);
	// Provinces controlled by the country of the index take this theatre's identity;
	// key provinces of other theatres are dropped.
	void RestampProvinces(int countryIndex);

	// The best province for the headquarters; null when no province passes the tests.
	// Every province's summed distance to the front provinces is kept between calls while
	// the fronts and the province lists stay as they are.
	CProvince* FindHQLocation() const;
	// The province stands on one of the theatre's fronts (a look-up in the set of the front
	// provinces, made again after the fronts or the province lists change).
	bool IsFrontProvince(const CProvince* province) const;
	// Counts every change of the fronts and the province lists; what is derived from them
	// is kept while it stays the same.
	uint32_t GetListsChange() const { return m_ListsChange; }
	// Rounded-down map distance between the nearest provinces of the two theatres.
	int GetDistanceTo(const CTheatre& other) const;
	// Smallest map distance from the province to a front province; 1000000 without fronts.
	int GetFrontDistance(const CProvince& province) const;
	bool BordersArea(const COwnerArea* area) const;
	// The two share an owner area.
	bool IsConnectedTo(const CTheatre& other) const;
	bool FrontsTouch(const CTheatre& other, bool onlyEnemies) const;
	// The facing enemies of the fronts that the country counts as potential enemies, each once.
	CList<CCountryTag> GetFrontEnemies() const;
	bool IsAdjacentTo(const CProvince& province) const;
	bool IsAreaOfInterest(COwnerArea* area) const;
	void CollectAreasOfInterest(const CAccessAreaGroup& group, CList<COwnerArea*>& areas) const;
	// The area with the most provinces, the first on a tie; the null area for an empty list.
	static COwnerArea* GetLargestArea(const CList<COwnerArea*>& areas);

	// The owner area is going away: it leaves the areas list.
	void ForgetArea(const COwnerArea* area);
	// A unit hostile to the theatre's country stands next to the province: an army, or a
	// fleet that carries one there (the HQ location's test, which the AI's placement shares).
	bool HasEnemyUnitNextTo(const CProvince& province) const;

private:
	// The identity of the theatre that counts most land neighbours of the theatre's
	// country around the land borders of the area, and that count; the null id and 0
	// when none.
	CID FindDominatingTheatre(const COwnerArea& area, int& count) const;
	bool IsPotentialEnemy(const CCountryTag& tag) const;
	// A front or province list changed: what is derived from them is made again when read.
	void ListsChanged() { ++m_ListsChange; }
	// The front provinces in address order and the provinces of m_AllProvinces with their
	// front distance sums, brought up to the current lists.
	void RefreshDerived() const;

	CList<CProvince*> m_Provinces;
	CList<CProvince*> m_KeyProvinces;
	CList<CAreaBorder*> m_Fronts;   // owned
	CList<CProvince*> m_AllProvinces;
	bool m_Hot = false;
	CID m_Unit;
	CCountryTag m_Country;
	CList<COwnerArea*> m_Areas;
	CList<CProvince*> m_NavalBaseProvinces;
	CFixedPoint m_Priority;
	bool m_Attached = true;
	uint32_t m_ListsChange = 1;
	// Derived from the lists as they stood at m_DerivedChange (0: never made).
	mutable uint32_t m_DerivedChange = 0;
	mutable std::vector<const CProvince*> m_FrontSet;
	// The provinces of m_AllProvinces in order, each with its summed distance to the
	// front provinces: the headquarters' candidates, walked without the list's nodes.
	struct SFrontSum
	{
		CProvince* province;
		long long sum;
	};
	mutable std::vector<SFrontSum> m_FrontSums;
	mutable long long m_FrontProvinceCount = 0;
};

// A country's theatres, owned.
class CTheatreList : public CList<CTheatre*>
{
public:
	CTheatreList() = default;
	~CTheatreList() { RemoveAndDeleteAll(); }
	CTheatreList(const CTheatreList&) = delete;
	CTheatreList& operator=(const CTheatreList&) = delete;
};

// Every owner area leaving the game calls it: no theatre keeps a pointer to it.
void ForgetAreaInTheatres(const COwnerArea* area);
// After a change of controller of the province: the theatres reaching it or its
// neighbours rebuild their areas and fronts.
void RebuildTheatresAround(const CProvince& province);
