// The theatres of a country at the start of a game, and the theatre blocks of older
// saves. The theatres themselves belong to the computed strategy (ai/aitheatres.cpp).

#include "country/country.h"
#include "files/keywords.h"
#include "country/countrystrategy.h"
#include "files/reader.h"
#include "map/ownerarea.h"

void CCountry::SetUpTheatres()
{
	CTheatreList& theatres = GetTheatres();
	// Theatres read from a save stand as the saving game held them, those of a country
	// that controls no province too: that game kept them until their next rebuild.
	if (theatres.IsEmpty())
	{
		m_StrategyState.GetStrategy().CalcTheatres(true);
		return;
	}
	// Read from a save: the derived lists come back from the provinces.
	for (CTheatre* theatre : theatres)
	{
		theatre->RestampProvinces(GetTag().GetIndex());
		theatre->RebuildAreas();
	}
}

bool CCountry::ReadTheatreToken(CReader& reader, int key)
{
	// A run-time keyword, tested before most statements of every country of a save.
	static const int aiTheatre = GetOrAddKeywordId("ai_theatre");
	if (!reader.IsKey(key, aiTheatre, "ai_theatre"))
		return false;
	CTheatre* theatre = new CTheatre(GetTag());
	reader.ReadObject(*theatre);
	// The identity read is registered now, so that units and commands find the theatre.
	const CID id = theatre->GetId();
	if (!id.IsNull())
		theatre->SetId(id);
	GetTheatres().AddTail(theatre);
	return true;
}
