/*
 * Makes water surfaces from a type read out of the game's files, each drawn as a triangle through
 * an effect. ReadToken fills the type's lists, Load takes the texture reference, and
 * CreateInstance passes texture name, size and position to a surface, whose constructor builds the
 * mesh buffer, the effect and the bump texture. Render then works from those resources alone. The
 * surface looks the type's texture up by name and gives back just the bump texture, so the other
 * reference remains the type's business.
 */
#include "objects/water.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/effect.h"
#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

namespace
{
// The surface's triangle in the x-y plane; both texture sets are the same.
constexpr float TRIANGLE_POSITIONS[3][2] = {{-0.625f, 0.5f}, {0.625f, 0.5f}, {-0.625f, -0.5f}};
constexpr float TRIANGLE_COORDINATES[3][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 0.75f, 0, 0.75f}};
} // namespace

// ---------------------------------------------------------------------------------------
// The type

CPrimitiveType::~CPrimitiveType()
{
	// Covers a type destroyed while still loaded; after Unload the flag is false and nothing is
	// released twice.
	if (m_TextureHeld && m_pTextureHandler)
		m_pTextureHandler->ReleaseTexture(m_TextureFile);
}

void CPrimitiveType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CPrimitiveType>;
	// The rows take lists of any length; CreateInstance checks the counts before it indexes them.
	static constexpr Keys::Row rows[] = {
	    {"textureFile", Keys::Value<&CPrimitiveType::m_TextureFile>},
	    {"size", Keys::Value<&CPrimitiveType::m_Size>},
	    {"position", Keys::Value<&CPrimitiveType::m_Position>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

void CPrimitiveType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// Kept because the destructor, which may have to release the texture, is given no graphics
	// object.
	m_pTextureHandler = &graphics.GetTextureHandler();
	// One reference however often the type is loaded.
	if (!m_TextureHeld && !m_TextureFile.IsEmpty())
	{
		m_pTextureHandler->LoadTexture(m_TextureFile, true);
		// The release goes by name, so m_TextureFile must not change while this flag is set.
		m_TextureHeld = true;
	}
}

void CPrimitiveType::Unload(CGraphics&)
{
	if (m_TextureHeld && m_pTextureHandler)
		m_pTextureHandler->ReleaseTexture(m_TextureFile);
	m_TextureHeld = false;
}

CGraphicalObject* CPrimitiveType::CreateInstance(CGraphics& graphics)
{
	// Guards the fixed indices below. A size of { 2.0 } with a full position gives null and logs
	// "1 and 3 given"; surplus numbers are ignored.
	if (m_Size.size() < 2 || m_Position.size() < 3)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the primitive type \"" << GetName()
		                                 << "\" needs two numbers in \"size\" and three in \"position\" ("
		                                 << int(m_Size.size()) << " and " << int(m_Position.size())
		                                 << " given): no water surface made\n";
		return nullptr;
	}
	return new CWaterObject(this, &graphics, m_TextureFile, &graphics.GetTextureHandler(), m_Size[0], m_Size[1],
	                        m_Position[0], m_Position[1], m_Position[2]);
}

float CPrimitiveType::IntersectRay(const CVector3&, const CVector3&, int, bool)
{
	return -1.0f;
}

float CPrimitiveType::GetHeightAt(float, float) const
{
	return -1.0f;
}

// ---------------------------------------------------------------------------------------
// Water surfaces

