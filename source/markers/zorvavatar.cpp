/*
 * Builds a unit's figure on the map out of separate graphics objects and passes calls on to the
 * parts they concern. The constructor makes the parts and leaves them hidden; it stops before the
 * first one when the graphics or the model type is missing, so part pointers may be null and later
 * methods test for that. Parts made by MakePart go back through DestroyPart with the same group,
 * while the close counter is owned directly. AttachEquipment fills a list of slots that Show,
 * Hide, AttachToProvince and the destructor walk. SetAnimation records whether the model idles,
 * and SetRotationB reads that when it turns the model.
 */
#include "markers/zorvavatar.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "graphics/countertype.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "graphics/camera.h"
#include "markers/flagtexturemap.h"
#include "markers/graphicalmap.h"
#include "objects/emfxactorobject.h"

#include <cstring>
#include <string>

CZorvAvatar::CZorvAvatar(const CString& modelType, int rank, CGraphics* graphics, CObjectGroup* modelParent,
                         CObjectGroup* counterParent, void* ownerList, float turnFactor)
    : CSmallAvatarBase(graphics, modelParent), m_pCounterParent(counterParent), m_pOwnerList(ownerList),
      m_TurnFactor(turnFactor)
{
	if (!graphics || !graphics->FindObjectType(modelType))
		return;
	// 1. The model, hung under the avatar. Only an animated actor can be a model.
	CGraphicalObject* model = MakePart(modelType, modelParent);
	// Null either when nothing was made or when the object is of another class. DestroyPart
	// ignores the first case and frees the object in the second, so nothing is left behind in the
	// group.
	m_pModel = dynamic_cast<CEMFXActorObject*>(model);
	if (!m_pModel)
		DestroyPart(model, modelParent);
	else
		m_pModel->AttachToParent(this);
	// 2. The close counter, in no group: the province's counter stacks hold it.
	if (CObjectType* closeType = graphics->FindObjectType(CLOSE_COUNTER_TYPE))
	{
		CGraphicalObject* close = closeType->CreateInstance(*graphics);
		m_pCloseCounter = dynamic_cast<CCounterObject*>(close);
		if (!m_pCloseCounter)
			delete close;
	}
	// 3.
	SetAnimation("idle");
	// 4. The far counter, hung under the avatar.
	CGraphicalObject* far = graphics->FindObjectType(FAR_COUNTER_TYPE) ? MakePart(FAR_COUNTER_TYPE, counterParent)
	                                                                   : nullptr;
	m_pFarCounter = dynamic_cast<CCounterObject*>(far);
	if (!m_pFarCounter)
		DestroyPart(far, counterParent);
	else
		m_pFarCounter->AttachToParent(this);
	// 5. The badge of a corps and above.
	const CString badge = GetBadgeTypeName(rank);
	if (!badge.IsEmpty() && graphics->FindObjectType(badge))
	{
		CGraphicalObject* made = MakePart(badge, modelParent);
		m_pBadge = dynamic_cast<C3dObject*>(made);
		if (!m_pBadge)
			DestroyPart(made, modelParent);
		else
		{
			m_pBadge->SetPosition3d(CVector3{0.0f, BADGE_HEIGHT, 0.0f});
			m_pBadge->AttachToParent(this);
		}
	}
	// 6.
	for (CGraphicalObject* part : {static_cast<CGraphicalObject*>(m_pModel),
	                               static_cast<CGraphicalObject*>(m_pCloseCounter),
	                               static_cast<CGraphicalObject*>(m_pFarCounter), static_cast<CGraphicalObject*>(m_pBadge)})
		if (part)
			part->Hide();
	// Has to follow SetAnimation, which sets m_Idle: the model then starts at 0 - m_TurnFactor *
	// pi, about -0.63 for a factor of 0.2, while the counter arrows start at 0.
	SetRotationB(0.0f);
}

CZorvAvatar::~CZorvAvatar()
{
	// Each part goes back with the group it was made in: m_pParent for model, badge and equipment,
	// m_pCounterParent for the far counter.
	DestroyPart(m_pModel, m_pParent);
	DestroyPart(m_pBadge, m_pParent);
	for (CGraphicalObject*& attachment : m_Attachments)
	{
		DestroyPart(attachment, m_pParent);
		attachment = nullptr;
	}
	DestroyPart(m_pFarCounter, m_pCounterParent);
	// Made by CreateInstance without a group, so it is deleted here and not through DestroyPart.
	delete m_pCloseCounter;
	m_pModel = nullptr;
	m_pBadge = nullptr;
	m_pFarCounter = nullptr;
	m_pCloseCounter = nullptr;
}

CString CZorvAvatar::GetBadgeTypeName(int rank)
{
	// Rank 1 gives the empty name, which makes the constructor skip the badge; rank 2 gives
	// "Rank3".
	if (rank < 2)
		return CString();
	return CString(("Rank" + std::to_string(rank + 1)).c_str());
}

