#pragma once
// The types of the text gadgets: "textBoxType" (CTextBoxType: a box with a text and
// text blocks), "instantTextBoxType" (CInstantTextBoxType: a one-line label) and
// "editBoxType" (CEditBoxType: a text entry field).
//
//     instantTextBoxType = {
//         name = "mainmenu_version"  font = "vic_18"  text = "MAINMENU_VERSION"
//         position = { x = -120 y = -20 }  orientation = "LOWER_RIGHT"
//         maxWidth = 110  maxHeight = 16  format = right
//     }
//
// A text is localised as it is read. The types inherit nothing; resolving only turns
// the orientation name into its value. A "textblock" that the reader cannot read is
// dropped and logged ("Error reading textblock in file " + the file's name), and the
// reading goes on.

#include "core/string.h"
#include "files/rangecheck.h"
#include "gui/guitype.h"

#include <memory>
#include <vector>

class C2dObject;
struct STextGadgetSetup;
class CEditBox;
class CInstantTextBox;
class CTextBlock;
class CTextBox;

// The parts the three share: font, text, place and format.
class CTextGadgetType : public CGuiType
{
public:
	// The bounds of a box's borders and of its largest size, in pixels: larger values
	// are reported and clamped as they are read.
	static constexpr int MAX_BORDER = MAX_INTERFACE_BORDER;
	static constexpr int MAX_BOX = MAX_INTERFACE_SIZE;

	~CTextGadgetType() override;

	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return CString(); }

	const CString& GetFont() const { return m_Font; }
	const CString& GetText() const { return m_Text; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	int GetMaxWidth() const { return m_MaxWidth; }
	int GetMaxHeight() const { return m_MaxHeight; }
	std::pair<int, int> GetBorder() const { return {m_BorderX, m_BorderY}; }
	int GetFormat() const { return m_Format; }
	int GetOrientation() const { return m_Orientation; }
	bool IsFixedSize() const { return m_FixedSize; }

protected:
	// One of the shared keys; false when the key is none of them.
	bool ReadSharedToken(CReader& reader, int key);
	// "format": a known format word sets the format; any other leaves it.
	void ReadFormat(CReader& reader);
	// The shared parts of a new gadget, placed in a window of the given size.
	void FillSetup(STextGadgetSetup& setup, int windowWidth, int windowHeight) const;

	CString m_TextureFile;
	CString m_Font;
	CString m_Text;
	int m_X = 0;
	int m_Y = 0;
	int m_MaxWidth = 0;
	int m_MaxHeight = 0;
	int m_BorderX = 0;
	int m_BorderY = 0;
	int m_Format = 0;
	bool m_FixedSize = false;
	CString m_OrientationName;
	int m_Orientation = 0;
};

class CTextBoxType : public CTextGadgetType
{
public:
	static constexpr const char* TEXTBLOCK_ERROR = "Error reading textblock in file ";

	CTextBoxType();
	~CTextBoxType() override;
	void ReadToken(CReader& reader, int key) override;
	const char* GetKindName() const override { return "textBoxType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	CTextBox* CreateTextBox(C2dObject* parent, int windowWidth, int windowHeight);
	int GetTextBlockCount() const { return static_cast<int>(m_Blocks.size()); }
	const CTextBlock& GetTextBlock(int index) const { return *m_Blocks[static_cast<size_t>(index)]; }

private:
	std::vector<std::unique_ptr<CTextBlock>> m_Blocks;
};

class CInstantTextBoxType : public CTextGadgetType
{
public:
	void ReadToken(CReader& reader, int key) override;
	const char* GetKindName() const override { return "instantTextBoxType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	CInstantTextBox* CreateInstantTextBox(C2dObject* parent, int windowWidth, int windowHeight);
	bool IsAlwaysTransparent() const { return m_AlwaysTransparent; }

private:
	bool m_AlwaysTransparent = false;
};

class CEditBoxType : public CTextGadgetType
{
public:
	void ReadToken(CReader& reader, int key) override;
	const char* GetKindName() const override { return "editBoxType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	CEditBox* CreateEditBox(C2dObject* parent, int windowWidth, int windowHeight);
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }

private:
	int m_Width = 0;
	int m_Height = 0;
};
