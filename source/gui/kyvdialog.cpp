#include "gui/kyvdialog.h"

CGuiWindowDefinitions& CGuiWindowDefinitions::GetInstance()
{
	static CGuiWindowDefinitions definitions;
	return definitions;
}

void CGuiWindowDefinitions::AddWindow(const CString& name, const SWindowDefinition& definition)
{
	m_Windows[name.GetCharPtr()] = definition;
}

const SWindowDefinition* CGuiWindowDefinitions::FindWindow(const CString& name) const
{
	const auto found = m_Windows.find(name.GetCharPtr());
	return found == m_Windows.end() ? nullptr : &found->second;
}

void CGuiWindowDefinitions::SetPosition(const CString& name, int x, int y)
{
	m_Positions[name.GetCharPtr()] = {x, y};
}

void CGuiWindowDefinitions::GetPosition(const CString& name, int& x, int& y) const
{
	const auto found = m_Positions.find(name.GetCharPtr());
	x = found == m_Positions.end() ? 0 : found->second.first;
	y = found == m_Positions.end() ? 0 : found->second.second;
}

void CGuiWindowDefinitions::SetScreenSize(int width, int height)
{
	m_ScreenWidth = width;
	m_ScreenHeight = height;
}

void CGuiWindowDefinitions::Clear()
{
	m_Windows.clear();
	m_Positions.clear();
	m_ScreenWidth = 1024;
	m_ScreenHeight = 768;
}

CKyvDialog::CKyvDialog(CKyvIdler* idler, const CString& windowName) : m_pIdler(idler), m_WindowName(windowName)
{
	if (const SWindowDefinition* definition = CGuiWindowDefinitions::GetInstance().FindWindow(windowName))
	{
		m_Frame.m_X = m_DefaultX = definition->m_X;
		m_Frame.m_Y = m_DefaultY = definition->m_Y;
		m_Frame.m_Width = definition->m_Width;
		m_Frame.m_Height = definition->m_Height;
		m_Gadgets = definition->m_Gadgets;
	}
}

CKyvDialog::~CKyvDialog() = default;

SGadget* CKyvDialog::FindGadget(const char* name)
{
	const auto found = m_Gadgets.find(name);
	return found == m_Gadgets.end() ? nullptr : &found->second;
}

const SGadget* CKyvDialog::FindGadget(const char* name) const
{
	const auto found = m_Gadgets.find(name);
	return found == m_Gadgets.end() ? nullptr : &found->second;
}
