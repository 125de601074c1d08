/*
 * Reads a scroll bar description, fills its gaps from its parent chain and builds bars from the
 * result. Reading collects the plain fields and the nested button and icon types, which this type
 * owns and also keeps in a table by name. ResolveInheritance has to run after reading and before a
 * bar is created, because GetSetup copies the fields as they stand. Bars refer to their parts by
 * name, and the part methods look those names up in the own table first, then in the parents'
 * tables.
 */
#include "gui/scrollbartype.h"

#include "core/ternary.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "gui/button.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "log/logstream.h"

#include <algorithm>
#include <vector>

namespace
{
// The keys the resolution fills from the parent chain, in its order.
const char* const SCROLLBAR_INHERITABLE_KEYS[] = {"track",     "slider",     "rightButton", "leftButton", "position",
                                        "priority",  "size",       "borderSize",  "maxValue",   "minValue",
                                        "stepSize",  "startValue", "horizontal"};
} // namespace

CScrollbarType::CScrollbarType() : m_pParts(std::make_unique<CGuiTypeTable>())
{
}

CScrollbarType::~CScrollbarType()
{
	// The table points into the owned parts: it goes first.
	m_pParts.reset();
}

void CScrollbarType::Report(const char* text, const CString& name) const
{
	LOG_STREAM(LOG_MORVANDELL_ERROR) << text << "\"" << name << "\" in \"" << GetName() << "\" of file \""
	                                 << GetFileName() << "\"\n";
}

// The part is owned in either case, but one without a name stays out of the table and so can't be
// found by FindPartType.
void CScrollbarType::AdoptPart(CGuiType* part)
{
	m_OwnedParts.emplace_back(part);
	if (!part->GetName().IsEmpty())
		m_pParts->Insert(part->GetName(), part);
}

