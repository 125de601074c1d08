/*
 * Holds one material of a mesh: its colours, its texture references and the effect it is drawn
 * with. The full constructors load the textures and end with BindParameters, which looks up the
 * effect's handles once; Draw then sets the parameters whose handle was found and draws the mesh
 * subset pass by pass. An id other than -1 in m_TextureIds stands for one reference in the texture
 * manager, and LoadInto, SetTexture and the destructor keep that count in balance.
 */
#include "objects/meshmaterial.h"

#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "graphics/mesh.h"
#include "graphics/texturehandler.h"
#include "platform/systeminterface.h"

namespace
{
// Indexed by EParameter, so the order must follow the enumeration, and the spelling must match the
// parameter names in the effects.
const char* const PARAMETER_NAMES[CMeshMaterial::PARAM_COUNT] = {
    "CameraPosition", "LightDirection", "LightColor", "LightAmbient", "FogStart", "FogEnd",
    "HighAmbient", "Ambient", "Specular", "Diffuse", "Emissive", "Power",
    "WorldMatrix", "ViewMatrix", "ProjectionMatrix", "WorldViewProjectionMatrix", "WorldViewMatrix",
    "tex0", "tex1", "tex2", "tex3", "BlendColor"};

// The order in which the handles are looked up.
const CMeshMaterial::EParameter LOOKUP_ORDER[CMeshMaterial::PARAM_COUNT] = {
    CMeshMaterial::PARAM_FOG_START, CMeshMaterial::PARAM_FOG_END, CMeshMaterial::PARAM_CAMERA_POSITION,
    CMeshMaterial::PARAM_LIGHT_DIRECTION, CMeshMaterial::PARAM_LIGHT_COLOR, CMeshMaterial::PARAM_LIGHT_AMBIENT,
    CMeshMaterial::PARAM_HIGH_AMBIENT, CMeshMaterial::PARAM_AMBIENT, CMeshMaterial::PARAM_SPECULAR,
    CMeshMaterial::PARAM_DIFFUSE, CMeshMaterial::PARAM_EMISSIVE, CMeshMaterial::PARAM_POWER,
    CMeshMaterial::PARAM_WORLD_MATRIX, CMeshMaterial::PARAM_VIEW_MATRIX, CMeshMaterial::PARAM_WORLD_VIEW_MATRIX,
    CMeshMaterial::PARAM_PROJECTION_MATRIX, CMeshMaterial::PARAM_WORLD_VIEW_PROJECTION_MATRIX,
    CMeshMaterial::PARAM_TEX0, CMeshMaterial::PARAM_TEX1, CMeshMaterial::PARAM_TEX2, CMeshMaterial::PARAM_TEX3,
    CMeshMaterial::PARAM_BLEND_COLOR};

CVector4 ToVector(const float* values)
{
	return CVector4{values[0], values[1], values[2], values[3]};
}

// w is fixed at 1, for the light direction as well as for the light colours.
CVector4 ToVector(const CVector3& value)
{
	return CVector4{value.x, value.y, value.z, 1.0f};
}

// Without a system interface the answer is false, and the constructors then turn to the directory.
bool FileExists(const CString& name)
{
	CSystemInterface* system = GetSystemInterface();
	return system && system->FileExists(name);
}
} // namespace

int CMeshMaterial::s_NextId = 0;

const char* CMeshMaterial::GetParameterName(int parameter)
{
	return parameter >= 0 && parameter < PARAM_COUNT ? PARAMETER_NAMES[parameter] : "";
}

// Replaces the last nine characters, sized for a five-letter word and a four-character extension,
// with "normal" and the extension: "wall_color.dds" gives "wall_normal.dds". A name of nine
// characters or fewer loses its whole stem: "a.dds" gives "normal.dds".
CString CMeshMaterial::GetNormalMapName(const CString& textureName)
{
	const std::string& name = textureName.GetStdString();
	const size_t keep = name.size() > 9 ? name.size() - 9 : 0;
	const std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : name;
	return CString((name.substr(0, keep) + "normal" + extension).c_str());
}

CMeshMaterial::CMeshMaterial() = default;

