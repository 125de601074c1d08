// The theatres of a country: made at the start of a game from the owner areas it
// controls, kept by the changes of controller around them, saved with the country.

#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"

void CCountry::SetUpTheatres()
{
	if (!m_theatres.IsEmpty())
	{
		// Read from a save: the derived lists come back from the provinces.
		for (CTheatre* theatre : m_theatres)
		{
			theatre->RestampProvinces(m_tag.GetIndex());
			theatre->RebuildAreas();
		}
		return;
	}
	for (COwnerArea* area : m_owner_areas)
	{
		if (!area->IsValid() || area->GetProvinceCount() == 0)
			continue;
		CTheatre* theatre = new CTheatre(m_tag);
		theatre->SetId(NextTheatreId());
		theatre->AddProvinces(area->GetProvinces());
		theatre->RebuildAreas();
		theatre->RebuildFronts();
		m_theatres.AddTail(theatre);
	}
}

void CCountry::WriteTheatres(CWriter& writer) const
{
	for (const CTheatre* theatre : m_theatres)
		writer.WriteKeyedObject(GetOrAddKeywordId("ai_theatre"), *theatre);
}

bool CCountry::ReadTheatreToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "ai_theatre"))
		return false;
	CTheatre* theatre = new CTheatre(m_tag);
	reader.ReadObject(*theatre);
	// The identity read is registered now, so that units and commands find the theatre.
	const CID id = theatre->GetId();
	if (!id.IsNull())
		theatre->SetId(id);
	m_theatres.AddTail(theatre);
	return true;
}
