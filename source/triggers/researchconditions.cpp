// A technology's research conditions: its allow block, made and read here, evaluated for
// a country in a scope of the country's own, and the tooltip that explains them. They read
// the country's levels and evaluate conditions, which stand above the technologies.

#include "defs/playertext.h"
#include "technology/technology.h"

#include "country/country.h"
#include "defs/settings.h"
#include "files/reader.h"
#include "triggers/leaflines.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"

void CAllowDeleter::operator()(CAndTrigger* allow) const
{
	delete allow;
}

std::unique_ptr<CAndTrigger, CAllowDeleter> CTechnology::MakeAllow()
{
	return std::unique_ptr<CAndTrigger, CAllowDeleter>(new CAndTrigger);
}

void CTechnology::ReadAllow(CReader& reader)
{
	reader.ReadObject(*m_pAllow);
}

bool CTechnology::HasAllow() const
{
	return !m_pAllow->IsEmpty();
}

bool CTechnology::CanResearch(const CCountryTag& country) const
{
	const CCountry* owner = country.GetCountry();
	if (m_AdditionalOffset == 0 && owner != nullptr && owner->GetTechnologyLevel(this) > 0)
		return false;
	CEventScope scope(0);
	scope._Country = country;
	return m_pAllow->Evaluate(scope);
}

CString CTechnology::GetResearchTooltip(const CCountryTag& country) const
{
	const CCountry* owner = country.GetCountry();
	if (m_AdditionalOffset == 0 && owner != nullptr && owner->GetTechnologyLevel(this) > 0)
		return PlayerText::Localise("ALREADY_RESEARCHED");
	CEventScope scope(0);
	scope._Country = country;
	return m_pAllow->GetToolTipText(scope);
}