CWaterObject::CWaterObject(CPrimitiveType* type, CGraphics* graphics, const CString& textureFile,
                           CTextureHandler* textures, float width, float height, float x, float y, float z)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pTextureManager(textures), m_Width(width), m_Height(height),
      m_Position{x, y, z}, m_Name(textureFile)
{
	SetType(type);
	// 3. The triangle, at the position's depth.
	SMeshBufferSource triangle;
	// Of the position, z alone enters the corners: { 0.0 -0.2 4.0 } gives (-0.625, 0.5, 4),
	// (0.625, 0.5, 4) and (-0.625, -0.5, 4).
	for (int i = 0; i < 3; ++i)
	{
		triangle.positions.push_back(CVector3{TRIANGLE_POSITIONS[i][0], TRIANGLE_POSITIONS[i][1], z});
		triangle.normals.push_back(CVector3{0.0f, 1.0f, 0.0f});
		triangle.textureRecords.push_back(SMeshTextureRecord{0, TRIANGLE_COORDINATES[i]});
	}
	triangle.firstTexture = m_Name;
	if (m_pGraphics)
		m_pPrimitive = m_pGraphics->CreateMeshBuffer(triangle);
	// 4.
	CString messages;
	if (m_pGraphics && D3DXCreateEffectFromFile(m_pGraphics->GetDevice(), CString(EFFECT_FILE), nullptr, &m_pEffect,
	                                            &messages) != D3D_OK)
	{
		// The binding below and Render test this pointer, so a failed load has to leave it null.
		m_pEffect = nullptr;
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the water effect " << EFFECT_FILE
		                                 << " cannot be loaded: " << messages << "\n";
	}
	// 5.
	if (m_pTextureManager)
		m_BumpTextureId = m_pTextureManager->LoadTexture(CString(BUMP_TEXTURE), true);
	// 6. Without the effect there is nothing to bind the textures to.
	if (m_pEffect && m_pTextureManager)
	{
		// A parent of 0 looks among the effect's top-level parameters. An effect without the name
		// yields a null handle, and that texture is left unbound.
		if (const D3DXHANDLE bump = m_pEffect->GetParameterByName(0, "tex1"))
			m_pEffect->SetTexture(bump, m_pTextureManager->GetTexture(m_BumpTextureId));
		if (const D3DXHANDLE texture = m_pEffect->GetParameterByName(0, "tex0"))
			m_pEffect->SetTexture(texture, m_pTextureManager->FindTexture(m_Name));
	}
}

CWaterObject::~CWaterObject()
{
	if (m_pPrimitive)
		m_pPrimitive->Release();
	delete m_pPrimitive;
	SafeRelease(m_pEffect);
	// The id stays -1 when there was no texture manager, and then there is no reference to give
	// back.
	if (m_pTextureManager && m_BumpTextureId >= 0)
		m_pTextureManager->ReleaseTexture(m_BumpTextureId);
}

void CWaterObject::Render(CGraphics&, CDevice& device, const CMatrix4x4& world, float)
{
	if (!m_pEffect || !m_pPrimitive || !m_pTextureManager)
		return;
	CMatrix4x4 view;
	CMatrix4x4 projection;
	device.GetTransform(D3DTS_VIEW, view);
	device.GetTransform(D3DTS_PROJECTION, projection);
	CMatrix4x4 worldView;
	// The middle argument receives the product: world times view first, then that times
	// projection.
	CMatrix4x4::Multiply(world, worldView, view);
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(worldView, worldViewProjection, projection);
	// Set before BeginPass, which sends parameters to the device; a change inside a pass would
	// need CommitChanges.
	if (const D3DXHANDLE matrix = m_pEffect->GetParameterByName(0, "WorldViewProjectionMatrix"))
		m_pEffect->SetMatrix(matrix, worldViewProjection);
	device.SetTransform(D3DTS_WORLD, world);
	m_pEffect->SetTechnique(m_pEffect->GetTechnique(0));
	uint32_t passes = 0;
	// Begin also reports the number of passes. When it fails, End must not be called, hence the
	// early return.
	if (m_pEffect->Begin(&passes, 0) != D3D_OK)
		return;
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		m_pEffect->BeginPass(pass);
		m_pPrimitive->Draw(*m_pTextureManager);
		m_pEffect->EndPass();
	}
	m_pEffect->End();
}

float CWaterObject::HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return -1.0f;
}
