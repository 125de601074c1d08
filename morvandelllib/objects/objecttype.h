#pragma once
// The object types and graphical objects as far as the graphics object uses them so
// far: their names, load phases, device-loss hooks and links. The object types of the
// ".gfx" files, their instances and the mesh store grow from here.
//
// A type of load type 0 loads and unloads with a call of any load type; a type of
// another load type only with a call of that same type.

#include "core/color.h"
#include "core/string.h"
#include "files/persistent.h"
#include "graphics/mathtypes.h"

#include <deque>
#include <vector>

class CDevice;
class CGraphics;
class CMeshMaterial;
class CTextureHandler;

// Load phases of a type ("loadType").
enum ELoadType
{
	LOAD_TYPE_NONE = 0,
	LOAD_TYPE_FRONTEND = 1,
	LOAD_TYPE_BACKEND = 2,
	LOAD_TYPE_INGAME = 3,
};

class CObjectType : public CPersistent
{
public:
	explicit CObjectType(const CString& name = CString()) : m_Name(name) {}
	~CObjectType() override;

	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	int GetLoadType() const { return m_LoadType; }
	void SetLoadType(int loadType) { m_LoadType = loadType; }
	bool IsNoRefCount() const { return m_NoRefCount; }
	void SetNoRefCount(bool noRefCount) { m_NoRefCount = noRefCount; }
	bool IsLoaded() const { return m_Loaded; }

	// False when already loaded, or when the type has a load type other than 0 that
	// differs from the one given; else marks the type loaded, creates its resources
	// and answers true.
	bool LoadForPhase(CGraphics& graphics, int loadType);
	// False when not loaded or when the load types differ as above; else clears the
	// loaded flag, releases the resources and answers true.
	bool UnloadForPhase(CGraphics& graphics, int loadType);
	// Frees what the type created with the graphics object; nothing here.
	virtual void ReleaseResources(CGraphics& graphics);
	// Release and recreate the type's device resources; nothing here.
	virtual void OnLostDevice();
	virtual void OnResetDevice();
	// Appends the type's mesh materials the first time it is called; nothing here.
	virtual void CollectMaterials(std::vector<CMeshMaterial*>& materials);

protected:
	// Creates the type's resources; nothing here.
	virtual void CreateResources(CGraphics& graphics);

private:
	CString m_Name;
	int m_LoadType = LOAD_TYPE_NONE;
	bool m_NoRefCount = false;
	bool m_Loaded = false;
};

// The base of every graphical object: the links of the object tree, the world matrix
// and the visible flag. Objects are deleted through their virtual destructor.
class CGraphicalObject
{
public:
	CGraphicalObject();
	virtual ~CGraphicalObject();
	CGraphicalObject(const CGraphicalObject&) = delete;
	CGraphicalObject& operator=(const CGraphicalObject&) = delete;

	// Links the object as the parent's last child.
	void AttachToParent(CGraphicalObject* parent);
	// Unlinks the object from its parent and siblings.
	void Detach();
	void SetPrevious(CGraphicalObject* object) { m_pPrevious = object; }
	void SetNext(CGraphicalObject* object) { m_pNext = object; }
	CGraphicalObject* GetPrevious() const { return m_pPrevious; }
	CGraphicalObject* GetNext() const { return m_pNext; }
	CGraphicalObject* GetFirstChild() const { return m_pFirstChild; }
	CGraphicalObject* GetParent() const { return m_pParent; }

	virtual void Show() { m_Visible = true; }
	virtual void Hide() { m_Visible = false; }
	bool IsVisible() const { return m_Visible; }
	// Visible and active (objects are active unless made otherwise).
	virtual bool IsShownAndActive() const { return m_Visible && m_Active; }
	void SetActive(bool active) { m_Active = active; }
	// The mesh parts of a 3D visible object's type, or null for objects drawn directly.
	virtual const std::vector<CMeshMaterial*>* GetMeshParts() const { return nullptr; }
	virtual bool IsAlphaBlended() const { return false; }
	// Objects with the second flag are drawn last with the depth test off.
	bool IgnoresDepth() const { return m_SecondFlag; }
	void SetSecondFlag(bool flag) { m_SecondFlag = flag; }
	// Draws the object itself (objects without mesh parts); nothing here.
	virtual void RenderSecondary(CGraphics& graphics, bool pass);
	const CMatrix4x4& GetMatrix() const { return m_World; }
	void SetMatrix(const CMatrix4x4& matrix) { m_World = matrix; }

private:
	CGraphicalObject* m_pPrevious = nullptr;
	CGraphicalObject* m_pNext = nullptr;
	CGraphicalObject* m_pFirstChild = nullptr;
	CGraphicalObject* m_pParent = nullptr;
	CMatrix4x4 m_World;
	bool m_Visible = true;
	bool m_Active = true;
	bool m_SecondFlag = false;
};

// A scene: the objects one render pass draws, in order.
class CScene
{
public:
	std::deque<CGraphicalObject*>& GetObjects() { return m_Objects; }
	const std::deque<CGraphicalObject*>& GetObjects() const { return m_Objects; }

private:
	std::deque<CGraphicalObject*> m_Objects; // not owned
};

// A registered mesh subset draw item (one per mesh subset of a loaded type).
class CMeshMaterial
{
public:
	virtual ~CMeshMaterial();
	// Its index among the graphics object's registered materials.
	virtual int GetIndex() const = 0;
	// Its first texture slot, -1 when untextured.
	virtual int GetTextureSlot() const = 0;
	virtual int GetEffectId() const = 0;
	// Draws the mesh subset with no effect set-up.
	virtual void DrawSubset() = 0;
};

// A light of a scene: the light description the device takes is its own.
class CLight
{
public:
	virtual ~CLight();
	virtual CColor GetDiffuse() const = 0;
	virtual CColor GetAmbient() const = 0;
	virtual CVector3 GetDirection() const = 0;
};

// The store of meshes and animations of the mesh types; empty until meshes exist.
class CMeshLibrary
{
public:
	void SetDevice(CDevice* device) { m_pDevice = device; }
	// Loads the ".x" files of the folder whose names are listed; none exist yet.
	void LoadMeshes(const CString& folder, const std::vector<CString>& names);

private:
	CDevice* m_pDevice = nullptr;
};
