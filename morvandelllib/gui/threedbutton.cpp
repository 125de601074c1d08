/*
 * Reads 3D button types, fills their unset keys from the parent chain and builds buttons that show
 * their state on a 3D object. A type keeps its texts as read; they are localised when
 * Create3dButton gathers the setup, so the chain has to be resolved before a button is made. The
 * button registers its object with the graphics for picking and has to take that entry out again
 * before the object goes. After that, UpdateGraphic turns the gadget's state into the number the
 * object shows and drives the tooltip.
 */
#include "gui/threedbutton.h"

#include "core/ternary.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "log/logstream.h"
#include "objects/objecttype.h"
#include "objects/spritetype.h"
#include "graphics/bitmapfont.h"

#include <algorithm>
#include <vector>

namespace
{
// The keys the resolution fills from the parent chain, in its order.
const char* const THREED_BUTTON_INHERITABLE_KEYS[] = {"buttonMesh", "parent",     "tooltipText", "position",  "delayedTooltipText",
                                        "tooltip",    "buttonText", "buttonFont",  "3dposition"};
} // namespace

void C3dButtonType::Report(const char* text, const CString& name) const
{
	LOG_STREAM(LOG_MORVANDELL_ERROR) << text << "\"" << name << "\" in \"" << GetName() << "\" of file \""
	                                 << GetFileName() << "\"\n";
}

