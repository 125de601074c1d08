#include "gui/kyvgui.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "gui/guitype.h"
#include "gui/kyvdialog.h"

#include <utility>
#include <vector>

namespace
{
// A block with a name, a position and a size; with gadgets collected, every other
// block inside with a name is a gadget.
class CGuiElement : public CPersistent
{
public:
	explicit CGuiElement(bool collectGadgets) : m_CollectGadgets(collectGadgets) {}

	void ReadToken(CReader& reader, int key) override
	{
		if (key == KW_name)
			reader.ReadString(m_Name);
		else if (key == KW_position)
			reader.ReadIntPoint(m_Element.m_X, m_Element.m_Y);
		else if (key == KW_size)
			reader.ReadIntPoint(m_Element.m_Width, m_Element.m_Height);
		else if (m_CollectGadgets && reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			CGuiElement gadget(false);
			reader.ReadObject(gadget);
			if (!gadget.m_Name.IsEmpty())
				m_Gadgets.emplace_back(gadget.m_Name, gadget.m_Element);
		}
		else
			reader.SkipBlock();
	}

	CString m_Name;
	SGadget m_Element;
	std::vector<std::pair<CString, SGadget>> m_Gadgets;

private:
	bool m_CollectGadgets;
};

// "windowType" and "positionType": the type keeps its name for the GUI's table and
// enters its window (with its named gadgets) or its position into the definitions.
class CWindowDefinitionType : public CGuiType
{
public:
	explicit CWindowDefinitionType(bool window) : m_Element(window), m_Window(window) {}

	void ReadToken(CReader& reader, int key) override
	{
		m_Element.ReadToken(reader, key);
		if (key == KW_name)
			SetName(m_Element.m_Name);
	}

	void FinishRead() override
	{
		if (m_Element.m_Name.IsEmpty())
			return;
		CGuiWindowDefinitions& definitions = CGuiWindowDefinitions::GetInstance();
		if (!m_Window)
		{
			definitions.SetPosition(m_Element.m_Name, m_Element.m_Element.m_X, m_Element.m_Element.m_Y);
			return;
		}
		SWindowDefinition definition;
		definition.m_X = m_Element.m_Element.m_X;
		definition.m_Y = m_Element.m_Element.m_Y;
		definition.m_Width = m_Element.m_Element.m_Width;
		definition.m_Height = m_Element.m_Element.m_Height;
		for (const auto& [name, gadget] : m_Element.m_Gadgets)
			definition.m_Gadgets[name.GetStdString()] = gadget;
		definitions.AddWindow(m_Element.m_Name, definition);
	}

	void ResolveInheritance(CGuiTypeTable&) override {}
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return m_Window ? "windowType" : "positionType"; }
	bool IsWindow() const { return m_Window; }

private:
	CGuiElement m_Element;
	bool m_Window;
};
} // namespace

CKyvGui::CKyvGui(CGraphics* graphics, void* owner) : CGui(graphics, owner)
{
}

CKyvGui::~CKyvGui() = default;

CPersistent* CKyvGui::Create(CReader& reader, int key)
{
	CGuiType* type = nullptr;
	if (reader.IsKey(key, "windowType"))
		type = new CWindowDefinitionType(true);
	else if (reader.IsKey(key, "positionType"))
		type = new CWindowDefinitionType(false);
	else if (reader.IsKey(key, "kyvdialogtype"))
		type = new CPlaceholderGuiType("kyvdialogtype");
	if (!type)
		return CGui::Create(reader, key);
	type->SetFileName(reader.GetFileName());
	return type;
}

int CKyvGui::ReadDefinitionFile(CReader& reader)
{
	const size_t before = GetTypes().size();
	CGui::ReadDefinitionFile(reader);
	int windows = 0;
	for (size_t i = before; i < GetTypes().size(); ++i)
	{
		const auto* type = dynamic_cast<const CWindowDefinitionType*>(GetTypes()[i].get());
		if (type && type->IsWindow() && !type->GetName().IsEmpty())
			++windows;
	}
	return windows;
}
