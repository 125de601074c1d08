#pragma once
// The object types of the ".gfx" files and the graphical objects they draw.
//
// A type is read from a ".gfx" block opened by its keyword, filed by name in the
// graphics object, and loaded with the screens that need it: a type of load type 0
// loads once at start-up and stays; a type of another load type loads and unloads only
// with a call of that same type (FRONTEND with the front end, INGAME with a game).

#include "core/color.h"
#include "core/string.h"
#include "files/persistent.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "graphics/animationlibrary.h"
#include "gui/objectgroup.h"
#include "objects/meshmaterial.h"

class C2dObject;
class CCameraView;
class CDevice;
class CEffect;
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
	// "FRONTEND" 1, "BACKEND" 2, "INGAME" 3, exactly as written; any other text 0.
	static int ParseLoadType(const CString& text);
	void SetLoadType(int loadType) { m_LoadType = loadType; }
	bool IsNoRefCount() const { return m_NoRefCount; }
	void SetNoRefCount(bool noRefCount) { m_NoRefCount = noRefCount; }
	bool IsLoaded() const { return m_Loaded; }
	// The effect the type loaded (2D objects without their own fall back to it) and the
	// technique of objects without a state name.
	CEffect* GetEffect() const { return m_pEffect; }
	const CString& GetDefaultTechnique() const { return m_DefaultTechnique; }
	void SetDefaultTechnique(const CString& technique) { m_DefaultTechnique = technique; }
	int GetRefCount() const { return m_RefCount; }
	// A short word for listings: "spriteType", "meshType", ...
	virtual const char* GetKindName() const { return "objectType"; }

	// False when already loaded, or when the type has a load type other than 0 that
	// differs from the one given; else loads the type, marks it loaded and answers true.
	bool LoadForPhase(CGraphics& graphics, int loadType);
	// False when not loaded or when the load types differ as above; else unloads the
	// type, clears the loaded flag and answers true.
	bool UnloadForPhase(CGraphics& graphics, int loadType);
	// Creates / frees the type's resources; nothing here.
	virtual void Load(CGraphics& graphics);
	virtual void Unload(CGraphics& graphics);
	// Frees what the type created with the graphics object: called by UnloadForPhase and
	// for types that are deleted; Unload here.
	virtual void ReleaseResources(CGraphics& graphics);
	// Draws one instance at the world matrix; nothing here.
	virtual void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	                  int extra);
	virtual void DrawSecondary(int first, int second);
	// References of shown instances: counted only here; a Release at 0 is ignored.
	virtual void AddRef();
	virtual void Release();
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
	void SetEffect(CEffect* effect) { m_pEffect = effect; }
	int m_RefCount = 0;

private:
	CString m_Name;
	CEffect* m_pEffect = nullptr;
	CString m_DefaultTechnique;
	int m_LoadType = LOAD_TYPE_NONE;
	bool m_NoRefCount = false;
	bool m_Loaded = false;
};

// The base of the picture types (sprites, tiles, text sprites): a frame rectangle and
// a texel test for the hit test of their objects, and 2D instances.
class C2dObjectType : public CObjectType
{
public:
	const char* GetKindName() const override { return "2dObjectType"; }
	// Whether the point (screen pixels) lies in the frame whose top-left corner is given,
	// at the scale given; false here.
	virtual bool HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const;
	virtual std::pair<int, int> GetTextureSize() const { return {0, 0}; }
	// Whether the texel at the point (pixels inside the frame) of the frame (1-based; 0
	// the first) is transparent; false here.
	virtual bool IsTransparentAt(int x, int y, int frame) const;
	virtual void SetTransparencyCheck(bool check);
	virtual void SetSkipFlag();
	// The number of frames side by side in the texture; 1 here.
	virtual int GetFrameCount() const { return 1; }
};

// The base of the 3D types: bounds, instances and the ray test of their objects.
class C3dObjectType : public CObjectType
{
public:
	const char* GetKindName() const override { return "3dObjectType"; }
	virtual void ComputeBoundingBox();
	virtual void ComputeBoundingSphere();
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	virtual const std::vector<CMeshMaterial*>* GetMaterials() const { return nullptr; }
	// The distance along the ray (object space) at which it meets the type's shape, or
	// -1 for none.
	virtual float IntersectRay(const CVector3& origin, const CVector3& direction, int value, bool orthographic);
	virtual float GetHeightAt(float x, float z) const;
	const CVector4& GetBoundsMax() const { return m_BoundsMax; }
	const CVector4& GetBoundsMin() const { return m_BoundsMin; }
	virtual bool IsInFrustum(const CMatrix4x4& world, const CCameraView* view) const;
	// A query of the type's own (0 here).
	virtual int GetTypeQuery(int query) const
	{
		(void)query;
		return 0;
	}

protected:
	CVector4 m_BoundsMin;
	CVector4 m_BoundsMax;
	CVector4 m_SphereCentre;
	float m_SphereRadius = 0.0f;
};

