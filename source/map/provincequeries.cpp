// The province's neighbourhood, passage and military queries: sea passages closed to a
// country, fleets passing between sea regions, borders with other owners, controllers
// and enemies, the combats and units present, and the plain accessors and distances.
//
// Neighbours are the provinces the template's adjacency entries name, in list order;
// impassable entries are skipped unless a query says otherwise.

#include "country/country.h"
#include "defs/defines.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "units/hourinputs.h"
#include "units/unit.h"

namespace
{
using ProvinceLand::HasLandTemplate;

// Calls visit(neighbour) for each neighbour in adjacency order until it answers true;
// answers whether one did.
template <class Visit>
bool AnyNeighbour(const CProvince& province, bool withImpassable, Visit&& visit)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	if (provinceTemplate == nullptr)
		return false;
	for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
	{
		if (!withImpassable && adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour != nullptr && visit(*neighbour))
			return true;
	}
	return false;
}
} // namespace

namespace
{
// The passage province of a defines key and its blocker's key.
struct SPassage
{
	CDefines::EMap m_Passage;
	CDefines::EMap m_Blocker;
};
// In the order the passages are tested.
constexpr SPassage PASSAGES[] = {
    {CDefines::PANAMA, CDefines::PANAMA_BLOCKER},
    {CDefines::SUEZ, CDefines::SUEZ_BLOCKER},
    {CDefines::BALTIC, CDefines::BALTIC_BLOCKER},
    {CDefines::BLACKSEA, CDefines::BLACKSEA_BLOCKER},
    {CDefines::GIBRALTAR, CDefines::GIBRALTAR_BLOCKER},
};

// Whether the passage of the defines key is closed to the tag; an id that names no
// province leaves the passage open.
bool IsBlocked(CDefines::EMap passage, const CCountryTag& tag)
{
	const CDefines* defines = CDefines::GetInstance();
	const int id = defines != nullptr ? defines->GetMapValue(passage) : 0;
	const CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr;
	return province != nullptr && province->IsPassageBlockedFor(tag);
}

// A land province with a port stands for its port's sea zone; null for land without one.
const CProvince* AsSea(const CProvince& province)
{
	if (!HasLandTemplate(province))
		return &province;
	if (province.GetPort() == nullptr || province.GetTemplate() == nullptr)
		return nullptr;
	const CProvince* sea = CProvince::FindById(province.GetTemplate()->GetPortSeaZone());
	return sea != nullptr && !HasLandTemplate(*sea) ? sea : nullptr;
}
} // namespace

bool CProvince::IsPassageBlockedFor(const CCountryTag& tag) const
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr || m_Id <= 0)
		return false;
	for (const SPassage& passage : PASSAGES)
	{
		if (defines->GetMapValue(passage.m_Passage) != m_Id)
			continue;
		// A blocker id that names no province blocks nothing.
		const int blockerId = defines->GetMapValue(passage.m_Blocker);
		const CProvince* blocker = blockerId > 0 ? CProvince::FindById(blockerId) : nullptr;
		const CCountry* controller = blocker != nullptr ? blocker->m_Controller.GetCountry() : nullptr;
		return controller != nullptr && controller->IsEnemy(tag);
	}
	return false;
}

void CProvince::NoteUnitInputsChanged()
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines != nullptr && m_Id > 0)
		for (const SPassage& passage : PASSAGES)
			if (defines->GetMapValue(passage.m_Blocker) == m_Id)
			{
				UnitHourInputs::NoteWorldChanged();
				m_UnitInputsRevision = UnitHourInputs::GetRevision();
				return;
			}
	m_UnitInputsRevision = UnitHourInputs::NoteProvinceChanged();
}

