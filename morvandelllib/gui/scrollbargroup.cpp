/*
 * Keeps a set of slider values at one total and mirrors them onto scroll bars. A scroll event
 * picks an entry by index; the balancer shifts the opposite amount over the unlocked others, and
 * ApplyValues then writes the result back to the bars. The bar list, the balancer's entries and
 * the bars' user values share one index, so they must be filled together and in the same order.
 */
#include "gui/scrollbargroup.h"

#include "gui/grouptypes.h"
#include "gui/gui.h"
#include "gui/scrollbar.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// CValueBalancer

void CValueBalancer::SetTotal(int total)
{
	m_Total = total;
	Normalize();
}

void CValueBalancer::Normalize()
{
	const int64_t count = GetCount();
	if (count == 0)
		return;
	int64_t sum = 0;
	for (const SEntry& entry : m_Entries)
		sum += entry.value;
	for (SEntry& entry : m_Entries)
	{
		int64_t value = 0;
		if (sum == 0)
			value = m_Total / count;
		else
		{
			// The share is cut to whole thousandths before it scales the total: 1 out of 3 gives
			// 333, so a total of 10000 yields 3330. The passes below make up such losses.
			const int64_t share = int64_t(entry.value) * 1000 / sum;
			value = int64_t(m_Total) * share / 1000;
		}
		const int64_t step = Step(entry);
		const int64_t remainder = value % step;
		// Rounds to the nearest multiple of the step, an exact half going down: on a step of 1000,
		// 3600 becomes 4000 and 3500 becomes 3000.
		if (step / 2 < remainder)
			value += step - remainder;
		else
			value -= remainder;
		entry.value = static_cast<int>(value);
	}
	sum = 0;
	for (const SEntry& entry : m_Entries)
		sum += entry.value;
	// An excess comes off, a shortfall goes on, one step of each entry in turn.
	const int sign = sum > m_Total ? -1 : 1;
	int64_t rest = sum > m_Total ? sum - m_Total : m_Total - sum;
	// An entry already outside its limit counts as 0, not as negative room.
	int64_t room = 0;
	for (const SEntry& entry : m_Entries)
		room += std::max(0, sign < 0 ? entry.value - entry.min : entry.max - entry.value);
	rest = std::min(rest, room);
	bool changed = true;
	// Three equal entries sharing 10000 on steps of 1000 arrive here at 3000 each, and the first
	// gets the missing 1000. A round in which no entry has space for a full step ends the loop,
	// even with some rest left.
	while (rest > 0 && changed)
	{
		changed = false;
		for (SEntry& entry : m_Entries)
		{
			if (rest <= 0)
				break;
			const int step = Step(entry);
			const bool fits = sign < 0 ? entry.value - step >= entry.min : entry.value + step <= entry.max;
			if (!fits)
				continue;
			const int part = static_cast<int>(std::min<int64_t>(step, rest));
			entry.value += sign * part;
			rest -= part;
			changed = true;
		}
	}
}

// The index must be valid, and the caller must apply the returned amount to that entry with the
// opposite sign, or the sum no longer holds. The result is smaller than the amount when the others
// are locked or reach their limits.
int CValueBalancer::Spread(int index, int amount, int sign)
{
	m_Dropped.assign(m_Entries.size(), 0);
	m_Dropped[static_cast<size_t>(index)] = 1;
	int moved = 0;
	bool open = true;
	while (amount > 0 && open)
	{
		open = false;
		for (size_t j = 0; j < m_Entries.size() && amount > 0; ++j)
		{
			if (m_Dropped[j])
				continue;
			SEntry& entry = m_Entries[j];
			const int step = Step(entry);
			const bool stuck =
			    entry.locked || (sign < 0 ? entry.value - step < entry.min : entry.value + step > entry.max);
			if (stuck)
			{
				// Values move one way during a call, so an entry stuck now stays stuck.
				m_Dropped[j] = 1;
				continue;
			}
			open = true;
			// The entry changed last sits one turn out.
			if (static_cast<int>(j) == m_LastChanged)
			{
				// Clearing the mark lets the entry join the next round. With three entries and no
				// mark yet, raising entry 0 by one step twice takes from entry 1, then from entry
				// 2.
				m_LastChanged = -1;
				continue;
			}
			const int part = std::min(step, amount);
			entry.value += sign * part;
			amount -= part;
			moved += part;
			m_LastChanged = static_cast<int>(j);
		}
	}
	return moved;
}

void CValueBalancer::Increase(int index, int amount)
{
	if (!Valid(index) || amount <= 0)
		return;
	SEntry& entry = m_Entries[static_cast<size_t>(index)];
	const int step = Step(entry);
	if (entry.locked || entry.value + step > entry.max)
		return;
	// Never more than the total, nor past the entry's own maximum.
	amount = std::min({amount, m_Total, entry.max - entry.value});
	// On a step of 1000, 2500 becomes 2000, and anything under 1000 becomes 0 and changes nothing.
	amount -= amount % step;
	if (amount <= 0)
		return;
	const int taken = Spread(index, amount, -1);
	m_Entries[static_cast<size_t>(index)].value += taken;
}