// The mesh and the texture manager are borrowed: the destructor releases the texture references
// but neither of these.
void CMeshMaterial::Init(CMesh* mesh, int subset, const SLoadedMaterial& material, CTextureHandler* textureManager)
{
	m_pMesh = mesh;
	m_Subset = subset;
	m_Colors = material.colors;
	m_pTextureManager = textureManager;
}

CMeshMaterial::CMeshMaterial(CDevice*, CMesh* mesh, int subset, const SLoadedMaterial& material,
                             CTextureHandler* textureManager, CEffect* effect, int effectId,
                             const CString& directory)
{
	Init(mesh, subset, material, textureManager);
	m_pEffect = effect;
	m_EffectId = effectId;
	const CString& name = material.textureFilename;
	if (!name.IsEmpty())
	{
		// A name that exists as given wins over the directory, and then both textures are loaded
		// whether or not the effect has parameters for them. In the directory case a texture is
		// loaded only if the effect has its parameter, so without an effect none is. Slot 0 takes
		// the named texture, slot 1 its normal map.
		if (FileExists(name))
		{
			LoadInto(1, GetNormalMapName(name));
			SetEffectTexture(PARAM_TEX1, 1);
			LoadInto(0, name);
			SetEffectTexture(PARAM_TEX0, 0);
		}
		else if (effect)
		{
			const CString full = directory + name;
			if (effect->GetParameterByName(0, "tex1"))
			{
				LoadInto(1, GetNormalMapName(full));
				SetEffectTexture(PARAM_TEX1, 1);
			}
			if (effect->GetParameterByName(0, "tex0"))
			{
				LoadInto(0, full);
				SetEffectTexture(PARAM_TEX0, 0);
			}
		}
	}
	if (effect)
	{
		const float* colours[4] = {m_Colors.ambient, m_Colors.specular, m_Colors.diffuse, m_Colors.emissive};
		const char* names[4] = {"Ambient", "Specular", "Diffuse", "Emissive"};
		for (int i = 0; i < 4; ++i)
			if (const D3DXHANDLE handle = effect->GetParameterByName(0, names[i]))
				effect->SetVector(handle, ToVector(colours[i]));
	}
	// Raised before use, so the first material gets id 1.
	m_Id = ++s_NextId;
	BindParameters();
}

CMeshMaterial::CMeshMaterial(CDevice*, CMesh* mesh, int subset, const SLoadedMaterial& material,
                             CTextureHandler* textureManager, const CString& directory)
{
	Init(mesh, subset, material, textureManager);
	const CString& name = material.textureFilename;
	// Only slot 0 is filled here; no normal map is looked for.
	if (!name.IsEmpty())
		LoadInto(0, FileExists(name) ? name : directory + name);
	m_Id = ++s_NextId;
	BindParameters();
}

CMeshMaterial::~CMeshMaterial()
{
	if (!m_pTextureManager)
		return;
	for (int& id : m_TextureIds)
		if (id != -1)
		{
			m_pTextureManager->ReleaseTexture(id);
			id = -1;
		}
}

int CMeshMaterial::LoadInto(int slot, const CString& fileName)
{
	if (!m_pTextureManager)
		return -1;
	// The new texture is loaded before the old one is released. If both are the same file, its
	// count never drops to zero in between, so it is not freed and read again.
	const int id = m_pTextureManager->LoadTexture(fileName, true);
	if (m_TextureIds[slot] != -1)
		m_pTextureManager->ReleaseTexture(m_TextureIds[slot]);
	m_TextureIds[slot] = id;
	return id;
}

void CMeshMaterial::SetEffectTexture(int parameter, int slot)
{
	if (!m_pEffect || !m_pTextureManager)
		return;
	if (const D3DXHANDLE handle = m_pEffect->GetParameterByName(0, PARAMETER_NAMES[parameter]))
		m_pEffect->SetTexture(handle, m_pTextureManager->GetTexture(m_TextureIds[slot]));
}

