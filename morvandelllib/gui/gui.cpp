// CGui: the type table, the keyword registration table, reading ".gui" files, creating
// gadgets by type name and the lifetime of the top-level objects. Input routing is in
// guiinput.cpp.

#include "gui/gui.h"

#include "core/ternary.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/listboxtype.h"
#include "gui/overlappingboxtype.h"
#include "gui/positiontype.h"
#include "gui/grouptypes.h"
#include "gui/scrollbartype.h"
#include "gui/threedbutton.h"
#include "gui/textboxtype.h"
#include "gui/windowtype.h"
#include "log/logstream.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
// Set by each constructor and cleared when that same GUI dies, with no return to an earlier one.
// After making A and then B, destroying A leaves B current, while destroying B leaves null.
CGui* g_pCurrentGui = nullptr;
// Every GUI manager alive: an object that outlives its GUI must not tell it anything.
std::vector<CGui*> g_LiveGuis;

// Room for this many top-level objects is made once, so that a GUI of ordinary size
// never moves its list.
constexpr size_t RESERVED_OBJECTS = 64000;

struct SKeywordEntry
{
	// Holds its own copy of the text, so a registering caller's buffer need not outlive the call.
	std::string keyword;
	CGuiTypeCreator creator;
};

CGuiType* CreateButtonType(const CString&)
{
	return new CButtonType("guiButtonType");
}

// Gives each class a plain function that fits CGuiTypeCreator. The keyword is not needed, because
// the class alone decides what is made.
template <class TType>
CGuiType* CreateType(const CString&)
{
	return new TType();
}

// The keywords of the GUI types. Kinds whose classes do not exist yet make placeholder
// types that keep their names; later classes may register themselves over these.
std::vector<SKeywordEntry>& GetKeywordTable()
{
	// Built on first use, so a registration made during static initialisation already finds the
	// built-in entries and can replace them.
	static std::vector<SKeywordEntry> table = [] {
		std::vector<SKeywordEntry> entries;
		entries.push_back(SKeywordEntry{"guiButtonType", &CreateButtonType});
		entries.push_back(SKeywordEntry{"textBoxType", &CreateType<CTextBoxType>});
		entries.push_back(SKeywordEntry{"windowType", &CreateType<CWindowType>});
		entries.push_back(SKeywordEntry{"editBoxType", &CreateType<CEditBoxType>});
		entries.push_back(SKeywordEntry{"iconType", &CreateType<CIconType>});
		entries.push_back(SKeywordEntry{"instantTextBoxType", &CreateType<CInstantTextBoxType>});
		entries.push_back(SKeywordEntry{"listBoxType", &CreateType<CGuiListboxType>});
		entries.push_back(SKeywordEntry{"OverlappingElementsBoxType", &CreateType<COverlappingElementsBoxType>});
		entries.push_back(SKeywordEntry{"dropDownMenuType", &CreateType<CDropDownMenuType>});
		entries.push_back(SKeywordEntry{"positionType", &CreateType<CPositionType>});
		entries.push_back(SKeywordEntry{"layout", &CreateType<CLayoutType>});
		entries.push_back(SKeywordEntry{"scrollbarType", &CreateType<CScrollbarType>});
		entries.push_back(SKeywordEntry{"radioButtonGroupType", &CreateType<CRadioButtonGroupType>});
		entries.push_back(SKeywordEntry{"scrollbargroupType", &CreateType<CScrollbarGroupType>});
		entries.push_back(SKeywordEntry{"3dButtonType", &CreateType<C3dButtonType>});
		return entries;
	}();
	return table;
}

bool SameKeyword(const std::string& a, const std::string& b)
{
	return CString(a.c_str()).EqualsNoCase(b.c_str());
}

// Clearing after the log keeps one error from being reported again by the next caller that checks
// the reader.
void LogReaderErrors(CReader& reader)
{
	if (reader.IsOk())
		return;
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
	    << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\"." << "\n";
	reader.ClearErrors();
}
} // namespace

