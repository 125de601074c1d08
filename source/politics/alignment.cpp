#include "politics/alignment.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "files/keywords.h"
#include "files/token.h"

namespace
{
CFixedPoint ValueOf(const CAlignment& alignment, const char* key)
{
	const COpaqueBlock::SToken* value = alignment.FindNamedValue(CString(key));
	if (value == nullptr)
		return CFixedPoint();
	CToken token;
	token.Set(value->m_Id, value->m_Text);
	return token.GetFixedPoint();
}

// Writes the value into the block when it differs from what the block gives (an absent
// key reads 0), so that a position that does not move leaves the block as read.
void Store(CAlignment& alignment, const char* key, const CFixedPoint& value)
{
	if (ValueOf(alignment, key) == value)
		return;
	CToken token;
	token.SetFixedPoint(value);
	alignment.SetStatement(GetOrAddKeywordId(CString(key)), token);
}
}  // namespace

void CAlignment::DailyUpdate(const CCountry& country)
{
	CFixedPoint factionX;
	CFixedPoint factionY;
	if (GetCountryEnvironment().GetFactionPosition(country.GetFaction(), factionX, factionY))
	{
		Store(*this, "x", factionX);
		Store(*this, "y", factionY);
		return;
	}
	const CFixedPoint driftX = ValueOf(*this, "drift_x");
	const CFixedPoint driftY = ValueOf(*this, "drift_y");
	if (driftX.GetRaw() == 0 && driftY.GetRaw() == 0)
		return;
	Store(*this, "x", ValueOf(*this, "x") + driftX);
	Store(*this, "y", ValueOf(*this, "y") + driftY);
}
