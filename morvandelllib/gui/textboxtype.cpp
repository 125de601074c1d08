/*
 * Reads the type entries for text boxes, instant text boxes and edit boxes and makes gadgets from
 * them. Keys arrive one at a time through ReadToken, which tries the shared keys, then the type's
 * own, then the base class. ResolveInheritance turns the orientation name into a number and has to
 * run before a gadget is created, since the setup copies that number. Creation fills a setup
 * structure from the fields and passes it to the gadget's constructor.
 */
#include "gui/textboxtype.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/textblock.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "log/logstream.h"

// ---------------------------------------------------------------------------------------
// CTextGadgetType

CTextGadgetType::~CTextGadgetType() = default;

void CTextGadgetType::ResolveInheritance(CGuiTypeTable&)
{
	m_Orientation = ParseOrientation(m_OrientationName);
}

bool CTextGadgetType::ReadSharedToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CTextGadgetType>;
	static constexpr Keys::Row rows[] = {
	    {"font", Keys::Value<&CTextGadgetType::m_Font>},
	    {"textureFile", Keys::Value<&CTextGadgetType::m_TextureFile>},
	    {"text",
	     [](CTextGadgetType& type, CReader& reader) {
		     // An empty text is left as it is and does not go through localisation.
		     if (reader.ReadString(type.m_Text) && !type.m_Text.IsEmpty())
			     type.m_Text = LocaliseGuiText(type.m_Text);
	     }},
	    {"position", Keys::Point<&CTextGadgetType::m_X, &CTextGadgetType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"borderSize",
	     [](CTextGadgetType& type, CReader& reader) {
		     // The clamp runs only on a point that was read; a failed read skips it.
		     if (reader.ReadIntPoint(type.m_BorderX, type.m_BorderY))
		     {
			     type.m_BorderX = ClampToRange(reader, type.m_BorderX, -MAX_BORDER, MAX_BORDER);
			     type.m_BorderY = ClampToRange(reader, type.m_BorderY, -MAX_BORDER, MAX_BORDER);
		     }
	     }},
	    {"orientation", Keys::Value<&CTextGadgetType::m_OrientationName>},
	};
	return Keys::Read(reader, key, *this, rows);
}

// ---------------------------------------------------------------------------------------
// CTextBoxType

CTextBoxType::CTextBoxType() = default;
// Defined here, where CTextBlock is a complete type, because destroying m_Blocks destroys the
// blocks it owns.
CTextBoxType::~CTextBoxType() = default;

void CTextBoxType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CTextBoxType>;
	static constexpr Keys::Row rows[] = {
	    {"format", [](CTextBoxType& type, CReader& reader) { type.ReadFormat(reader); }},
	    {"maxWidth", Keys::IntInRange<&CTextBoxType::m_MaxWidth, 0, MAX_BOX>},
	    {"maxHeight", Keys::IntInRange<&CTextBoxType::m_MaxHeight, 0, MAX_BOX>},
	    {"fixedsize", Keys::Value<&CTextBoxType::m_FixedSize>},
	    {"textblock",
	     [](CTextBoxType& type, CReader& reader) {
		     auto block = std::make_unique<CTextBlock>();
		     reader.ReadObject(*block);
		     // A block that was not read whole is dropped with a log line naming the file; the box
		     // keeps its other blocks.
		     if (block->IsReadWhole())
			     type.m_Blocks.push_back(std::move(block));
		     else
			     MakeLogStream("textboxtype", 0, 0) << TEXTBLOCK_ERROR << reader.GetFileName() << "\n";
	     }},
	};
	// The && stops at the first reader that takes the key, so a value is not read twice; the base
	// class gets only what both refuse.
	if (!ReadSharedToken(reader, key) && !Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

void CTextGadgetType::ReadFormat(CReader& reader)
{
	CString word;
	if (!reader.ReadString(word))
		return;
	const int format = ParseTextFormat(word);
	// A negative result keeps the format set before, as does a failed read above.
	if (format >= 0)
		m_Format = format;
}

// setup.transparent is not filled and keeps its default false; CreateInstantTextBox sets it
// afterwards. The window size goes along because the gadget computes its orientation offset from
// it.
void CTextGadgetType::FillSetup(STextGadgetSetup& setup, int windowWidth, int windowHeight) const
{
	setup.text = m_Text;
	setup.font = m_Font;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.maxWidth = m_MaxWidth;
	setup.maxHeight = m_MaxHeight;
	setup.borderX = m_BorderX;
	setup.borderY = m_BorderY;
	setup.format = m_Format;
	setup.orientation = m_Orientation;
	setup.windowWidth = windowWidth;
	setup.windowHeight = windowHeight;
	setup.fixedSize = m_FixedSize;
}

CTextBox* CTextBoxType::CreateTextBox(C2dObject* parent, int windowWidth, int windowHeight)
{
	STextGadgetSetup setup;
	FillSetup(setup, windowWidth, windowHeight);
	std::vector<const CTextBlock*> blocks;
	// The box gets plain pointers and reads the blocks while it is constructed; m_Blocks keeps
	// owning them, so one type can make many boxes.
	for (const auto& block : m_Blocks)
		blocks.push_back(block.get());
	return new CTextBox(this, GetGraphics(), GetGui(), parent, setup, blocks);
}

CGuiObject* CTextBoxType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_TEXT_BOX)
		return nullptr;
	// With no parent the gadget's text hangs on the graphics root, and the screen takes the
	// window's place for the orientation offset.
	return CreateTextBox(nullptr, creation.screenWidth, creation.screenHeight);
}

