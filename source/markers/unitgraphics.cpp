#include "markers/unitgraphics.h"

#include "country/country.h"
#include "defs/mappoint.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/mapcamera.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/provinceobject.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "markers/unitarrow.h"
#include "markers/unitmarkers.h"
#include "markers/zorvavatar.h"
#include "graphics/texturehandler.h"
#include "objects/spritetype.h"
#include "objects/arrowtype.h"
#include "terrain/projection.h"
#include "terrain/provincegraphics.h"
#include "terrain/terrainscreen.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// The figures turn this share of a half turn while idle.
constexpr float TURN_FACTOR = 0.2f;

// What the stacking reads of a unit, in bits, to see when it changed.
int StateBitsOf(const CUnit& unit)
{
	return (unit.IsAtBase() ? 1 : 0) | (unit.IsMoving() ? 2 : 0) |
	       (unit.IsCarriedByNavy() || unit.IsCarriedByAir() ? 4 : 0) | (unit.IsLocalPlayerInCombat() ? 8 : 0);
}

// What a unit's marker is made of: its kind when updated, retreating, at its base.
int MarkerStateOf(const CUnit& unit)
{
	return CUnitMarkers::GetUpdateKind(unit) | (unit.IsRetreating() ? 8 : 0) | (unit.IsAtBase() ? 16 : 0);
}

CProvinceTemplate* TemplateOf(int provinceId)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CProvince* province = state != nullptr && provinceId != 0 ? state->GetProvince(provinceId) : nullptr;
	return province != nullptr ? province->GetTemplate() : nullptr;
}
} // namespace

CUnitGraphics::~CUnitGraphics()
{
	Clear();
}

bool CUnitGraphics::HasObjectType(const CString& name) const
{
	return m_pGraphics != nullptr && m_pGraphics->FindObjectType(name) != nullptr;
}

CZorvAvatar* CUnitGraphics::MakeAvatar(CUnit& unit, const CString& typeName, int sizeSymbol, float height)
{
	if (m_pGraphics == nullptr || m_pMap == nullptr)
		return nullptr;
	auto avatar = std::make_unique<CZorvAvatar>(typeName, sizeSymbol, m_pGraphics, &m_pMap->GetGroup(1),
	                                            &m_pMap->GetGroup(2), nullptr, TURN_FACTOR);
	CZorvAvatar* made = avatar.get();
	SEntry& entry = m_Avatars[made];
	++m_FigureChanges;
	entry.order = m_Order.size();
	m_Order.push_back(&entry);
	entry.unit = &unit;
	entry.avatar = std::move(avatar);
	entry.height = height;
	return made;
}

void CUnitGraphics::DeleteAvatar(CUnit&, CZorvAvatar* avatar)
{
	const auto found = m_Avatars.find(avatar);
	if (found == m_Avatars.end())
		return;
	++m_FigureChanges;
	LeaveMarker(found->second);
	LeaveCounterStack(found->second);
	SetStood(found->second, 0);
	avatar->Hide();
	avatar->Detach();
	SEntry* last = m_Order.back();
	last->order = found->second.order;
	m_Order[last->order] = last;
	m_Order.pop_back();
	m_Avatars.erase(found);
}

void CUnitGraphics::LeaveCounterStack(SEntry& entry)
{
	CProvinceGraphics* record =
	    entry.stackProvince != 0 && m_pMap != nullptr ? m_pMap->GetProvinceObject(entry.stackProvince) : nullptr;
	CCounterStack* stack = record != nullptr ? record->FindCounterStack() : nullptr;
	if (stack != nullptr)
	{
		stack->RemoveCounter(entry.avatar->GetCloseCounter());
		stack->SetExpanded(stack->GetCount() > 1);
		if (stack->GetCount() == 0)
			stack->Hide();
	}
	entry.stackProvince = 0;
}

