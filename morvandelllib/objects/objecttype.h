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

#include "gui/objectgroup.h"

class C2dObject;
class CCameraView;
class CDevice;
class CGraphicalObject;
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
	// "FRONTEND" 1, "BACKEND" 2, "INGAME" 3; any other text 0 (no load type).
	static int ParseLoadType(const CString& text);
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
	// A new 3D instance of the type (the caller owns it), or null for types that make
	// none.
	virtual CGraphicalObject* CreateInstance(CGraphics& graphics);
	// A new 2D instance sized to the screen (the caller owns it), or null.
	virtual C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight);

	// "name", "loadType" and "norefcount"; other keys are unexpected.
	void ReadToken(CReader& reader, int key) override;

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
// and the visible flag. Objects are deleted through their virtual destructor, which
// unlinks the object and leaves its children without a parent.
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
	// Links the object into the target's sibling chain right before the target (the
	// target must be in a tree: it has a previous link).
	void LinkBefore(CGraphicalObject* target);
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
	// Whether the object takes part in the given view (pick tests); active objects do.
	virtual bool IsActive(const CCameraView* view) const;

	// The scene (or other container) the object was added to, when it records one.
	void* GetUserValue() const { return m_pUserValue; }
	void SetUserValue(void* value) { m_pUserValue = value; }
	// Timed objects: the time since they were started, and the flag they set when done.
	virtual void SetFloatValue(float value) { m_FloatValue = value; }
	virtual float GetFloatValue(int state) const;
	bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }

	// Sets the object's own device state before it draws; nothing here.
	virtual void PrepareDraw(CGraphics& graphics);
	// Draws an object without mesh parts at its world matrix; nothing here.
	virtual void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value);
	// The distance along the pointer ray (camera space) at which the object is hit, or
	// 0 when it is not (3D objects registered for picking).
	virtual float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	                      bool orthographic);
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
	void* m_pUserValue = nullptr;
	float m_FloatValue = 0.0f;
	bool m_Visible = true;
	bool m_Active = true;
	bool m_SecondFlag = false;
	bool m_Finished = false;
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
	// Switched-off lights are left out when a scene sets its lights on the device.
	virtual bool IsOn() const { return true; }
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
