// The country's convoy shipping: the idle ships, the convoys' ships and the daily sharing
// of idle transports and escorts among the convoys.

#include "country/countryshipping.h"

#include "country/convoy.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <vector>

namespace
{
// Escorts go only to convoys attacked within this many days.
constexpr int RECENT_ATTACK_DAYS = 100;

// A ranked list that grows at both ends: the front part is kept reversed, so that both
// parts are vectors, which keep their room between days (a deque gives its blocks back).
class CTwoEndedList
{
public:
	void clear() { m_Front.clear(), m_Back.clear(); }
	void push_front(CConvoy* convoy) { m_Front.push_back(convoy); }
	void push_back(CConvoy* convoy) { m_Back.push_back(convoy); }
	// Calls visit for every entry, front to back.
	template <class Visit>
	void ForEach(Visit&& visit) const
	{
		for (auto it = m_Front.rbegin(); it != m_Front.rend(); ++it)
			visit(*it);
		for (CConvoy* convoy : m_Back)
			visit(convoy);
	}
	// Calls visit for every entry, back to front.
	template <class Visit>
	void ForEachReversed(Visit&& visit) const
	{
		for (auto it = m_Back.rbegin(); it != m_Back.rend(); ++it)
			visit(*it);
		for (CConvoy* convoy : m_Front)
			visit(convoy);
	}

private:
	std::vector<CConvoy*> m_Front;
	std::vector<CConvoy*> m_Back;
};

// The working lists of one distribution, kept between calls so that the daily run
// allocates nothing once they have grown.
struct SConvoyLists
{
	std::vector<CConvoy*> idle;
	CTwoEndedList high;
	CTwoEndedList low;
};

SConvoyLists& WorkingLists()
{
	thread_local SConvoyLists lists;
	return lists;
}

// Whole days between two dates on the 365-day calendar.
int DaysBetween(const CKyvDate& from, const CKyvDate& to)
{
	return to.GetTotalDays() - from.GetTotalDays();
}
}  // namespace

void CCountryShipping::TakeBackShips(const CConvoy& convoy)
{
	m_Transports += convoy.GetTransports();
	m_Escorts += convoy.GetEscorts();
}

void CCountryShipping::Disband(CList<CConvoy*>::CNode* node)
{
	CConvoy* convoy = node->GetData();
	m_Convoys.RemoveNode(node);
	TakeBackShips(*convoy);
	delete convoy;
}

int CCountryShipping::GetAssignedTransports() const
{
	int count = 0;
	for (const CConvoy* convoy : m_Convoys)
		if (convoy != nullptr)
			count += convoy->GetTransports();
	return count;
}

int CCountryShipping::GetAssignedEscorts() const
{
	int count = 0;
	for (const CConvoy* convoy : m_Convoys)
		if (convoy != nullptr)
			count += convoy->GetEscorts();
	return count;
}

