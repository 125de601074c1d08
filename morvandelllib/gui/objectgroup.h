#pragma once
// CObjectGroup (also known as CScene): a 3D scene. It holds the objects one render
// pass draws, in the order the pass walks them, and the scene's lights. Objects added
// with AddObject and the lights are not owned: whoever created them deletes them (the
// graphics object through DeleteObject and its light list).
//
// The group also owns children: objects given with AddChild join the scene and are
// deleted with the group (or by DeleteChildren); ForgetChildren lets them go without
// deleting them. The GUI attaches its windows under its root group this way. The
// pending queue is a scratch list of children for whoever walks them in steps.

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
	// Takes the object out of the scene and its pending queue (nothing when it is not in
	// the scene).
	void RemoveObject(CGraphicalObject* object);
	std::deque<CGraphicalObject*>& GetObjects() { return m_Objects; }
	const std::deque<CGraphicalObject*>& GetObjects() const { return m_Objects; }
	// Recomputes the objects' world matrices from the scene's transform when it
	// changed (or objects were added since).
	void Update();
	// Every object hung on an object of the scene (its children in the object tree,
	// down the tree) takes its world matrix from it: its local matrix times the
	// holder's world matrix. Run once a frame, before the scene is drawn.
	void UpdateWorldTransforms();
	void SetTransform(const CMatrix4x4& transform);
	const CMatrix4x4& GetTransform() const { return m_Transform; }

	void AddLight(CLight* light);
	std::vector<CLight*> GetLights() const { return m_Lights; }
	// Sets each switched-on light as the next device light and enables it, disables
	// the remaining device lights up to 8, and answers how many were set.
	int ApplyLights(CDevice& device) const;

	void ClearLights() { m_Lights.clear(); }

	// Owned children ---------------------------------------------------------------
	~CObjectGroup();
	CObjectGroup(const CObjectGroup&) = delete;
	CObjectGroup& operator=(const CObjectGroup&) = delete;
	// Adds the object to the scene as a child owned by the group; a second call with
	// the same object keeps one entry.
	void AddChild(CGraphicalObject* object);
	// Takes the child out of the scene, the children and the pending queue (not deleted).
	void RemoveChild(CGraphicalObject* object);
	// Takes every child out of the scene and deletes it.
	void DeleteChildren();
	// Lets every child go without deleting it.
	void ForgetChildren();
	const std::vector<CGraphicalObject*>& GetChildren() const { return m_Children; }
	void ClearPending() { m_Pending.clear(); }
	void Push(CGraphicalObject* object) { m_Pending.push_back(object); }
	const std::deque<CGraphicalObject*>& GetPending() const { return m_Pending; }
	// Empties the pending queue and pushes every child into it, in the order added.
	void RefillPending();
	void MarkDirty() { m_TransformChanged = true; }
	bool IsDirty() const { return m_TransformChanged; }

	static constexpr int MAX_LIGHTS = 8;

private:
	std::deque<CGraphicalObject*> m_Objects;
	std::vector<CGraphicalObject*> m_Children;
	std::deque<CGraphicalObject*> m_Pending;
	std::vector<CLight*> m_Lights;
	CMatrix4x4 m_Transform;
	bool m_TransformChanged = false;
};

using CScene = CObjectGroup;