void CMeshMaterial::SetTexture(int slot, int textureId)
{
	// Setting the id already held returns early, so the reference count does not change.
	if (slot < 0 || slot >= TEXTURE_SLOTS || m_TextureIds[slot] == textureId)
		return;
	int held = -1;
	// One reference of the material's own on the new id: loading the slot's name again
	// returns the same slot and counts it.
	if (textureId >= 0 && m_pTextureManager)
	{
		const CString name = m_pTextureManager->GetTextureName(textureId);
		held = name.IsEmpty() ? -1 : m_pTextureManager->LoadTexture(name, false);
		// If the name leads to a different slot, that reference is given back and the material's
		// slot ends up empty instead of holding an id the caller did not ask for.
		if (held != textureId && held != -1)
		{
			m_pTextureManager->ReleaseTexture(held);
			held = -1;
		}
	}
	if (m_TextureIds[slot] != -1 && m_pTextureManager)
		m_pTextureManager->ReleaseTexture(m_TextureIds[slot]);
	// A negative textureId arrives here as -1, which empties the slot.
	m_TextureIds[slot] = held;
}

void CMeshMaterial::BindParameters()
{
	// Cleared before the effect is checked, so without an effect every handle is 0, which Draw
	// takes as "not in this effect".
	m_Technique = 0;
	for (D3DXHANDLE& handle : m_Parameters)
		handle = 0;
	if (!m_pEffect)
		return;
	// A first argument of 0 starts the search at the effect's first technique.
	m_pEffect->FindNextValidTechnique(0, &m_Technique);
	for (EParameter parameter : LOOKUP_ORDER)
		m_Parameters[parameter] = m_pEffect->GetParameterByName(0, PARAMETER_NAMES[parameter]);
}

void CMeshMaterial::ApplyDefaultTechnique()
{
	if (m_pEffect && m_Technique)
		m_pEffect->SetTechnique(m_Technique);
}

void CMeshMaterial::SelectTechnique(const char* name)
{
	if (!m_pEffect)
		return;
	D3DXHANDLE technique = m_pEffect->GetTechniqueByName(name);
	// An unknown name falls back to the first valid technique; if there is none, the effect keeps
	// its current one.
	if (!technique)
		m_pEffect->FindNextValidTechnique(0, &technique);
	if (technique)
		m_pEffect->SetTechnique(technique);
}

void CMeshMaterial::DrawSubset()
{
	if (m_pMesh)
		m_pMesh->DrawSubset(static_cast<uint32_t>(m_Subset));
}

