#include "objects/animatedmodelobject.h"

#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "objects/animatedtype.h"
#include "objects/flaretype.h"
#include "platform/systeminterface.h"

int CAnimatedModelObject::s_LiveModels = 0;

CAnimatedModelObject::CAnimatedModelObject(CGraphics* graphics, CAnimatedType* type)
    : C3dVisibleObject(type), m_pAnimatedType(type), m_pGraphics(graphics), m_SkinName(type->GetDefaultSkin())
{
	SetType(type);
	m_TimeOffset = type->GetRandomPhase() * 5.0f;
	for (CColor& colour : m_Colours)
		colour.Set(1.0f, 1.0f, 1.0f, 1.0f);
	// Made hidden, then shown: a shown model holds its type and textures.
	CGraphicalObject::Hide();
	Show();
	++s_LiveModels;
}

CAnimatedModelObject::~CAnimatedModelObject()
{
	Hide();
	for (auto& [name, object] : m_Attachments)
	{
		if (m_pGraphics)
			m_pGraphics->DeleteObject(object, nullptr);
		else
			delete object;
	}
	m_Attachments.clear();
	--s_LiveModels;
}

void CAnimatedModelObject::LoadTextures()
{
	CTextureHandler* textures = m_pAnimatedType->GetTextureHandler();
	if (m_SkinName.IsEmpty() || !textures)
		return;
	m_SkinSlot = textures->LoadTexture(m_SkinName, true);
	m_pSkin = m_SkinSlot >= 0 ? textures->GetTexture(m_SkinSlot) : nullptr;
	if (m_ColourMode)
	{
		CString mask = m_SkinName;
		mask.Replace(".tga", "_color.tga");
		m_MaskSlot = textures->LoadTexture(mask, false);
		m_pMask = m_MaskSlot >= 0 ? textures->GetTexture(m_MaskSlot) : nullptr;
	}
}

void CAnimatedModelObject::ReleaseTextures()
{
	CTextureHandler* textures = m_pAnimatedType->GetTextureHandler();
	if (textures)
	{
		if (m_SkinSlot >= 0)
			textures->ReleaseTexture(m_SkinSlot);
		if (m_MaskSlot >= 0)
			textures->ReleaseTexture(m_MaskSlot);
	}
	m_SkinSlot = -1;
	m_MaskSlot = -1;
	m_pSkin = nullptr;
	m_pMask = nullptr;
}

void CAnimatedModelObject::Show()
{
	if (!IsVisible())
	{
		m_pAnimatedType->AddRef();
		LoadTextures();
		for (auto& attachment : m_Attachments)
			attachment.second->Show();
	}
	C3dVisibleObject::Show();
}

void CAnimatedModelObject::Hide()
{
	if (IsVisible())
	{
		m_pAnimatedType->Release();
		ReleaseTextures();
		for (auto& attachment : m_Attachments)
			attachment.second->Hide();
	}
	C3dVisibleObject::Hide();
}

void CAnimatedModelObject::SetFloatValue(float value)
{
	m_AnimationTime = value;
}

bool CAnimatedModelObject::SetName(const CString& name)
{
	if (name.IsEmpty())
		return false;
	CTextureHandler* textures = m_pAnimatedType->GetTextureHandler();
	if (textures && m_SkinSlot >= 0)
		textures->ReleaseTexture(m_SkinSlot);
	m_SkinSlot = -1;
	m_SkinName = name;
	m_pSkin = textures ? textures->FindTexture(name) : nullptr;
	return true;
}

void CAnimatedModelObject::SetColors(const CColor& first, const CColor& second, const CColor& third)
{
	m_Colours[0].Set(first.GetRed(), first.GetGreen(), first.GetBlue(), 1.0f);
	m_Colours[1].Set(second.GetRed(), second.GetGreen(), second.GetBlue(), 1.0f);
	m_Colours[2].Set(third.GetRed(), third.GetGreen(), third.GetBlue(), 1.0f);
	m_ColourMode = true;
}