CUnit* CUnitGraphics::FindUnit(const CZorvAvatar* avatar) const
{
	const auto found = m_Avatars.find(avatar);
	return found != m_Avatars.end() ? found->second.unit : nullptr;
}

void CUnitGraphics::RebuildAll()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			for (CUnit* unit : country->GetUnits())
				if (unit != nullptr && unit->GetGraphicsOwner() == this)
					unit->CreateAvatar();
}

void CUnitGraphics::Clear()
{
	// The arrows and the selection marks first: each unit forgets its own, then they go.
	while (!m_Arrows.empty())
	{
		const auto first = m_Arrows.begin();
		CUnit& unit = *first->second;
		unit.AccessDisplay().ClearPathArrows();
		DeletePathArrow(unit, first->first);
	}
	while (!m_Marks.empty())
	{
		const auto first = m_Marks.begin();
		CUnit& unit = *first->second;
		if (unit.GetSelectionMark() == first->first)
			unit.AccessDisplay().SetSelectionMark(nullptr);
		DeleteSelectionMark(unit, first->first);
	}
	// Each unit forgets its figure, then the figure goes.
	while (!m_Avatars.empty())
	{
		const auto first = m_Avatars.begin();
		CUnit* unit = first->second.unit;
		if (unit != nullptr && unit->GetAvatar() == first->first)
			unit->AccessDisplay().SetAvatar(nullptr);
		LeaveMarker(first->second);
		LeaveCounterStack(first->second);
		first->second.avatar->Hide();
		first->second.avatar->Detach();
		m_Avatars.erase(first);
	}
	m_Order.clear();
	m_StoodIn.clear();
	m_ListSeen.clear();
	++m_FigureChanges;
	m_WalkedAll = false;
	// The markers forget the map, which may go after this.
	for (int province : m_MarkedProvinces)
		if (CProvinceTemplate* where = TemplateOf(province))
			where->ReleaseDisplay();
	m_MarkedProvinces.clear();
}

void CUnitGraphics::FollowMarker(SEntry& entry)
{
	const CUnit& unit = *entry.unit;
	const int province = unit.GetLocation();
	if (province != entry.markerProvince)
	{
		LeaveMarker(entry);
		CProvinceTemplate* where = TemplateOf(province);
		if (where == nullptr)
			return;
		if (where->GetUnitMarkers().GetDisplayMap() != m_pMap)
		{
			where->ComputeDisplayAnchors(m_pMap);
			m_MarkedProvinces.push_back(province);
		}
		where->AddUnitMarker(unit);
		entry.markerProvince = province;
		entry.markerState = MarkerStateOf(unit);
		return;
	}
	const int state = MarkerStateOf(unit);
	if (state == entry.markerState || province == 0)
		return;
	entry.markerState = state;
	if (CProvinceTemplate* where = TemplateOf(province))
		where->UpdateUnitMarker(unit);
}

void CUnitGraphics::LeaveMarker(SEntry& entry)
{
	if (CProvinceTemplate* where = TemplateOf(entry.markerProvince))
		where->RemoveUnitMarker(*entry.unit);
	entry.markerProvince = 0;
	entry.markerState = -1;
}

void CUnitGraphics::AttachWeapon(CZorvAvatar& avatar, const CString& culture, const CString& item)
{
	avatar.AttachGun(culture, item);
}

void CUnitGraphics::AttachHelmet(CZorvAvatar& avatar, const CString& culture, const CString& item)
{
	avatar.AttachHelmet(culture, item);
}

void CUnitGraphics::AttachSecondWeapon(CZorvAvatar& avatar, const CString& culture, const CString& item,
                                       const CString& node)
{
	avatar.AttachEquipment(culture, item, CZorvAvatar::PISTOL_PLACE, node);
}

void CUnitGraphics::SetAvatarCountry(CZorvAvatar& avatar, const CCountryTag& tag)
{
	avatar.SetCountry(tag, false);
}

