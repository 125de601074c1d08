#pragma once
// COwnerArea: a connected set of land provinces that share one controller. A province
// belongs to an area when it has a controller and more than 0.100 of maximum
// infrastructure; two members are connected when one lists the other among its
// adjacencies. Every province points at its area; provinces outside every area point at
// the one null area, which answers that it is not valid.
//
// The areas are built when a game starts (BuildOwnerAreas) and kept right after every
// change of controller (UpdateOwnerAreas): a change touches only the province's own area
// and the areas around it, merging areas the province now joins and splitting an area it
// held together. Each area knows the areas that border it (with the number of adjacency
// entries between them, the same count on both sides), its naval and air bases in order
// of quality, the convoys that start or end in it, and the access and allied groups it
// belongs to (areagroup.h).
//
//     BuildOwnerAreas();                          // at the start of a game
//     UpdateOwnerAreas(province, newTag, oldTag); // after a change of controller
//     if (province.GetOwnerArea()->IsValid()) ...

#include "core/list.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "map/areaborder.h"

#include <cstdint>
#include <vector>

class CAccessAreaGroup;
class CAlliedAreaGroup;
class CConvoy;
class COwnerArea;
class CProvince;

// One bordering area and the number of adjacency entries that lead into it.
struct SAreaNeighbour
{
	COwnerArea* area = nullptr;
	int links = 0;
};

class COwnerArea
{
public:
	COwnerArea();
	// Leaves the countries' area lists and both groups, then frees the lists.
	virtual ~COwnerArea();
	COwnerArea(const COwnerArea&) = delete;
	COwnerArea& operator=(const COwnerArea&) = delete;

	virtual bool IsValid() const { return true; }
	// Appends the province unless it is a member already; then the bases and flags are
	// recomputed either way.
	virtual void AddProvince(CProvince* province);
	// Removes the province (deferred while the member list is walked); false when it was
	// no member. The bases and flags are recomputed.
	virtual bool RemoveProvince(CProvince* province);

	const CList<CProvince*>& GetProvinces() const { return m_Provinces; }
	int GetProvinceCount() const { return m_Provinces.GetSize(); }
	const CList<SAreaNeighbour*>& GetNeighbours() const { return m_Neighbours; }
	// The entry for another area; null when the areas do not border.
	SAreaNeighbour* FindNeighbour(const COwnerArea* other) const;
	// The links toward another area; 0 when they do not border.
	int GetLinks(const COwnerArea* other) const;
	const CList<CProvince*>& GetNavalBases() const { return m_NavalBases; }
	const CList<CProvince*>& GetAirBases() const { return m_AirBases; }
	// No member has a usable naval base.
	bool LacksNavalBase() const { return m_NoNavalBase; }
	bool IsBaseArea() const { return m_IsBaseArea; }
	int GetSerial() const { return m_Serial; }

	CAccessAreaGroup* GetAccessGroup() const { return m_pAccessGroup; }
	void SetAccessGroup(CAccessAreaGroup* group) { m_pAccessGroup = group; }
	CAlliedAreaGroup* GetAlliedGroup() const { return m_pAlliedGroup; }
	void SetAlliedGroup(CAlliedAreaGroup* group) { m_pAlliedGroup = group; }

	// The controller of the first member; the empty tag for an empty area.
	CCountryTag GetControllerTag() const;
	// The first of the naval bases; 0 when there is none.
	int GetNavalBaseProvinceId() const;
	// The first member, in member order, that is not blockaded and has an owner, a port
	// and a naval base; 0 when none.
	int GetOpenPortProvinceId() const;
	// The smallest distance from a member to the province; 1000000 for an empty area.
	int GetDistanceTo(const CProvince& province) const;
	// The smallest distance between a naval base of this area and one of the other's;
	// 1000000 when either has none.
	int GetNavalBaseDistanceTo(const COwnerArea& other) const;
	// The naval base nearest by sea to the port of the province, for a fleet of the tag;
	// 0 when the id is 0 or no base qualifies.
	int FindNearestNavalBase(const CCountryTag& tag, int provinceId) const;
	// A neighbouring area is controlled by the tag.
	bool BordersController(const CCountryTag& tag) const;
	// The controller of a neighbouring area is an enemy of this area's controller.
	bool BordersEnemy() const;