void CCountryShipping::DistributeShips(const CKyvDate& today)
{
	SConvoyLists& lists = WorkingLists();
	lists.idle.clear();
	lists.high.clear();
	lists.low.clear();

	m_TotalConvoyTransports = m_Transports;
	m_NeededConvoyTransports = 0;
	m_TransportsInUse = 0;
	int shortage = 0;
	int desiredEscorts = 0;
	int escortsTotal = m_Escorts;

	for (CConvoy* convoy : m_Convoys)
	{
		if (convoy == nullptr)
			continue;
		m_TotalConvoyTransports += convoy->GetTransports();
		m_TransportsInUse += convoy->GetTransports();
		escortsTotal += convoy->GetEscorts();
		if (convoy->GetPathLength() <= 1 || !convoy->IsRouteOpen())
		{
			lists.idle.push_back(convoy);
			continue;
		}
		if (convoy->IsSupplyConvoy())
		{
			convoy->SumSourceProduction();
			if (convoy->DeliversSupplies() || convoy->DeliversFuel())
			{
				convoy->UpdateDesiredTransports();
				convoy->UpdateDesiredEscorts();
				lists.high.push_front(convoy);
				shortage += std::max(0, convoy->GetDesiredTransports() - convoy->GetTransports());
				desiredEscorts += convoy->GetDesiredEscorts();
			}
			else
				lists.low.push_back(convoy);
			continue;
		}
		// A resource convoy ranks by what it brings home.
		convoy->SumSourceProduction();
		convoy->UpdateDesiredTransports();
		convoy->UpdateDesiredEscorts();
		const CGoodsPool& load = convoy->GetSourceProduction();
		if (load.Get(CGoodsPool::_CRUDE_OIL_).GetRaw() > 0 || load.Get(CGoodsPool::_METAL_).GetRaw() > 0 ||
		    load.Get(CGoodsPool::_ENERGY_).GetRaw() > 0 || load.Get(CGoodsPool::_RARE_MATERIALS_).GetRaw() > 0)
		{
			const int value = convoy->GetResourceValue().GetRaw();
			if (value >= 100000)
				lists.high.push_front(convoy);
			else if (value >= 20001)
				lists.high.push_back(convoy);
			else if (value > 1000)
				lists.low.push_front(convoy);
			else
				lists.low.push_back(convoy);
			desiredEscorts += convoy->GetDesiredEscorts();
		}
		else
			lists.idle.push_back(convoy);
	}

	// Convoys that cannot run give everything back.
	for (CConvoy* convoy : lists.idle)
	{
		m_Transports += convoy->GetTransports();
		m_Escorts += convoy->GetEscorts();
		convoy->SetTransports(0);
		convoy->SetEscorts(0);
	}

	auto giveBack = [this](CConvoy* convoy, int count) {
		if (count <= 0)
			return;
		m_Transports += count;
		convoy->SetTransports(convoy->GetTransports() - count);
	};

	shortage -= m_Transports;
	lists.low.ForEachReversed([&](CConvoy* convoy) {
		if (shortage > 0 || convoy->GetTransports() < convoy->CalculateDesiredTransports())
		{
			shortage -= convoy->GetTransports();
			giveBack(convoy, convoy->GetTransports());
		}
		else
			giveBack(convoy, convoy->GetTransports() - convoy->GetDesiredTransports());
	});
	lists.high.ForEach([&](CConvoy* convoy) {
		giveBack(convoy, convoy->GetTransports() - convoy->GetDesiredTransports());
		// A convoy that cannot run fully manned gives all back and competes again below.
		if (convoy->GetTransports() > 0 && convoy->GetTransports() < convoy->CalculateDesiredTransports())
			giveBack(convoy, convoy->GetTransports());
	});

	int desiredTotal = 0;
	auto hand = [this, &desiredTotal](CConvoy* convoy) {
		desiredTotal += convoy->GetDesiredTransports();
		const int missing = convoy->GetDesiredTransports() - convoy->GetTransports();
		if (missing <= 0)
			return;
		const int given = std::min(m_Transports, missing);
		m_Transports -= given;
		convoy->SetTransports(convoy->GetTransports() + given);
	};
	lists.high.ForEach(hand);
	lists.low.ForEach(hand);
	m_NeededConvoyTransports = desiredTotal;

	if (!m_Convoys.IsEmpty())
	{
		const CFixedPoint ratio =
		    desiredEscorts > 0 ? CFixedPoint(escortsTotal) / CFixedPoint(desiredEscorts) : CFixedPoint();
		const CFixedPoint share = std::min(ratio, CFixedPoint(1));
		for (CConvoy* convoy : m_Convoys)
		{
			if (convoy == nullptr)
				continue;
			const int target = (CFixedPoint(convoy->GetDesiredEscorts()) * share).GetTruncated();
			const int change = target - convoy->GetEscorts();
			if (change > 0)
			{
				if (DaysBetween(convoy->GetLastAttack(), today) < RECENT_ATTACK_DAYS)
				{
					const int given = std::min(change, m_Escorts);
					m_Escorts -= given;
					convoy->SetEscorts(convoy->GetEscorts() + given);
				}
			}
			else if (change < 0)
			{
				m_Escorts -= change;
				convoy->SetEscorts(convoy->GetEscorts() + change);
			}
		}
	}

	m_TransportsInUse += desiredTotal;
}