void RegisterGuiTypeKeyword(const char* keyword, CGuiTypeCreator creator)
{
	if (!keyword || !*keyword)
		return;
	std::vector<SKeywordEntry>& table = GetKeywordTable();
	// An existing entry is overwritten in place: lookups stop at the first match, so a second
	// entry appended for the same keyword would never be reached.
	for (SKeywordEntry& entry : table)
		if (SameKeyword(entry.keyword, keyword))
		{
			entry.creator = creator;
			return;
		}
	table.push_back(SKeywordEntry{keyword, creator});
}

CGuiTypeCreator FindGuiTypeCreator(const CString& keyword)
{
	for (const SKeywordEntry& entry : GetKeywordTable())
		if (SameKeyword(entry.keyword, keyword.GetStdString()))
			return entry.creator;
	return nullptr;
}

TGui::~TGui() = default;

CGui::CGui(CGraphics* graphics, void* owner)
    : m_pGraphics(graphics), m_pTypes(std::make_unique<CTernary<CGuiType*>>()), m_pOwner(owner)
{
	m_Objects.reserve(RESERVED_OBJECTS);
	g_pCurrentGui = this;
	g_LiveGuis.push_back(this);
}

CGui::~CGui()
{
	m_TearingDown = 1;
	// Every object is marked before the first one is deleted, so a destructor that looks at its
	// neighbours finds them closed already.
	for (size_t i = 0; i < m_Objects.size(); ++i)
		m_Objects[i]->Remove();
	// The objects go before the types they were made from, which they may still read.
	while (!m_Objects.empty())
	{
		// Taken off the list before it is deleted, so its destructor no longer finds it there.
		// Testing for an empty list each time also deletes what a destructor appends.
		CGuiObject* object = m_Objects.back();
		m_Objects.pop_back();
		delete object;
	}
	// The table holds plain pointers into m_TypeList, so it goes before the types do.
	m_pTypes.reset();
	m_TypeList.clear();
	m_pFocus = nullptr;
	m_pHoverObject = nullptr;
	if (g_pCurrentGui == this)
		g_pCurrentGui = nullptr;
	// Leaves the live list only now: destructors of the objects and types above still get true
	// from IsAlive for this GUI.
	g_LiveGuis.erase(std::remove(g_LiveGuis.begin(), g_LiveGuis.end(), this), g_LiveGuis.end());
	m_TearingDown = 0;
}

CGui* GetCurrentGui()
{
	return g_pCurrentGui;
}

// Compares addresses and never reads through the pointer, so it may be asked about a GUI that is
// already gone.
bool CGui::IsAlive(const CGui* gui)
{
	return gui && std::find(g_LiveGuis.begin(), g_LiveGuis.end(), gui) != g_LiveGuis.end();
}

CGui* CGui::FindHolder(const CGuiObject* object)
{
	if (object == nullptr)
		return nullptr;
	for (CGui* gui : g_LiveGuis)
		if (gui->Contains(object))
			return gui;
	return nullptr;
}

// The object is touched only after a live GUI was found to hold it, as it may have been deleted
// with its GUI. Being marked, it is deleted by a later removal pass, not here. The caller's
// pointer is cleared in either case. A child gadget is in no top-level list, so it is neither
// hidden nor removed.
void CGui::Release(CGuiObject*& object)
{
	if (FindHolder(object) != nullptr)
	{
		object->Hide();
		object->Remove();
	}
	object = nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading

void CGui::ReadDefinitionFile(CReader& reader)
{
	ReadBlock(reader);
	LogReaderErrors(reader);
}

void CGui::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "guitypes"))
	{
		// The whole block is skipped: its statements are no top-level statements.
		CPersistent::ReadToken(reader, key);
		LogReaderErrors(reader);
		return;
	}
	if (!reader.EnterBlock())
	{
		LogReaderErrors(reader);
		return;
	}
	ReadTypes(reader);
}