void CScrollbarType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CScrollbarType>;
	// A key without a row here falls through to the base type. The two nested block keys create a
	// part type and read it on the spot.
	static constexpr Keys::Row rows[] = {
	    {"parent", Keys::Value<&CScrollbarType::m_Parent>},
	    {"track", Keys::Value<&CScrollbarType::m_Track>},
	    {"slider", Keys::Value<&CScrollbarType::m_Slider>},
	    {"rightButton", Keys::Value<&CScrollbarType::m_RightButton>},
	    {"leftButton", Keys::Value<&CScrollbarType::m_LeftButton>},
	    {"rangeLimitMinIcon", Keys::Value<&CScrollbarType::m_RangeLimitMinIcon>},
	    {"rangeLimitMaxIcon", Keys::Value<&CScrollbarType::m_RangeLimitMaxIcon>},
	    {"position", Keys::Point<&CScrollbarType::m_X, &CScrollbarType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"size", Keys::Point<&CScrollbarType::m_Width, &CScrollbarType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    {"borderSize", Keys::Point<&CScrollbarType::m_BorderX, &CScrollbarType::m_BorderY, -MAX_INTERFACE_BORDER, MAX_INTERFACE_BORDER>},
	    {"priority", Keys::Value<&CScrollbarType::m_Priority>},
	    {"maxValue", Keys::Value<&CScrollbarType::m_MaxValue>},
	    {"minValue", Keys::Value<&CScrollbarType::m_MinValue>},
	    {"stepSize", Keys::Value<&CScrollbarType::m_StepSize>},
	    {"startValue", Keys::Value<&CScrollbarType::m_StartValue>},
	    {"horizontal", Keys::Value<&CScrollbarType::m_Horizontal>},
	    {"lockable", Keys::Value<&CScrollbarType::m_Lockable>},
	    {"drag", Keys::Value<&CScrollbarType::m_Drag>},
	    {"useRangeLimit", Keys::Value<&CScrollbarType::m_UseRangeLimit>},
	    {"rangeLimitMin", Keys::Value<&CScrollbarType::m_RangeLimitMin>},
	    {"rangeLimitMax", Keys::Value<&CScrollbarType::m_RangeLimitMax>},
	    {"guiButtonType",
	     [](CScrollbarType& type, CReader& reader) { type.ReadPart(reader, new CButtonType("guiButtonType")); }},
	    {"iconType", [](CScrollbarType& type, CReader& reader) { type.ReadPart(reader, new CIconType()); }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

// The file name and owners are set before the block is read, so they are there while its keys are
// handled. Adopting comes last because the table needs the part's name, which is known only once
// the block has been read.
void CScrollbarType::ReadPart(CReader& reader, CGuiType* part)
{
	part->SetFileName(reader.GetFileName());
	part->SetOwners(GetGraphics(), GetGui());
	reader.ReadObject(*part);
	AdoptPart(part);
}

// Unlike ReadPart, this neither reads nor adopts the new button type; it goes to the caller as it
// is.
CPersistent* CScrollbarType::Create(CReader& reader, int key)
{
	if (reader.IsKey(key, "guiButtonType"))
	{
		auto* type = new CButtonType("guiButtonType");
		type->SetOwners(GetGraphics(), GetGui());
		return type;
	}
	return CFactory::Create(reader, key);
}

// Zero stands for "not given", so a written 0 can't be told from a missing key: minValue = 0 gives
// way to a parent's minValue of 5. A pair needs both halves, so position 20, 0 counts as unset,
// and CopyValue then replaces the 20 as well.
bool CScrollbarType::IsSet(const char* key) const
{
	const CString name(key);
	if (name == "position")
		return m_X != 0 && m_Y != 0;
	if (name == "size")
		return m_Width != 0 && m_Height != 0;
	if (name == "borderSize")
		return m_BorderX != 0 && m_BorderY != 0;
	if (name == "track")
		return !m_Track.IsEmpty();
	if (name == "slider")
		return !m_Slider.IsEmpty();
	if (name == "rightButton")
		return !m_RightButton.IsEmpty();
	if (name == "leftButton")
		return !m_LeftButton.IsEmpty();
	if (name == "priority")
		return m_Priority != 0.0f;
	if (name == "maxValue")
		return m_MaxValue != 0.0f;
	if (name == "minValue")
		return m_MinValue != 0.0f;
	if (name == "stepSize")
		return m_StepSize != 0.0f;
	if (name == "startValue")
		return m_StartValue != 0.0f;
	// The field starts at 0, which counts as set, so a block that leaves the key out keeps 0
	// instead of taking the parent's value.
	if (name == "horizontal")
		return m_Horizontal != -10;
	// An inheritable key without a branch above would end here and keep allSet false for good. A
	// new key therefore needs its entry in the list, a branch here and one in CopyValue.
	return false;
}

// Overwrites without asking IsSet; the caller checks that first. An unknown key changes nothing.
void CScrollbarType::CopyValue(const char* key, const CScrollbarType& source)
{
	const CString name(key);
	if (name == "position")
		m_X = source.m_X, m_Y = source.m_Y;
	else if (name == "size")
		m_Width = source.m_Width, m_Height = source.m_Height;
	else if (name == "borderSize")
		m_BorderX = source.m_BorderX, m_BorderY = source.m_BorderY;
	else if (name == "track")
		m_Track = source.m_Track;
	else if (name == "slider")
		m_Slider = source.m_Slider;
	else if (name == "rightButton")
		m_RightButton = source.m_RightButton;
	else if (name == "leftButton")
		m_LeftButton = source.m_LeftButton;
	else if (name == "priority")
		m_Priority = source.m_Priority;
	else if (name == "maxValue")
		m_MaxValue = source.m_MaxValue;
	else if (name == "minValue")
		m_MinValue = source.m_MinValue;
	else if (name == "stepSize")
		m_StepSize = source.m_StepSize;
	else if (name == "startValue")
		m_StartValue = source.m_StartValue;
	else if (name == "horizontal")
		m_Horizontal = source.m_Horizontal;
}

void CScrollbarType::ResolveInheritance(CGuiTypeTable& types)
{
	// Parts inherit from sibling parts of the same bar.
	for (const std::unique_ptr<CGuiType>& part : m_OwnedParts)
		part->ResolveInheritance(*m_pParts);
	const auto allSet = [this] {
		return std::all_of(std::begin(SCROLLBAR_INHERITABLE_KEYS), std::end(SCROLLBAR_INHERITABLE_KEYS),
		                   [this](const char* key) { return IsSet(key); });
	};
	// With every key set there is nothing to inherit, so the parent isn't even looked up and a
	// wrong parent name goes unreported here.
	if (!allSet() && !m_Parent.IsEmpty())
	{
		// A bar nested in a group may name a parent at the top level.
		const auto find = [this, &types](const CString& name) {
			auto* found = dynamic_cast<CScrollbarType*>(types.Find(name));
			if (!found && GetGui())
				found = dynamic_cast<CScrollbarType*>(GetGui()->FindType(name));
			return found;
		};
		auto* source = find(m_Parent);
		if (!source)
			Report(MISSING_PARENT_TEXT, m_Parent);
		// The types passed: a chain that comes back to one of them ends there.
		std::vector<const CScrollbarType*> visited{this};
		while (source)
		{
			visited.push_back(source);
			// Only unset keys are filled, so the nearest type with a value wins. If maxValue is 0
			// here and in the parent but 10 in the grandparent, the first round copies a 0, the
			// key still counts as unset, and the second round brings the 10. The parent needn't
			// have been resolved before.
			for (const char* key : SCROLLBAR_INHERITABLE_KEYS)
				if (!IsSet(key))
					CopyValue(key, *source);
			if (allSet())
				break;
			const CString next = source->GetParentName();
			if (next.IsEmpty() || next == GetName())
				break;
			auto* found = find(next);
			if (!found)
			{
				Report(MISSING_PARENT_TEXT, next);
				break;
			}
			// With A's parent B, B's parent C and C's parent B, resolving A visits B and C, then
			// finds B again and stops. Without this check the loop would run forever whenever a
			// key stays unset.
			if (std::find(visited.begin(), visited.end(), found) != visited.end())
			{
				Report(PARENT_LOOP_TEXT, next);
				break;
			}
			source = found;
		}
	}
	// Every part the bar names must be found, here or through the parent.
	for (const CString* part : {&m_Slider, &m_Track, &m_RightButton, &m_LeftButton, &m_RangeLimitMinIcon,
	                            &m_RangeLimitMaxIcon})
	{
		// This check has to follow the inheritance above, since a slider or track name may just
		// have come from a parent. A missing part is only reported; the type stays usable.
		if (part->IsEmpty())
			continue;
		if (!FindPartType(*part))
			Report(MISSING_PART_TEXT, *part);
	}
}

// The nearest table wins, so a bar type can replace a parent's "knob" by nesting its own part of
// that name. The result keeps belonging to the type that holds it.
CGuiType* CScrollbarType::FindPartType(const CString& name) const
{
	if (name.IsEmpty())
		return nullptr;
	if (CGuiType* own = m_pParts->Find(name))
		return own;
	if (!GetGui())
		return nullptr;
	// Up the parent chain, each type once.
	std::vector<const CScrollbarType*> visited{this};
	auto* parent = dynamic_cast<CScrollbarType*>(GetGui()->FindType(m_Parent));
	// The walk ends at a parent name that is missing or belongs to another kind of type, as the
	// cast then gives null, and also at a type already visited.
	while (parent && std::find(visited.begin(), visited.end(), parent) == visited.end())
	{
		if (CGuiType* found = parent->m_pParts->Find(name))
			return found;
		visited.push_back(parent);
		parent = dynamic_cast<CScrollbarType*>(GetGui()->FindType(parent->m_Parent));
	}
	return nullptr;
}

namespace
{
// Registers a new part with the GUI and passes the pointer through, so creation and registration
// fit in one expression. A null part or GUI skips the registration.
template <class TPart>
TPart* Hand(CGui* gui, TPart* part)
{
	if (part && gui)
		gui->AddObject(part);
	return part;
}
} // namespace

// Answers null for an empty or unknown name, and also when the name belongs to an icon type,
// because the cast checks the kind.
CTooltipButton* CScrollbarType::CreateTooltipPart(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindPartType(name));
	return type ? Hand(GetGui(), type->CreateTooltipButton(parent)) : nullptr;
}

CSpriteButton* CScrollbarType::CreateSpritePart(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindPartType(name));
	return type ? Hand(GetGui(), type->CreateSpriteButton(parent)) : nullptr;
}

CGuiButton* CScrollbarType::CreateGuiButtonPart(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindPartType(name));
	return type ? Hand(GetGui(), type->CreateGuiButton(parent, 0, 0)) : nullptr;
}

