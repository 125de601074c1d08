/*
 * Reads a button's settings from an interface file, fills gaps from its parent types and builds
 * the on-screen buttons and check boxes from the result. The order is ReadToken for each key, then
 * ResolveInheritance once the type table can answer for the parents, then the Create methods,
 * which depend on the orientation number worked out in the second step. Inheritance reaches the
 * fields by key text through FindValueField, so IsSet, GetValueText and SetValueText share one
 * table. Tooltip texts stay unlocalised in the type and are translated whenever a button is made,
 * while the button's own text is translated as it is read.
 */
#include "gui/buttontype.h"

#include "core/ternary.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/textobject.h"

#include <algorithm>
#include <vector>

namespace
{
// The keys the resolution fills from the parent chain, in its order.
const char* const BUTTON_INHERITABLE_KEYS[] = {"quadTextureSprite", "parent", "tooltipText", "position",
                                        "delayedTooltipText"};
} // namespace

CButtonType::~CButtonType() = default;

void CButtonType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CButtonType>;
	// One row for each key, naming the member it fills or the code that reads it. Two rows may
	// fill the same member, as "buttonFont" and "origo" do with the font.
	static constexpr Keys::Row rows[] = {
	    {"upSprite", Keys::Value<&CButtonType::m_UpSprite>},
	    {"downSprite", Keys::Value<&CButtonType::m_DownSprite>},
	    {"overSprite", Keys::Value<&CButtonType::m_OverSprite>},
	    {"dissableSprite", Keys::Value<&CButtonType::m_DisabledSprite>},
	    {"quadTextureSprite", Keys::Value<&CButtonType::m_Sprite>},
	    {"buttonFont", Keys::Value<&CButtonType::m_Font>},
	    {"origo", Keys::Value<&CButtonType::m_Font>},
	    {"tooltip", Keys::Value<&CButtonType::m_Tooltip>},
	    {"tooltipText", Keys::Value<&CButtonType::m_TooltipText>},
	    {"delayedTooltipText", Keys::Value<&CButtonType::m_DelayedTooltipText>},
	    {"parent", Keys::Value<&CButtonType::m_Parent>},
	    {"orientation", Keys::Value<&CButtonType::m_OrientationName>},
	    {"upsound", Keys::Value<&CButtonType::m_UpSound>},
	    {"downsound", Keys::Value<&CButtonType::m_DownSound>},
	    {"oversound", Keys::Value<&CButtonType::m_OverSound>},
	    {"clicksound", Keys::Value<&CButtonType::m_ClickSound>},
	    {"shortcut", Keys::Value<&CButtonType::m_Shortcut>},
	    {"luaClick", Keys::Value<&CButtonType::m_LuaClick>},
	    {"position", Keys::Point<&CButtonType::m_X, &CButtonType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"size", Keys::Point<&CButtonType::m_Width, &CButtonType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    {"borderSize", Keys::Point<&CButtonType::m_BorderX, &CButtonType::m_BorderY, -MAX_INTERFACE_BORDER, MAX_INTERFACE_BORDER>},
	    {"buttonText",
	     [](CButtonType& type, CReader& reader) {
		     // The stored text is already the localised one, so the Create methods pass it on
		     // unchanged. An empty text is left alone.
		     if (reader.ReadString(type.m_Text) && !type.m_Text.IsEmpty())
			     type.m_Text = LocaliseGuiText(type.m_Text);
	     }},
	    {"format",
	     [](CButtonType& type, CReader& reader) {
		     // An unknown word gives a negative format and is dropped, so the type keeps the
		     // format it had.
		     CString word;
		     if (reader.ReadString(word) && ParseTextFormat(word) >= 0)
			     type.m_Format = ParseTextFormat(word);
	     }},
	    {"rotation", Keys::Value<&CButtonType::m_Rotation>},
	};
	// Keys that have no row here go to the base type, so a new row takes its key away from the
	// base.
	if (!Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

// Gives the address of the member behind a key, or null for a key not in the list. The pointer
// goes into this object, so writing through it changes the type directly. "position" has no entry
// because it is a pair of numbers and not a text.
CString* CButtonType::FindValueField(const char* key)
{
	// The text fields that inheritance and the value-text queries name.
	const STextKey fields[] = {{"quadTextureSprite", &m_Sprite},
	                           {"upSprite", &m_UpSprite},
	                           {"downSprite", &m_DownSprite},
	                           {"overSprite", &m_OverSprite},
	                           {"dissableSprite", &m_DisabledSprite},
	                           {"parent", &m_Parent},
	                           {"tooltip", &m_Tooltip},
	                           {"tooltipText", &m_TooltipText},
	                           {"delayedTooltipText", &m_DelayedTooltipText},
	                           {"buttonText", &m_Text},
	                           {"buttonFont", &m_Font}};
	const CString name(key);
	for (const STextKey& field : fields)
		if (name == field.keyword)
			return field.field;
	return nullptr;
}

const CString* CButtonType::FindValueField(const char* key) const
{
	// The cast only reuses the search above; the result is const again, so callers of this
	// overload can't write through it.
	return const_cast<CButtonType*>(this)->FindValueField(key);
}

// A text given as empty counts the same as one never given, so inheritance may fill it. An unknown
// key is never set.
bool CButtonType::IsSet(const char* key) const
{
	// Position always counts as set. It therefore never keeps the parent search going and is never
	// copied from a parent.
	if (CString(key) == "position")
		return true;
	const CString* field = FindValueField(key);
	return field != nullptr && !field->IsEmpty();
}

CString CButtonType::GetValueText(const char* key) const
{
	const CString* field = FindValueField(key);
	return field != nullptr ? *field : CString();
}

// A key without a text field is ignored silently.
void CButtonType::SetValueText(const char* key, const CString& text)
{
	if (CString* field = FindValueField(key))
		*field = text;
}

// Walks up the parent chain and copies only what is still empty, so the type's own values win,
// then those of the nearest parent. With an own sprite "a" and no tooltip text, a parent with
// sprite "b" and text "t" leaves "a" and "t". The chain is followed through each parent's own
// parent name; m_Parent is never overwritten, since the walk starts only when it is filled.
void CButtonType::ResolveInheritance(CGuiTypeTable& types)
{
	// Tested afresh on each call, because the loop below fills the fields between calls.
	const auto allSet = [this] {
		return std::all_of(std::begin(BUTTON_INHERITABLE_KEYS), std::end(BUTTON_INHERITABLE_KEYS),
		                   [this](const char* key) { return IsSet(key); });
	};
	if (!allSet() && !m_Parent.IsEmpty())
	{
		// The types passed: a chain that loops ends when it comes back to one of them.
		std::vector<const CGuiType*> visited{this};
		const auto* source = dynamic_cast<const CButtonType*>(types.Find(m_Parent));
		// Stays true only if the chain is walked to its end, or back into itself, with something
		// still empty. A first parent that is unknown or is no button type makes it false from the
		// start.
		bool exhausted = source != nullptr;
		while (source)
		{
			visited.push_back(source);
			for (const char* key : BUTTON_INHERITABLE_KEYS)
				if (!IsSet(key))
					SetValueText(key, source->GetValueText(key));
			// Stops at the first ancestor that completes the set; those further up are not asked.
			if (allSet())
			{
				exhausted = false;
				break;
			}
			const CString next = source->GetParentName();
			if (next.IsEmpty())
				break;
			const auto* found = dynamic_cast<const CButtonType*>(types.Find(next));
			if (!found)
			{
				// A broken link further up also rules out the placeholder texts, but what was
				// copied so far is kept.
				exhausted = false;
				break;
			}
			// If A names B and B names A, resolving A visits A and B, finds A again and stops
			// here. The flag stays true, so a loop gets the placeholders just as a chain that ends
			// does.
			if (std::find(visited.begin(), visited.end(), found) != visited.end())
				break;
			source = found;
		}
		if (exhausted)
		{
			if (m_TooltipText.IsEmpty())
				m_TooltipText = PLEASE_ADD_TEXT;
			if (m_DelayedTooltipText.IsEmpty())
				m_DelayedTooltipText = PLEASE_ADD_DELAYED_TEXT;
		}
	}
	// Done for every type, with or without a parent. The orientation name is not among the
	// inherited keys, so it is the type's own.
	m_Orientation = ParseOrientation(m_OrientationName);
}

CString CButtonType::GetLocalisedTooltipText() const
{
	return LocaliseGuiText(m_TooltipText);
}

CString CButtonType::GetLocalisedDelayedTooltipText() const
{
	return LocaliseGuiText(m_DelayedTooltipText);
}

// The constructor takes no tooltip, so it is set afterwards, unlike for the tooltip and repeat
// buttons below. The button wants a non-const type, hence the cast in this const method.
CSpriteButton* CButtonType::CreateSpriteButton(C2dObject* parent) const
{
	auto* button = new CSpriteButton(const_cast<CButtonType*>(this), GetGui(), GetGraphics(), m_Sprite, parent,
	                                 static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y));
	button->SetTooltip(m_Tooltip, GetLocalisedTooltipText(), GetLocalisedDelayedTooltipText());
	return button;
}

// The window's size goes along with the orientation so that the button can be placed relative to
// the window; m_Width and m_Height are the separate "size" of the button itself.
CGuiButton* CButtonType::CreateGuiButton(C2dObject* parent, int windowWidth, int windowHeight)
{
	SGuiButtonSetup setup;
	setup.sprite = m_Sprite;
	setup.text = m_Text;
	setup.font = m_Font;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.orientation = m_Orientation;
	setup.windowWidth = windowWidth;
	setup.windowHeight = windowHeight;
	setup.width = m_Width;
	setup.height = m_Height;
	setup.format = m_Format;
	setup.borderX = m_BorderX;
	setup.borderY = m_BorderY;
	setup.tooltip = m_Tooltip;
	setup.tooltipText = GetLocalisedTooltipText();
	setup.delayedTooltipText = GetLocalisedDelayedTooltipText();
	setup.overSound = m_OverSound;
	setup.downSound = m_DownSound;
	setup.upSound = m_UpSound;
	setup.clickSound = m_ClickSound;
	setup.shortcut = m_Shortcut;
	return new CGuiButton(this, GetGui(), GetGraphics(), parent, setup);
}

// Passes only sprite, text, font, position and tooltip. The other members keep the defaults of
// SGuiButtonSetup, for instance orientation 0 and format 2, and the sounds and shortcut stay
// empty. The extra sprites come later, through the button's SetProperties.
CMultiSpriteButton* CButtonType::CreateMultiSpriteButton(C2dObject* parent)
{
	SGuiButtonSetup setup;
	setup.sprite = m_Sprite;
	setup.text = m_Text;
	setup.font = m_Font;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.tooltip = m_Tooltip;
	setup.tooltipText = GetLocalisedTooltipText();
	setup.delayedTooltipText = GetLocalisedDelayedTooltipText();
	return new CMultiSpriteButton(this, GetGui(), GetGraphics(), parent, setup);
}

CCheckBox* CButtonType::CreateCheckBox(C2dObject* parent, int windowWidth, int windowHeight)
{
	SCheckBoxSetup setup;
	setup.sprite = m_Sprite;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.tooltip = m_Tooltip;
	setup.tooltipText = GetLocalisedTooltipText();
	setup.delayedTooltipText = GetLocalisedDelayedTooltipText();
	setup.label = m_Text;
	setup.labelFont = m_Font;
	setup.orientation = m_Orientation;
	// Width and height are here the window's, not the "size" read from the file.
	setup.width = windowWidth;
	setup.height = windowHeight;
	return new CCheckBox(this, GetGraphics(), GetGui(), parent, setup);
}

CTooltipButton* CButtonType::CreateTooltipButton(C2dObject* parent)
{
	return new CTooltipButton(this, GetGui(), GetGraphics(), m_Sprite, parent, static_cast<int16_t>(m_X),
	                          static_cast<int16_t>(m_Y), m_Tooltip, GetLocalisedTooltipText(),
	                          GetLocalisedDelayedTooltipText());
}

CRepeatButton* CButtonType::CreateRepeatButton(C2dObject* parent)
{
	return new CRepeatButton(this, GetGui(), GetGraphics(), m_Sprite, parent, static_cast<int16_t>(m_X),
	                         static_cast<int16_t>(m_Y), m_Tooltip, GetLocalisedTooltipText(),
	                         GetLocalisedDelayedTooltipText());
}

// Builds the object without a parent sprite and uses the screen's size as the window's. Kinds
// other than these three give null, so the caller has to check; multi-sprite, tooltip and repeat
// buttons are made only through their own methods.
CGuiObject* CButtonType::CreateGuiObject(const SGuiCreation& creation)
{
	switch (creation.kind)
	{
	case GUI_KIND_BUTTON: return CreateGuiButton(nullptr, creation.screenWidth, creation.screenHeight);
	case GUI_KIND_SPRITE_BUTTON: return CreateSpriteButton(nullptr);
	case GUI_KIND_CHECK_BOX: return CreateCheckBox(nullptr, creation.screenWidth, creation.screenHeight);
	default: return nullptr;
	}
}
