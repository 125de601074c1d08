#pragma once
// The outliner's rows for its tests and its benchmark, until the game has its own: one row
// window a gathered object, which refreshes by counting and whose tooltip names its
// category.

#include "gui/gui.h"
#include "panels/outliner.h"

namespace OutlinerTest
{
// A row of one gathered object; its row window is the configuration row's (20 pixels),
// or, for the tall rows, the configuration window's (240).
class CTestRow : public COutLinerMember
{
public:
	static inline int s_Alive = 0;
	CTestRow(CGui* gui, const char* rowType, int category, const void* object, int title = -1)
	    : COutLinerMember(gui, CString(rowType)), m_Category(category), m_pObject(object), m_Title(title)
	{
		++s_Alive;
	}
	~CTestRow() override { --s_Alive; }
	void Refresh() override { ++m_Refreshes; }
	// A height of its own in place of the row window's (a row whose text grew), when set.
	std::pair<int16_t, int16_t> GetSize() const override
	{
		std::pair<int16_t, int16_t> size = COutLinerMember::GetSize();
		if (m_Height >= 0)
			size.second = static_cast<int16_t>(m_Height);
		return size;
	}
	int GetCategory() const override { return m_Category; }
	STooltip GetTooltip(const CGuiObject* gadget) const override
	{
		(void)gadget;
		STooltip tooltip;
		tooltip.text = CString("row ") + CString(m_Category);
		return tooltip;
	}
	bool OwnsGuiObject(const CGuiObject* gadget) const override { return Contains(gadget); }
	const void* GetListedObject() const override { return m_pObject; }
	int GetTitleNumber() const override { return m_Title; }

	int m_Refreshes = 0;
	int m_Height = -1;

private:
	int m_Category;
	const void* m_pObject;
	int m_Title;
};

class CTestRows : public COutLinerRowFactory
{
public:
	explicit CTestRows(CGui* gui) : m_pGui(gui) {}
	COutLinerMember* CreateUnitRow(int category, CUnit* unit, int province) override
	{
		(void)province;
		return new CTestRow(m_pGui, m_UnitRowType, category, unit);
	}
	COutLinerMember* CreateCombatRow(int category, CCombat* combat) override
	{
		return new CTestRow(m_pGui, "outliner_configuration_entry", category, combat);
	}
	COutLinerMember* CreateObjectiveRow(int province, bool requestedOfPlayer) override
	{
		(void)province;
		(void)requestedOfPlayer;
		return new CTestRow(m_pGui, "outliner_configuration_entry", OUTLINER_OBJECTIVES, nullptr);
	}
	COutLinerMember* CreateTitleRow(int number) override
	{
		return new CTestRow(m_pGui, m_TitleRowType, OUTLINER_TITLES, nullptr, number);
	}
	const char* m_UnitRowType = "outliner_configuration_entry";
	const char* m_TitleRowType = "outliner_configuration_entry";

private:
	CGui* m_pGui;
};
}  // namespace OutlinerTest
