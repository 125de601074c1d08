#pragma once
// CGuiType: the base of every window type and gadget type of the interface definition
// files (".gui"). It holds the type's name (the key the GUI manager finds it under) and
// the file it was read from; subclasses read their own keywords and resolve the type
// they inherit from once every file is read.
//
//     guiTypes = {
//         windowType = { name = "MainMenu" orientation = "CENTER" ... }
//     }
//
// ParseOrientation turns an "orientation" text into the anchor inside the parent's
// area; every type that reads one uses it.

#include "core/string.h"
#include "files/persistent.h"
#include "files/reader.h"

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

class CGraphics;
class CGui;
class CGuiObject;
class CGuiType;
struct SGuiCreation;
template <typename T>
class CTernary;

// Anchors of a window or gadget inside the area of its parent.
enum EOrientation : int
{
	ORIENTATION_UPPER_LEFT = 0,
	ORIENTATION_UPPER_RIGHT = 1,
	ORIENTATION_LOWER_LEFT = 2,
	ORIENTATION_LOWER_RIGHT = 3,
	ORIENTATION_CENTER = 4,
	ORIENTATION_CENTER_UP = 5,
	ORIENTATION_CENTER_DOWN = 6,
};

// The orientation named by the text, compared exactly (case counts); any other text,
// the empty one included, is ORIENTATION_UPPER_LEFT.
int ParseOrientation(const CString& text);
// Where the origin of the orientation lies inside an area of the given size; halves
// round toward zero.
std::pair<int, int> GetOrientationOffset(int orientation, int width, int height);

using CGuiTypeTable = CTernary<CGuiType*>;

// The value of one key of a type, as the parent walk copies it from type to type: a
// text, a pair of ints, a float or three floats; none for a key the type does not hold.
using CGuiKeyValue = std::variant<std::monostate, CString, std::pair<int, int>, float, std::array<float, 3>>;

class CGuiType : public CPersistent
{
public:
	CGuiType() = default;
	~CGuiType() override;

	// "name" reads the name; every other keyword is passed over without a report.
	void ReadToken(CReader& reader, int key) override;

	virtual const CString& GetName() const { return m_Name; }
	// Looks the parent type up in the table it is registered in and takes over what
	// the type does not set itself.
	virtual void ResolveInheritance(CGuiTypeTable& types) = 0;
	virtual CString GetParentName() const = 0;
	virtual CString GetLuaClick() const { return CString(); }
	virtual bool IsIconType() const { return false; }
	// The ".gui" keyword the type was declared with.
	virtual const char* GetKindName() const = 0;
	// Builds a gadget of the kind asked for (EGuiObjectKind); null when the type builds
	// none of that kind, as the base does.
	virtual CGuiObject* CreateGuiObject(const SGuiCreation& creation);

	void SetName(const CString& name) { m_Name = name; }
	void SetFileName(const CString& fileName) { m_FileName = fileName; }
	const CString& GetFileName() const { return m_FileName; }
	// The graphics and the GUI manager the type builds its gadgets with (neither owned);
	// the GUI manager gives them to the types it makes, a window type to its children.
	void SetOwners(CGraphics* graphics, CGui* gui)
	{
		m_pGraphics = graphics;
		m_pGui = gui;
	}
	CGraphics* GetGraphics() const { return m_pGraphics; }
	CGui* GetGui() const { return m_pGui; }

protected:
	// A keyword whose value is read as text into a field of the type.
	struct STextKey
	{
		const char* keyword;
		CString* field;
	};

private:
	CString m_Name;
	CString m_FileName;
	CGraphics* m_pGraphics = nullptr;
	CGui* m_pGui = nullptr;
};

// The type made for a ".gui" keyword whose own class the game does not have yet: it
// keeps the keyword and its name, reads the rest of its block without a report and
// makes no gadget.
class CPlaceholderGuiType : public CGuiType
{
public:
	explicit CPlaceholderGuiType(const CString& keyword) : m_Keyword(keyword) {}

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return m_Keyword.GetCharPtr(); }
	const CString& GetKeyword() const { return m_Keyword; }

private:
	CString m_Keyword;
};