void C3dButtonType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<C3dButtonType>;
	static constexpr Keys::Row rows[] = {
	    {"textureFile", Keys::Value<&C3dButtonType::m_TextureFile>},
	    {"parent", Keys::Value<&C3dButtonType::m_Parent>},
	    {"tooltip", Keys::Value<&C3dButtonType::m_Tooltip>},
	    {"tooltipText", Keys::Value<&C3dButtonType::m_TooltipText>},
	    {"delayedTooltipText", Keys::Value<&C3dButtonType::m_DelayedTooltipText>},
	    {"buttonMesh", Keys::Value<&C3dButtonType::m_Mesh>},
	    {"buttonText", Keys::Value<&C3dButtonType::m_Text>},
	    {"buttonFont", Keys::Value<&C3dButtonType::m_Font>},
	    {"position", Keys::Point<&C3dButtonType::m_X, &C3dButtonType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"3dposition",
	     [](C3dButtonType& type, CReader& reader) {
		     // A vector that cannot be read leaves the type's earlier 3D position as it was.
		     float values[3] = {0.0f, 0.0f, 0.0f};
		     if (reader.ReadVector3(values))
			     type.m_Position3d = CVector3{values[0], values[1], values[2]};
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

// Gives the member behind a text key, matched without regard to case, so that reading, testing and
// copying share one table. "textureFile" is not in it: IsSet tests that key by itself, and
// GetKeyValue and CopyValue do not handle it.
CString* C3dButtonType::FindText(const char* key)
{
	const STextKey texts[] = {{"parent", &m_Parent},         {"tooltip", &m_Tooltip},
	                          {"tooltipText", &m_TooltipText}, {"delayedTooltipText", &m_DelayedTooltipText},
	                          {"buttonMesh", &m_Mesh},         {"buttonText", &m_Text},
	                          {"buttonFont", &m_Font}};
	const CString name(key);
	for (const STextKey& text : texts)
		if (name.EqualsNoCase(text.keyword))
			return text.field;
	return nullptr;
}

bool C3dButtonType::IsSet(const char* key) const
{
	if (!key)
		return false;
	const CString name(key);
	// The default (0, 0) counts as set, so a position is taken from a parent only after a negative
	// coordinate was read. Both values then come over together: (-1, 30) under a parent with (20,
	// 40) becomes (20, 40).
	if (name.EqualsNoCase("position"))
		return m_X >= 0 && m_Y >= 0;
	if (name.EqualsNoCase("3dposition"))
		return true;
	if (name.EqualsNoCase("textureFile"))
		return !m_TextureFile.IsEmpty();
	// The cast is needed only because FindText returns a writable pointer; nothing is changed
	// through it.
	const CString* text = const_cast<C3dButtonType*>(this)->FindText(key);
	return text && !text->IsEmpty();
}

CGuiKeyValue C3dButtonType::GetKeyValue(int key) const
{
	const char* name = GetKeywordChars(key);
	if (!name)
		return std::monostate();
	const CString text(name);
	if (text.EqualsNoCase("position"))
		return std::pair<int, int>{m_X, m_Y};
	if (text.EqualsNoCase("3dposition"))
		return std::array<float, 3>{m_Position3d.x, m_Position3d.y, m_Position3d.z};
	if (const CString* field = const_cast<C3dButtonType*>(this)->FindText(name))
		return *field;
	return std::monostate();
}

// Overwrites the value whether or not it is set, so the caller has to ask IsSet first. A key that
// is neither a position nor in FindText's table is ignored.
void C3dButtonType::CopyValue(const char* key, const C3dButtonType& source)
{
	const CString name(key);
	if (name == "position")
	{
		m_X = source.m_X;
		m_Y = source.m_Y;
	}
	else if (name == "3dposition")
		m_Position3d = source.m_Position3d;
	else if (CString* text = FindText(key))
		*text = *const_cast<C3dButtonType&>(source).FindText(key);
}

void C3dButtonType::ResolveInheritance(CGuiTypeTable& types)
{
	const auto allSet = [this] {
		return std::all_of(std::begin(THREED_BUTTON_INHERITABLE_KEYS), std::end(THREED_BUTTON_INHERITABLE_KEYS),
		                   [this](const char* key) { return IsSet(key); });
	};
	// A type without a parent ends here and does not get the default tooltip texts below.
	if (allSet() || m_Parent.IsEmpty())
		return;
	// A type of another kind under that name fails the cast and is reported as missing too.
	const auto* source = dynamic_cast<const C3dButtonType*>(types.Find(m_Parent));
	if (!source)
		Report(MISSING_PARENT_TEXT, m_Parent);
	// Stays true when the chain runs to its end or loops, and only then are the defaults filled
	// in. A missing parent or a complete set of keys clears it.
	bool exhausted = source != nullptr;
	// Starting with this type lets the search below also catch a chain that leads back to it.
	std::vector<const C3dButtonType*> visited{this};
	while (source)
	{
		visited.push_back(source);
		// Only unset keys are filled, so the nearest ancestor wins: if the parent and the
		// grandparent both name a font, the parent's is kept.
		for (const char* key : THREED_BUTTON_INHERITABLE_KEYS)
			if (!IsSet(key))
				CopyValue(key, *source);
		if (allSet())
		{
			exhausted = false;
			break;
		}
		const CString next = source->GetParentName();
		if (next.IsEmpty())
			break;
		const auto* found = dynamic_cast<const C3dButtonType*>(types.Find(next));
		if (!found)
		{
			Report(MISSING_PARENT_TEXT, next);
			exhausted = false;
			break;
		}
		if (std::find(visited.begin(), visited.end(), found) != visited.end())
		{
			// A chain that returns to this very type ends without a report; a loop among its
			// ancestors is logged.
			if (found != this)
				Report(PARENT_LOOP_TEXT, next);
			break;
		}
		source = found;
	}
	if (exhausted)
	{
		if (m_Tooltip.IsEmpty())
			m_Tooltip = CGuiTooltip::NO_TOOLTIP;
		if (m_TooltipText.IsEmpty())
			m_TooltipText = CButtonType::PLEASE_ADD_TEXT;
		if (m_DelayedTooltipText.IsEmpty())
			m_DelayedTooltipText = CButtonType::PLEASE_ADD_DELAYED_TEXT;
	}
}

C3dButton* C3dButtonType::Create3dButton(CGraphics* graphics, CGui* gui, C2dObject* parent)
{
	S3dButtonSetup setup;
	setup.mesh = m_Mesh;
	setup.x = static_cast<int16_t>(m_X);
	setup.y = static_cast<int16_t>(m_Y);
	setup.parentName = m_Parent;
	setup.tooltip = m_Tooltip;
	setup.tooltipText = LocaliseGuiText(m_TooltipText);
	setup.delayedTooltipText = LocaliseGuiText(m_DelayedTooltipText);
	setup.text = LocaliseGuiText(m_Text);
	setup.font = m_Font;
	setup.position3d = m_Position3d;
	setup.textureFile = m_TextureFile;
	// Graphics and gui given by the caller take precedence over those the type holds.
	auto* button = new C3dButton(this, graphics ? graphics : GetGraphics(), gui ? gui : GetGui(), parent, setup);
	button->SetName(GetName());
	return button;
}

CGuiObject* C3dButtonType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_3D_BUTTON)
		return nullptr;
	return Create3dButton(creation.graphics, creation.gui, nullptr);
}

// ---------------------------------------------------------------------------------------
// C3dButton

C3dButton::C3dButton(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const S3dButtonSetup& setup)
    : CButton(type, gui), m_pGraphics(graphics), m_X(static_cast<int16_t>(setup.x)),
      m_Y(static_cast<int16_t>(setup.y)), m_Position3d(setup.position3d), m_pParent(parent), m_Text(setup.text)
{
	// Without graphics or a mesh there is no 3D object. The button still works as a gadget and
	// keeps its state, which is why later uses of the object test the pointer.
	if (graphics && !setup.mesh.IsEmpty())
		m_pObject = graphics->CreateObject(setup.mesh, nullptr);
	if (m_pObject)
	{
		if (!setup.text.IsEmpty())
		{
			// The font table is asked first and the bitmap fonts second. The texture file is used
			// only when the button has no text.
			m_pFont = setup.font.IsEmpty() ? nullptr : graphics->GetFont(setup.font);
			if (!m_pFont && !setup.font.IsEmpty())
				m_pFont = graphics->GetBitmapFont(setup.font);
			// A quad shows the text on itself, centred, in a bitmap font.
			if (auto* quad = dynamic_cast<CTexturedQuadObject*>(m_pObject))
				quad->SetLabel(setup.text, dynamic_cast<CBitmapFont*>(m_pFont));
		}
		else if (!setup.textureFile.IsEmpty())
			m_pObject->SetName(setup.textureFile);
		graphics->AddPickEntry(m_pObject, this);
		SetPosition3d(m_Position3d);
		// The object stays hidden until Show is called on the button.
		m_pObject->Hide();
	}
	// The shown state starts at 0, so this first call always counts as a change: a new button
	// shows state 1 and has one state change.
	ShowState(1);
	m_Tooltip.Create(graphics, gui, setup.tooltip, setup.tooltipText, setup.delayedTooltipText);
}

C3dButton::~C3dButton()
{
	ReleaseObject();
}

void C3dButton::ReleaseObject()
{
	// The object is handed back only while the graphics that made it is still the current
	// instance. Otherwise the pointer to the graphics is compared but not used, and the object is
	// merely forgotten.
	if (m_pObject && m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
	{
		m_pGraphics->RemovePickEntry(this, m_pObject);
		m_pGraphics->DeleteObject(m_pObject, nullptr);
	}
	m_pObject = nullptr;
}

void C3dButton::Remove()
{
	Hide();
	// Ends the picking at once; the 3D object itself is kept until the destructor releases it.
	if (m_pObject && m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->RemovePickEntry(this, m_pObject);
	CButton::Remove();
}

void C3dButton::Show()
{
	SetShown(true);
	if (m_pObject)
		m_pObject->Show();
}

void C3dButton::Hide()
{
	SetShown(false);
	if (m_pObject)
		m_pObject->Hide();
	m_Tooltip.Hide();
}

void C3dButton::SetPosition3d(const CVector3& position)
{
	m_Position3d = position;
	if (!m_pObject)
		return;
	m_pObject->SetTransform(0.0f, 0.0f, 0.0f, m_Position3d);
	// An object in no tree is drawn and picked where its own placing puts it.
	if (!m_pObject->GetParent())
		m_pObject->SetMatrix(m_pObject->GetLocalMatrix());
}

void C3dButton::SetScreenPosition(int x, int y)
{
	SetPosition3d(CVector3{static_cast<float>(x), static_cast<float>(y), 0.0f});
}

void C3dButton::ShowState(int state)
{
	// An unchanged state neither reaches the 3D object nor raises the change count, though
	// UpdateGraphic asks for one on each call.
	if (state == m_ShownState)
		return;
	m_ShownState = state;
	++m_StateChanges;
	if (m_pObject)
		m_pObject->SetState(state);
}

void C3dButton::UpdateGraphic(CMouse* mouse)
{
	switch (GetState())
	{
	case STATE_DOWN: ShowState(2); break;
	case STATE_OVER: ShowState(3); break;
	case STATE_DISABLED: ShowState(4); break;
	default: ShowState(1); break;
	}
	// The tooltip lives only in the over state, so pressing or disabling the button hides it.
	if (GetState() == STATE_OVER)
		m_Tooltip.Update(mouse, m_X, m_Y);
	else
		m_Tooltip.Hide();
}
