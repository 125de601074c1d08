/*
 * Keeps a scene as lists of plain pointers: the objects in it, the children it owns, a pending
 * queue and the lights. A child stands in both the object and the child list, so AddChild and
 * RemoveChild go through AddObject and RemoveObject, which also keep the object's user value
 * pointing at its group. Only the child list decides what gets deleted.
 */
#include "gui/objectgroup.h"

#include "graphics/device.h"
#include "objects/objecttype.h"

#include <algorithm>

CObjectGroup::CObjectGroup()
{
	m_Transform.SetIdentity();
}

CObjectGroup::~CObjectGroup()
{
	DeleteChildren();
}

void CObjectGroup::AddChild(CGraphicalObject* object)
{
	if (!object)
		return;
	m_TransformChanged = true;
	// A second entry for the same child would make DeleteChildren delete it twice.
	if (std::find(m_Children.begin(), m_Children.end(), object) != m_Children.end())
		return;
	m_Children.push_back(object);
	AddObject(object);
}

void CObjectGroup::RemoveChild(CGraphicalObject* object)
{
	const auto found = std::find(m_Children.begin(), m_Children.end(), object);
	if (found == m_Children.end())
		return;
	m_Children.erase(found);
	m_Pending.erase(std::remove(m_Pending.begin(), m_Pending.end(), object), m_Pending.end());
	RemoveObject(object);
}

void CObjectGroup::DeleteChildren()
{
	// The list is emptied before the first delete, so a child whose destructor calls RemoveChild
	// finds nothing there and cannot disturb this loop. Each child leaves the scene before its
	// delete because RemoveObject still reads its user value.
	std::vector<CGraphicalObject*> children;
	children.swap(m_Children);
	m_Pending.clear();
	for (CGraphicalObject* child : children)
	{
		RemoveObject(child);
		delete child;
	}
}

void CObjectGroup::ForgetChildren()
{
	// Only ownership and the queue are dropped; the objects stay in m_Objects.
	m_Children.clear();
	m_Pending.clear();
}

void CObjectGroup::RefillPending()
{
	m_Pending.clear();
	for (CGraphicalObject* child : m_Children)
		m_Pending.push_back(child);
}

void CObjectGroup::AddObject(CGraphicalObject* object)
{
	if (!object)
		return;
	m_Objects.push_back(object);
	object->SetUserValue(this);
	m_TransformChanged = true;
}

void CObjectGroup::RemoveObject(CGraphicalObject* object)
{
	const auto found = std::find(m_Objects.begin(), m_Objects.end(), object);
	if (found == m_Objects.end())
		return;
	m_Objects.erase(found);
	// Out of this frame's draw queue as well: the queue lives until the next placement, and
	// an object taken out (and deleted) meanwhile must not be drawn from it.
	m_Pending.erase(std::remove(m_Pending.begin(), m_Pending.end(), object), m_Pending.end());
	// Another group may have taken the object since, and its mark must stay.
	if (object->GetUserValue() == this)
		object->SetUserValue(nullptr);
}

void CObjectGroup::SetTransform(const CMatrix4x4& transform)
{
	m_Transform = transform;
	m_TransformChanged = true;
}

void CObjectGroup::Update()
{
	if (!m_TransformChanged)
		return;
	// Objects keep their own placement; the scene's transform comes on top of it once.
	m_TransformChanged = false;
}

void CObjectGroup::UpdateWorldTransforms()
{
	for (CGraphicalObject* object : m_Objects)
		for (CGraphicalObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNext())
		{
			child->UpdateWorldMatrix();
			// A child linked to itself would keep this loop on the same node for ever.
			if (child->GetNext() == child)
				break;
		}
}

void CObjectGroup::AddLight(CLight* light)
{
	if (light)
		m_Lights.push_back(light);
}

// Device slots are filled without gaps: with lights on, off and on, the first and third take slots
// 0 and 1, slots 2 to 7 are disabled, and the answer is 2.
int CObjectGroup::ApplyLights(CDevice& device) const
{
	int set = 0;
	for (const CLight* light : m_Lights)
	{
		if (set >= MAX_LIGHTS)
			break;
		if (!light->IsOn())
			continue;
		SLight description;
		const CColor diffuse = light->GetDiffuse();
		const CColor ambient = light->GetAmbient();
		description.diffuse = SColorValue{diffuse.GetRed(), diffuse.GetGreen(), diffuse.GetBlue(), 1.0f};
		description.ambient = SColorValue{ambient.GetRed(), ambient.GetGreen(), ambient.GetBlue(), 1.0f};
		description.direction = light->GetDirection();
		device.SetLight(static_cast<uint32_t>(set), description);
		device.LightEnable(static_cast<uint32_t>(set), true);
		++set;
	}
	// These slots may still be enabled from an earlier call that set more lights.
	for (int index = set; index < MAX_LIGHTS; ++index)
		device.LightEnable(static_cast<uint32_t>(index), false);
	return set;
}
