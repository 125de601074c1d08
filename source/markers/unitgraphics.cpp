#include "markers/unitgraphics.h"

#include "country/country.h"
#include "defs/mappoint.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/provinceobject.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "markers/unitarrow.h"
#include "markers/zorvavatar.h"
#include "objects/arrowtype.h"
#include "terrain/provincegraphics.h"
#include "units/unit.h"

namespace
{
// How many figures of one province stand one above the other; the others wait hidden
// until a place below them frees.
constexpr int SHOWN_PER_PROVINCE = 3;
// The figures turn this share of a half turn while idle.
constexpr float TURN_FACTOR = 0.2f;
// The intel level from which the player sees that a unit is there.
constexpr int HIDDEN_BELOW = 2;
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
	avatar->Hide();
	avatar->Detach();
	m_Avatars.erase(found);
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
	// The arrows first: each unit forgets its own, then they go.
	while (!m_Arrows.empty())
	{
		const auto first = m_Arrows.begin();
		CUnit& unit = *first->second;
		unit.AccessDisplay().ClearPathArrows();
		DeletePathArrow(unit, first->first);
	}
	// Each unit forgets its figure, then the figure goes.
	while (!m_Avatars.empty())
	{
		const auto first = m_Avatars.begin();
		CUnit* unit = first->second.unit;
		if (unit != nullptr && unit->GetAvatar() == first->first)
			unit->AccessDisplay().SetAvatar(nullptr);
		first->second.avatar->Hide();
		first->second.avatar->Detach();
		m_Avatars.erase(first);
	}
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

void CUnitGraphics::SetCounterLook(CZorvAvatar& avatar, const SCounterLook& look)
{
	const CCountry* country = look.m_ColourOf.GetCountry();
	for (CCounterObject* counter : {avatar.GetFarCounter(), avatar.GetCloseCounter()})
	{
		if (counter == nullptr)
			continue;
		if (country != nullptr)
			counter->SetCountryColor(country->GetColor(0));
		counter->SetLevel(look.m_SizeSymbol);
		counter->SetCountry(look.m_ShieldOf);
	}
}

void CUnitGraphics::SetCounterSizeSymbol(CZorvAvatar& avatar, int sizeSymbol)
{
	for (CCounterObject* counter : {avatar.GetFarCounter(), avatar.GetCloseCounter()})
		if (counter != nullptr)
			counter->SetLevel(sizeSymbol);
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

int CUnitGraphics::StackIndexOf(const CUnit& unit)
{
	const CProvince* province = unit.GetLocationProvince();
	if (province == nullptr)
		return 0;
	int index = 0;
	for (const CUnit* other : province->GetUnits())
	{
		if (other == &unit)
			return index;
		if (other != nullptr && other->GetAvatar() != nullptr)
			++index;
	}
	return index;
}

void CUnitGraphics::PlaceAvatar(CUnit& unit, CZorvAvatar& avatar)
{
	const auto found = m_Avatars.find(&avatar);
	if (found != m_Avatars.end())
		Stand(found->second, StackIndexOf(unit));
}

void CUnitGraphics::Stand(SEntry& entry, int stackIndex)
{
	CUnit& unit = *entry.unit;
	CZorvAvatar& avatar = *entry.avatar;
	const CProvince* province = unit.GetLocationProvince();
	const CProvinceTemplate* where = province != nullptr ? province->GetTemplate() : nullptr;
	CProvinceGraphics* record = m_pMap != nullptr && province != nullptr ? m_pMap->GetProvinceObject(province->GetId())
	                                                                     : nullptr;
	entry.province = province != nullptr ? province->GetId() : 0;
	entry.stackIndex = stackIndex;
	entry.intel = unit.GetVisibilityLevel();
	// Below intel 2 the player does not know the unit is there, unless he fights it.
	const bool unseen = entry.intel < HIDDEN_BELOW && !unit.IsLocalPlayerInCombat();
	if (where == nullptr || record == nullptr || record->GetMapObject() == nullptr ||
	    stackIndex >= SHOWN_PER_PROVINCE || unseen)
	{
		entry.shown = false;
		avatar.Hide();
		return;
	}
	// The unit point, relative to the province's map object; the attachment raises it.
	const std::pair<int, int> origin = record->GetMapObject()->GetMapPosition();
	const SPixel point = where->GetUnitPosition();
	avatar.SetTranslation(CVector3{static_cast<float>(point.x - origin.first),
	                               entry.height + STACK_STEP * static_cast<float>(stackIndex),
	                               static_cast<float>(point.y - origin.second)});
	avatar.AttachToProvince(m_pMap, province->GetId());
	entry.shown = true;
	avatar.Show();
}

CUnit* CUnitGraphics::PickUnit(float x, float y, const CCameraView& view) const
{
	CUnit* answer = nullptr;
	float best = 0.0f;
	for (const auto& [avatar, entry] : m_Avatars)
	{
		const CCounterObject* counter = avatar->GetFarCounter();
		if (!entry.shown || counter == nullptr)
			continue;
		const float score = counter->HitTestInView(x, y, view);
		if (score > best)
		{
			best = score;
			answer = entry.unit;
		}
	}
	return answer;
}

void CUnitGraphics::Restack(int provinceId)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CProvince* province = state != nullptr ? state->GetProvince(provinceId) : nullptr;
	if (province == nullptr)
		return;
	int index = 0;
	for (CUnit* unit : province->GetUnits())
	{
		const auto found = unit != nullptr ? m_Avatars.find(unit->GetAvatar()) : m_Avatars.end();
		if (found == m_Avatars.end())
			continue;
		if (found->second.stackIndex != index || found->second.province != provinceId)
			Stand(found->second, index);
		++index;
	}
}

void CUnitGraphics::Update()
{
	// Units that changed province leave a gap in the old stack and join the new one.
	m_Moved.clear();
	for (auto& [avatar, entry] : m_Avatars)
	{
		CUnit& unit = *entry.unit;
		const int province = unit.GetLocation();
		if (province != entry.province)
		{
			m_Moved.push_back(entry.province);
			m_Moved.push_back(province);
		}
		if (unit.GetVisibilityLevel() != entry.intel)
		{
			const bool wasSeen = entry.intel >= HIDDEN_BELOW;
			entry.intel = unit.GetVisibilityLevel();
			unit.RefreshCounterLabel();
			if (wasSeen != (entry.intel >= HIDDEN_BELOW))
				Stand(entry, entry.stackIndex);
		}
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
