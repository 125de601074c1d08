#pragma once
// CObjectGroup (also known as CScene): a 3D scene. It holds the objects one render
// pass draws, in the order the pass walks them, and the scene's lights. The objects
// and lights are not owned: whoever created them deletes them (the graphics object
// through DeleteObject and its light list).

#include "graphics/mathtypes.h"

#include <deque>
#include <vector>

class CDevice;
class CGraphicalObject;
class CLight;

class CObjectGroup
{
public:
	CObjectGroup();

	// Adds the object (recording the scene as its container) and marks the
	// transforms for update.
	void AddObject(CGraphicalObject* object);
	// Takes the object out of the scene (nothing when it is not in it).
	void RemoveObject(CGraphicalObject* object);
	std::deque<CGraphicalObject*>& GetObjects() { return m_Objects; }
	const std::deque<CGraphicalObject*>& GetObjects() const { return m_Objects; }
	// Recomputes the objects' world matrices from the scene's transform when it
	// changed (or objects were added since).
	void Update();
	void SetTransform(const CMatrix4x4& transform);
	const CMatrix4x4& GetTransform() const { return m_Transform; }

	void AddLight(CLight* light);
	std::vector<CLight*> GetLights() const { return m_Lights; }
	// Sets each switched-on light as the next device light and enables it, disables
	// the remaining device lights up to 8, and answers how many were set.
	int ApplyLights(CDevice& device) const;

	static constexpr int MAX_LIGHTS = 8;

private:
	std::deque<CGraphicalObject*> m_Objects;
	std::vector<CLight*> m_Lights;
	CMatrix4x4 m_Transform;
	bool m_TransformChanged = false;
};

using CScene = CObjectGroup;
