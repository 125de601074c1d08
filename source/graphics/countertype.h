#pragma once
// Unit counters of the 3D map ("CounterType"): a flat, camera-facing plate per unit, a
// background tinted in the owner's colour and masked to its outline, a strength bar read
// from a strip of the size texture, a unit picture, an optional shield beside it, two
// lines of text and an arrow.
//
//     CounterType = { name = "Counter" scale = 12.0 textureFile = "gfx/counter_bg.tga"
//                     textureFile2 = "gfx/counter_mask.tga" textureFile3 = "gfx/counter_size.tga"
//                     textureFile4 = "gfx/counter_unit.tga" effectFile = "gfx/FX/counter.fx"
//                     font = "vic_18" noOfFrames = 10 offset = { 1 0 0 } offset2 = { 0 1 0 }
//                     offset3 = { 0 -1 0 } shieldtype = { 0.3 0.21 0 } level_scale = 0.1 size = 3.5
//                     color1 = { ... } color2 = { ... } }
//
// Counters are not drawn one by one: Render queues them, and DrawQueuedCounters (run once
// a frame by the game's scene extras) draws every queued counter in one effect batch, each
// with a depth bias 0.0001 below the previous one so that later counters lie on top; then
// the shields, then the texts. A stack of counters at one place shows its top counter, or
// up to six fanned out when expanded.
//
// The counters live beside the game's graphics object because their size follows the
// game's map rendering options (the global counter scale).

#include "core/color.h"
#include "graphics/shield3d.h"
#include "objects/object3d.h"

#include <memory>
#include <vector>

class CBitmapFont;
class CCameraView;
class CClock;
class CEffect;
class CEffectHandler;
class CPrimitivesContainer;
class CTexture;
class CTextureHandler;
class CVertexDeclaration;

class CCounterType : public C3dObjectType
{
public:
	explicit CCounterType(CGraphics* graphics);
	~CCounterType() override;
	const char* GetKindName() const override { return "CounterType"; }

	void ReadToken(CReader& reader, int key) override;
	// The four textures, the effect (shared under effectName, or the effect file's name
	// when none is given), the shared plate, its vertex declaration and the font.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Releases the textures (handles back to -1), the declaration and the plate.
	void OnLostDevice() override;
	void OnResetDevice() override;
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	void CollectMaterials(std::vector<CMeshMaterial*>&) override {}

	// The batch: BeginCounters sets the declaration, "ViewProjectionMatrix" of the view's
	// camera and begins the effect's first pass (false, nothing begun, without an effect);
	// DrawCounter draws one plate; EndCounters ends the pass and the effect.
	bool BeginCounters(CDevice& device, const CCameraView& view);
	void DrawCounter(CDevice& device, const CCameraView& view, const CMatrix4x4& world, int level,
	                 CTexture* picture, const CColor& countryColor, int selectionState, float counterScale);
	void EndCounters();
	// Whether the mask's red channel is set at the point (fractions 0..1 of the plate
	// across and down).
	bool IsMaskOpaqueAt(float u, float v) const;
	// The plate's half sizes at a counter scale: (scale x width / height, scale) x it.
	std::pair<float, float> GetHalfSize(float counterScale) const;

	float GetScale() const { return m_Scale; }
	int GetEffectIndex() const { return m_EffectIndex; }
	int GetBackgroundTexture() const { return m_BackgroundTexture; }
	int GetMaskTexture() const { return m_MaskTexture; }
	int GetSizeTexture() const { return m_SizeTexture; }
	int GetCounterTexture() const { return m_CounterTexture; }
	const CString& GetBackgroundFile() const { return m_BackgroundFile; }
	const CString& GetMaskFile() const { return m_MaskFile; }
	const CString& GetSizeFile() const { return m_SizeFile; }
	const CString& GetCounterFile() const { return m_CounterFile; }
	const CString& GetEffectName() const { return m_EffectName; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	const CString& GetFontName() const { return m_FontName; }
	int GetFrameCount() const { return m_FrameCount; }
	float GetSizeFrameU() const { return m_SizeFrameU; }
	CBitmapFont* GetFont() const { return m_pFont; }
	const CVector3& GetShieldOffset() const { return m_ShieldOffset; }
	const CVector3& GetText1Offset() const { return m_Text1Offset; }
	const CVector3& GetText2Offset() const { return m_Text2Offset; }
	float GetShieldWidth() const { return m_ShieldWidth; }
	float GetShieldHeight() const { return m_ShieldHeight; }
	bool HasShield() const { return m_HasShield; }
	float GetLevelScale() const { return m_LevelScale; }
	float GetTextSize() const { return m_TextSize; }
	const CColor& GetColor1() const { return m_Color1; }
	const CColor& GetColor2() const { return m_Color2; }
	CPrimitivesContainer* GetQuad() const { return m_pQuad.get(); }
	CEffect* GetCounterEffect() const;
	CGraphics* GetGraphics() const { return m_pGraphics; }
	// The clock the selected plates pulse by (null: the engine clock); the playing screen
	// gives its own, which a run of fixed frame times steps frame by frame.
	void SetClock(CClock* clock) { m_pClock = clock; }

private:
	void ReleaseDeviceResources();

	CGraphics* m_pGraphics;
	CClock* m_pClock = nullptr;
	std::unique_ptr<CPrimitivesContainer> m_pQuad;
	CVertexDeclaration* m_pVertexDeclaration = nullptr;
	float m_Scale = 12.0f;
	int m_EffectIndex = -1;
	int m_BackgroundTexture = -1;
	int m_MaskTexture = -1;
	int m_SizeTexture = -1;
	int m_CounterTexture = -1;
	CString m_BackgroundFile;
	CString m_MaskFile;
	CString m_SizeFile;
	CString m_CounterFile;
	CString m_EffectName;
	CString m_EffectFile;
	CString m_FontName;
	int m_FrameCount = 1;
	float m_SizeFrameU = 0.0f;
	// The background's size and its padded (power of two) size, from the last load.
	float m_BackgroundWidth = 1.0f;
	float m_BackgroundHeight = 1.0f;
	CBitmapFont* m_pFont = nullptr;
	CVector3 m_ShieldOffset;
	CVector3 m_Text1Offset;
	CVector3 m_Text2Offset;
	float m_ShieldWidth = 0.3f;
	float m_ShieldHeight = 0.21f;
	bool m_HasShield = false;
	float m_LevelScale = 0.0f;
	float m_TextSize = 3.5f;
	CColor m_Color1;
	CColor m_Color2;
	// The effect's parameters, looked up at load.
	struct SHandles
	{
		D3DXHANDLE viewProjection = 0, background = 0, mask = 0, size = 0, counter = 0, sizeOffset = 0,
		           sizeFrame = 0, countryColor = 0, selectionColor = 0, selected = 0, world = 0,
		           selectionIntensity = 0, counterScale = 0;
	} m_Handles;
};

class CCounterObject : public C3dVisibleObject
{
public:
	// The arrow comes from the object type "counter_arrow" when the graphics object has one.
	CCounterObject(CCounterType* type, CGraphics* graphics, CTextureHandler* textures, CEffectHandler* effects);
	~CCounterObject() override;

