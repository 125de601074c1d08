#pragma once
// Projection objects: a texture drawn onto the map as if projected straight down from
// above, onto the terrain triangles of a land province or onto a flat square around a
// sea province's map object. A projection can grow from a small size when it is made,
// pulse its opacity, spin about the vertical axis, and after a set duration fade out and
// hand itself to the graphics object, which removes and deletes it.
//
// CProjectionType is the ".gfx" type ("projectionType"): its texture, its effect
// ("gfx/FX/project.fx") and its timing. The game marks units with the types
// "selection_projection" (the selected unit), "legal_selection_projection" and
// "illegal_selection_projection" (where a right click sent it, or could not):
//
//     CProjectionObject* mark = CreateProjectionObject(graphics, "selection_projection", map.GetGroup(5),
//                                                      &map.GetProvinceManager(), record.GetMapObject());
//     map.AttachToProvinceRecord(record, mark, false);
//     ... graphics.DeleteObject(mark, nullptr) when the unit is deselected
//
// The projection draws through the terrain (the province manager): a land province's
// first visible quad and its triangles.
//
// All times are readings of the engine clock (GetClockTime) unless the type is given a
// clock of its own (tests).

#include "objects/object3d.h"

class CCamera;
class CClock;
class CObjectGroup;
class CProvinceCollisionObject;
class CProvinceManager;
class CReader;
class CUnknown;

// The projection's drawing state that the draw may change: the pulse's phase origin and
// whether the projection has ended.
struct SProjectionTiming
{
	float startTime = 0.0f;
	float pulseReference = 0.0f;
	bool finished = false;
};

// What one draw works out: the side of the projected square and the opacity; drawn is
// false once the projection has ended (nothing is drawn then).
struct SProjectionLook
{
	float size = 0.0f;
	float alpha = 1.0f;
	bool drawn = false;
};

class CProjectionType : public C3dObjectType
{
public:
	static constexpr const char* KEYWORD = "projectionType";
	static constexpr const char* EFFECT_FILE = "gfx/FX/project.fx";
	static constexpr const char* EFFECT_NAME = "projectioneffect";
	static constexpr const char* DECLARATION_NAME = "WaterVertexDecl, projection";
	// The half side of the flat square drawn for a sea province.
	static constexpr float SEA_SQUARE_HALF = 10.0f;

	explicit CProjectionType(CGraphics* graphics);
	~CProjectionType() override;
	const char* GetKindName() const override { return KEYWORD; }

	void ReadToken(CReader& reader, int key) override;
	// Loads the texture and the effect and makes the sea square's vertex declaration; a
	// declaration that cannot be made ends the program ("CreateVertexDeclaration
	// failed!! (WaterVertexDecl, projection)").
	void Load(CGraphics& graphics) override;
	// Releases the texture and the declaration; the effect stays with the handler.
	void Unload(CGraphics& graphics) override;

	// The clock the type's objects read (null: the engine clock).
	void SetClock(CClock* clock) { m_pClock = clock; }
	float Now() const;

	// The look at the time now, advancing the timing: while the object grows the pulse's
	// phase origin follows now; past the duration and the fade-out the timing is finished.
	SProjectionLook ComputeLook(float now, SProjectionTiming& timing) const;
	// Draws the projection on the province object at the own offset, through the camera.
	// Nothing once finished, without the type's resources, or for a land province no
	// visible terrain quad holds.
	void DrawProjection(CProvinceManager* terrain, CProvinceCollisionObject* province, const CCamera& camera,
	                    const CVector3& offset, SProjectionTiming& timing);

	const CString& GetTextureFile() const { return m_TextureFile; }
	int GetTexture() const { return m_Texture; }
	int GetEffectId() const { return m_Effect; }
	bool IsAdditive() const { return m_Additive; }
	bool IsPulsating() const { return m_Pulsating; }
	float GetExpanding() const { return m_Expanding; }
	float GetSize() const { return m_Size; }
	float GetPulseLowest() const { return m_PulseLowest; }
	float GetPulseSpeed() const { return m_PulseSpeed; }
	float GetSpin() const { return m_Spin; }
	float GetDuration() const { return m_Duration; }
	float GetFadeOut() const { return m_FadeOut; }

private:
	void ReleaseTexture();

	CGraphics* m_pGraphics;
	CClock* m_pClock = nullptr;
	int m_Effect = -1;
	int m_Texture = -1;
	CString m_TextureFile;
	bool m_Additive = false;
	bool m_Pulsating = false;
	float m_Expanding = 0.0f;
	float m_Size = 1.0f;
	float m_PulseLowest = 0.4f;
	float m_PulseSpeed = 3.0f;
	float m_Spin = 0.0f;
	float m_Duration = 0.0f;
	float m_FadeOut = 0.0f;
	CUnknown* m_pDeclaration = nullptr;
};

class CProjectionObject : public C3dVisibleObject
{
public:
	// Starts now (the type's clock): growing, its pulse phase from now.
	CProjectionObject(CProjectionType* type, CProvinceManager* terrain, CProvinceCollisionObject* province);
	~CProjectionObject() override;

	void SetProvinceObject(CProvinceCollisionObject* province) { m_pProvince = province; }
	CProvinceCollisionObject* GetProvinceObject() const { return m_pProvince; }
	const SProjectionTiming& GetTiming() const { return m_Timing; }
	// Whether the finished object went to the graphics object for removal.
	bool IsHandedOver() const { return m_HandedOver; }

	// Both draw the projection; the first draw after it finished hands the object to the
	// graphics object (with the group that holds it, its user value) and hides it.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;

private:
	void Draw(CGraphics& graphics);

	CProjectionType* m_pProjectionType;
	CProvinceManager* m_pTerrain;
	CProvinceCollisionObject* m_pProvince;
	SProjectionTiming m_Timing;
	bool m_HandedOver = false;
};

// Enters "projectionType" in the graphics type factory (before the ".gfx" files are read).
void RegisterProjectionTypes();

// A new projection of the named type (loaded first if it is not) for the province object,
// placed in the group (its user value: the map draws it there and the graphics object
// takes it out of it); null when no projection type has that name. The group does not
// own it: the caller deletes it (CGraphics::DeleteObject), unless it finishes on its own.
CProjectionObject* CreateProjectionObject(CGraphics& graphics, const CString& typeName, CObjectGroup& group,
                                          CProvinceManager* terrain, CProvinceCollisionObject* province);
