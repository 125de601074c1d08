/*
 * Builds a plain text listing of the types that the interface files define and prints it to
 * stdout. RunTypeListing reads the ".gfx" files into a graphics object on the null renderer and
 * the ".gui" files into a GUI manager, then hands both results to FormatTypeListing, which writes
 * one line per type and a closing line of counts.
 */
#include "gui/typelisting.h"

#include "core/exception.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "defs/datafiles.h"
#include "graphics/kyvgraphics.h"
#include "gui/guitype.h"
#include "gui/kyvgui.h"
#include "objects/objecttype.h"

#include <cstdio>
#include <memory>

namespace
{
const char* LoadTypeText(int loadType)
{
	switch (loadType)
	{
	case LOAD_TYPE_FRONTEND:
		return "FRONTEND";
	case LOAD_TYPE_BACKEND:
		return "BACKEND";
	case LOAD_TYPE_INGAME:
		return "INGAME";
	// Any load type without a case of its own is listed as ALWAYS.
	default:
		return "ALWAYS";
	}
}

void AppendType(std::string& out, const char* table, const CObjectType& type)
{
	out += table;
	out += ' ';
	out += type.GetKindName();
	out += ' ';
	out += type.GetName().GetStdString();
	out += ' ';
	out += LoadTypeText(type.GetLoadType());
	out += '\n';
}
} // namespace

CString FormatTypeListing(const CGraphics& graphics, const std::vector<SGuiTypeLine>& guiTypes, int guiTypeCount)
{
	std::string out;
	graphics.ForEachSpriteType([&](CObjectType& type) { AppendType(out, "sprite", type); });
	graphics.ForEachObjectType([&](CObjectType& type) { AppendType(out, "object", type); });
	graphics.ForEachLightType([&](CObjectType& type) { AppendType(out, "light", type); });
	for (const SGuiTypeLine& line : guiTypes)
		out += "gui " + line.kind.GetStdString() + " " + line.name.GetStdString() + "\n";
	// The GUI count comes from the caller, not from the size of guiTypes, which leaves out unnamed
	// and replaced types.
	out += "sprite types " + std::to_string(graphics.GetSpriteTypeCount()) + ", object types " +
	       std::to_string(graphics.GetObjectTypeCount()) + ", gui types " + std::to_string(guiTypeCount) + "\n";
	return CString(out.c_str());
}

int RunTypeListing()
{
	CSettings& settings = CSettings::GetInstance();
	CDirect3D* direct3D = CDirect3D::Create(ERenderer::Null);
	std::unique_ptr<CKyvGraphics> graphics;
	try
	{
		graphics = std::make_unique<CKyvGraphics>(nullptr, &settings.GetGraphicsSettings(), direct3D);
	}
	catch (const CException& exception)
	{
		std::fprintf(stderr, "%s\n", exception.GetMessage().GetStdString().c_str());
		// The constructor threw, so graphics is still empty and only the device needs releasing
		// before the exit code 1.
		SafeRelease(direct3D);
		return 1;
	}
	for (const CString& path : CollectDataFiles(FOLDER_INTERFACE, ".gfx"))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		graphics->ReadDefinitionFile(reader);
	}
	// The GUI types of the interface files, those a later file replaced left out.
	CKyvGui gui;
	for (const CString& path : CollectDataFiles(FOLDER_INTERFACE, ".gui"))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		gui.ReadDefinitionFile(reader);
	}
	std::vector<SGuiTypeLine> guiTypes;
	// FindType answers one type per name, so comparing pointers keeps just the definition in force
	// when several share a name.
	for (const std::unique_ptr<CGuiType>& type : gui.GetTypes())
		if (!type->GetName().IsEmpty() && gui.FindType(type->GetName()) == type.get())
			guiTypes.push_back(SGuiTypeLine{CString(type->GetKindName()), type->GetName()});
	std::fputs(FormatTypeListing(*graphics, guiTypes, gui.GetTypeCount()).GetStdString().c_str(), stdout);
	// The graphics object was built on the device, so it is destroyed before the device is
	// released.
	graphics.reset();
	SafeRelease(direct3D);
	return 0;
}