bool CProvince::CanSailFromRegion(const CCountryTag& tag, const CProvince& other) const
{
	const CRegion* from = GetFirstRegion();
	const CRegion* to = other.GetFirstRegion();
	if (from == to)
		return true;
	const CMap* map = CMap::GetInstance();
	const CRegion* blackSea = map != nullptr ? map->GetBlackSeaRegion() : nullptr;
	const CRegion* mediterranean = map != nullptr ? map->GetMediterraneanRegion() : nullptr;
	const CRegion* baltic = map != nullptr ? map->GetBalticSeaRegion() : nullptr;
	if (from != nullptr && from == blackSea)
	{
		if (IsBlocked(CDefines::BLACKSEA, tag))
			return false;
		if (to != nullptr && to == mediterranean)
			return !(IsBlocked(CDefines::GIBRALTAR, tag) && IsBlocked(CDefines::SUEZ, tag));
		return true;
	}
	if (from != nullptr && from == baltic && IsBlocked(CDefines::BALTIC, tag))
		return false;
	if (from != nullptr && from == mediterranean)
	{
		if (to != nullptr && to == blackSea)
			return !IsBlocked(CDefines::BLACKSEA, tag);
		if (IsBlocked(CDefines::GIBRALTAR, tag) && IsBlocked(CDefines::SUEZ, tag))
			return false;
	}
	return true;
}

bool CProvince::IsStraitPassable(const CCountryTag& tag, const CProvince& other) const
{
	const CProvince* self = AsSea(*this);
	const CProvince* target = AsSea(other);
	if (self == nullptr || target == nullptr)
		return false;
	return target->CanSailFromRegion(tag, *self) && self->CanSailFromRegion(tag, *target);
}

bool CProvince::IsFrontProvince(bool requireArmies) const
{
	if (m_Owner.IsNull())
		return false;
	return AnyNeighbour(*this, false, [&](const CProvince& neighbour) {
		// The controller first: most neighbours share it, and that answer needs no look at
		// the neighbour's template or owner area.
		if (neighbour.m_Controller.GetIndex() == m_Controller.GetIndex())
			return false;
		if (!HasLandTemplate(neighbour) || neighbour.m_pOwnerArea == nullptr || !neighbour.m_pOwnerArea->IsValid())
			return false;
		const CCountry* other = neighbour.m_Controller.GetCountry();
		if (other == nullptr || !other->IsEnemy(m_Controller))
			return false;
		return !requireArmies || neighbour.m_Units.GetTotalAmountOfArmies() > 0;
	});
}

bool CProvince::HasAdjacentEnemyOrCB(const CCountryTag& tag) const
{
	const CCountry* country = tag.GetCountry();
	if (country == nullptr)
		return false;
	return AnyNeighbour(*this, false, [&](const CProvince& neighbour) {
		return neighbour.m_Controller.GetIndex() != tag.GetIndex() && country->IsEnemy(neighbour.m_Controller);
	});
}

CProvince* CProvince::FindMapProvince(int id)
{
	// The game state's provinces (FindById's table) are the map's in a game, and the only
	// ones of a world built without a map.
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->FindProvince(id) : nullptr;
}

CRegion* CProvince::GetFirstRegion() const
{
	return m_Geography.GetFirstRegion();
}

CTerrain* CProvince::GetTerrain() const
{
	return m_pTemplate != nullptr ? m_pTemplate->GetTerrain() : nullptr;
}

bool CProvince::IsInNorthernHalf() const
{
	return m_pTemplate != nullptr && m_pTemplate->IsInNorthernHalf();
}

int CProvince::GetNavalBaseLevel() const
{
	const CProvinceBuilding* base = m_Buildings.GetNavalBase();
	return base != nullptr ? base->GetCurrent().GetRaw() / 1000 : 0;
}

bool CProvince::HasNavalBase() const
{
	const CProvinceBuilding* base = m_Buildings.GetNavalBase();
	return base != nullptr && base->GetMax().GetRaw() > 0;
}

bool CProvince::HasAirBase() const
{
	const CProvinceBuilding* base = m_Buildings.GetAirBase();
	return base != nullptr && base->GetMax().GetRaw() > 0;
}

bool CProvince::IsEnclosedSea() const
{
	if (m_pTemplate == nullptr || HasLandTemplate(*this))
		return false;
	for (const SAdjacency& adjacency : m_pTemplate->GetAdjacencies())
	{
		const CProvince* neighbour = FindById(adjacency.province);
		if (neighbour != nullptr && !HasLandTemplate(*neighbour))
			return false;
	}
	return true;
}

bool CProvince::IsBorderProvince() const
{
	return AnyNeighbour(*this, true, [this](const CProvince& neighbour) {
		return HasLandTemplate(neighbour) && neighbour.m_Controller.GetIndex() != m_Controller.GetIndex();
	});
}

bool CProvince::HasAdjacentOwnedBy(const CCountryTag& tag) const
{
	return AnyNeighbour(*this, false,
	                    [&tag](const CProvince& neighbour) { return neighbour.m_Owner.GetIndex() == tag.GetIndex(); });
}

