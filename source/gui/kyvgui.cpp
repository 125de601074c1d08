#include "gui/kyvgui.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "gui/kyvdialog.h"

namespace
{
// A block with a name, a position and a size; every other block inside with a name is
// a gadget.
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

int ReadStatements(CReader& reader, int depth)
{
	int windows = 0;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const CString key = reader.GetKey().GetText();
		if (key == "windowType")
		{
			CGuiElement window(true);
			reader.ReadObject(window);
			if (window.m_Name.IsEmpty())
				continue;
			SWindowDefinition definition;
			definition.m_X = window.m_Element.m_X;
			definition.m_Y = window.m_Element.m_Y;
			definition.m_Width = window.m_Element.m_Width;
			definition.m_Height = window.m_Element.m_Height;
			for (const auto& [name, gadget] : window.m_Gadgets)
				definition.m_Gadgets[name.GetStdString()] = gadget;
			CGuiWindowDefinitions::GetInstance().AddWindow(window.m_Name, definition);
			++windows;
		}
		else if (key == "positionType")
		{
			CGuiElement position(false);
			reader.ReadObject(position);
			if (!position.m_Name.IsEmpty())
				CGuiWindowDefinitions::GetInstance().SetPosition(position.m_Name, position.m_Element.m_X,
				                                                 position.m_Element.m_Y);
		}
		else if (key == "guiTypes" && depth == 0 && reader.GetValue().Is(TOKEN_OPEN_BRACE) && reader.EnterBlock())
		{
			windows += ReadStatements(reader, depth + 1);
			reader.GetLexer().ReadToken();  // the closing "}"
		}
		else
			reader.SkipBlock();
	}
	return windows;
}
} // namespace

int CKyvGui::ReadDefinitionFile(CReader& reader)
{
	return ReadStatements(reader, 0);
}
