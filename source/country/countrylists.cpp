// The small operations that keep a country's lists, counters and dated records current.
// A list never holds a value twice; a removal from a list that is being walked only marks
// the node (CList::RemoveNode), and the walk's owner frees it.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "defs/valueholders.h"
#include "country/construction.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "files/token.h"
#include "files/writer.h"
#include "map/province.h"
#include "politics/ministers.h"
#include "units/unit.h"

namespace
{
// Returns the node that already holds the value, or a new one at the tail, so the result doesn't
// tell whether the list grew. Adding 7 to 3, 7, 9 gives back the middle node and keeps the order.
template <class T>
typename CList<T>::CNode* AddOnce(CList<T>& list, const T& value)
{
	if (typename CList<T>::CNode* node = list.Find(value))
		return node;
	return list.AddTail(value);
}
}  // namespace

CList<int>::CNode* CCountry::AddOwnedProvince(int province)
{
	return AddOnce(m_Territory.GetOwnedProvinces(), province);
}

void CCountry::RemoveOwnedProvince(int province)
{
	m_Territory.GetOwnedProvinces().Remove(province);
}

CList<int>::CNode* CCountry::AddControlledProvince(int province)
{
	return AddOnce(m_Territory.GetControlledProvinces(), province);
}

void CCountry::RemoveControlledProvince(int province)
{
	m_Territory.GetControlledProvinces().Remove(province);
}

CList<int>::CNode* CCountry::AddCoreProvince(int province)
{
	// The alignment is told before the list changes, and even when the province is already a core
	// and the list stays as it is.
	m_Politics.GetAlignment().NoteCoresMoved();
	return AddOnce(m_Territory.GetCoreProvinces(), province);
}

void CCountry::RemoveCoreProvince(int province)
{
	m_Politics.GetAlignment().NoteCoresMoved();
	m_Territory.GetCoreProvinces().Remove(province);
}

CList<int>::CNode* CCountry::AddRadarProvince(int province)
{
	CList<int>::CNode* node = AddOnce(m_Territory.GetRadarProvinces(), province);
	// Requested after the list has changed, and also when the province was already listed.
	GetCountryEnvironment().AddRefreshRequest(-1);
	return node;
}

void CCountry::RemoveRadarProvince(int province)
{
	m_Territory.GetRadarProvinces().Remove(province);
	GetCountryEnvironment().AddRefreshRequest(-1);
}

CList<CUnit*>::CNode* CCountry::AddToSecondUnitList(CUnit* unit)
{
	return AddOnce(m_Military.GetLentUnits(), unit);
}

void CCountry::RemoveFromSecondUnitList(CUnit* unit)
{
	m_Military.GetLentUnits().Remove(unit);
}

void CCountry::RemoveUnit(CUnit* unit)
{
	m_Military.GetUnits().Remove(unit);
}

void CCountry::RemoveLeader(CLeader* leader)
{
	m_Military.GetActiveLeaders().Remove(leader);
}

void CCountry::RemoveOwnerArea(COwnerArea* area)
{
	m_Territory.GetOwnerAreas().Remove(area);
}

void CCountry::RemoveResearch(int technology)
{
	m_Technology.GetResearch().Remove(technology);
}

// Appends without the search AddOnce makes, so the caller must not queue a deployment that is
// already waiting.
void CCountry::AddDeployment(CDeployment* deployment)
{
	m_Military.GetDeploymentQueue().AddTail(deployment);
}

void CCountry::RemoveDeployment(CDeployment* deployment)
{
	m_Military.GetDeploymentQueue().Remove(deployment);
}

// Null is refused before the pointer is used, and nothing is queued for it.
CList<CConstruction*>::CNode* CCountry::AddConstruction(CConstruction* construction)
{
	if (construction == nullptr)
		return nullptr;
	// A command that builds in a province sets it after queueing.
	construction->SetProvince(0);
	// Province and country are set before the search for a duplicate, so queueing a construction
	// again clears its province although the list does not grow.
	construction->SetCountry(GetTag());
	return AddOnce(m_Production.GetConstructions(), construction);
}

void CCountry::RemoveConstruction(CConstruction* construction)
{
	m_Production.GetConstructions().Remove(construction);
}

// Null without an acting capital; otherwise the area of the capital's province.
COwnerArea* CCountry::GetCapitalArea() const
{
	const CProvince* capital = GetActingCapitalLocation();
	return capital != nullptr ? capital->GetOwnerArea() : nullptr;
}

// The modifier is a share added to a base of one: 0.25 gives 1.25, and 0 leaves 1. The sum is not
// clamped.
CFixedPoint CCountry::CalculateReinforcementMultiplier() const
{
	return CFixedPoint(1) + GetModifierValue("reinforcement_bonus");
}

bool CCountry::IsSliderLocked(int slider) const
{
	// The range test comes first and guards the indexing. With four locks, sliders -1 and 4 both
	// answer false, as unlocked.
	return slider >= 0 && slider < static_cast<int>(m_Economy.GetSliderLocks().size()) && m_Economy.GetSliderLocks()[static_cast<size_t>(slider)] > 0;
}

void CCountry::SetSliderLocked(int slider, bool locked)
{
	// A slider outside the list is ignored; the list is not extended for it.
	if (slider >= 0 && slider < static_cast<int>(m_Economy.GetSliderLocks().size()))
		m_Economy.GetSliderLocks()[static_cast<size_t>(slider)] = locked ? 1 : 0;
}

void CCountry::SetLastRebelAcceptance()
{
	m_Politics.SetLastRebelAcceptance(GetCountryEnvironment().GetCurrentDate());
}

void CCountry::RemoveFogOfWar(const CCountryTag& target, int months)
{
	// A copy of the current date, so adding the months leaves the environment's date alone. The
	// espionage state receives the resulting end date, not the number of months.
	CKyvDate end = GetCountryEnvironment().GetCurrentDate();
	end.AddMonths(months);
	m_Espionage.RemoveFogOfWar(target, end);
}

bool CCountry::IsFogOfWarRemoved(int targetIndex) const
{
	return m_Espionage.IsFogOfWarRemoved(targetIndex, GetCountryEnvironment().GetCurrentDate());
}

void CCountry::ExpireFogOfWarRemovals()
{
	m_Espionage.ExpireFogOfWarRemovals(GetCountryEnvironment().GetCurrentDate());
}

// Writes the ministers' ids alone, each followed by a blank: ids 4 and 9 become 4, blank, 9, blank
// between the braces. An empty list still writes the key and both braces. The list must hold no
// null, since each entry is dereferenced.
void CCountry::WriteAvailableMinisters(CWriter& writer) const
{
	writer.WriteKey(GetKeywordId("ministers"));
	writer.WriteToken(TOKEN_OPEN_BRACE);
	const CToken blank(TOKEN_SPACE, " ");
	for (const CMinister* minister : m_Politics.GetPossibleMinisters())
	{
		CToken id;
		id.SetInt(static_cast<int>(minister->GetId()));
		writer.PutToken(id);
		writer.PutToken(blank);
	}
	writer.WriteToken(TOKEN_CLOSE_BRACE);
	writer.WriteToken(TOKEN_NEWLINE);
}

// True only when the list grew. The empty tag, the country's own tag and a tag already listed all
// give false and change nothing.
bool CCountry::AddSupporter(const CCountryTag& tag)
{
	if (tag.IsNull() || tag == GetTag() || m_Standing.GetSupporters().Contains(tag))
		return false;
	m_Standing.GetSupporters().AddTail(tag);
	return true;
}