bool CProvince::HasAdjacentControlledBy(const CCountryTag& tag) const
{
	return AnyNeighbour(*this, false, [&tag](const CProvince& neighbour) {
		return neighbour.m_Controller.GetIndex() == tag.GetIndex();
	});
}

bool CProvince::HasAdjacentInArea(const COwnerArea* area) const
{
	return AnyNeighbour(*this, false, [area](const CProvince& neighbour) { return neighbour.m_pOwnerArea == area; });
}

bool CProvince::IsEncircledFor(const CCountryTag& country) const
{
	const CCountry* viewer = country.GetCountry();
	if (viewer == nullptr || country.IsNull() || m_pOwnerArea == nullptr || !m_pOwnerArea->IsValid())
		return false;
	const CList<SAreaNeighbour*>& neighbours = m_pOwnerArea->GetNeighbours();
	if (neighbours.IsEmpty())
		return false;
	for (const SAreaNeighbour* neighbour : neighbours)
	{
		// An emptied area (its entry not yet dropped) holds nobody, friend or not.
		const CCountryTag controller =
		    neighbour != nullptr && neighbour->area != nullptr ? neighbour->area->GetControllerTag() : CCountryTag();
		if (!controller.IsNull() && viewer->IsFriend(controller, false))
			return false;
	}
	return true;
}

int CProvince::GetBorderExposure() const
{
	const CCountry* owner = m_Owner.GetCountry();
	int exposure = owner != nullptr && !m_Owner.IsNull() && owner->GetCapitalId() == m_Id ? 6 : 1;
	bool anyLand = false;
	AnyNeighbour(*this, false, [&](const CProvince& neighbour) {
		if (HasLandTemplate(neighbour))
		{
			anyLand = true;
			if (neighbour.m_Owner.GetIndex() != m_Owner.GetIndex())
				++exposure;
		}
		return false;
	});
	return anyLand ? exposure : exposure + 1;
}

bool CProvince::IsCombatUnit(const CUnit& unit) const
{
	const bool land = HasLandTemplate(*this);
	if (unit.IsAir() && unit.IsAtBase())
		return false;
	if (unit.IsNavy() && land)
		return false;
	if (unit.IsArmy())
	{
		const CUnit* carrier = unit.GetCarryingNavy();
		if (carrier != nullptr && land)
			return false;
		if (carrier != nullptr && carrier->IsAtBase())
			return false;
	}
	return true;
}

namespace
{
// What the kind rules and the command level read of a unit. A sort reads it once for
// each unit: the insertion below compares each unit with its neighbours again and
// again, and every comparison would otherwise ask the units' kinds through virtual
// calls.
struct SCombatSortKey
{
	enum : uint8_t
	{
		OWN = 1,
		BASED = 2,
		AIR = 4,
		ARMY = 8,
		NAVY = 16,
		CARRIED_BY_AIR = 32,
	};
	CID m_Id;
	int m_CommandLevel = 0;
	uint8_t m_Flags = 0;
	bool Has(uint8_t flag) const { return (m_Flags & flag) != 0; }
};

SCombatSortKey KeyOf(const CUnit& unit, const CCountryTag& tag)
{
	SCombatSortKey key;
	key.m_Id = unit.GetId();
	key.m_CommandLevel = unit.GetCommandLevel();
	const bool air = unit.IsAir();
	const bool army = unit.IsArmy();
	key.m_Flags = static_cast<uint8_t>((unit.GetOwner().GetIndex() == tag.GetIndex() ? SCombatSortKey::OWN : 0) |
	                                   (air && unit.IsAtBase() ? SCombatSortKey::BASED : 0) |
	                                   (air ? SCombatSortKey::AIR : 0) | (army ? SCombatSortKey::ARMY : 0) |
	                                   (unit.IsNavy() ? SCombatSortKey::NAVY : 0) |
	                                   (army && unit.IsCarriedByAir() ? SCombatSortKey::CARRIED_BY_AIR : 0));
	return key;
}

// -1: left first, 1: right first, 0: no order by the kind rules.
int CompareByKind(const SCombatSortKey& left, const SCombatSortKey& right, bool fleetsLast)
{
	using K = SCombatSortKey;
	if (left.Has(K::OWN) != right.Has(K::OWN))
		return left.Has(K::OWN) ? -1 : 1;
	if (left.Has(K::BASED) != right.Has(K::BASED))
		return left.Has(K::BASED) ? 1 : -1;
	if (left.Has(K::BASED))
		return 0;
	if (left.Has(K::AIR) && right.Has(K::ARMY))
		return right.Has(K::CARRIED_BY_AIR) ? -1 : 0;
	if (left.Has(K::ARMY) && right.Has(K::AIR))
		return left.Has(K::CARRIED_BY_AIR) ? 1 : 0;
	if (left.Has(K::NAVY) != right.Has(K::NAVY))
	{
		const bool leftFirst = fleetsLast ? !left.Has(K::NAVY) : left.Has(K::NAVY);
		return leftFirst ? -1 : 1;
	}
	return 0;
}

bool IsKeyBefore(const SCombatSortKey& left, const SCombatSortKey& right, bool fleetsLast)
{
	const int kind = CompareByKind(left, right, fleetsLast);
	if (kind != 0)
		return kind < 0;
	return left.m_CommandLevel < right.m_CommandLevel;
}
}  // namespace