int CUnitGraphics::CounterPicture(const char* prefix, const CString& typeName)
{
	if (m_pGraphics == nullptr)
		return -1;
	std::string key = std::string(prefix) + typeName.GetCharPtr();
	const auto known = m_Pictures.find(key);
	if (known != m_Pictures.end())
		return known->second;
	// The type's own picture, else the one of a unit the player cannot make out. The
	// texture is loaded once and stays loaded (a few small pictures): the texture handler
	// lets it go with the graphics, which may go before this owner does.
	int texture = -1;
	for (const std::string& name : {key, std::string(prefix) + "unknown"})
		if (const auto* sprite = dynamic_cast<const CSpriteType*>(m_pGraphics->GetSpriteType(CString(name.c_str()))))
			if (!sprite->GetTextureFile().IsEmpty())
			{
				texture = m_pGraphics->GetTextureHandler().LoadTexture(sprite->GetTextureFile(), true);
				break;
			}
	m_Pictures.emplace(std::move(key), texture);
	return texture;
}

void CUnitGraphics::SetCounterLook(CZorvAvatar& avatar, const SCounterLook& look)
{
	const CCountry* country = look.m_ColourOf.GetCountry();
	CCounterObject* const far = avatar.GetFarCounter();
	CCounterObject* const close = avatar.GetCloseCounter();
	for (CCounterObject* counter : {far, close})
	{
		if (counter == nullptr)
			continue;
		if (country != nullptr)
			counter->SetCountryColor(country->GetColor(0));
		counter->SetLevel(look.m_SizeSymbol);
		counter->SetCountry(look.m_ShieldOf);
		counter->SetPicture(CounterPicture(counter == far ? "GFX_small_counter_" : "GFX_map_counter_", look.m_TypeName));
	}
}

void CUnitGraphics::SetCounterSizeSymbol(CZorvAvatar& avatar, int sizeSymbol)
{
	for (CCounterObject* counter : {avatar.GetFarCounter(), avatar.GetCloseCounter()})
		if (counter != nullptr)
			counter->SetLevel(sizeSymbol);
}

void CUnitGraphics::SetCounterMode(CZorvAvatar& avatar, bool counterMode, int)
{
	// The close counter's order is the province's counter stack's to give (FillCounterStack).
	avatar.SetCounterMode(counterMode);
}

void CUnitGraphics::SetCounterTexts(CZorvAvatar& avatar, const CString& label, const CString& number)
{
	// The number first, the label (a name or "???") under it.
	for (CCounterObject* counter : {avatar.GetFarCounter(), avatar.GetCloseCounter()})
		if (counter != nullptr)
			counter->SetTexts(number, label);
}

void CUnitGraphics::PlayAnimation(CZorvAvatar& avatar, const char* name)
{
	avatar.SetAnimation(CString(name));
}

void CUnitGraphics::PlaceAvatar(CUnit& unit, CZorvAvatar& avatar)
{
	const auto found = m_Avatars.find(&avatar);
	if (found == m_Avatars.end())
		return;
	SetStood(found->second, unit.GetLocation());
	found->second.state = StateBitsOf(unit);
	FollowMarker(found->second);
	Restack(found->second.province);
	// The selected unit's mark goes with its figure.
	unit.PlaceSelectionMark();
}

int CUnitGraphics::CollectStack(const CProvince& province)
{
	m_Stack.clear();
	m_Flags.clear();
	for (const CUnit* unit : province.GetUnits())
	{
		const auto found = unit != nullptr ? m_Avatars.find(unit->GetAvatar()) : m_Avatars.end();
		if (found == m_Avatars.end())
			continue;
		CProvinceGraphics::SStackedCounter flags;
		flags.atBase = unit->IsAtBase();
		flags.moving = unit->IsMoving();
		flags.carried = unit->IsCarriedByNavy() || unit->IsCarriedByAir();
		flags.playersCombat = unit->IsLocalPlayerInCombat();
		m_Stack.push_back(&found->second);
		m_Flags.push_back(flags);
	}
	// The unit a click brought up lies on top, else the first of the province's list; the
	// others show under it only while they move (or fight the player), as the province's
	// counter stacking decides.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const int intel = state != nullptr ? GetDisplayedIntelLevel(province, state->GetPlayerTag().GetIndex()) : 0;
	CProvinceGraphics::StackCounters(m_Flags.data(), static_cast<int>(m_Flags.size()), TopOf(province), intel);
	return static_cast<int>(m_Flags.size());
}

