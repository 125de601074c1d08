#pragma once
// CRadioButtonGroup: check boxes of one window acting as radio buttons. At most one is
// checked; a click on another moves the selection and tells the group's observers
// (OnSelectionChanged); a click on the checked box changes nothing, since the group
// locks its boxes. The group draws nothing; it neither owns the boxes nor the window.
//
// The group detaches itself from the boxes that are still alive when it is deleted, so
// it may go before or after them.

#include "core/ternary.h"
#include "gui/guiobject.h"
#include "gui/observers.h"

#include <memory>
#include <vector>

class CCheckBox;
class CClock;
class CGraphics;
class TWindow;

class CRadioButtonGroup : public CGuiObject, public CRadioButtonGroupObservable
{
public:
	// The window's check boxes of those names, in that order (a name with no box is
	// skipped); depth is the group's depth.
	CRadioButtonGroup(CGuiType* type, CGraphics* graphics, CGui* gui, TWindow* window, uint16_t depth,
	                  const std::vector<CString>& boxNames);
	// An empty group without a window.
	CRadioButtonGroup(CGuiType* type, CGraphics* graphics, CGui* gui);
	~CRadioButtonGroup() override;

	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }

	// Unchecks the box (its observers hear it), locks it and watches it under the name.
	virtual void AddBox(const CString& name, CCheckBox* box);
	// Forgets every box (the boxes are left as they are) and the selection.
	virtual void Clear();
	// Checks the box of that name silently, unchecking the others; no one is told. An
	// unknown name leaves every box unchecked and nothing selected.
	void Select(const CString& name);
	CCheckBox* FindBox(const CString& name) const { return m_Boxes.Find(name); }
	CCheckBox* GetSelected() const { return m_pSelected; }
	int GetBoxCount() const { return static_cast<int>(m_BoxList.size()); }
	TWindow* GetWindow() const { return m_pWindow; }

private:
	class CBoxObserver : public CCheckBoxObserver
	{
	public:
		explicit CBoxObserver(CRadioButtonGroup& group) : m_Group(group) {}
		void OnRefresh() override;
		void OnChecked() override {}
		void OnUnchecked() override {}
		void OnCheckClick(void* box) override;
		void OnBoxRightClick(void*) override {}
		void OnCheckChanged(void*) override {}

	private:
		CRadioButtonGroup& m_Group;
	};

	void UncheckAllSilently();
	void OnBoxClicked(CCheckBox* box);
	void OnRefresh();

	CTernary<CCheckBox*> m_Boxes;
	std::vector<std::pair<CString, CCheckBox*>> m_BoxList;  // every box once, for walks
	CBoxObserver m_BoxObserver{*this};
	CGraphics* m_pGraphics;
	TWindow* m_pWindow = nullptr;
	CCheckBox* m_pSelected = nullptr;
	std::unique_ptr<CClock> m_pTooltipTimer;
};
