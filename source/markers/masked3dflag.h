#pragma once
// Masked 3D flags: a country's flag standing on the map at a province, cut out by a mask
// picture and set in one frame of a frame picture (frames side by side: the game state
// uses 2 and 3 for the player's own country, 0 and 1 for another). The type is declared
// in the ".gfx" files under "Masked3dFlag":
//
//     Masked3dFlag = {
//         name = "province_flag"  size = { x = 4.0 y = 3.0 }  noOfFrames = 4
//         textureFile1 = "gfx/interface/flag3d_frames.tga"  textureFile2 = "gfx/interface/flag3d_mask.tga"
//     }
//
// Every flag draws through one effect, "gfx/FX/masked3dflag.fx" (registered as
// "Masked3dFlag"), with one vertex declaration (a 2D position and a texture coordinate);
// InitMasked3dFlagEffect makes both after the ".gfx" files are read. The quad holds only
// the flag's shape: the effect places it at the world matrix's position, facing the
// camera. The flag atlas is asked at each draw (it is made after the types are read).

#include "country/countrytag.h"
#include "graphics/primitivescontainer.h"
#include "markers/maskframepictures.h"
#include "objects/object3d.h"

#include <cstdint>

class CEffect;
class CKyvGraphics;
class CUnknown;

// The effect state every masked 3D flag shares.
struct SMasked3dFlagEffect
{
	CUnknown* declaration = nullptr;
	CEffect* effect = nullptr;
	uintptr_t worldViewProjection = 0, cameraPosition = 0, flagOffset = 0, flagTexture = 0, frameTexture = 0,
	          frameOffset = 0, maskTexture = 0, technique = 0;
};

// Makes the vertex declaration (a failure is fatal: the message box "ERROR" and exit
// code 1, or the handler given) and loads the effect again under its name.
void InitMasked3dFlagEffect(CKyvGraphics& graphics);
// Lets the declaration go (before the device) and forgets the effect.
void ReleaseMasked3dFlagEffect();
const SMasked3dFlagEffect& GetMasked3dFlagEffect();
// For tests: what a fatal failure does (null: the message box and exit), and a
// declaration that fails.
using TMasked3dFlagFatalHandler = void (*)(const CString& text);
void SetMasked3dFlagFatalHandler(TMasked3dFlagFatalHandler handler);
void SetMasked3dFlagDeclarationFails(bool fails);

class CMasked3dFlagType : public C3dObjectType
{
public:
	static constexpr const char* KEYWORD = "Masked3dFlag";
	static constexpr const char* EFFECT_NAME = "Masked3dFlag";
	static constexpr const char* EFFECT_FILE = "/FX/masked3dflag.fx";
	// A vertex of the quad: position in the flag's plane and the texture coordinate.
	struct SVertex
	{
		float x, y;
		float u, v;
	};

	explicit CMasked3dFlagType(CKyvGraphics* graphics);
	~CMasked3dFlagType() override;

	const char* GetKindName() const override { return KEYWORD; }
	void ReadToken(CReader& reader, int key) override;
	// Loads the mask and frame pictures and fills the quad's buffers.
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;

	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }
	int GetFrameCount() const { return m_FrameCount; }
	const CString& GetMaskFile() const { return m_Pictures.GetMaskFile(); }
	const CString& GetFrameFile() const { return m_Pictures.GetFrameFile(); }
	int GetMaskTexture() const { return m_Pictures.GetMaskTexture(); }
	int GetFrameTexture() const { return m_Pictures.GetFrameTexture(); }
	const CPrimitivesContainer& GetQuad() const { return m_Quad; }
	void DrawQuad(CDevice& device) { m_Quad.Draw(device); }
	CKyvGraphics* GetGraphics() const { return m_pKyvGraphics; }
	// The quad's corners as the load fills them, and their indices.
	static void BuildQuad(float width, float height, SVertex vertices[4]);
	static const uint16_t QUAD_INDICES[6];

private:
	CKyvGraphics* m_pKyvGraphics;
	float m_Width = 4.0f;
	float m_Height = 3.0f;
	CMaskFramePictures m_Pictures;
	int m_FrameCount = 1;
	CPrimitivesContainer m_Quad{true, 0};
};

class CMasked3dFlag : public C3dVisibleObject
{
public:
	explicit CMasked3dFlag(CMasked3dFlagType* type);

	// The country shown and its atlas cell: (columns, rows, u, v).
	void SetCountry(const CCountryTag& tag, int index);
	const CCountryTag& GetCountry() const { return m_Tag; }
	const float* GetFlagOffset() const { return m_FlagOffset; }
	void SetFrame(int frame) override { m_Frame = frame; }
	int GetFrame() const { return m_Frame; }
	// Never picked before anything else.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	void SetState(int) override {}
	// Draws the flag at the world matrix's translation through the shared effect; nothing
	// without a camera view or an effect. Depth testing and writing are off while it draws
	// and as they were after.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

private:
	CMasked3dFlagType* m_pFlagType;
	CCountryTag m_Tag;
	float m_FlagOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	int m_Frame = 0;
};

// Enters "Masked3dFlag" in the graphics type factory (before the ".gfx" files are read).
void RegisterMasked3dFlagTypes();
