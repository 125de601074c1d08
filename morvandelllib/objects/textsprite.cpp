/*
 * Reads a text sprite type's keys, loads its effect and texture, and draws its instances' text
 * with a bitmap font. ReadToken has to fill in the file names before Load, which skips empty ones.
 * The type holds a texture only under "norefcount", from Load until Unload or destruction. Drawing
 * uses neither that texture nor the effect directly: an instance takes just the box from its type.
 */
#include "objects/textsprite.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

CTextSpriteType::CTextSpriteType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CTextSpriteType::CTextSpriteType(const CString& name, CGraphics* graphics, int first, int second)
    : m_pGraphics(graphics), m_Box(first, second)
{
	SetName(name);
}

CTextSpriteType::~CTextSpriteType()
{
	if (IsNoRefCount())
		ReleaseTexture();
}

void CTextSpriteType::ReleaseTexture()
{
	// A negative id means nothing is held, so Unload followed by the destructor releases the
	// texture once.
	if (m_TextureId < 0)
		return;
	if (CGraphics* graphics = CGraphics::GetInstance())
		graphics->GetTextureHandler().ReleaseTexture(m_TextureId);
	m_TextureId = -1;
}

void CTextSpriteType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CTextSpriteType>;
	static constexpr Keys::Row rows[] = {
	    {"noOfFrames",
	     [](CTextSpriteType& type, CReader& reader) {
		     int frames = 1;
		     // A failed read keeps the old count. The limit is applied before the cast, as -1 cast
		     // to unsigned would become a huge count.
		     if (reader.ReadInt(frames))
			     type.m_FrameCount = static_cast<unsigned>(ClampToRange(reader, frames, 1, MAX_INTERFACE_FRAMES));
	     }},
	    {"textureFile", Keys::Value<&CTextSpriteType::m_TextureFile>},
	    {"defaultAnimationTime", Keys::Value<&CTextSpriteType::m_DefaultAnimationTime>},
	    {"effectFile", Keys::Value<&CTextSpriteType::m_EffectFile>},
	    {"clicksound", Keys::Value<&CTextSpriteType::m_ClickSound>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CTextSpriteType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// One effect entry for every text sprite type: the first file loaded serves all.
	if (!m_EffectFile.IsEmpty())
	{
		CEffectHandler& effects = graphics.GetEffectHandler();
		m_EffectId = effects.LoadEffect(m_EffectFile, SHARED_EFFECT_NAME, graphics.GetDevice());
		SetEffect(effects.GetEffect(m_EffectId));
	}
	// The id check keeps a repeated Load from taking a second texture while one is held.
	if (IsNoRefCount() && !m_TextureFile.IsEmpty() && m_TextureId < 0)
		m_TextureId = graphics.GetTextureHandler().LoadTexture(m_TextureFile, true);
}

void CTextSpriteType::Unload(CGraphics&)
{
	if (IsNoRefCount())
		ReleaseTexture();
}

C2dObject* CTextSpriteType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CTextSprite(this, screenWidth, screenHeight);
}

CTextSprite::CTextSprite(CTextSpriteType* type, int screenWidth, int screenHeight)
    : C2dObject(screenWidth, screenHeight), m_pType(type)
{
}

CTextSprite::~CTextSprite() = default;

void CTextSprite::Render(CGraphics& graphics, CDevice&, const CMatrix4x4& world, float)
{
	if (GetText().IsEmpty() || GetFontName().IsEmpty())
		return;
	CBitmapFont* font = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(GetFontName()));
	// The cast gives null for a missing font or one of another class, so both lookups can fall
	// through.
	if (!font)
		font = dynamic_cast<CBitmapFont*>(graphics.GetFont(GetFontName()));
	if (!font)
		return;
	const std::pair<int, int> box = m_pType ? m_pType->GetBox() : std::pair<int, int>{0, 0};
	int screenSize[2] = {};
	// Every early return comes before this push, which keeps it paired with the pop below. A box
	// of (200, 0) draws with width 200, while (0, 0) uses the default width; the height is passed
	// unchanged.
	font->PushColor(m_Color);
	// The world translation is the object's top-left screen pixel.
	font->DrawText(GetText(), CBitmapFont::ALIGN_LEFT, 0, static_cast<int>(world.m[3][0]),
	               static_cast<int>(world.m[3][1]), box.first > 0 ? box.first : CBitmapFont::DEFAULT_BOX_WIDTH,
	               box.second, 0, 0, screenSize);
	font->PopColor();
}