	// Adds delta to the links toward the other area: a new entry for a positive delta, the
	// entry dropped when its links fall to 0 or below. Nothing toward the area itself.
	void AdjustNeighbour(COwnerArea* other, int delta);
	// The neighbour entries counted again from the members' adjacencies.
	void RecalcNeighbours();
	// The base lists filled again from the members, best first.
	void RecalcBases();
	// The lists are ordered when the members change; a base's level that changes later (a
	// base bombed, repaired or built up) leaves them in an order that filling them again
	// would not give. The two tell whether a list stands in that order (and give its ids),
	// so that a save can name it; the setter takes the order a save named (members only).
	bool HasStaleNavalBaseOrder(std::vector<int>& ids) const;
	bool HasStaleAirBaseOrder(std::vector<int>& ids) const;
	void SetNavalBaseOrder(const std::vector<int>& ids);
	void SetAirBaseOrder(const std::vector<int>& ids);
	// The two base flags worked out from the members as they stand: a naval base, or
	// industry in the controller's capital area, makes a base area.
	void UpdateBaseFlags();
	void ComputeBaseFlags(bool& isBaseArea, bool& noNavalBase) const;
	// The flags as a save gave them: they are worked out only when the members change, so
	// a running game can hold flags that a look at the members would not give (its
	// controller's capital has moved into the area since).
	void SetBaseFlags(bool isBaseArea, bool noNavalBase)
	{
		m_IsBaseArea = isBaseArea;
		m_NoNavalBase = noNavalBase;
	}

	// Convoys that start (outgoing) or end (incoming) in the area.
	const std::vector<CConvoy*>& GetOutgoingConvoys() const { return m_OutgoingConvoys; }
	const std::vector<CConvoy*>& GetIncomingConvoys() const { return m_IncomingConvoys; }
	void AddOutgoingConvoy(CConvoy* convoy) { m_OutgoingConvoys.push_back(convoy); }
	void AddIncomingConvoy(CConvoy* convoy) { m_IncomingConvoys.push_back(convoy); }
	void RemoveOutgoingConvoy(CConvoy* convoy);
	void RemoveIncomingConvoy(CConvoy* convoy);
	void ClearOutgoingConvoys() { m_OutgoingConvoys.clear(); }
	void ClearIncomingConvoys() { m_IncomingConvoys.clear(); }

	// Gives the area the province and every province connected to it that has the same
	// controller and no area yet, in the order a depth-first walk of the adjacencies
	// reaches them.
	void FloodFrom(CProvince* province);
	// Called on an area that lost a member: the parts cut off from the first member
	// become new areas of the country of tag.
	void Split(const CCountryTag& tag);
	// Takes over every member and neighbour link of the absorbed area, which is left empty.
	void Merge(COwnerArea* absorbed);
	// The number of the last area search that reached the area (areasearch.cpp).
	unsigned GetSearchStamp() const { return m_SearchStamp; }
	void SetSearchStamp(unsigned stamp) { m_SearchStamp = stamp; }
	// The number of the last supply source search that entered the area
	// (countrysupplysource.cpp); 64 bits, so that it never wraps.
	uint64_t GetSupplySearchStamp() const { return m_SupplySearchStamp; }
	void SetSupplySearchStamp(uint64_t stamp) { m_SupplySearchStamp = stamp; }

	// Every member goes back to the null area; members and neighbours are emptied.
	void Release();
	// A province that is destroyed leaves its area, with nothing recomputed: its map may
	// be going as a whole.
	void ForgetMember(CProvince* province);
	// Forgets the entry for another area (deferred while the list is walked).
	void ForgetNeighbour(COwnerArea* other);