void CValueBalancer::Decrease(int index, int amount)
{
	if (!Valid(index) || amount <= 0)
		return;
	SEntry& entry = m_Entries[static_cast<size_t>(index)];
	const int step = Step(entry);
	if (entry.locked)
		return;
	// Never below the entry's own minimum.
	amount = std::min(amount, entry.value - entry.min);
	amount -= amount % step;
	if (amount <= 0)
		return;
	const int given = Spread(index, amount, 1);
	m_Entries[static_cast<size_t>(index)].value -= given;
}

int CValueBalancer::SetValue(int index, int value)
{
	if (!Valid(index))
		return 0;
	const int difference = value - GetValue(index);
	if (difference > 0)
		Increase(index, difference);
	else if (difference < 0)
		Decrease(index, -difference);
	return GetValue(index);
}

// ---------------------------------------------------------------------------------------
// CScrollbarGroup

CScrollbarGroup::CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGui* gui, uint16_t priority,
                                 const CString& parentName, const std::vector<CString>& memberNames)
    : CGuiObject(type, gui),
      m_Observer(this, nullptr, &CScrollbarGroup::OnScrollValue, &CScrollbarGroup::OnScrollStart,
                 &CScrollbarGroup::OnScrollEnd),
      m_pGraphics(graphics), m_Priority(priority)
{
	(void)parentName;
	int64_t total = 0;
	for (const CString& name : memberNames)
	{
		CScrollbar* bar = type ? type->CreateScrollbarMember(name, nullptr) : nullptr;
		// Skipped before anything is stored, so the shared indexes stay aligned.
		if (!bar)
			continue;
		bar->Attach(&m_Observer);
		m_Bars.Insert(name, bar);
		bar->SetUserValue(static_cast<int>(m_BarList.size()));
		m_BarList.push_back(bar);
		const int64_t span = int64_t(bar->GetMaxThousandths()) - bar->GetMinThousandths();
		// Two bars spanning 0 to 10000 add 5000 each. Their entries start at value 0, so SetTotal
		// splits the 10000 equally and, on steps of 1000, both bars begin at 5000.
		total += span * 1000 / 2000;
		CValueBalancer::SEntry entry;
		entry.min = bar->GetMinThousandths();
		entry.max = bar->GetMaxThousandths();
		entry.step = bar->GetStepThousandths();
		m_Balancer.AddEntry(entry);
	}
	m_Balancer.SetTotal(static_cast<int>(total));
	ApplyValues();
	SetDepth(static_cast<float>(priority));
}

CScrollbarGroup::~CScrollbarGroup()
{
	// Bars that outlive the group must not tell it anything more.
	for (CScrollbar* bar : m_BarList)
		if (OwnsBar(bar))
			bar->Detach(&m_Observer);
}

bool CScrollbarGroup::OwnsBar(CScrollbar* bar) const
{
	CGui* gui = GetGui();
	return bar && CGui::IsAlive(gui) && !gui->IsTearingDown() && gui->IsLiveObject(bar);
}

void CScrollbarGroup::Show()
{
	SetShown(true);
	for (CScrollbar* bar : m_BarList)
		if (OwnsBar(bar))
			bar->Show();
}

void CScrollbarGroup::Hide()
{
	SetShown(false);
	for (CScrollbar* bar : m_BarList)
		if (OwnsBar(bar))
			bar->Hide();
}

void CScrollbarGroup::Remove()
{
	for (CScrollbar* bar : m_BarList)
		if (OwnsBar(bar))
			bar->Remove();
	CGuiObject::Remove();
}

int CScrollbarGroup::GetValue(const CString& name) const
{
	CScrollbar* bar = m_Bars.Find(name);
	return bar ? bar->GetStoredValue() : 0;
}

float CScrollbarGroup::GetFloatValue(const CString& name) const
{
	CScrollbar* bar = m_Bars.Find(name);
	return bar ? bar->GetValue() : 0.0f;
}

// Writes the moved bar too: one dragged further than the others could balance goes back to the
// value its entry reached.
void CScrollbarGroup::ApplyValues()
{
	// The bars tell their own observers; the group's hears itself and passes.
	m_Applying = true;
	for (size_t i = 0; i < m_BarList.size(); ++i)
		m_BarList[i]->SetThousandths(m_Balancer.GetValue(static_cast<int>(i)), true);
	m_Applying = false;
}

void CScrollbarGroup::OnScrollValue(void* observable, int value)
{
	if (m_Applying)
		return;
	auto* bar = static_cast<CScrollbar*>(observable);
	const int index = bar->GetUserValue();
	// The index comes from the bar's user value, so it counts only if the list holds this very bar
	// there.
	if (index < 0 || index >= m_Balancer.GetCount() || m_BarList[static_cast<size_t>(index)] != bar)
		return;
	m_Balancer.SetValue(index, value);
	ApplyValues();
}

void CScrollbarGroup::OnScrollStart(int index, int amount)
{
	if (m_Applying)
		return;
	m_Balancer.Increase(index, amount);
	ApplyValues();
}

void CScrollbarGroup::OnScrollEnd(int index, int amount)
{
	if (m_Applying)
		return;
	m_Balancer.Decrease(index, amount);
	ApplyValues();
}
