/*
 * Maps each keyword of the type files to a function that makes an object of the matching class.
 * The one shared table fills itself with the engine's keywords when GetInstance is first called,
 * and later Register calls add to it or replace entries. Create searches the table for the
 * reader's current key and runs the creator it finds. Nothing here locks the table, so registering
 * and creating from several threads at once needs outside ordering.
 */
#include "objects/typefactory.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "objects/animatedmaptexttype.h"
#include "objects/arrowtype.h"
#include "objects/billboardtype.h"
#include "objects/animatedmeshtype.h"
#include "objects/animatedtype.h"
#include "objects/corneredtile.h"
#include "objects/flaretype.h"
#include "objects/linechart.h"
#include "objects/maptext.h"
#include "objects/meshtype.h"
#include "objects/panel.h"
#include "objects/particletype.h"
#include "objects/piechart.h"
#include "objects/progressbar.h"
#include "objects/resizeablesprite.h"
#include "objects/scrollingsprite.h"
#include "objects/spritetype.h"
#include "objects/textsprite.h"
#include "objects/tilesprite.h"
#include "objects/water.h"
#include "objects/windowsfont.h"

// The table is built inside the first call, so the engine's keywords are entered before a caller
// can register its own. A game's entry under an engine keyword therefore replaces the engine's,
// not the other way round.
CGraphicsTypeFactory& CGraphicsTypeFactory::GetInstance()
{
	static CGraphicsTypeFactory factory;
	return factory;
}

CGraphicsTypeFactory::CGraphicsTypeFactory()
{
	// The creators return a new object as a raw pointer and the table keeps no record of it, so
	// its lifetime is up to the caller of Create.
	Register("spriteType", [](CGraphics& graphics, const char*) -> CObjectType* { return new CSpriteType(&graphics); });
	Register("corneredTileSpriteType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CCorneredTileSpriteType(&graphics); });
	Register("resizeableSpriteType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CResizeableSpriteType(&graphics); });
	Register("animatedmaptext",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CAnimatedMapTextType(&graphics); });
	Register("textSpriteType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CTextSpriteType(&graphics); });
	Register("tileSpriteType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CTileSpriteType(&graphics); });
	Register("PieChartType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CPieChartType(&graphics); });
	Register("LineChartType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CLineChartType(&graphics); });
	Register("BarChartType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CBarChartType(&graphics); });
	Register("scrollingSprite",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CScrollingSpriteType(&graphics); });
	Register("progressbartype",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CProgressBarType(&graphics); });
	Register("progressbar3dType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CProgressBar3dType(&graphics); });
	Register("texturedQuadType", [](CGraphics&, const char*) -> CObjectType* { return new CTexturedQuadType(); });
	Register("primitiveType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CPrimitiveType(&graphics); });
	Register("animatedType", [](CGraphics& graphics, const char*) -> CObjectType* { return new CAnimatedType(&graphics); });
	Register("animatedMeshType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CAnimatedMeshType(&graphics); });
	// The effect handler is fetched when a mesh type is created, not when the keyword is entered:
	// no CGraphics is at hand in this constructor.
	Register("meshType", [](CGraphics& graphics, const char*) -> CObjectType* {
		return new CMeshType(&graphics.GetEffectHandler());
	});
	Register("arrowType", [](CGraphics& graphics, const char*) -> CObjectType* { return new CArrowType(&graphics); });
	Register("billboardType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CBillboardType(&graphics); });
	Register("panelType", [](CGraphics& graphics, const char*) -> CObjectType* { return new CPanelType(&graphics); });
	Register("flareType", [](CGraphics& graphics, const char*) -> CObjectType* { return new CFlareType(&graphics); });
	// Makes the same class as "flareType", so a change to CFlareType reaches both keywords.
	Register("gunSmoke", [](CGraphics& graphics, const char*) -> CObjectType* { return new CFlareType(&graphics); });
	Register("particleType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CParticleType(&graphics); });
	Register("font", [](CGraphics& graphics, const char*) -> CObjectType* { return new CWindowsFont(graphics); });
	Register("mapTextType",
	         [](CGraphics& graphics, const char*) -> CObjectType* { return new CMapTextType(&graphics); });
}

void CGraphicsTypeFactory::Register(const char* keyword, TCreator creator)
{
	for (SEntry& entry : m_Entries)
		if (entry.keyword.EqualsNoCase(keyword))
		{
			// Only the creator changes. The entry keeps its place and its first spelling:
			// registering "FONT" replaces the creator of "font" and leaves the keyword count as it
			// was.
			entry.creator = std::move(creator);
			return;
		}
	m_Entries.push_back(SEntry{CString(keyword), std::move(creator)});
}

void CGraphicsTypeFactory::RegisterPlaceholder(const char* keyword)
{
	// The lambda captures nothing, because Create passes the entry's keyword in as the name. One
	// creator body thus serves any number of placeholder keywords.
	Register(keyword, [](CGraphics&, const char* name) -> CObjectType* { return new CPlaceholderType(name); });
}

bool CGraphicsTypeFactory::IsRegistered(const char* keyword) const
{
	for (const SEntry& entry : m_Entries)
		if (entry.keyword.EqualsNoCase(keyword))
			return true;
	return false;
}

CObjectType* CGraphicsTypeFactory::Create(CGraphics& graphics, CReader& reader, int key) const
{
	// The creator receives the keyword as spelled in the table, not as in the file: a key
	// "SPRITETYPE" arrives as "spriteType".
	for (const SEntry& entry : m_Entries)
		if (reader.IsKey(key, entry.keyword.GetCharPtr()))
			return entry.creator(graphics, entry.keyword.GetCharPtr());
	return nullptr;
}