int CUnitGraphics::TopOf(const CProvince& province) const
{
	const CUnit* shown = province.GetShownUnit();
	if (shown == nullptr)
		return 0;
	for (size_t i = 0; i < m_Stack.size(); ++i)
		if (m_Stack[i]->unit == shown)
			return static_cast<int>(i);
	return 0;
}

void CUnitGraphics::Stand(SEntry& entry, int position, bool shown)
{
	CUnit& unit = *entry.unit;
	CZorvAvatar& avatar = *entry.avatar;
	const CProvince* province = unit.GetLocationProvince();
	const CProvinceTemplate* where = province != nullptr ? province->GetTemplate() : nullptr;
	CProvinceGraphics* record = m_pMap != nullptr && province != nullptr ? m_pMap->GetProvinceObject(province->GetId())
	                                                                     : nullptr;
	SetStood(entry, province != nullptr ? province->GetId() : 0);
	entry.position = position;
	entry.intel = unit.GetVisibilityLevel();
	if (where == nullptr || record == nullptr || record->GetMapObject() == nullptr || !shown)
	{
		entry.shown = false;
		avatar.Hide();
		return;
	}
	// The unit point, relative to the province's map object (the attachment raises it);
	// the counters shown of one stack fan out from it, the top one last and highest.
	const std::pair<int, int> origin = record->GetMapObject()->GetMapPosition();
	const SPixel point = where->GetUnitPosition();
	const float step = static_cast<float>(position);
	avatar.SetTranslation(CVector3{static_cast<float>(point.x - origin.first) + STACK_STEP_X * step,
	                               entry.height + STACK_STEP_Y * step,
	                               static_cast<float>(point.y - origin.second) + STACK_STEP_Z * step});
	avatar.AttachToProvince(m_pMap, province->GetId());
	entry.shown = true;
	avatar.Show();
}

void CUnitGraphics::Restack(int provinceId)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CProvince* province = state != nullptr ? state->GetProvince(provinceId) : nullptr;
	if (province == nullptr)
		return;
	const int count = CollectStack(*province);
	for (int i = 0; i < count; ++i)
	{
		SEntry& entry = *m_Stack[static_cast<size_t>(i)];
		const CProvinceGraphics::SStackedCounter& flags = m_Flags[static_cast<size_t>(i)];
		// The place among the shown counters (0 at the unit point), so that a lone top
		// counter stands on the point however many units wait hidden under it.
		int place = 0;
		for (const CProvinceGraphics::SStackedCounter& other : m_Flags)
			place += other.shown && other.position < flags.position ? 1 : 0;
		if (place != entry.position || flags.shown != entry.shown || entry.province != provinceId)
			Stand(entry, place, flags.shown);
	}
	FillCounterStack(provinceId, count);
}