// Reads types until the closing brace. Each one is created from its keyword, put under ownership,
// read, and then entered in the table by name.
void CGui::ReadTypes(CReader& reader)
{
	// Remembers where this block's types begin, so that the pass over equal names at the end
	// leaves out those read earlier.
	const size_t first = m_TypeList.size();
	m_pTypes->BeginBulkInsert();
	for (;;)
	{
		// Only peeks: the brace must stay unread until the loop is over, where one ReadToken takes
		// it for every way out.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		CPersistent* created = Create(reader, reader.GetKey().GetId());
		// Reported here, so that the next type reads with a clean slate.
		LogReaderErrors(reader);
		CGuiType* type = dynamic_cast<CGuiType*>(created);
		if (!type)
		{
			// An object that is no GUI type has not read its block yet. Without the skip, the
			// block's contents would be taken for further type keywords.
			if (created)
				reader.SkipBlock();
			delete created;
			continue;
		}
		// The list takes ownership before the block is read. A type that turns out to be nameless
		// therefore stays in the list, though not in the table.
		m_TypeList.emplace_back(type);
		reader.ReadObject(*type);
		if (type->GetName().IsEmpty())
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: a GUI type \"" << reader.GetKey().GetString()
			                                 << "\" has no name, file: " << reader.GetFileName() << "\n";
		else
			m_pTypes->Insert(type->GetName(), type);
	}
	// The "}" that closes the block, or the end of the input.
	reader.GetLexer().ReadToken();
	m_pTypes->EndBulkInsert();
	// The balanced insertion does not keep the order of equal names: of two types of
	// one name in the block, the later one is made to win here.
	for (size_t i = first; i < m_TypeList.size(); ++i)
	{
		CGuiType* type = m_TypeList[i].get();
		// Going in reading order makes the last insertion that of the later type. With A and then
		// B both named "ok" and B found first, A is inserted again at its turn, and then B at its
		// own, so B is found in the end.
		if (!type->GetName().IsEmpty() && m_pTypes->Find(type->GetName()) != type)
			m_pTypes->Insert(type->GetName(), type);
	}
}

CPersistent* CGui::Create(CReader& reader, int key)
{
	for (const SKeywordEntry& entry : GetKeywordTable())
		if (reader.IsKey(key, entry.keyword.c_str()))
		{
			// The creator gets the spelling from the table, not the one used in the file.
			CGuiType* type = entry.creator(CString(entry.keyword.c_str()));
			if (type)
			{
				type->SetFileName(reader.GetFileName());
				// Must come before the type is read: a group type hands these owners on to its
				// nested types while reading them.
				type->SetOwners(m_pGraphics, this);
			}
			return type;
		}
	return CFactory::Create(reader, key);
}

void CGui::RefreshAll()
{
}

// ---------------------------------------------------------------------------------------
// Types

CGuiType* CGui::FindType(const CString& name) const
{
	// The table is already gone while the destructor clears the type list, so a lookup in that
	// stretch answers null.
	return m_pTypes ? m_pTypes->Find(name) : nullptr;
}

int CGui::GetTypeCount() const
{
	int count = 0;
	// Counts the types that a name still leads to. Two types named "ok" and one without a name
	// give 1, although the list holds three.
	for (const std::unique_ptr<CGuiType>& type : m_TypeList)
		if (!type->GetName().IsEmpty() && FindType(type->GetName()) == type.get())
			++count;
	return count;
}

void CGui::ResolveTypes()
{
	// A type replaced by a later one of the same name is no longer in the table.
	for (size_t i = 0; i < m_TypeList.size(); ++i)
	{
		CGuiType* type = m_TypeList[i].get();
		// Nested member types are not in this table; their group type resolves them within its own
		// call.
		if (!type->GetName().IsEmpty() && FindType(type->GetName()) == type)
			type->ResolveInheritance(*m_pTypes);
	}
}

// ---------------------------------------------------------------------------------------
// Creation by type name

CGuiObject* CGui::BuildWith(CGuiType* type, int kind, CGuiObject* parent, int value)
{
	SGuiCreation creation;
	creation.kind = kind;
	creation.graphics = m_pGraphics;
	creation.gui = this;
	creation.parent = parent;
	creation.value = value;
	// Without graphics the screen size stays 0 by 0, and types that place by it receive those
	// zeros.
	if (m_pGraphics)
	{
		creation.screenWidth = m_pGraphics->GetResolution().first;
		creation.screenHeight = m_pGraphics->GetResolution().second;
	}
	// The type decides whether it serves the kind: a scroll bar group type, for example, answers
	// null to any kind but GUI_KIND_SCROLLBAR_GROUP.
	CGuiObject* object = type->CreateGuiObject(creation);
	if (!object)
	{
		LOG_STREAM(LOG_ERROR) << "Error: the GUI type \"" << type->GetName() << "\" builds no gadget of kind " << kind
		                      << "\n";
		return nullptr;
	}
	// Gadgets the type added by itself while building already stand in the list, ahead of this
	// one.
	AddObject(object);
	return object;
}

