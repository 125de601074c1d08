#pragma once
// CBillboardType ("billboardType"): a camera-facing textured square of the 3D map
// (weather symbols and similar markers), with an optional caption in a font. The type
// owns the texture (a strip of equally wide frames), the effect, one shared quad and the
// font; its objects are CBillboardObjects, drawn through it in one batch a frame:
// rendering an object queues it, DrawQueuedBillboards opens the effect pass once, draws
// every queued billboard, closes the pass and then draws the captions.
//
//     billboardType = { name = "Storm" textureFile = "gfx/storm.tga" noOfFrames = 4 scale = 2.0
//                       offset = 0.5 font = "vic_18" font_size = 3.0 offset2 = { 0 12 0 } }
//
// The effect ("effectFile", by default "gfx/FX/billboard.fx") is shared under "effect"
// (by default "Billboard"); it draws with technique "standard". A strip declared with no
// frames counts as one.

#include "objects/object3d.h"

#include <memory>
#include <vector>

class CBillboardObject;
class CBitmapFont;
class CCameraView;
class CEffect;
class CPrimitivesContainer;
class CVertexDeclaration;

class CBillboardType : public C3dObjectType
{
public:
	static constexpr const char* DEFAULT_EFFECT = "Billboard";
	static constexpr const char* DEFAULT_EFFECT_FILE = "gfx/FX/billboard.fx";

	explicit CBillboardType(CGraphics* graphics = nullptr);
	~CBillboardType() override;
	const char* GetKindName() const override { return "billboardType"; }

	void ReadToken(CReader& reader, int key) override;
	// The texture, the shared effect, the declaration, the quad (its frame width in u
	// from the texture's width) and the font.
	void Load(CGraphics& graphics) override;
	// Releases the texture and the declaration.
	void Unload(CGraphics& graphics) override;
	// A new CBillboardObject of this type (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	void CollectMaterials(std::vector<CMeshMaterial*>&) override {}

	// Draws one billboard inside the pass BeginDraw opened: frame "frame" of the strip
	// (a negative frame draws 0) at the world matrix's translation, facing the camera,
	// turned about the view axis by the angle, shifted by "offset" before the turn,
	// mirrored when flipped, highlighted in state 1. The variant is for types that draw
	// several pictures (one here).
	virtual void DrawBillboard(int variant, CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float time,
	                           int state, int value, int frame, bool flipped, float angle, const CColor& color,
	                           float scale);
	// Whether the screen point lies on a visible texel of the billboard at the position.
	virtual bool HitTest(float x, float y, const CVector3& position, int frame, float scale);
	// Whether the texel (x, y) of the frame has alpha 0.
	virtual bool IsTexelTransparent(int x, int y, int frame);
	// The number of pictures the objects switch between; 0 here (no switching).
	virtual int GetVariantCount() const { return 0; }
	// Opens the batch: the declaration, technique "standard", "ViewProjectionMatrix" of
	// the current view's camera, the effect and its first pass. False (nothing opened)
	// without an effect, a quad or a current view.
	virtual bool BeginDraw(CGraphics& graphics);
	virtual void EndDraw();
	// Appends the object to the frame's queue.
	virtual void QueueObject(CBillboardObject* object);

	float GetScale() const { return m_Scale; }
	float GetFontSize() const { return m_FontSize; }
	const float* GetOffset2() const { return m_Offset2; }
	CBitmapFont* GetFont() const { return m_pFont; }
	float GetOffset() const { return m_Offset; }
	int GetFrameCount() const { return m_FrameCount; }
	float GetFrameWidth() const { return m_FrameWidth; }
	int GetTextureId() const { return m_TextureId; }
	int GetEffectId() const { return m_EffectId; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	const CString& GetEffectName() const { return m_EffectName; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	const CString& GetFontName() const { return m_FontName; }
	CPrimitivesContainer* GetQuad() const { return m_pQuad.get(); }
	CEffect* GetBillboardEffect() const;

protected:
	// The camera-facing matrix at the position: the inverse view without its translation,
	// moved to the position.
	static CMatrix4x4 FacingMatrix(const CCameraView& view, const CVector3& position);
	CGraphics* m_pGraphics;

private:
	void ReleaseTexture();

	CVertexDeclaration* m_pVertexDeclaration = nullptr;
	int m_EffectId = -1;
	float m_Scale = 1.0f;
	CString m_TextureFile;
	CString m_EffectName = DEFAULT_EFFECT;
	CString m_EffectFile = DEFAULT_EFFECT_FILE;
	int m_FrameCount = 1;
	float m_FrameWidth = 0.0f;
	float m_Offset = 0.0f;
	int m_TextureId = -1;
	float m_FontSize = 1.0f;
	float m_Offset2[3] = {0.0f, 0.0f, 0.0f};
	CString m_FontName;
	std::unique_ptr<CPrimitivesContainer> m_pQuad;
	CBitmapFont* m_pFont = nullptr;
	struct SHandles
	{
		uintptr_t technique = 0, viewProjection = 0, world = 0, texture = 0, multiplier = 0, xOffset = 0, scale = 0,
		          flip = 0;
	} m_Handles;
};

// Draws the frame's queued billboards (the first one's type opens and closes the pass),
// then their labels, and empties the queue.
void DrawQueuedBillboards(CGraphics& graphics);
// The same for any queue of billboards (the game keeps queues of its own).
void DrawBillboardQueue(CGraphics& graphics, std::vector<CBillboardObject*>& queue);
// The billboards queued for this frame.
const std::vector<CBillboardObject*>& GetQueuedBillboards();
// Takes the billboard out of the frame's queue (when it is deleted before the batch).
void RemoveQueuedBillboard(CBillboardObject* object);
