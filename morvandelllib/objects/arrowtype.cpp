/*
 * Reads an arrow definition into the type, acquires the textures and the effect it names, and
 * makes arrow paths from the values. ReadToken must have filled the names before Load turns them
 * into ids, which the type holds until Unload, another Load or its destruction. CreateArrow needs
 * no ids: it hands the path the texture's name, so a graphics object is enough.
 */
#include "objects/arrowtype.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/effecthandler.h"
#include "graphics/texturehandler.h"
#include "objects/arrowpath.h"

#include <cstring>

CArrowType::~CArrowType()
{
	ReleaseTextures();
}

void CArrowType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CArrowType>;
	static constexpr Keys::Row rows[] = {
	    {"size", Keys::Value<&CArrowType::m_Size>},
	    {"endAt", Keys::Value<&CArrowType::m_EndAt>},
	    {"textureFile", Keys::Value<&CArrowType::m_TextureFile>},
	    {"color", Keys::Block<&CArrowType::m_Color>},
	    {"colortwo", Keys::Block<&CArrowType::m_ColorTwo>},
	    {"height", Keys::Value<&CArrowType::m_Height>},
	    {"type", Keys::Value<&CArrowType::m_Type>},
	    {"heading", Keys::Value<&CArrowType::m_Heading>},
	    {"bodytexture", Keys::Value<&CArrowType::m_BodyTexture>},
	    {"effect", Keys::Value<&CArrowType::m_EffectFile>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

// Load, Unload and the destructor all come here. The handler is null until the first Load, and the
// ids go back to -1, so a repeated call releases nothing twice.
void CArrowType::ReleaseTextures()
{
	if (m_pTextureHandler)
	{
		if (m_BodyTextureId >= 0)
			m_pTextureHandler->ReleaseTexture(m_BodyTextureId);
		if (m_TextureId >= 0)
			m_pTextureHandler->ReleaseTexture(m_TextureId);
	}
	m_BodyTextureId = -1;
	m_TextureId = -1;
}

void CArrowType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	m_pDevice = graphics.GetDevice();
	// A second load without an unload keeps one reference per texture.
	ReleaseTextures();
	// Set only after the release above, so that old ids go back to the handler that gave them out.
	m_pTextureHandler = &graphics.GetTextureHandler();
	if (!m_TextureFile.IsEmpty())
		m_TextureId = m_pTextureHandler->LoadTexture(m_TextureFile, true);
	if (!m_BodyTexture.IsEmpty())
		m_BodyTextureId = m_pTextureHandler->LoadTexture(m_BodyTexture, true);
	if (!m_EffectFile.IsEmpty())
	{
		CEffectHandler& effects = graphics.GetEffectHandler();
		m_EffectId = effects.LoadEffect(m_EffectFile, EFFECT_KEY, m_pDevice);
		SetEffect(effects.GetEffect(m_EffectId));
	}
}

void CArrowType::Unload(CGraphics&)
{
	ReleaseTextures();
}

CGraphicalObject* CArrowType::CreateArrow(CGraphics& graphics, const int32_t (&values)[32])
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	float first[16];
	float second[16];
	// Copies the bits, not the numbers: the integer 0x3F800000 becomes 1.0f, where a conversion
	// would give 1065353216.0f.
	std::memcpy(first, values, sizeof first);
	std::memcpy(second, values + 16, sizeof second);
	return CreateArrow(first, second);
}

CGraphicalObject* CArrowType::CreateArrow(const float (&first)[16], const float (&second)[16])
{
	if (!m_pGraphics)
		return nullptr;
	return new CArrowPathObject(this, m_pGraphics, first, second, m_Size, m_TextureFile, m_EndAt,
	                            &m_pGraphics->GetTextureHandler(), m_Height, m_Type, m_Heading);
}
