#pragma once
// CMeshMaterial: one subset of a static mesh with what drawing it needs: the subset's
// colours, four texture slots (0 the colour texture, 1 the normal map, 2 and 3 set from
// outside), and optionally a shared effect with the handles of the parameters the
// engine fills on every draw. A mesh type makes one per subset when it loads its mesh
// and deletes them when it unloads; each material holds one texture reference per
// filled slot and releases them when deleted.
//
// The graphics object's scene pass sorts (object, material) pairs by GetTextureSlot
// (the first texture) and draws each through DrawSubset; those four operations are
// virtual so that the pass's tests can count what it draws.

#include "core/color.h"
#include "core/string.h"
#include "graphics/effect.h"
#include "graphics/mathtypes.h"
#include "graphics/meshloader.h"

#include <cstdint>

class CDevice;
class CEffect;
class CGraphics;
class CMesh;
class CTextureHandler;

// What the graphics object hands a material for one draw.
struct SMeshRenderContext
{
	CMatrix4x4 world = CMatrix4x4::Identity();
	CMatrix4x4 view = CMatrix4x4::Identity();
	CMatrix4x4 projection = CMatrix4x4::Identity();
	CVector3 lightDirection{0.0f, -1.0f, 0.0f};
	CVector3 lightColor{1.0f, 1.0f, 1.0f};
	CVector3 lightAmbient{0.0f, 0.0f, 0.0f};
	float fogStart = 0.0f;
	float fogEnd = 0.0f;
};

class CMeshMaterial
{
public:
	static constexpr int TEXTURE_SLOTS = 4;
	// The effect parameters in the order of their handles.
	enum EParameter
	{
		PARAM_CAMERA_POSITION,
		PARAM_LIGHT_DIRECTION,
		PARAM_LIGHT_COLOR,
		PARAM_LIGHT_AMBIENT,
		PARAM_FOG_START,
		PARAM_FOG_END,
		PARAM_HIGH_AMBIENT,
		PARAM_AMBIENT,
		PARAM_SPECULAR,
		PARAM_DIFFUSE,
		PARAM_EMISSIVE,
		PARAM_POWER,
		PARAM_WORLD_MATRIX,
		PARAM_VIEW_MATRIX,
		PARAM_PROJECTION_MATRIX,
		PARAM_WORLD_VIEW_PROJECTION_MATRIX,
		PARAM_WORLD_VIEW_MATRIX,
		PARAM_TEX0,
		PARAM_TEX1,
		PARAM_TEX2,
		PARAM_TEX3,
		PARAM_BLEND_COLOR,
		PARAM_COUNT
	};
	static const char* GetParameterName(int parameter);

	// With a shared effect (owned by the effect manager, id 1-based): the texture named
	// by the material is loaded as given when that file exists, with its normal map
	// (name less its last nine characters + "normal" + its extension) in slot 1; else
	// from the mesh file's directory, into only the slots whose "tex0" / "tex1" the
	// effect has.
	CMeshMaterial(CDevice* device, CMesh* mesh, int subset, const SLoadedMaterial& material,
	              CTextureHandler* textureManager, CEffect* effect, int effectId, const CString& directory);
	// Without an effect: the named texture alone, as given or from the directory.
	CMeshMaterial(CDevice* device, CMesh* mesh, int subset, const SLoadedMaterial& material,
	              CTextureHandler* textureManager, const CString& directory);
	virtual ~CMeshMaterial();
	CMeshMaterial(const CMeshMaterial&) = delete;
	CMeshMaterial& operator=(const CMeshMaterial&) = delete;

	// The normal-map name of a texture name ("tank_color.dds" -> "tank_normal.dds");
	// names of nine characters or fewer keep only "normal" and the extension.
	static CString GetNormalMapName(const CString& textureName);

	// Puts the id into the slot; the material takes its own reference on the new id and
	// releases the one it held there. Slots outside 0 to 3 are ignored.
	void SetTexture(int slot, int textureId);
	int GetTextureId(int slot) const { return slot >= 0 && slot < TEXTURE_SLOTS ? m_TextureIds[slot] : -1; }
	void SetHighlightColor(uint32_t argb) { m_HighlightColor = argb; }
	uint32_t GetHighlightColor() const { return m_HighlightColor; }
	// The unique number of the material (1 for the first one made in the run).
	int GetId() const { return m_Id; }
	int GetFirstTextureId() const { return m_TextureIds[0]; }
	int GetSubset() const { return m_Subset; }
	CMesh* GetMesh() const { return m_pMesh; }
	CEffect* GetMaterialEffect() const { return m_pEffect; }
	const SMaterialColors& GetColors() const { return m_Colors; }
	D3DXHANDLE GetTechnique() const { return m_Technique; }
	D3DXHANDLE GetParameter(int parameter) const { return m_Parameters[parameter]; }

	// Looks the first valid technique and every parameter handle up again (all null
	// without an effect).
	void BindParameters();
	// Makes the first valid technique the effect's current one (nothing without).
	void ApplyDefaultTechnique();
	// Makes the named technique current, else the first valid one; nothing when the
	// effect has neither.
	void SelectTechnique(const char* name);
	// Fills the effect's parameters from the context and draws the subset once per pass
	// (or once, fixed-function, without an effect). A colour other than opaque white
	// tints every draw and is reset once afterwards.
	void Draw(CGraphics& graphics, CDevice& device, CTextureHandler& textureManager, const SMeshRenderContext& context,
	          const CColor& color, bool modulate);

	// The scene pass's view of the material ------------------------------------------------
	// Its position in the graphics object's list of materials (-1 before it is listed).
	virtual int GetIndex() const { return m_Index; }
	void SetIndex(int index) { m_Index = index; }
	virtual int GetTextureSlot() const { return GetFirstTextureId(); }
	virtual int GetEffectId() const { return m_EffectId; }
	// Draws the subset with whatever device state is set.
	virtual void DrawSubset();

protected:
	// An empty material (no mesh, no effect, no textures) for stand-ins of the pass.
	CMeshMaterial();

private:
	void Init(CMesh* mesh, int subset, const SLoadedMaterial& material, CTextureHandler* textureManager);
	// Loads the file into the slot (one reference) and answers the id.
	int LoadInto(int slot, const CString& fileName);
	void SetEffectTexture(int parameter, int slot);

	static int s_NextId;

	int m_Id = 0;
	CMesh* m_pMesh = nullptr;
	int m_Subset = 0;
	SMaterialColors m_Colors;
	CTextureHandler* m_pTextureManager = nullptr;
	CEffect* m_pEffect = nullptr;
	uint32_t m_HighlightColor = 0;
	int m_EffectId = -1;
	int m_TextureIds[TEXTURE_SLOTS] = {-1, -1, -1, -1};
	D3DXHANDLE m_Technique = 0;
	D3DXHANDLE m_Parameters[PARAM_COUNT] = {};
	int m_Index = -1;
};