void CUnitGraphics::FillCounterStack(int provinceId, int count)
{
	CProvinceGraphics* record = m_pMap != nullptr ? m_pMap->GetProvinceObject(provinceId) : nullptr;
	if (record == nullptr)
		return;
	bool any = false;
	for (int i = 0; i < count && !any; ++i)
		any = m_Flags[static_cast<size_t>(i)].stacked;
	// A province whose units never stood in a stack has none.
	CCounterStack* stack = any ? record->GetCounterStack(*m_pMap) : record->FindCounterStack();
	if (stack == nullptr)
		return;
	while (stack->GetCount() > 0)
		stack->RemoveCounter(stack->GetCounters().back());
	for (int i = 0; i < count; ++i)
	{
		SEntry& entry = *m_Stack[static_cast<size_t>(i)];
		CCounterObject* close = entry.avatar->GetCloseCounter();
		if (close == nullptr)
			continue;
		// A unit that came from another province leaves the stack there.
		if (entry.stackProvince != 0 && entry.stackProvince != provinceId)
			LeaveCounterStack(entry);
		if (!m_Flags[static_cast<size_t>(i)].stacked)
		{
			close->Hide();
			if (entry.stackProvince == provinceId)
				entry.stackProvince = 0;
			continue;
		}
		// Added first (the stack gives it its place in the list), then ordered by its place
		// from the bottom, so that the top unit lies last and shows its texts.
		stack->AddCounter(close);
		entry.avatar->SetCloseCounterOrder(m_Flags[static_cast<size_t>(i)].position);
		close->Show();
		entry.stackProvince = provinceId;
	}
	// More than one counter: the stack shows its depth.
	stack->SetExpanded(stack->GetCount() > 1);
	if (stack->GetCount() > 0)
		stack->Show();
	else
		stack->Hide();
}

void CUnitGraphics::SetStood(SEntry& entry, int province)
{
	if (entry.province == province)
		return;
	if (entry.province > 0 && static_cast<size_t>(entry.province) < m_StoodIn.size())
	{
		std::vector<SEntry*>& before = m_StoodIn[static_cast<size_t>(entry.province)];
		const auto at = std::find(before.begin(), before.end(), &entry);
		if (at != before.end())
		{
			*at = before.back();
			before.pop_back();
		}
	}
	entry.province = province;
	if (province <= 0)
		return;
	if (static_cast<size_t>(province) >= m_StoodIn.size())
		m_StoodIn.resize(static_cast<size_t>(province) + 1);
	m_StoodIn[static_cast<size_t>(province)].push_back(&entry);
}

bool CUnitGraphics::CanWalkInView(bool counterMode) const
{
	const CMapCamera* camera = m_pMap != nullptr ? m_pMap->GetCamera() : nullptr;
	return m_WalkedAll && counterMode == m_LastCounterMode && camera != nullptr &&
	       m_pMap->GetProvinceManager().IsViewCurrent(*camera);
}

void CUnitGraphics::CollectInView()
{
	m_WalkOrder.clear();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	for (int id : m_pMap->GetProvinceManager().GetInViewRecords())
	{
		// The figures that stood here (their unit may have left), and the units here now
		// (they may have come).
		if (static_cast<size_t>(id) < m_StoodIn.size())
			for (const SEntry* entry : m_StoodIn[static_cast<size_t>(id)])
				m_WalkOrder.push_back(entry->order);
		const CProvince* province = state->GetProvince(id);
		if (province == nullptr)
			continue;
		if (static_cast<size_t>(id) >= m_ListSeen.size())
			m_ListSeen.resize(static_cast<size_t>(id) + 1);
		SListSeen& seen = m_ListSeen[static_cast<size_t>(id)];
		if (seen.known && seen.links == province->GetUnits().GetLinkChanges() && seen.figures == m_FigureChanges)
			continue;
		seen = SListSeen{province->GetUnits().GetLinkChanges(), m_FigureChanges, true};
		for (const CUnit* unit : province->GetUnits())
			if (const CZorvAvatar* avatar = unit != nullptr ? unit->GetAvatar() : nullptr)
			{
				const auto found = m_Avatars.find(avatar);
				if (found != m_Avatars.end() && found->second.province != id)
					m_WalkOrder.push_back(found->second.order);
			}
	}
	std::sort(m_WalkOrder.begin(), m_WalkOrder.end());
	m_WalkOrder.erase(std::unique(m_WalkOrder.begin(), m_WalkOrder.end()), m_WalkOrder.end());
}