// The common path of the Create functions below, which differ in the kind they ask for and in
// whether they pass a parent or a value.
CGuiObject* CGui::CreateByType(const CString& typeName, int kind, CGuiObject* parent, int value)
{
	CGuiType* type = FindType(typeName);
	if (!type)
	{
		LOG_STREAM(LOG_ERROR) << "Error: the GUI type \"" << typeName << "\" does not exist\n";
		return nullptr;
	}
	return BuildWith(type, kind, parent, value);
}

CGuiObject* CGui::CreateButton(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_BUTTON);
}

CGuiObject* CGui::CreateSpriteButton(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_SPRITE_BUTTON);
}

CGuiObject* CGui::CreateCheckBox(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_CHECK_BOX);
}

CGuiObject* CGui::CreateRadioButtonGroup(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_RADIO_BUTTON_GROUP);
}

CGuiObject* CGui::CreateScrollbarGroup(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_SCROLLBAR_GROUP);
}

CGuiObject* CGui::CreateScrollbar(const CString& typeName, int value)
{
	// The value reaches the type through SGuiCreation::value; the parent stays null.
	return CreateByType(typeName, GUI_KIND_SCROLLBAR, nullptr, value);
}

CGuiObject* CGui::CreateButtonVariant(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_BUTTON_VARIANT);
}

CGuiObject* CGui::CreateWindow(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_WINDOW);
}

CGuiObject* CGui::CreateChildWindow(const CString& typeName, CGuiObject* parent)
{
	return CreateByType(typeName, GUI_KIND_CHILD_WINDOW, parent);
}

CGuiObject* CGui::CreateScrollWindow(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_SCROLL_WINDOW);
}

CGuiObject* CGui::CreateEditBox(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_EDIT_BOX);
}

CGuiObject* CGui::CreateTextBox(const CString& typeName)
{
	// Looked up first, because CreateByType would log its own error and answer null instead of
	// falling back.
	if (FindType(typeName))
		return CreateByType(typeName, GUI_KIND_TEXT_BOX);
	const CString text = CString(MISSING_TEXT_BOX_TEXT) + typeName;
	LOG_STREAM(LOG_ERROR) << text << "\n";
	// Still null when the default type is missing as well, so callers have to test the result.
	CGuiObject* object = CreateByType(DEFAULT_TEXT_BOX, GUI_KIND_TEXT_BOX);
	if (object)
		object->SetProperties(CGuiProperties{{CString("text"), text}});
	return object;
}

CGuiObject* CGui::CreateInstantTextBox(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_INSTANT_TEXT_BOX);
}

CGuiObject* CGui::CreateOverlappingElementsBox(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_OVERLAPPING_ELEMENTS_BOX);
}

CGuiObject* CGui::Create3dButton(const CString& typeName, int value)
{
	return CreateByType(typeName, GUI_KIND_3D_BUTTON, nullptr, value);
}

CGuiObject* CGui::CreateIcon(const CString& typeName, int value)
{
	return CreateByType(typeName, GUI_KIND_ICON, nullptr, value);
}

CGuiObject* CGui::CreateListbox(const CString& typeName)
{
	return CreateByType(typeName, GUI_KIND_LISTBOX);
}

// ---------------------------------------------------------------------------------------
// The object list

void CGui::AddObject(CGuiObject* object)
{
	// Duplicates are not checked, and an object listed twice would be deleted twice. What the
	// Create functions return is already listed and must not be added again.
	if (object)
		m_Objects.push_back(object);
}

void CGui::InsertObjectAtFront(CGuiObject* object)
{
	if (!object)
		return;
	// Inserting at the front shifts every index by one, so a walk standing at index 2 would meet
	// the same object again at index 3.
	if (m_InInput)
		m_FrontPending.push_back(object);
	else
		m_Objects.insert(m_Objects.begin(), object);
}