bool CProvince::IsCombatUnitBefore(const CUnit& left, const CUnit& right, const CCountryTag& tag, bool fleetsLast)
{
	return IsKeyBefore(KeyOf(left, tag), KeyOf(right, tag), fleetsLast);
}

void CProvince::SortCombatUnits(std::vector<CUnit*>& units, const CCountryTag& tag, bool fleetsLast)
{
	// Insertion into place: each unit goes after every unit it does not go before, so
	// units the rules leave unordered keep their order; the unit id decides last. The
	// rules are not transitive, so a general sort with them could order differently
	// from build to build. The entries keep their memory from sort to sort (the game
	// sorts on one thread): a province's list is sorted at every arrival.
	struct SEntry
	{
		SCombatSortKey m_Key;
		CUnit* m_pUnit;
	};
	static std::vector<SEntry> entries;
	entries.clear();
	for (CUnit* unit : units)
		entries.push_back({KeyOf(*unit, tag), unit});
	for (size_t i = 1; i < entries.size(); ++i)
	{
		const SEntry entry = entries[i];
		size_t j = i;
		while (j > 0)
		{
			const SCombatSortKey& before = entries[j - 1].m_Key;
			bool earlier = IsKeyBefore(entry.m_Key, before, fleetsLast);
			if (!earlier && !IsKeyBefore(before, entry.m_Key, fleetsLast))
				earlier = entry.m_Key.m_Id < before.m_Id;
			if (!earlier)
				break;
			entries[j] = entries[j - 1];
			--j;
		}
		entries[j] = entry;
	}
	for (size_t i = 0; i < entries.size(); ++i)
		units[i] = entries[i].m_pUnit;
}

namespace
{
CUnit* FindFleetWithRoom(const CUnit& airUnit, const CList<CUnit*>& units)
{
	for (CUnit* fleet : units)
	{
		if (fleet == nullptr || fleet->AsNavy() == nullptr ||
		    fleet->GetOwner().GetIndex() != airUnit.GetOwner().GetIndex())
			continue;
		if (fleet->AsNavy()->FindCarrierShipFor(airUnit) != nullptr)
			return fleet;
	}
	return nullptr;
}
}  // namespace

CUnit* CProvince::FindCarrier(const CUnit& airUnit) const
{
	if (CUnit* fleet = FindFleetWithRoom(airUnit, m_Units))
		return fleet;
	if (const CUnitBaseProvince* base = m_Buildings.GetNavalBaseUnits())
		return FindFleetWithRoom(airUnit, base->GetUnits());
	return nullptr;
}

int CProvince::GetDistanceToId(int province) const
{
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->GetDistance(m_Id, province) : 0;
}

int CProvince::GetDistanceTo(const CProvince& province) const
{
	return GetDistanceToId(province.m_Id);
}

int CProvince::GetSquaredDistanceToId(int province) const
{
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->GetSquaredDistance(m_Id, province) : 0;
}

int CProvince::GetSquaredDistanceTo(const CProvince& province) const
{
	return GetSquaredDistanceToId(province.m_Id);
}

CFixedPoint CProvince::GetNavalDistanceTo(int province) const
{
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->GetNavalDistance(m_Id, province) : CFixedPoint();
}
