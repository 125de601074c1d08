/*
 * Stores the game's settings as keyed statements and reads them back over the constructor's
 * defaults. CSettings handles its own keys and hands all others to CSystemSettings, whose part is
 * written first. A key absent from the file leaves its default in place, so a new key needs both a
 * branch in ReadToken and a line in Write. The rest of the program reaches the values through the
 * one instance, including the grammar that localised texts are formatted with.
 */
#include "defs/settings.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
// The position of a word is its EAutosaveInterval value, so a new interval goes at the end of
// both.
const char* const AUTOSAVE_WORDS[] = {"NEVER", "WEEKLY", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};
constexpr int AUTOSAVE_WORD_COUNT = static_cast<int>(sizeof(AUTOSAVE_WORDS) / sizeof(AUTOSAVE_WORDS[0]));
}  // namespace

int ParseAutosaveInterval(const CString& text)
{
	for (int i = 0; i < AUTOSAVE_WORD_COUNT; ++i)
		if (text == AUTOSAVE_WORDS[i])
			return i;
	return -1;
}

CString AutosaveIntervalToText(int interval)
{
	if (interval < 0 || interval >= AUTOSAVE_WORD_COUNT)
		return CString();
	return AUTOSAVE_WORDS[interval];
}

CSettings::CSettings() : m_Categories(MESSAGE_CATEGORY_COUNT, 0)
{
	m_Outliner.AddTail(10);
	m_Outliner.AddTail(1);
	m_Outliner.AddTail(2);
	m_Outliner.AddTail(3);
}

CSettings& CSettings::GetInstance()
{
	// Allocated and never deleted, so it stays usable while other static objects are destroyed at
	// exit.
	static CSettings* instance = new CSettings;
	return *instance;
}

SGrammar CSettings::GetTextSettings()
{
	return GetInstance().GetGuiSettings().GetGrammar();
}

void CSettings::Write(CWriter& writer) const
{
	CSystemSettings::Write(writer);
	writer.WriteKeyedObject(KW_maprenderingoptions, m_MapRenderingOptions);
	writer.WriteString(KW_lastplayer, m_LastPlayer);
	writer.WriteString(KW_lasthost, m_LastHost);
	writer.WriteString(KW_serveradress, m_ServerAddress);
	// An interval outside 0 to 5 is written as an empty text, which ReadToken ignores: the next
	// run then has the default, yearly.
	writer.WriteString(KW_autosave, AutosaveIntervalToText(m_Autosave));
	writer.WriteBool(KW_simple, m_Simple);
	writer.WriteIntVector(KW_categories, m_Categories);
	writer.WriteIntList(KW_outliner, m_Outliner);
	writer.WriteKeyedObject(GetOrAddKeywordId("hosting"), m_Hosting);
	// Set only by FinishRead, so the block is written back when the file had one and is not added
	// otherwise.
	if (m_DebugMapCamera.IsSet())
		writer.WriteKeyedObject(GetOrAddKeywordId("debug_map_camera"), m_DebugMapCamera);
}

void CDebugMapCamera::Write(CWriter& writer) const
{
	writer.WriteFloat(GetOrAddKeywordId("x"), m_X);
	writer.WriteFloat(GetOrAddKeywordId("y"), m_Y);
	writer.WriteFloat(GetOrAddKeywordId("zoom"), m_Zoom);
	// Values that mean "not given" are left out, and reading the block back yields the same -1 and
	// empty viewer.
	if (m_MapMode >= 0)
		writer.WriteInt(GetOrAddKeywordId("mapmode"), m_MapMode);
	if (!m_Viewer.IsEmpty())
		writer.WriteString(GetOrAddKeywordId("viewer"), m_Viewer);
}

void CDebugMapCamera::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "x"))
		reader.ReadFloat(m_X);
	else if (reader.IsKey(key, "y"))
		reader.ReadFloat(m_Y);
	else if (reader.IsKey(key, "zoom"))
		reader.ReadFloat(m_Zoom);
	else if (reader.IsKey(key, "mapmode"))
		reader.ReadInt(m_MapMode);
	else if (reader.IsKey(key, "viewer"))
		reader.ReadString(m_Viewer);
	else
		CPersistent::ReadToken(reader, key);
}

void CSettings::ReadToken(CReader& reader, int key)
{
	// These two keys have no KW_ constant to serve as a case label, so they are compared by text
	// before the switch, whose default would pass them to the base class.
	if (reader.IsKey(key, "hosting"))
	{
		reader.ReadObject(m_Hosting);
		return;
	}
	if (reader.IsKey(key, "debug_map_camera"))
	{
		reader.ReadObject(m_DebugMapCamera);
		return;
	}
	switch (key)
	{
	case KW_maprenderingoptions:
		reader.ReadObject(m_MapRenderingOptions);
		break;
	case KW_lastplayer:
		reader.ReadString(m_LastPlayer);
		break;
	case KW_lasthost:
		reader.ReadString(m_LastHost);
		break;
	case KW_serveradress:
	{
		// The file can never point the lobby at "localhost": that value is ignored.
		CString address;
		if (reader.ReadString(address) && address != "localhost")
			m_ServerAddress = address;
		break;
	}
	case KW_outliner:
		// Drops the constructor's groups 10, 1, 2 and 3, which would otherwise mix with the list
		// from the file.
		m_Outliner.RemoveAll();
		reader.ReadIntList(m_Outliner);
		break;
	case KW_autosave:
	{
		// An empty text, or a word that names no interval, keeps the interval.
		CString word;
		if (reader.ReadString(word) && !word.IsEmpty())
		{
			const int interval = ParseAutosaveInterval(word);
			if (interval >= 0)
				m_Autosave = interval;
		}
		break;
	}
	case KW_categories:
	{
		// Into the existing entries in order; values beyond them are dropped, entries
		// without a value keep theirs.
		CList<int> values;
		reader.ReadIntList(values);
		size_t index = 0;
		for (const int value : values)
		{
			// The vector keeps its six entries whatever the file holds: three values set the first
			// three, and of eight the last two are dropped.
			if (index == m_Categories.size())
				break;
			m_Categories[index++] = value;
		}
		break;
	}
	case KW_simple:
		reader.ReadBool(m_Simple);
		break;
	default:
		CSystemSettings::ReadToken(reader, key);
		break;
	}
}