// The base of every graphical object: the links of the object tree, a local and a
// world matrix, colour, visible and active flags, an id (the frame of sprites), a state
// name selecting the effect technique, and the wide set of operations that every
// drawable answers (most do nothing here; the 2D, 3D and sprite objects fill them in).
//
// Tree links: previous is the previous sibling, or the parent for a first child. Every
// attach detaches the object first, so an object is never linked twice. Deleting an
// object unlinks it; its children stay chained to each other without a parent.
class CGraphicalObject
{
public:
	CGraphicalObject();
	virtual ~CGraphicalObject();
	CGraphicalObject(const CGraphicalObject&) = delete;
	CGraphicalObject& operator=(const CGraphicalObject&) = delete;

	// The number of graphical objects alive in the process.
	static int GetLiveCount() { return s_LiveCount; }

	// Tree ------------------------------------------------------------------------------
	// Links the object as the parent's last child.
	virtual void AttachToParent(CGraphicalObject* parent);
	// Links the object as the parent's first child.
	virtual void AttachAsFirstChild(CGraphicalObject* parent);
	// Links the object right after the sibling (same parent).
	virtual void AttachAfter(CGraphicalObject* sibling);
	// Unlinks the object from its parent and siblings; its children stay with it.
	virtual bool Detach();
	// Links the object into the target's sibling chain right before the target (the
	// target must be in a tree: it has a previous link).
	void LinkBefore(CGraphicalObject* target);
	virtual void SetPrevious(CGraphicalObject* object) { m_pPrevious = object; }
	virtual void SetFirstChild(CGraphicalObject* object) { m_pFirstChild = object; }
	virtual void SetNext(CGraphicalObject* object) { m_pNext = object; }
	virtual void ClearNext() { m_pNext = nullptr; }
	CGraphicalObject* GetPrevious() const { return m_pPrevious; }
	CGraphicalObject* GetNext() const { return m_pNext; }
	CGraphicalObject* GetFirstChild() const { return m_pFirstChild; }
	// The parent: the node whose first child heads this object's sibling chain.
	CGraphicalObject* GetParent() const;
	// World = local x parent's world for the object (when it has a parent) and then for
	// all its descendants, depth first.
	virtual void UpdateWorldMatrix();

	// Flags --------------------------------------------------------------------------------
	// Showing a hidden object wakes the objects above it (see IsQuietBelow).
	virtual void Show()
	{
		if (m_Visible)
			return;
		m_Visible = true;
		WakeAncestors();
	}
	virtual void Hide() { m_Visible = false; }
	virtual bool IsVisible() const { return m_Visible; }
	// Set by the 2D pass when it found nothing visible under the object, so that the next
	// passes skip its children; cleared on every object above one that is shown or
	// attached.
	bool IsQuietBelow() const { return m_QuietBelow; }
	void SetQuietBelow() { m_QuietBelow = true; }
	// Clears the flag of the parent and of every object above it. The whole chain: an
	// object the pass did not mark (one that had no children) can have a marked parent.
	void WakeAncestors()
	{
		for (CGraphicalObject* above = m_pParent; above; above = above->m_pParent)
			above->m_QuietBelow = false;
	}
	// Visible and active (objects are active unless made otherwise).
	virtual bool IsShownAndActive() const { return m_Visible && m_Active; }
	virtual void SetActive(bool active) { m_Active = active; }
	// Whether the object takes part in the given view (pick tests); active objects do.
	virtual bool IsActive(const CCameraView* view) const;
	virtual bool GetSpecialFlag() const { return true; }

