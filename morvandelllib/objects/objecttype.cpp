#include "objects/objecttype.h"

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

CGraphicalObject::CGraphicalObject()
{
	m_World.SetIdentity();
}

CGraphicalObject::~CGraphicalObject() = default;

void CGraphicalObject::RenderSecondary(CGraphics&, bool)
{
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

CMeshMaterial::~CMeshMaterial() = default;

CLight::~CLight() = default;

void CMeshLibrary::LoadMeshes(const CString&, const std::vector<CString>&)
{
}