void CMeshMaterial::Draw(CGraphics& graphics, CDevice&, CTextureHandler& textureManager,
                         const SMeshRenderContext& context, const CColor& color, bool modulate)
{
	// Opaque white means no tint, and then the colour factor is neither set nor reset.
	const bool tint = color.GetRed() != 1.0f || color.GetGreen() != 1.0f || color.GetBlue() != 1.0f ||
	                  color.GetAlpha() != 1.0f;
	const uint32_t argb = tint ? color.GetARGB() : 0;
	const bool textured = m_TextureIds[0] != -1;
	if (m_pEffect)
	{
		CEffect& effect = *m_pEffect;
		auto handle = [this](EParameter parameter) { return m_Parameters[parameter]; };
		if (handle(PARAM_CAMERA_POSITION))
			if (const CCameraView* view = graphics.GetCurrentCameraView())
			{
				const CVector3& eye = view->GetCamera().GetEye();
				effect.SetVector(handle(PARAM_CAMERA_POSITION), CVector4{eye.x, eye.y, eye.z, 1.0f});
			}
		if (handle(PARAM_FOG_START))
			effect.SetFloat(handle(PARAM_FOG_START), context.fogStart);
		if (handle(PARAM_FOG_END))
			effect.SetFloat(handle(PARAM_FOG_END), context.fogEnd);
		if (handle(PARAM_LIGHT_DIRECTION))
			effect.SetVector(handle(PARAM_LIGHT_DIRECTION), ToVector(context.lightDirection));
		if (handle(PARAM_LIGHT_COLOR))
			effect.SetVector(handle(PARAM_LIGHT_COLOR), ToVector(context.lightColor));
		if (handle(PARAM_LIGHT_AMBIENT))
			effect.SetVector(handle(PARAM_LIGHT_AMBIENT), ToVector(context.lightAmbient));
		if (handle(PARAM_HIGH_AMBIENT))
		{
			// Unpacks ARGB into (r, g, b, a) shares: 0x80FF4000 gives about (1, 0.25, 0, 0.5).
			const uint32_t c = m_HighlightColor;
			effect.SetVector(handle(PARAM_HIGH_AMBIENT),
			                 CVector4{static_cast<float>((c >> 16) & 0xFF) / 255.0f,
			                          static_cast<float>((c >> 8) & 0xFF) / 255.0f,
			                          static_cast<float>(c & 0xFF) / 255.0f,
			                          static_cast<float>((c >> 24) & 0xFF) / 255.0f});
		}
		if (handle(PARAM_AMBIENT))
			effect.SetVector(handle(PARAM_AMBIENT), ToVector(m_Colors.ambient));
		if (handle(PARAM_SPECULAR))
			effect.SetVector(handle(PARAM_SPECULAR), ToVector(m_Colors.specular));
		if (handle(PARAM_DIFFUSE))
			effect.SetVector(handle(PARAM_DIFFUSE), ToVector(m_Colors.diffuse));
		if (handle(PARAM_EMISSIVE))
			effect.SetVector(handle(PARAM_EMISSIVE), ToVector(m_Colors.emissive));
		if (handle(PARAM_POWER))
			effect.SetFloat(handle(PARAM_POWER), m_Colors.power);
		// Set even without a tint, so that white replaces the colour left by an earlier draw with
		// the same effect.
		if (handle(PARAM_BLEND_COLOR))
			effect.SetVector(handle(PARAM_BLEND_COLOR),
			                 CVector4{color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()});
		if (handle(PARAM_WORLD_MATRIX))
			effect.SetMatrix(handle(PARAM_WORLD_MATRIX), context.world);
		if (handle(PARAM_VIEW_MATRIX))
			effect.SetMatrix(handle(PARAM_VIEW_MATRIX), context.view);
		if (handle(PARAM_PROJECTION_MATRIX))
			effect.SetMatrix(handle(PARAM_PROJECTION_MATRIX), context.projection);
		if (handle(PARAM_WORLD_VIEW_PROJECTION_MATRIX) || handle(PARAM_WORLD_VIEW_MATRIX))
		{
			CMatrix4x4 worldView;
			// The middle argument receives the result: world x view here, then x projection below.
			// The order matters, since matrix products do not commute.
			CMatrix4x4::Multiply(context.world, worldView, context.view);
			if (handle(PARAM_WORLD_VIEW_PROJECTION_MATRIX))
			{
				CMatrix4x4 all;
				CMatrix4x4::Multiply(worldView, all, context.projection);
				effect.SetMatrix(handle(PARAM_WORLD_VIEW_PROJECTION_MATRIX), all);
			}
			if (handle(PARAM_WORLD_VIEW_MATRIX))
				effect.SetMatrix(handle(PARAM_WORLD_VIEW_MATRIX), worldView);
		}
		// The ids are looked up in the manager passed in, so it must be the one that gave them
		// out.
		if (handle(PARAM_TEX0))
			effect.SetTexture(handle(PARAM_TEX0), textureManager.GetTexture(m_TextureIds[0]));
		if (handle(PARAM_TEX1))
			effect.SetTexture(handle(PARAM_TEX1), textureManager.GetTexture(m_TextureIds[1]));
		uint32_t passes = 0;
		effect.Begin(&passes, 0);
		for (uint32_t pass = 0; pass < passes; ++pass)
		{
			effect.BeginPass(pass);
			effect.CommitChanges();
			// BeginPass applies the pass's own device states, so the factor is set after it, and
			// again for each pass, to keep those states from replacing it.
			if (tint)
				graphics.SetColorFactor(argb, modulate, textured, false);
			DrawSubset();
			effect.EndPass();
		}
		effect.End();
	}
	else
	{
		if (tint)
			graphics.SetColorFactor(argb, modulate, textured, false);
		DrawSubset();
	}
	// Reset once after the last pass, for both branches, so the tint does not carry over to
	// whatever is drawn next.
	if (tint)
		graphics.ResetColorFactor();
}
