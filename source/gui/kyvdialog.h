#pragma once
// CKyvDialog: a dialog laid out by a window type of the GUI files, with named gadgets
// whose text, position, size and visibility the game sets. Its frame and its gadget
// boxes come from CGuiWindowDefinitions, which answers from the window types registered
// with the current GUI manager (or from definitions code added itself, which win); a
// window whose type is unknown has no gadgets. Gadget names are found without regard
// to case. A dialog keeps the screen it belongs to (not owned), for the users that reach
// the screen through it.

#include "core/string.h"
#include "country/countrytag.h"
#include "gui/updateable.h"

#include <map>
#include <string>

class CKyvIdler;

struct SGadget
{
	int m_X = 0;
	int m_Y = 0;
	int m_Width = 0;
	int m_Height = 0;
	CString m_Text;
	bool m_Visible = true;
};

struct SWindowDefinition
{
	int m_X = 0;
	int m_Y = 0;
	int m_Width = 0;
	int m_Height = 0;
	std::map<std::string, SGadget> m_Gadgets;
};

// Window definitions and named positions by name: those added by code first, then the
// window types ("windowType", "kyvdialogtype") and position types ("positionType") of
// the current GUI manager. A window type's definition is its frame (placed by its
// orientation on the screen) and the box of every gadget type in it.
class CGuiWindowDefinitions
{
public:
	static CGuiWindowDefinitions& GetInstance();

	void AddWindow(const CString& name, const SWindowDefinition& definition);
	const SWindowDefinition* FindWindow(const CString& name) const;
	void SetPosition(const CString& name, int x, int y);
	// (0, 0) for a name never set.
	void GetPosition(const CString& name, int& x, int& y) const;
	void SetScreenSize(int width, int height);
	int GetScreenWidth() const { return m_ScreenWidth; }
	int GetScreenHeight() const { return m_ScreenHeight; }
	void Clear();

private:
	std::map<std::string, SWindowDefinition> m_Windows;
	// Built from the GUI's window types when asked for.
	mutable std::map<std::string, SWindowDefinition> m_Built;
	std::map<std::string, std::pair<int, int>> m_Positions;
	int m_ScreenWidth = 1024;
	int m_ScreenHeight = 768;
};

class CKyvDialog : public CUpdateable
{
public:
	CKyvDialog(CKyvIdler* idler, const CString& windowName);
	~CKyvDialog() override;

	bool Update() override { return !m_Closed; }
	CString GetWindowName() const override { return m_WindowName; }

	virtual void OnAgree() { m_Closed = true; }
	virtual void OnDecline() { m_Closed = true; }
	virtual bool IsValid() const { return true; }
	bool IsClosed() const { return m_Closed; }

	void SetTitle(const CString& title) { m_Title = title; }
	void SetDescription(const CString& description) { m_Description = description; }
	const CString& GetTitle() const { return m_Title; }
	const CString& GetDescription() const { return m_Description; }
	void SetGroupName(const CString& name) { m_GroupName = name; }
	const CString& GetGroupName() const { return m_GroupName; }

	// The window frame: position (default: the definition's), size.
	void SetPosition(int x, int y)
	{
		m_Frame.m_X = x;
		m_Frame.m_Y = y;
	}
	const SGadget& GetFrame() const { return m_Frame; }
	SGadget& GetFrame() { return m_Frame; }
	int GetDefaultX() const { return m_DefaultX; }
	int GetDefaultY() const { return m_DefaultY; }

	// The named gadget, or null when the window has none of that name.
	SGadget* FindGadget(const char* name);
	const SGadget* FindGadget(const char* name) const;

	void SetLeftShield(CCountryTag tag) { m_LeftShield = tag; }
	void SetRightShield(CCountryTag tag) { m_RightShield = tag; }
	CCountryTag GetLeftShield() const { return m_LeftShield; }
	CCountryTag GetRightShield() const { return m_RightShield; }

	CKyvIdler* GetIdler() const { return m_pIdler; }

private:
	CKyvIdler* m_pIdler;
	CString m_WindowName;
	CString m_Title;
	CString m_Description;
	CString m_GroupName;
	SGadget m_Frame;
	int m_DefaultX = 0;
	int m_DefaultY = 0;
	std::map<std::string, SGadget> m_Gadgets;
	CCountryTag m_LeftShield;
	CCountryTag m_RightShield;
	bool m_Closed = false;
};