CGraphicalObject* CZorvAvatar::MakePart(const CString& typeName, CObjectGroup* group)
{
	CGraphicalObject* part = m_pGraphics ? m_pGraphics->CreateObject(typeName, group) : nullptr;
	if (part)
		part->Detach();
	return part;
}

void CZorvAvatar::DestroyPart(CGraphicalObject* part, CObjectGroup* group)
{
	if (!part)
		return;
	// Taken out of its object tree before it is freed, so that no parent keeps a link to it.
	part->Detach();
	if (m_pGraphics)
		m_pGraphics->DeleteObject(part, group);
	else
		delete part;
}

CGraphicalObject* CZorvAvatar::GetAttachment(int place) const
{
	// The sign is tested before the cast, since a negative place would turn into a huge size_t.
	return place >= 0 && static_cast<size_t>(place) < m_Attachments.size() ? m_Attachments[static_cast<size_t>(place)]
	                                                                        : nullptr;
}

void CZorvAvatar::AttachEquipment(const CString& prefix, const CString& item, int place, const CString& node)
{
	if (place < 0)
		return;
	// 1.-2.
	if (m_Attachments.size() < static_cast<size_t>(place) + 1)
		m_Attachments.resize(static_cast<size_t>(place) + 1, nullptr);
	// A reference into the vector, valid only while the vector is not resized; the resize
	// therefore comes first. Filling place 1 of an empty list gives two slots, with place 0 null.
	CGraphicalObject*& slot = m_Attachments[static_cast<size_t>(place)];
	DestroyPart(slot, m_pParent);
	// Cleared at once, because the returns below would otherwise leave a pointer to the destroyed
	// piece. A call that finds no type thus still removes the old equipment.
	slot = nullptr;
	// Without a model there is no node to hang the piece on.
	if (!m_pGraphics || !m_pModel)
		return;
	// 3. No message for a piece no type makes.
	CString name = prefix + item;
	if (!m_pGraphics->FindObjectType(name))
	{
		// With prefix "german_gfx" and item "Gun1", "german_gfxGun1" is tried first and
		// "GenericGun1" second.
		name = CString("Generic") + item;
		if (!m_pGraphics->FindObjectType(name))
			return;
	}
	// 4.
	slot = MakePart(name, m_pParent);
	if (!slot)
		return;
	// A piece added after the avatar was hidden has missed that Hide call, so it takes over the
	// current state here.
	if (!IsVisible())
		slot->Hide();
	// Only an animated actor can be hung on a bone; a piece of another class keeps its slot
	// without being attached to the node.
	auto* piece = dynamic_cast<CEMFXActorObject*>(slot);
	if (m_pModel && piece)
		m_pModel->AttachToBone(*piece, node);
}

void CZorvAvatar::SetCountry(const CCountryTag& tag, bool withFlag, const CFlagTextureMap* atlas)
{
	// The empty tag has no country to take colours from.
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	if (!country || !m_pModel)
		return;
	// The colours are set before the flag test, so they change even when no flag or atlas is
	// given.
	m_pModel->SetColor(0, country->GetColor(0));
	m_pModel->SetColor(1, country->GetColor(1));
	if (!withFlag || !atlas)
		return;
	const auto [columns, rows] = atlas->GetGridSize();
	const auto [u, v] = atlas->GetCellOrigin(tag.GetIndex());
	m_pModel->SetFlagMapRect(u, v, columns, rows);
	if (m_pGraphics)
	{
		// A negative index means there is no such texture, and the model's override is then left
		// as it was.
		const int texture = m_pGraphics->GetTextureHandler().GetTextureIndex("flagmap");
		if (texture >= 0)
			m_pModel->SetTextureOverride(0, texture);
	}
}

bool CZorvAvatar::SetAnimation(const CString& name, int)
{
	if (!m_pModel)
		return false;
	m_AnimationName = name;
	m_pModel->PlayAnimation(name);
	// Only recorded here: the model keeps its present angle until the next SetRotationB call.
	m_Idle = std::strcmp(name.GetCharPtr(), "idle") == 0;
	return true;
}

void CZorvAvatar::SetRotationB(float angle)
{
	ForEachCounter([angle](CCounterObject& counter) {
		if (CGraphicalObject* arrow = counter.GetArrow())
			arrow->SetRotationB(angle);
	});
	if (!m_pModel)
		return;
	// Only the idle model stands turned away by its factor.
	m_pModel->SetRotationB(m_Idle ? angle - m_TurnFactor * HALF_TURN : angle);
}

void CZorvAvatar::SetTranslation(const CVector3& position)
{
	// The local matrix too, so that the place holds when the world matrix follows it.
	C3dObject::SetTranslation(position);
	// Works on a copy and changes just the fourth row, which holds the translation, so rotation
	// and scale survive.
	CMatrix4x4 world = GetMatrix();
	world.m[3][0] = position.x;
	world.m[3][1] = position.y;
	world.m[3][2] = position.z;
	world.m[3][3] = 1.0f;
	SetMatrix(world);
}

