#include "diplomacy/diplomacy.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"

namespace
{
CDiplomacy* g_pActiveDiplomacy = nullptr;
}

CDiplomacy::~CDiplomacy()
{
	if (g_pActiveDiplomacy == this)
		g_pActiveDiplomacy = nullptr;
}

void CDiplomacy::Write(CWriter& writer) const
{
	m_Proposals.Write(writer);
}

void CDiplomacy::ReadToken(CReader& reader, int key)
{
	if (key == GetOrAddKeywordId("proposal"))
	{
		m_Proposals.ReadEntry(reader);
		return;
	}
	LOG_STREAM(LOG_ERROR) << "Unknown tag in diplomacy field in savegame <" << reader.GetKey().GetString() << ">\n";
	reader.SkipBlock();
}

CDiplomacy* CDiplomacy::GetActive()
{
	return g_pActiveDiplomacy;
}

void CDiplomacy::SetActive(CDiplomacy* diplomacy)
{
	g_pActiveDiplomacy = diplomacy;
}
