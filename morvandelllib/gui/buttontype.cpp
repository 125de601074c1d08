#include "gui/buttontype.h"

#include "core/ternary.h"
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
const char* const INHERITABLE_KEYS[] = {"quadTextureSprite", "parent", "tooltipText", "position",
                                        "delayedTooltipText"};
} // namespace

CButtonType::~CButtonType() = default;

void CButtonType::ReadToken(CReader& reader, int key)
{
	const STextKey texts[] = {{"upSprite", &m_UpSprite},
	             {"downSprite", &m_DownSprite},
	             {"overSprite", &m_OverSprite},
	             {"dissableSprite", &m_DisabledSprite},
	             {"quadTextureSprite", &m_Sprite},
	             {"buttonFont", &m_Font},
	             {"origo", &m_Font},
	             {"tooltip", &m_Tooltip},
	             {"tooltipText", &m_TooltipText},
	             {"delayedTooltipText", &m_DelayedTooltipText},
	             {"parent", &m_Parent},
	             {"orientation", &m_OrientationName},
	             {"upsound", &m_UpSound},
	             {"downsound", &m_DownSound},
	             {"oversound", &m_OverSound},
	             {"clicksound", &m_ClickSound},
	             {"shortcut", &m_Shortcut},
	             {"luaClick", &m_LuaClick}};
	if (ReadTextKey(reader, key, texts))
		return;
	if (reader.IsKey(key, "position"))
		ReadIntPointInRange(reader, m_X, m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
	else if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_Width, m_Height, 0, MAX_INTERFACE_SIZE);
	else if (reader.IsKey(key, "borderSize"))
		ReadIntPointInRange(reader, m_BorderX, m_BorderY, -MAX_INTERFACE_BORDER, MAX_INTERFACE_BORDER);
	else if (reader.IsKey(key, "buttonText"))
	{
		if (reader.ReadString(m_Text) && !m_Text.IsEmpty())
			m_Text = LocaliseGuiText(m_Text);
	}
	else if (reader.IsKey(key, "format"))
	{
		CString word;
		if (reader.ReadString(word) && ParseTextFormat(word) >= 0)
			m_Format = ParseTextFormat(word);
	}
	else if (reader.IsKey(key, "rotation"))
		reader.ReadFloat(m_Rotation);
	else
		CGuiType::ReadToken(reader, key);
}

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
	return const_cast<CButtonType*>(this)->FindValueField(key);
}

bool CButtonType::IsSet(const char* key) const
{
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

void CButtonType::SetValueText(const char* key, const CString& text)
{
	if (CString* field = FindValueField(key))
		*field = text;
}

void CButtonType::ResolveInheritance(CGuiTypeTable& types)
{
	const auto allSet = [this] {
		return std::all_of(std::begin(INHERITABLE_KEYS), std::end(INHERITABLE_KEYS),
		                   [this](const char* key) { return IsSet(key); });
	};
	if (!allSet() && !m_Parent.IsEmpty())
	{
		// The types passed: a chain that loops ends when it comes back to one of them.
		std::vector<const CGuiType*> visited{this};
		const auto* source = dynamic_cast<const CButtonType*>(types.Find(m_Parent));
		bool exhausted = source != nullptr;
		while (source)
		{
			visited.push_back(source);
			for (const char* key : INHERITABLE_KEYS)
				if (!IsSet(key))
					SetValueText(key, source->GetValueText(key));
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
				exhausted = false;
				break;
			}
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

CSpriteButton* CButtonType::CreateSpriteButton(C2dObject* parent) const
{
	auto* button = new CSpriteButton(const_cast<CButtonType*>(this), GetGui(), GetGraphics(), m_Sprite, parent,
	                                 static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y));
	button->SetTooltip(m_Tooltip, GetLocalisedTooltipText(), GetLocalisedDelayedTooltipText());
	return button;
}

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
