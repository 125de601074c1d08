#pragma once
// Linked sliders. CValueBalancer keeps a set of values (thousandths, each with its own
// range and step) adding up to one total: raising one entry takes the amount from the
// others one step at a time, in turns, and lowering one hands the amount out the same
// way; a locked entry neither gives nor takes. CScrollbarGroup joins the scroll bars of
// a "scrollbargroupType" through a balancer: the total is half of the sum of their
// ranges, and moving one slider moves the others so that the total holds.

#include "core/string.h"
#include "core/ternary.h"
#include "gui/guiobject.h"
#include "gui/observers.h"

#include <cstdint>
#include <vector>

class CGraphics;
class CScrollbar;
class CScrollbarGroupType;

class CValueBalancer
{
public:
	struct SEntry
	{
		int value = 0;
		int min = 0;
		int max = 0;
		int step = 1;  // a step of 0 counts as one thousandth
		int extra = 0; // kept for the owner
		bool locked = false;
	};

	virtual ~CValueBalancer() = default;

	void AddEntry(const SEntry& entry) { m_Entries.push_back(entry); }
	int GetCount() const { return static_cast<int>(m_Entries.size()); }
	const SEntry& GetEntry(int index) const { return m_Entries[static_cast<size_t>(index)]; }
	int GetValue(int index) const { return m_Entries[static_cast<size_t>(index)].value; }
	void SetLocked(int index, bool locked) { m_Entries[static_cast<size_t>(index)].locked = locked; }
	int GetTotal() const { return m_Total; }
	int GetLastChanged() const { return m_LastChanged; }
	// Writes a value as it stands, for tests and owners that restore a state.
	void SetRawValue(int index, int value) { m_Entries[static_cast<size_t>(index)].value = value; }

	// Rescales the values to the total on the steps, then removes an excess or fills a
	// shortfall one step at a time. Values that add up to 0 share the total equally.
	virtual void Normalize();
	virtual void SetTotal(int total);
	// Raises or lowers the entry toward the value; answers the value it reached.
	virtual int SetValue(int index, int value);
	// Raises the entry by the amount (limited to the total and to its maximum, on its
	// step) taken from the others.
	virtual void Increase(int index, int amount);
	// Lowers the entry by the amount (on its step, down to its minimum) handed out to the
	// others.
	virtual void Decrease(int index, int amount);

private:
	static int Step(const SEntry& entry) { return entry.step > 0 ? entry.step : 1; }
	bool Valid(int index) const { return index >= 0 && index < GetCount(); }
	// Moves the amount between entry index and the others in turns; sign -1 takes from
	// them, +1 gives to them. Answers the amount moved.
	int Spread(int index, int amount, int sign);

	std::vector<SEntry> m_Entries;
	std::vector<uint8_t> m_Dropped;  // reused by every Spread
	int m_Total = 0;
	int m_LastChanged = -1;
};

class CScrollbarGroup : public CGuiObject
{
public:
	CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGui* gui, uint16_t priority,
	                const CString& parentName, const std::vector<CString>& memberNames);
	~CScrollbarGroup() override;

	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	void Show() override;
	void Hide() override;
	void Remove() override;

	// The value of the named scroll bar (0 for a name the group has not).
	int GetValue(const CString& name) const;
	float GetFloatValue(const CString& name) const;
	CScrollbar* FindScrollbar(const CString& name) const { return m_Bars.Find(name); }
	const std::vector<CScrollbar*>& GetScrollbars() const { return m_BarList; }
	CValueBalancer& GetBalancer() { return m_Balancer; }

private:
	void OnScrollValue(void* observable, int value);
	void OnScrollStart(int index, int amount);
	void OnScrollEnd(int index, int amount);
	// Every bar shows its entry's value.
	void ApplyValues();
	bool OwnsBar(CScrollbar* bar) const;

	CTernary<CScrollbar*> m_Bars;
	std::vector<CScrollbar*> m_BarList;
	CScrollbarObserverGlue<CScrollbarGroup> m_Observer;
	CGraphics* m_pGraphics;
	uint16_t m_Priority;
	CValueBalancer m_Balancer;
	bool m_Applying = false;
};
