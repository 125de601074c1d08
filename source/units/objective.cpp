/*
 * Saves and loads an objective: Write leaves out optional fields at their defaults, and ReadToken
 * stores one field per key.
 */
#include "units/objective.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

void CObjective::Write(CWriter& writer) const
{
	writer.WriteInt(GetOrAddKeywordId("province"), m_Province);
	// A negative priority is dropped too: -5 reads back as 0 into a new objective.
	if (m_Priority > 0)
		writer.WriteInt(GetOrAddKeywordId("priority"), m_Priority);
	if (m_Invasion > 0)
		writer.WriteInt(GetOrAddKeywordId("invasion"), m_Invasion);
	if (m_Hold)
		writer.WriteBool(GetOrAddKeywordId("hold"), true);
}

void CObjective::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "province"))
		reader.ReadInt(m_Province);
	else if (reader.IsKey(key, "priority"))
		reader.ReadInt(m_Priority);
	else if (reader.IsKey(key, "invasion"))
		reader.ReadInt(m_Invasion);
	else if (reader.IsKey(key, "hold"))
		reader.ReadBool(m_Hold);
	else
		CPersistent::ReadToken(reader, key);
}
