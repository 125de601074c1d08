#include "objects/objecttype.h"

#include "files/keywords.h"
#include "files/reader.h"

CObjectType::~CObjectType() = default;

bool CObjectType::LoadForPhase(CGraphics& graphics, int loadType)
{
	if (m_Loaded || (m_LoadType != LOAD_TYPE_NONE && m_LoadType != loadType))
		return false;
	m_Loaded = true;
	CreateResources(graphics);
	return true;
}

bool CObjectType::UnloadForPhase(CGraphics& graphics, int loadType)
{
	if (!m_Loaded || (m_LoadType != LOAD_TYPE_NONE && m_LoadType != loadType))
		return false;
	m_Loaded = false;
	ReleaseResources(graphics);
	return true;
}

void CObjectType::ReleaseResources(CGraphics&)
{
}

void CObjectType::OnLostDevice()
{
}

void CObjectType::OnResetDevice()
{
}

void CObjectType::CollectMaterials(std::vector<CMeshMaterial*>&)
{
}

void CObjectType::CreateResources(CGraphics&)
{
}

CGraphicalObject* CObjectType::CreateInstance(CGraphics&)
{
	return nullptr;
}

C2dObject* CObjectType::Create2dInstance(CGraphics&, int, int)
{
	return nullptr;
}

int CObjectType::ParseLoadType(const CString& text)
{
	if (text == "FRONTEND")
		return LOAD_TYPE_FRONTEND;
	if (text == "BACKEND")
		return LOAD_TYPE_BACKEND;
	if (text == "INGAME")
		return LOAD_TYPE_INGAME;
	return LOAD_TYPE_NONE;
}

void CObjectType::ReadToken(CReader& reader, int key)
{
	if (key == KW_name)
		reader.ReadString(m_Name);
	else if (key == KW_norefcount)
		reader.ReadBool(m_NoRefCount);
	else if (reader.IsKey(key, "loadType"))
	{
		CString text;
		if (reader.ReadString(text))
			m_LoadType = ParseLoadType(text);
	}
	else
		CPersistent::ReadToken(reader, key);
}

CGraphicalObject::CGraphicalObject()
{
	m_World.SetIdentity();
}

CGraphicalObject::~CGraphicalObject()
{
	// The children stay linked to each other but lose their parent, and the object
	// leaves its own tree: nothing points at it once it is gone.
	for (CGraphicalObject* child = m_pFirstChild; child; child = child->m_pNext)
		child->m_pParent = nullptr;
	if (m_pFirstChild)
		m_pFirstChild->m_pPrevious = nullptr;
	m_pFirstChild = nullptr;
	Detach();
}

void CGraphicalObject::RenderSecondary(CGraphics&, bool)
{
}

bool CGraphicalObject::IsActive(const CCameraView*) const
{
	return m_Active;
}

float CGraphicalObject::GetFloatValue(int) const
{
	return m_FloatValue;
}

void CGraphicalObject::PrepareDraw(CGraphics&)
{
}

void CGraphicalObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
}

float CGraphicalObject::HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return 0.0f;
}

void CGraphicalObject::AttachToParent(CGraphicalObject* parent)
{
	Detach();
	if (!parent)
		return;
	m_pParent = parent;
	if (!parent->m_pFirstChild)
	{
		parent->m_pFirstChild = this;
		m_pPrevious = parent;
		return;
	}
	CGraphicalObject* last = parent->m_pFirstChild;
	while (last->m_pNext)
		last = last->m_pNext;
	last->m_pNext = this;
	m_pPrevious = last;
}

void CGraphicalObject::Detach()
{
	if (m_pParent && m_pParent->m_pFirstChild == this)
	{
		m_pParent->m_pFirstChild = m_pNext;
		if (m_pNext)
			m_pNext->m_pPrevious = m_pParent;
	}
	else
	{
		if (m_pPrevious)
			m_pPrevious->m_pNext = m_pNext;
		if (m_pNext)
			m_pNext->m_pPrevious = m_pPrevious;
	}
	m_pParent = nullptr;
	m_pPrevious = nullptr;
	m_pNext = nullptr;
}

void CGraphicalObject::LinkBefore(CGraphicalObject* target)
{
	Detach();
	CGraphicalObject* previous = target->m_pPrevious;
	m_pParent = target->m_pParent;
	if (m_pParent && m_pParent->m_pFirstChild == target)
		m_pParent->m_pFirstChild = this;
	else if (previous)
		previous->m_pNext = this;
	m_pPrevious = previous;
	m_pNext = target;
	target->m_pPrevious = this;
}

CMeshMaterial::~CMeshMaterial() = default;

CLight::~CLight() = default;

void CMeshLibrary::LoadMeshes(const CString&, const std::vector<CString>&)
{
}
