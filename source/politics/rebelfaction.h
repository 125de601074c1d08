#pragma once
// CRebelFaction: a rising of rebels, as the game state's updates and the provinces drive
// it. The daily and monthly steps do nothing here; a faction reports itself finished
// when its revolt is over, and the daily update then removes it. The faction keeps the
// provinces it holds: a province that falls to the rebels is taken (OnSiegeWon) and one
// they lose is dropped (RemoveProvince).

#include "core/list.h"
#include "country/countrytag.h"

#include <memory>
#include <vector>

class CRebelFaction
{
public:
	explicit CRebelFaction(int id) : m_Id(id) {}
	virtual ~CRebelFaction() = default;
	CRebelFaction(const CRebelFaction&) = delete;
	CRebelFaction& operator=(const CRebelFaction&) = delete;

	int GetId() const { return m_Id; }
	virtual void DailyUpdate() {}
	virtual void MonthlyUpdate() {}
	virtual bool IsFinished() const { return m_Finished; }
	void SetFinished(bool finished) { m_Finished = finished; }

	// The country the rebels would make independent; the empty tag for none.
	const CCountryTag& GetTag() const { return m_Tag; }
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }

	// The provinces the faction holds, in the order taken (a province taken twice is
	// listed twice, and dropped once per removal).
	const CList<int>& GetProvinces() const { return m_Provinces; }
	bool IsPresentIn(int province) const { return m_Provinces.Contains(province); }
	// A province fell to the faction's units.
	virtual void OnSiegeWon(int province) { m_Provinces.AddTail(province); }
	// Takes the first entry of the province out.
	void RemoveProvince(int province) { m_Provinces.Remove(province); }

private:
	int m_Id;
	bool m_Finished = false;
	CCountryTag m_Tag;
	CList<int> m_Provinces;
};

// The first faction of the list that holds the province; null when none does.
inline CRebelFaction* FindRebelFactionInProvince(const std::vector<std::unique_ptr<CRebelFaction>>& factions, int province)
{
	for (const std::unique_ptr<CRebelFaction>& faction : factions)
		if (faction && faction->IsPresentIn(province))
			return faction.get();
	return nullptr;
}