// ---------------------------------------------------------------------------------------
// CInstantTextBoxType

void CInstantTextBoxType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CInstantTextBoxType>;
	static constexpr Keys::Row rows[] = {
	    {"format", [](CInstantTextBoxType& type, CReader& reader) { type.ReadFormat(reader); }},
	    {"maxWidth", Keys::IntInRange<&CInstantTextBoxType::m_MaxWidth, 0, MAX_BOX>},
	    {"maxHeight", Keys::IntInRange<&CInstantTextBoxType::m_MaxHeight, 0, MAX_BOX>},
	    {"fixedsize", Keys::Value<&CInstantTextBoxType::m_FixedSize>},
	    {"allwaystransparent", Keys::Value<&CInstantTextBoxType::m_AlwaysTransparent>},
	};
	if (!ReadSharedToken(reader, key) && !Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

CInstantTextBox* CInstantTextBoxType::CreateInstantTextBox(C2dObject* parent, int windowWidth, int windowHeight)
{
	STextGadgetSetup setup;
	FillSetup(setup, windowWidth, windowHeight);
	setup.transparent = m_AlwaysTransparent;
	return new CInstantTextBox(this, GetGraphics(), GetGui(), parent, setup);
}

CGuiObject* CInstantTextBoxType::CreateGuiObject(const SGuiCreation& creation)
{
	// Any other kind gives null, so a caller has to check the result before using it.
	if (creation.kind != GUI_KIND_INSTANT_TEXT_BOX)
		return nullptr;
	return CreateInstantTextBox(nullptr, creation.screenWidth, creation.screenHeight);
}

// ---------------------------------------------------------------------------------------
// CEditBoxType

void CEditBoxType::ReadToken(CReader& reader, int key)
{
	if (ReadSharedToken(reader, key))
		return;
	// There is a single key of its own here, so a plain comparison does the work of the table;
	// both numbers share the range 0 to MAX_INTERFACE_SIZE.
	if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_Width, m_Height, 0, MAX_INTERFACE_SIZE);
	else
		CGuiType::ReadToken(reader, key);
}

CEditBox* CEditBoxType::CreateEditBox(C2dObject* parent, int windowWidth, int windowHeight)
{
	// SEditBoxSetup is a structure of its own, with a width and height in place of maximum sizes,
	// so FillSetup cannot serve here and the shared fields are copied by hand.
	SEditBoxSetup setup;
	setup.typeName = GetName();
	setup.text = m_Text;
	setup.font = m_Font;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.width = static_cast<int16_t>(m_Width);
	setup.height = static_cast<int16_t>(m_Height);
	setup.borderX = m_BorderX;
	setup.borderY = m_BorderY;
	setup.orientation = m_Orientation;
	setup.windowWidth = windowWidth;
	setup.windowHeight = windowHeight;
	return new CEditBox(this, GetGraphics(), GetGui(), parent, setup);
}

CGuiObject* CEditBoxType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_EDIT_BOX)
		return nullptr;
	return CreateEditBox(nullptr, creation.screenWidth, creation.screenHeight);
}