	// Queues the counter for the frame's batch (nothing while disabled) and draws its
	// arrow when it shows one.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return nullptr; }
	// 1 + 0.1 x (order + 1) when the screen point lies on the plate where its mask is set
	// (lower counters of a stack win the nearest-hit choice), else -1.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The same through a given camera view (a map's view that the graphics do not list).
	float HitTestInView(float x, float y, const CCameraView& view) const;
	void SetState(int state) override { m_SelectionState = static_cast<int16_t>(state); }
	int GetState() const override { return m_SelectionState; }

	// (level - 1) x level scale x the global counter size + 1.
	float GetCounterScale() const;
	CCounterType* GetCounterType() const { return m_pCounterType; }
	void SetLevel(int level) { m_Level = level; }
	int GetLevel() const { return m_Level; }
	void SetOrder(int order) { m_Order = order; }
	int GetOrder() const { return m_Order; }
	void SetValue(int value) { m_Value = value; }
	int GetValue() const { return m_Value; }
	void SetShowTexts(bool show) { m_ShowTexts = show; }
	bool GetShowTexts() const { return m_ShowTexts; }
	void SetShowArrow(bool show) { m_ShowArrow = show; }
	bool GetShowArrow() const { return m_ShowArrow; }
	void SetEnabled(bool enabled) { m_Enabled = enabled; }
	bool IsEnabled() const { return m_Enabled; }
	void SetTexts(const CString& first, const CString& second)
	{
		m_Text1 = first;
		m_Text2 = second;
	}
	const CString& GetText1() const { return m_Text1; }
	const CString& GetText2() const { return m_Text2; }
	// The unit picture: a texture handle of the texture handler (-1: the type's default).
	void SetPicture(int texture) { m_PictureTexture = texture; }
	int GetPicture() const { return m_PictureTexture; }
	void SetCountryColor(const CColor& color) { m_CountryColor = color; }
	const CColor& GetCountryColor() const { return m_CountryColor; }
	// The country whose flag the counter's shield shows (none until given).
	void SetCountry(const CCountryTag& tag);
	CShield3dObject* GetShield() const { return m_pShield.get(); }
	CGraphicalObject* GetArrow() const { return m_pArrow.get(); }
	CGraphics* GetGraphics() const { return m_pGraphics; }

private:
	CCounterType* m_pCounterType;
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextures;
	CEffectHandler* m_pEffects;
	int m_Level = 0;
	int m_PictureTexture = -1;
	CColor m_CountryColor;
	std::unique_ptr<CShield3dObject> m_pShield;
	CString m_Text1;
	CString m_Text2;
	int m_Order = 0;
	int m_Value = 0;
	int16_t m_SelectionState = 0;
	std::unique_ptr<CGraphicalObject> m_pArrow;
	bool m_ShowArrow = false;
	bool m_ShowTexts = true;
	bool m_Enabled = true;
};

// The counters of one place: the top one (lowest order last), or up to six fanned out
// when expanded. The stack does not own its counters.
class CCounterStack : public C3dVisibleObject
{
public:
	static constexpr int MAX_EXPANDED = 6;

	CCounterStack() : C3dVisibleObject(nullptr) {}
	~CCounterStack() override;
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return nullptr; }
	// Appends the counter (once) and gives it its place in the stack as its order.
	void AddCounter(CCounterObject* counter);
	void RemoveCounter(CCounterObject* counter);
	void SetExpanded(bool expanded) { m_Expanded = expanded; }
	bool IsExpanded() const { return m_Expanded; }
	int GetCount() const { return static_cast<int>(m_Counters.size()); }
	const std::vector<CCounterObject*>& GetCounters() const { return m_Counters; }

private:
	std::vector<CCounterObject*> m_Counters;
	bool m_Expanded = false;
};

// Draws every counter queued this frame in one batch (plates, then shields, then texts)
// and empties the queue; nothing without a current camera view or queued counters.
void DrawQueuedCounters(CGraphics& graphics);
// The counters queued for this frame.
const std::vector<CCounterObject*>& GetQueuedCounters();
