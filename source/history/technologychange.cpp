/*
 * Records a technology level in the country's dated history and sets or restores it in the
 * country's technology status; a null country or technology makes each step do nothing.
 */
#include "history/technologychange.h"

#include "country/country.h"
#include "history/countryhistory.h"
#include "technology/technology.h"
#include "technology/technologystatus.h"

void CTechnologyChange::Record(const CKyvDate& date) const
{
	if (m_pCountry != nullptr && m_pTechnology != nullptr)
		m_pCountry->GetHistory().AddEntry(date, m_pTechnology->GetKey(), CString(m_Level));
}

void CTechnologyChange::Execute() const
{
	if (m_pCountry != nullptr && m_pTechnology != nullptr)
		m_pCountry->m_technology->SetLevel(m_pTechnology->GetIndex(), m_Level);
}

void CTechnologyChange::Undo() const
{
	// The level comes from the constructor, so Undo needs no earlier Execute.
	if (m_pCountry != nullptr && m_pTechnology != nullptr)
		m_pCountry->m_technology->SetLevel(m_pTechnology->GetIndex(), m_Previous);
}