int CAnimatedModelObject::GetTypeQuery(int query) const
{
	return m_pAnimatedType->GetTypeQuery(query);
}

bool CAnimatedModelObject::HasFrame(const CString& name) const
{
	return m_pAnimatedType->HasFrame(name);
}

void CAnimatedModelObject::UpdateBeforeRender()
{
	// 1. Once per frame of the graphics object, the animation follows the clock.
	const int frame = m_pGraphics ? m_pGraphics->GetFrameCount() : 0;
	if (frame != m_LastFrame)
	{
		m_LastFrame = frame;
		m_AnimationTime = static_cast<float>(GetClockTime()) + m_TimeOffset;
	}
	// 2.
	m_pAnimatedType->SetAnimationTime(m_AnimationTime);
	m_pAnimatedType->SetWorldMatrix(GetMatrix());
	// 3.
	if (m_PlayOnce && !IsFinished() && m_pAnimatedType->IsAnimationFinished())
	{
		Hide();
		Detach();
		if (CObjectGroup* scene = static_cast<CObjectGroup*>(GetUserValue()))
			scene->RemoveObject(this);
		SetFinished(true);
	}
	// 4.
	const bool lastFrame = m_pAnimatedType->GetCurrentFrameIndex() == m_pAnimatedType->GetLastFrameIndex();
	for (auto& [name, object] : m_Attachments)
	{
		if (const CMatrix4x4* frameMatrix = m_pAnimatedType->GetFrameMatrix(name))
		{
			CMatrix4x4 world;
			CMatrix4x4::Multiply(*frameMatrix, world, GetMatrix());
			object->SetMatrix(world);
		}
		if (lastFrame)
			if (auto* visible = dynamic_cast<C3dVisibleObject*>(object))
				visible->OnAnimationEnd(0);
	}
}

void CAnimatedModelObject::Render(CGraphics& graphics, CDevice&, const CMatrix4x4&, float)
{
	UpdateBeforeRender();
	if (m_ColourMode)
		m_pAnimatedType->DrawWithColours(graphics, m_Colours, m_pSkin, m_pMask);
	else
		m_pAnimatedType->DrawWithTexture(graphics, m_pSkin);
}

void CAnimatedModelObject::RenderSecondary(CGraphics&, bool)
{
	UpdateBeforeRender();
	m_pAnimatedType->DrawSecondary(0, 0);
}

void CAnimatedModelObject::AttachToFrame(const CString& name, CGraphicalObject* object, int kind)
{
	if (!object || !m_pAnimatedType->HasFrame(name))
		return;
	object->Detach();
	object->AttachToParent(this);
	object->SetRenderInParentSpace(true);
	CMatrix4x4 world = GetMatrix();
	if (const CMatrix4x4* frameMatrix = m_pAnimatedType->GetFrameMatrix(name))
		CMatrix4x4::Multiply(*frameMatrix, world, GetMatrix());
	object->SetMatrix(world);
	// Marked as hung on a model by its user index: its user value names its scene, which
	// it has none of here.
	object->SetUserIndex(2);
	if (auto* emitter = dynamic_cast<CParticleEmitter*>(object))
	{
		emitter->SetAlphaBlended(true);
		static const int KINDS[][3] = {{0, 1, 72}, {1, 2, 72}, {5, 5, 48}, {4, 6, 3}};
		for (const auto& entry : KINDS)
			if (entry[0] == kind)
				emitter->Configure(entry[1], entry[2], m_pAnimatedType->GetFrameMatrix(name));
		// Hung on a shown model it shows with it (the model shows and hides its
		// attachments when it is shown or hidden itself).
		if (IsVisible())
			emitter->Show();
	}
	m_Attachments.emplace_back(name, object);
}

CGraphicalObject* CAnimatedModelObject::GetAttached(const CString& name) const
{
	m_pAnimatedType->HasFrame(name);
	for (const auto& [frame, object] : m_Attachments)
		if (frame == name)
			return object;
	return nullptr;
}