void CUnitGraphics::WalkEntry(SEntry& entry, CUnit::SVisibilityWalk& walk, float elapsed, bool counterMode)
{
	CUnit& unit = *entry.unit;
	unit.UpdateVisibility(walk);
	unit.UpdateCounter(elapsed, counterMode, entry.position < 0 ? 0 : entry.position, unit.IsMoving());
	const int province = unit.GetLocation();
	if (province != entry.province)
	{
		m_Moved.push_back(entry.province);
		m_Moved.push_back(province);
		// The selected unit's mark goes with it.
		unit.PlaceSelectionMark();
	}
	const int bits = StateBitsOf(unit);
	if (bits != entry.state)
	{
		entry.state = bits;
		m_Moved.push_back(province);
	}
	if (unit.GetVisibilityLevel() != entry.intel)
	{
		entry.intel = unit.GetVisibilityLevel();
		m_Moved.push_back(province);
		if (CProvinceTemplate* where = TemplateOf(province))
			where->SetDisplayLevel(entry.intel);
	}
	FollowMarker(entry);
}

void CUnitGraphics::Update(float elapsed, bool counterMode)
{
	// Each counter takes the frame (its mode, its place, the unit's intel level). Units
	// that changed province leave the old stack and join the new one; a stack whose unit
	// started or stopped moving, or whose intel changed, or whose shown unit changed,
	// stacks again.
	m_Moved.clear();
	CUnit::SVisibilityWalk walk;
	if (CanWalkInView(counterMode))
	{
		CollectInView();
		for (size_t index : m_WalkOrder)
			WalkEntry(*m_Order[index], walk, elapsed, counterMode);
	}
	else
	{
		for (size_t index = 0; index < m_Order.size(); ++index)
			WalkEntry(*m_Order[index], walk, elapsed, counterMode);
		m_WalkedAll = m_pMap != nullptr;
		m_LastCounterMode = counterMode;
	}
	for (int province : m_Moved)
		Restack(province);
}

void CUnitGraphics::SetAvatarFacing(CZorvAvatar& avatar, float angle)
{
	avatar.SetRotationB(angle);
}

void CUnitGraphics::SetCounterHighlight(CZorvAvatar& avatar, int highlight)
{
	avatar.SetCounterState(highlight);
}

void CUnitGraphics::SetCounterActive(CZorvAvatar& avatar, bool active, bool)
{
	// The counters' arrow points the way the unit marches or attacks.
	avatar.SetCounterArrows(active);
}

CUnitArrow* CUnitGraphics::MakePathArrow(CUnit& unit, int kind, const CString& typeName,
                                         const std::vector<SArrowPoint>& points, bool land)
{
	if (kind != 0 || m_pGraphics == nullptr || m_pMap == nullptr)
		return nullptr;
	auto* type = dynamic_cast<CArrowType*>(m_pGraphics->FindObjectType(typeName));
	const CProvince* location = unit.GetLocationProvince();
	CProvinceGraphics* record = location != nullptr ? m_pMap->GetProvinceObject(location->GetId()) : nullptr;
	if (type == nullptr || record == nullptr || record->GetMapObject() == nullptr)
		return nullptr;
	if (!type->IsLoaded())
		type->LoadForPhase(*m_pGraphics, type->GetLoadType());
	std::list<CVector3> path;
	for (const SArrowPoint& point : points)
		path.push_back(CVector3{point.x, point.y, point.z});
	CObjectGroup& group = m_pMap->GetGroup(ARROW_GROUP);
	auto* arrow = new CUnitArrow(type, m_pGraphics, &group, m_pMap, path, land);
	group.AddObject(arrow);
	// The points are map pixels: hung on the location's map object, the arrow is moved
	// back by the object's place and the map plane's height.
	const std::pair<int, int> origin = record->GetMapObject()->GetMapPosition();
	arrow->SetLocalMatrix(CMatrix4x4::Identity());
	arrow->SetPosition3d(CVector3{-static_cast<float>(origin.first), -CMapPoint::MAP_HEIGHT,
	                              -static_cast<float>(origin.second)});
	m_pMap->AttachToProvinceRecord(*record, arrow, false);
	arrow->Hide();
	m_Arrows[arrow] = &unit;
	return arrow;
}

