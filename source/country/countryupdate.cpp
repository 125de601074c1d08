// The country's own daily and monthly steps of the economy, run by the game state's
// updates through the world's country hooks. The daily order: IC, the day's resources
// (with a subject's surplus to its overlord), refining, the convoy ships, then manpower.

#include "country/country.h"

void CCountry::DailyUpdate()
{
	if (!Exists() || m_tag.IsRebel())
		return;
	// The IC first: refining and the resource limit read it.
	CalculateIC(true);
	// Gathers the day's resources; a subject's surplus goes to its overlord inside, after
	// the gathering, so that the day's record of what was sent is kept for the screens.
	CollectDailyResources();
	RefineCrudeOil();
	// A country that keeps its convoys by hand shares its ships itself.
	if (m_auto_maintain_convoy)
		DistributeConvoyShips();
	AddDailyManpower();
	UpdateAvailableManpower();
	TrackDailyBalances();
}

void CCountry::MonthlyUpdate()
{
	if (!Exists() || m_tag.IsRebel())
		return;
	UpdateManpowerGain();
	UpdateBlockadeRatio();
}

void CCountry::RefreshEconomy()
{
	if (!Exists() || m_tag.IsRebel())
		return;
	RecalculateModifiers();
	CalculateIC(false);
	UpdateManpowerGain();
	UpdateAvailableManpower();
	UpdateBlockadeRatio();
}