void CZorvAvatar::AttachToProvince(CGraphicalMap* map, int provinceId)
{
	if (!map)
		return;
	map->AttachToProvince(provinceId, this, true);
	for (CGraphicalObject* attachment : m_Attachments)
		if (auto* piece = dynamic_cast<C3dObject*>(attachment))
			map->AttachToProvince(provinceId, piece, true);
	// Stored after the attach calls, so a Detach run during them could not leave it at 0.
	m_ProvinceIndex = provinceId;
}

bool CZorvAvatar::Detach()
{
	m_ProvinceIndex = 0;
	return CSmallAvatarBase::Detach();
}

void CZorvAvatar::Show()
{
	CGraphicalObject::Show();
	for (CGraphicalObject* part : {static_cast<CGraphicalObject*>(m_pFarCounter),
	                               static_cast<CGraphicalObject*>(m_pCloseCounter),
	                               static_cast<CGraphicalObject*>(m_pModel), static_cast<CGraphicalObject*>(m_pBadge)})
		if (part)
			part->Show();
	// Slots can be null, both where resizing filled a gap and where no type was found.
	for (CGraphicalObject* attachment : m_Attachments)
		if (attachment)
			attachment->Show();
}

void CZorvAvatar::Hide()
{
	CGraphicalObject::Hide();
	for (CGraphicalObject* part : {static_cast<CGraphicalObject*>(m_pFarCounter),
	                               static_cast<CGraphicalObject*>(m_pCloseCounter),
	                               static_cast<CGraphicalObject*>(m_pModel), static_cast<CGraphicalObject*>(m_pBadge)})
		if (part)
			part->Hide();
	for (CGraphicalObject* attachment : m_Attachments)
		if (attachment)
			attachment->Hide();
}

float CZorvAvatar::HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
                           bool orthographic)
{
	// Counter mode takes precedence over the map option. In either case a missing or hidden
	// counter counts as a miss, with no fallback to the model.
	if (m_CounterMode)
		return m_pFarCounter && m_pFarCounter->IsVisible()
		           ? m_pFarCounter->HitTest(x, y, view, direction, hitPoint, orthographic)
		           : -1.0f;
	if (CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters())
		// The counters a province shows are the visible ones of its stacks.
		return m_pCloseCounter && m_pCloseCounter->IsVisible()
		           ? m_pCloseCounter->HitTest(x, y, view, direction, hitPoint, orthographic)
		           : -1.0f;
	return m_pModel ? m_pModel->HitTest(x, y, view, direction, hitPoint, orthographic) : -1.0f;
}

bool CZorvAvatar::TestModelBounds(const CCamera& camera) const
{
	return m_pModel && m_pModel->IsInFrustumBox(camera);
}

void CZorvAvatar::SetCloseCounterOrder(int order)
{
	if (m_pCloseCounter && m_pCloseCounter->GetOrder() != order)
		m_pCloseCounter->SetOrder(order);
}

void CZorvAvatar::SetCounterState(int state)
{
	ForEachCounter([state](CCounterObject& counter) { counter.SetState(state); });
}

void CZorvAvatar::SetCounterArrows(bool show)
{
	// m_ShowArrows starts false, so a first call with false does not reach the counters.
	if (show == m_ShowArrows)
		return;
	ForEachCounter([show](CCounterObject& counter) { counter.SetShowArrow(show); });
	m_ShowArrows = show;
}

void CZorvAvatar::SetCounterArrowId(int id)
{
	ForEachCounter([id](CCounterObject& counter) {
		// The id is narrowed to 16 bits, so it must lie within -32768 to 32767 to arrive
		// unchanged.
		if (CGraphicalObject* arrow = counter.GetArrow())
			arrow->SetId(static_cast<int16_t>(id));
	});
}

void CZorvAvatar::EnableFarCounter(bool enable)
{
	if (m_pFarCounter && m_pFarCounter->IsEnabled() != enable)
		m_pFarCounter->SetEnabled(enable);
}

void CZorvAvatar::SetCounterStrengthText(int a, int b)
{
	// Zero is a known strength and is printed: 12 and -1 give "12 - ?", 12 and 0 give "12 - 0".
	const auto number = [](int value) { return value < 0 ? std::string("?") : std::to_string(value); };
	const CString text((number(a) + " - " + number(b)).c_str());
	// SetTexts takes both texts, so each counter's own second text is read and handed back
	// unchanged; SetCounterName does the same with the first.
	ForEachCounter([&text](CCounterObject& counter) { counter.SetTexts(text, counter.GetText2()); });
}

void CZorvAvatar::SetCounterName(const CString& name)
{
	if (!m_pCloseCounter)
		return;
	const std::string whole = name.GetStdString();
	// A name of 8 stays whole, while "Grenadiers" becomes "Grenadie".
	const CString kept = whole.size() < 9 ? name : CString(whole.substr(0, 8).c_str());
	m_pCloseCounter->SetTexts(m_pCloseCounter->GetText1(), kept);
}