void CUnitGraphics::ShowPathArrow(CUnitArrow& arrow, int phase, float progress)
{
	if (phase != 0)
		arrow.AddToState(phase);
	arrow.m_CurrentProgress = progress;
	arrow.Show();
}

void CUnitGraphics::DeletePathArrow(CUnit&, CUnitArrow* arrow)
{
	const auto found = m_Arrows.find(arrow);
	if (found == m_Arrows.end())
		return;
	m_Arrows.erase(found);
	arrow->Hide();
	arrow->Detach();
	if (m_pGraphics != nullptr)
		m_pGraphics->DeleteObject(arrow, arrow->GetRenderList());
	else
		delete arrow;
}

CProjectionObject* CUnitGraphics::MakeSelectionMark(CUnit& unit)
{
	const CProvince* location = unit.GetLocationProvince();
	CProvinceGraphics* record =
	    m_pGraphics != nullptr && m_pMap != nullptr && location != nullptr ? m_pMap->GetProvinceObject(location->GetId())
	                                                                        : nullptr;
	if (record == nullptr || record->GetMapObject() == nullptr)
		return nullptr;
	CProjectionObject* mark =
	    CreateProjectionObject(*m_pGraphics, CString(SELECTION_MARK_TYPE), m_pMap->GetGroup(SELECTION_MARK_GROUP),
	                           &m_pMap->GetProvinceManager(), record->GetMapObject());
	if (mark == nullptr)
		return nullptr;
	// Placed by PlaceSelectionMark: not hung anywhere yet.
	mark->SetProvinceObject(nullptr);
	m_Marks[mark] = &unit;
	return mark;
}

void CUnitGraphics::PlaceSelectionMark(CUnit& unit, CProjectionObject& mark, float x, float z, bool shown)
{
	const CProvince* location = unit.GetLocationProvince();
	CProvinceGraphics* record =
	    m_pMap != nullptr && location != nullptr ? m_pMap->GetProvinceObject(location->GetId()) : nullptr;
	CProvinceCollisionObject* mapObject = record != nullptr ? record->GetMapObject() : nullptr;
	if (mapObject == nullptr || m_Marks.find(&mark) == m_Marks.end())
		return;
	// Hung on the location's map object at the point, relative to the object.
	const std::pair<int, int> origin = mapObject->GetMapPosition();
	const CVector3 offset{x - static_cast<float>(origin.first), 0.0f, z - static_cast<float>(origin.second)};
	const CMatrix4x4& local = mark.GetLocalMatrix();
	if (mark.GetProvinceObject() != mapObject || local.m[3][0] != offset.x || local.m[3][2] != offset.z)
	{
		mark.Detach();
		mark.SetProvinceObject(mapObject);
		mark.SetLocalMatrix(CMatrix4x4::Identity());
		mark.SetPosition3d(offset);
		m_pMap->AttachToProvinceRecord(*record, &mark, false);
	}
	if (shown)
		mark.Show();
	else
		mark.Hide();
}

void CUnitGraphics::DeleteSelectionMark(CUnit&, CProjectionObject* mark)
{
	const auto found = m_Marks.find(mark);
	if (found == m_Marks.end())
		return;
	m_Marks.erase(found);
	mark->Hide();
	mark->Detach();
	if (m_pGraphics != nullptr && m_pMap != nullptr)
		m_pGraphics->DeleteObject(mark, &m_pMap->GetGroup(SELECTION_MARK_GROUP));
	else
		delete mark;
}