void CGui::DeleteAll()
{
	m_TearingDown = 1;
	if (m_pGraphics)
	{
		m_pGraphics->ClearPickEntries();
		m_pGraphics->ClearCollisionEntries();
	}
	// Tells a list walk further up the call stack that its entries are gone and that it has to
	// stop.
	m_ListCleared = 1;
	m_pFocus = nullptr;
	// Taken out of the list first, so that a destructor finds a consistent list.
	std::vector<CGuiObject*> objects;
	// The swap hands the reserved storage over to the local vector, hence the new reserve for the
	// list that remains.
	objects.swap(m_Objects);
	m_Objects.reserve(RESERVED_OBJECTS);
	for (CGuiObject* object : objects)
		delete object;
	m_TearingDown = 0;
}

void CGui::RemoveAll()
{
	m_SkipPostPass = 1;
	// Only marks the objects, so this can be called from within an object's own callback. The walk
	// goes by index, which stays usable if the list grows.
	for (size_t i = 0; i < m_Objects.size(); ++i)
		m_Objects[i]->Remove();
	for (CGuiObject* object : m_FrontPending)
		object->Remove();
}

bool CGui::IsLiveObject(const CGuiObject* object) const
{
	// During the pass the list has three stretches: kept objects at the front, stale slots up to
	// the current index, and objects not looked at yet. Only the first and the last count. With A,
	// B, C, D and B deleted, looking at C means one kept and index 2, so A and D are live while
	// the slots of B and C are passed over.
	if (!m_InRemovalPass)
		return Contains(object);
	for (size_t i = 0; i < m_PassKept && i < m_Objects.size(); ++i)
		if (m_Objects[i] == object)
			return true;
	for (size_t i = m_PassIndex + 1; i < m_Objects.size(); ++i)
		if (m_Objects[i] == object)
			return true;
	return false;
}

// Objects waiting to go to the front count as held too. Only addresses are compared, so the
// pointer may be stale.
bool CGui::Contains(const CGuiObject* object) const
{
	for (const CGuiObject* entry : m_Objects)
		if (entry == object)
			return true;
	for (const CGuiObject* entry : m_FrontPending)
		if (entry == object)
			return true;
	return false;
}

float CGui::GetTopDepth() const
{
	float top = -1.0f;
	bool any = false;
	for (const CGuiObject* object : m_Objects)
	{
		const float depth = object->GetDepth();
		// The flag lets the first object replace the starting value even when it lies lower: a
		// single object at depth -5 gives -5, not -1.
		if (!any || depth > top)
			top = depth;
		any = true;
	}
	return top;
}

CGuiObject* CGui::FindShownByType(const CGuiType* type) const
{
	// The first match in list order wins. Children of top-level objects are not searched.
	for (CGuiObject* object : m_Objects)
		if (object->IsShown() && object->GetType() == type)
			return object;
	return nullptr;
}

void CGui::ClearAllModal()
{
	for (size_t i = 0; i < m_Objects.size(); ++i)
		m_Objects[i]->ClearModal();
}

// Drops the pointers without sending LoseFocus, since the object may be in the middle of its
// destruction.
void CGui::ForgetObject(const CGuiObject* object)
{
	if (m_pHoverObject == object)
		m_pHoverObject = nullptr;
	if (m_pFocus == object)
		m_pFocus = nullptr;
}

void CGui::RemoveMarkedObjects()
{
	// One pass: a closed object is deleted where it stands, the others close up in
	// their order. The busy mark tells destructors that the list is being rewritten.
	m_TearingDown = 1;
	m_InRemovalPass = true;
	size_t kept = 0;
	for (size_t i = 0; i < m_Objects.size(); ++i)
	{
		// Both positions are stored before the object may be deleted, because its destructor can
		// ask IsLiveObject, which reads them.
		m_PassKept = kept;
		m_PassIndex = i;
		CGuiObject* object = m_Objects[i];
		// Kept objects move down over the slots of deleted ones. From A, B, C, D with B and D
		// closed, C moves to slot 1 and kept ends at 2.
		if (!DeleteIfClosed(object))
			m_Objects[kept++] = object;
	}
	// Cuts off the leftover slots, which still hold old pointers to moved or deleted objects.
	m_Objects.resize(kept);
	m_InRemovalPass = false;
	m_TearingDown = 0;
}