	// Borders and fronts (areaborder.cpp) ----------------------------------------------
	// Rebuilds the land and coast borders from the members, in member order.
	void RecalcBorders();
	const CAreaBorderList& GetLandBorders() const { return m_LandBorders; }
	const CAreaBorderList& GetCoastBorders() const { return m_CoastBorders; }
	// The border of that list holding the province; null when none.
	CAreaBorder* FindLandBorder(const CProvince* province) const;
	CAreaBorder* FindCoastBorder(const CProvince* province) const;
	// Fills the list with new fronts cut from the land borders, as the country of the
	// index sees them; the caller owns them.
	void CollectFronts(CList<CAreaBorder*>& out, int viewpoint) const;

private:
	// Appends a province known to be no member, leaving the bases for later: the walks
	// that move many provinces recompute them once at the end.
	void AppendMember(CProvince* province);
	// A member with an owner, a port and a naval base built above level 0.
	static bool HasUsableNavalBase(const CProvince& province);
	static bool HasCountingAirBase(const CProvince& province);

	std::vector<CConvoy*> m_OutgoingConvoys;
	std::vector<CConvoy*> m_IncomingConvoys;
	CList<CProvince*> m_Provinces;
	CList<SAreaNeighbour*> m_Neighbours;   // entries owned
	CList<CProvince*> m_NavalBases;
	CList<CProvince*> m_AirBases;
	bool m_NoNavalBase = true;
	bool m_IsBaseArea = false;
	CAccessAreaGroup* m_pAccessGroup = nullptr;
	CAlliedAreaGroup* m_pAlliedGroup = nullptr;
	int m_Serial;
	// Orders the areas as a save gave them: members, neighbours and serial numbers.
	friend void ApplySavedOwnerAreaOrder();
	unsigned m_SearchStamp = 0;
	uint64_t m_SupplySearchStamp = 0;
	CAreaBorderList m_LandBorders;    // owned
	// The members in id order while the borders are made again.
	std::vector<CProvince*> m_BorderScratch;
	CAreaBorderList m_CoastBorders;   // owned
};

class CNullOwnerArea : public COwnerArea
{
public:
	bool IsValid() const override { return false; }
};

// The one null owner area.
COwnerArea* GetNullOwnerArea();

// Sort predicate: a's usable naval base level is below b's.
bool CompareNavalBaseValue(const CProvince* a, const CProvince* b);

// Builds every owner area from the controllers of the current game state's provinces,
// each registered with its controller.
void BuildOwnerAreas();
// Empties every area's convoy lists and registers every country's convoys again in the
// areas of their start and end provinces (a change of areas moves their ends).
void RefreshOwnerAreaConvoys();
// Destroys every area; every province goes back to the null area.
void ClearOwnerAreas();
// Whether the areas are built (between BuildOwnerAreas and ClearOwnerAreas).
bool AreOwnerAreasBuilt();
// Keeps the areas right after the province's controller changed from oldTag to newTag;
// with equal tags, gives a province without an area one when it now qualifies. Nothing
// before the areas are built.
void UpdateOwnerAreas(CProvince& province, const CCountryTag& newTag, const CCountryTag& oldTag);

// The areas as the running game holds them, for a save: every area in the order made,
// each with its members in order and the areas it borders (each named by its first
// member) in order. Building the areas again from the provinces' controllers gives areas
// of the same members, but in the order of a walk over the map rather than the order the
// game's changes of controller left (whose first member, for one, is what the computer
// players look at); the block holds that order. Reading keeps it for
// ApplySavedOwnerAreaOrder.
class COwnerAreasBlock : public CPersistent
{
public:
	// Whether the areas stand otherwise than a build from the controllers would give them:
	// only then is the block written.
	static bool DiffersFromRebuild();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
};
// Puts the areas just built (BuildOwnerAreas, on loading a save) in the order the save's
// block gave: their order, their members' and their neighbours', each country's area list
// following. Nothing changes where the block's areas are not exactly the areas built (a
// save edited since), nor without a block. The kept order is dropped either way.
void ApplySavedOwnerAreaOrder();
// Drops an order read and not applied (a save read again, a new game).
void ForgetSavedOwnerAreaOrder();
