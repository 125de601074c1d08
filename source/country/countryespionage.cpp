// A country's spies and the fog of war they lift.

#include "country/countryespionage.h"

#include "country/countrytag.h"
#include "defs/valueholders.h"
#include "text/kyvdate.h"

void CCountryEspionage::RemoveFogOfWar(const CCountryTag& target, const CKyvDate& end)
{
	for (CCountryDate* record : m_FogRemovals)
		if (record->GetCountry().GetIndex() == target.GetIndex())
		{
			record->SetDate(end);
			return;
		}
	m_FogRemovals.AddTail(new CCountryDate(target, end));
}

bool CCountryEspionage::IsFogOfWarRemoved(int targetIndex, const CKyvDate& now) const
{
	const int32_t hour = now.GetHourCount();
	for (const CCountryDate* record : m_FogRemovals)
		if (record->GetCountry().GetIndex() == targetIndex)
			return hour < record->GetDate().GetHourCount();
	return false;
}

void CCountryEspionage::ExpireFogOfWarRemovals(const CKyvDate& now)
{
	const int32_t hour = now.GetHourCount();
	for (CList<CCountryDate*>::CNode* node = m_FogRemovals.GetHead(); node != nullptr;)
	{
		CList<CCountryDate*>::CNode* next = node->GetNext();
		if (!node->IsRemoved() && node->GetData()->GetDate().GetHourCount() <= hour)
		{
			// While the list is walked the node is only marked, and walks pass over
			// marked nodes, so the record can go at once.
			CCountryDate* record = node->GetData();
			m_FogRemovals.RemoveNode(node);
			delete record;
		}
		node = next;
	}
}