CIcon* CScrollbarType::CreateIconPart(const CString& name, int value, C2dObject* parent)
{
	auto* type = dynamic_cast<CIconType*>(FindPartType(name));
	if (!type)
		return nullptr;
	CIcon* icon = type->CreateIcon(parent, 0, 0);
	// A value of 0 leaves the icon's id as CreateIcon set it.
	if (icon && value != 0)
		icon->SetId(value);
	return Hand(GetGui(), icon);
}

SScrollbarSetup CScrollbarType::GetSetup() const
{
	SScrollbarSetup setup;
	setup.slider = m_Slider;
	setup.track = m_Track;
	setup.rightButton = m_RightButton;
	setup.leftButton = m_LeftButton;
	setup.rangeLimitMinIcon = m_RangeLimitMinIcon;
	setup.rangeLimitMaxIcon = m_RangeLimitMaxIcon;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.width = static_cast<int16_t>(m_Width);
	setup.height = static_cast<int16_t>(m_Height);
	setup.borderX = static_cast<int16_t>(m_BorderX);
	setup.borderY = static_cast<int16_t>(m_BorderY);
	setup.maxValue = m_MaxValue;
	setup.minValue = m_MinValue;
	setup.startValue = m_StartValue;
	setup.stepSize = m_StepSize;
	// Any non-zero number makes the bar horizontal, not just 1.
	setup.horizontal = static_cast<int16_t>(m_Horizontal) != 0;
	setup.lockable = m_Lockable;
	setup.drag = m_Drag;
	setup.rangeLimitMin = m_RangeLimitMin.GetRaw();
	setup.rangeLimitMax = m_RangeLimitMax.GetRaw();
	setup.useRangeLimit = m_UseRangeLimit;
	return setup;
}

CScrollbar* CScrollbarType::CreateScrollbar(CGraphics* graphics, CGui* gui, C2dObject* parent)
{
	// The type goes in twice: once as the bar's type and once as the factory that makes its parts
	// by name.
	auto* bar = new CScrollbar(this, gui, graphics, this, parent, GetSetup());
	bar->SetName(GetName());
	return bar;
}

CGuiObject* CScrollbarType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_SCROLLBAR)
		return nullptr;
	// The graphics given with the request win over the GUI's own; with neither, the bar is created
	// with null graphics.
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	return CreateScrollbar(graphics, creation.gui, nullptr);
}