	// Owner's values --------------------------------------------------------------------------
	// The scene (or other container) the object was added to, when it records one.
	void* GetUserValue() const { return m_pUserValue; }
	virtual void SetUserValue(void* value) { m_pUserValue = value; }
	virtual int SetUserIndex(int index) { return m_UserIndex = index; }
	virtual int GetUserIndex() const { return m_UserIndex; }
	virtual void SetId(int16_t id) { m_Id = id; }
	virtual int GetId() const { return m_Id; }
	virtual void SetTag(int tag) { m_Tag = tag; }
	virtual int GetTag() const { return 0; }
	virtual bool SetName(const CString& name);
	virtual const CString& GetName() const;
	virtual void SetIndex(int index);
	virtual int GetIndex() const { return -1; }
	// Timed objects: the time since they were started, and the flag they set when done.
	virtual void SetFloatValue(float value) { m_FloatValue = value; }
	virtual float GetFloatValue(int state) const;
	bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }
	virtual void SetExtraValue(float value);
	virtual float GetExtraValue() const { return 0.0f; }

	// Drawing --------------------------------------------------------------------------------
	// The object's own effect, else its type's; null when neither has one.
	CEffect* GetEffect() const;
	// The state name, or the type's default technique when the state name is empty.
	const CString& GetTechniqueName() const;
	// Draws with an effect of its own under the technique given (empty: the default).
	void SetEffect(CEffect* effect, const CString& technique)
	{
		m_pEffect = effect;
		m_StateName = technique;
	}
	void SetStateName(const CString& name) { m_StateName = name; }
	const CString& GetStateName() const { return m_StateName; }
	CObjectType* GetType() const { return m_pType; }
	void SetType(CObjectType* type) { m_pType = type; }
	virtual void SetState(int state);
	virtual int GetState() const { return 0; }
	// Lets the object pick the name of its current state before it is drawn.
	virtual void UpdateStateName() {}
	virtual void UpdateBeforeRender() {}
	// Animated objects: run by the animation kit's update callback before the kit
	// updates the object's actor instance; nothing here.
	virtual void PrepareKitUpdate() {}
	// Animated objects: run by the same callback right after the kit updated the
	// object's actor instance; nothing here.
	virtual void OnKitUpdated() {}
	// Run once by the kit's render callback when the pending flag is set (the callback
	// clears it afterwards); nothing here.
	virtual void OnPendingFlag() {}
	bool HasPendingFlag() const { return m_PendingFlag; }
	// The object renders in its parent's space while set (objects hung on model frames).
	void SetRenderInParentSpace(bool flag) { m_RenderInParentSpace = flag; }
	bool IsRenderInParentSpace() const { return m_RenderInParentSpace; }
	void SetPendingFlag(bool pending) { m_PendingFlag = pending; }
	// Sets the object's own device state before it draws; nothing here.
	virtual void PrepareDraw(CGraphics& graphics);
	// Draws an object without mesh parts at its world matrix; nothing here.
	virtual void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value);
	// The distance along the pointer ray (camera space) at which the object is hit, or
	// a value not above 0 when it is not (3D objects registered for picking; 2D objects
	// answer 1 for a hit and 0 for none).
	virtual float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	                      bool orthographic);
	// The mesh parts of a 3D visible object's type, or null for objects drawn directly.
	virtual const std::vector<CMeshMaterial*>* GetMeshParts() const { return nullptr; }
	virtual bool IsAlphaBlended() const { return false; }
	virtual void SetAlphaBlended(bool blended);
	// Objects with the second flag are drawn last with the depth test off.
	bool IgnoresDepth() const { return m_SecondFlag; }
	virtual void SetSecondFlag(bool flag) { m_SecondFlag = flag; }
	virtual bool GetSecondFlag() const { return m_SecondFlag; }
	// Draws the object itself (objects without mesh parts); nothing here.
	virtual void RenderSecondary(CGraphics& graphics, bool pass);
	virtual void SetColor(const CColor& color, bool useColor);
	const CColor& GetColor() const { return m_Color; }
	bool GetColorFlag() const { return m_UseColor; }
	virtual CString GetClickSound() const { return CString(); }
	virtual void SetAlpha(float alpha);
	virtual void SetTransparencyCheck(bool check);
	virtual void SkipTypeDraw() {}
	virtual void ReapplySpriteSettings() {}
	virtual void SetFrame(int frame);
	virtual void SetBorderStart(int x, int y);
	virtual void SetBorderEnd(int x, int y);

	// Placing ----------------------------------------------------------------------------------
	// The world matrix, drawn and picked with.
	const CMatrix4x4& GetMatrix() const { return m_World; }
	void SetMatrix(const CMatrix4x4& matrix) { m_World = matrix; }
	const CMatrix4x4& GetLocalMatrix() const { return m_Local; }
	void SetLocalMatrix(const CMatrix4x4& matrix) { m_Local = matrix; }
	// Screen placing of 2D objects (pixels from the top-left corner); nothing here.
	virtual std::pair<int, int> GetScreenPosition() const { return {0, 0}; }
	virtual void SetScreenPosition(std::pair<int, int> position);
	virtual std::pair<float, float> GetCenter() const { return {0.0f, 0.0f}; }
	virtual std::pair<int16_t, int16_t> GetSize() const { return {0, 0}; }
	virtual void SetDepthValue(float depth);
	virtual void SetScale(float scale);
	virtual float GetScale() const { return 1.0f; }
	// 3D placing; nothing here.
	virtual void SetPosition3d(const CVector3& position);
	virtual void SetRotation(float a, float b, float c);
	virtual void SetRotationA(float angle);
	virtual void SetRotationB(float angle);
	virtual void SetRotationC(float angle);
	virtual void SetTransform(float a, float b, float c, const CVector3& position);
	virtual void MultiplyMatrix(const CMatrix4x4& matrix);

protected:
	static void SetParentOf(CGraphicalObject* object, CGraphicalObject* parent) { object->m_pParent = parent; }

private:
	static int s_LiveCount;

	CGraphicalObject* m_pPrevious = nullptr;
	CGraphicalObject* m_pNext = nullptr;
	CGraphicalObject* m_pFirstChild = nullptr;
	// Kept beside the links so that finding the parent needs no walk.
	CGraphicalObject* m_pParent = nullptr;
	CEffect* m_pEffect = nullptr;
	CString m_StateName;
	CObjectType* m_pType = nullptr;
	CColor m_Color;
	CMatrix4x4 m_Local;
	CMatrix4x4 m_World;
	void* m_pUserValue = nullptr;
	int m_UserIndex = -1;
	int m_Tag = 0;
	float m_FloatValue = 0.0f;
	int16_t m_Id = -1;
	bool m_UseColor = true;
	bool m_Visible = true;
	bool m_Active = true;
	bool m_SecondFlag = false;
	bool m_Finished = false;
	bool m_PendingFlag = false;
	bool m_RenderInParentSpace = false;
	bool m_QuietBelow = false;
};

// The light values a device takes, laid out as the fixed-function light record (104 bytes).
struct SLightRecord
{
	enum EType : uint32_t
	{
		POINT = 1,
		SPOT = 2,
		DIRECTIONAL = 3,
	};
	uint32_t type = SPOT;
	float diffuse[4] = {};
	float specular[4] = {};
	float ambient[4] = {};
	CVector3 position;
	CVector3 direction;
	float range = 0.0f;
	float falloff = 0.0f;
	float attenuation0 = 0.0f;
	float attenuation1 = 0.0f;
	float attenuation2 = 0.0f;
	float theta = 0.0f;
	float phi = 0.0f;
};
static_assert(sizeof(SLightRecord) == 104, "the light record is 104 bytes");

// A light of a scene: its light record and the camera its shadows are drawn from.
// Lights are made by a light type (CLightType::CreateLight) through the graphics
// object, which keeps and deletes them.
class CLight
{
public:
	// A spot light with every value 0, looking straight down from the origin onto an
	// orthographic box 20 x 20 deep from 1 to 50.
	CLight();
	virtual ~CLight();

	const SLightRecord& GetLightRecord() const { return m_Record; }
	CVector3 GetDirection() const { return m_Record.direction; }
	CColor GetDiffuse() const { return ToColor(m_Record.diffuse); }
	CColor GetAmbient() const { return ToColor(m_Record.ambient); }
	// Switched-off lights are left out when a scene sets its lights on the device.
	bool IsOn() const { return m_On; }
	void SetOn(bool on) { m_On = on; }

	void SetType(uint32_t type) { m_Record.type = type; }
	void SetDiffuse(const float color[4]) { CopyFour(m_Record.diffuse, color); }
	void SetSpecular(const float color[4]) { CopyFour(m_Record.specular, color); }
	void SetAmbient(const float color[4]) { CopyFour(m_Record.ambient, color); }
	void SetPosition(const CVector3& position) { m_Record.position = position; }
	void SetDirection(const CVector3& direction) { m_Record.direction = direction; }
	void SetAttenuation(float constant, float linear, float quadratic);
	void SetRange(float range) { m_Record.range = range; }
	void SetFalloff(float falloff) { m_Record.falloff = falloff; }
	void SetTheta(float theta) { m_Record.theta = theta; }
	void SetPhi(float phi) { m_Record.phi = phi; }

	// Fits the shadow camera to a target point at a zoom (0 nearest): the light looks at
	// the target from 60 units back along its direction, over an orthographic box that
	// grows with the zoom and narrows as the light leans.
	void FitShadowCamera(const CVector3& target, float zoom);
	const CMatrix4x4& GetShadowView() const { return m_ShadowView; }
	const CMatrix4x4& GetShadowProjection() const { return m_ShadowProjection; }

private:
	static CColor ToColor(const float* color) { return CColor(color[0], color[1], color[2], color[3]); }
	static void CopyFour(float* to, const float* from)
	{
		for (int i = 0; i < 4; ++i)
			to[i] = from[i];
	}

	SLightRecord m_Record;
	CMatrix4x4 m_ShadowView = CMatrix4x4::Identity();
	CMatrix4x4 m_ShadowProjection = CMatrix4x4::Identity();
	float m_ShadowLeft = -10.0f;
	float m_ShadowRight = 10.0f;
	float m_ShadowBottom = -10.0f;
	float m_ShadowTop = 10.0f;
	float m_ShadowNear = 1.0f;
	float m_ShadowFar = 50.0f;
	bool m_On = true;
};

