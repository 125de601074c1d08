/*
 * Reads song definitions into a list and keeps music going by choosing a new song whenever the
 * current one has ended. Loading appends to the list, so it must come before the first update,
 * which does nothing while the list is empty. Each pick uses one seed and the shared list of
 * recent songs, and its path goes straight to the sound system's music player.
 */
#include "gamestate/musicmanager.h"

#include "defs/datafilecheck.h"

#include "core/exception.h"
#include "core/random.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"
#include "sound/sound.h"
#include "triggers/eventscope.h"

#include <random>

namespace
{
CMusicManager* g_pMusicManager = nullptr;

// "song" is no built-in keyword: it has a run-time id, looked up each time so that it stays
// right if the run-time keywords are reset.
int GetSongKeyword()
{
	return GetKeywordId("song");
}

bool IsSongKey(const CToken& key)
{
	// The text comparison ignores case and also accepts a key whose token carries another id.
	return key.GetId() == GetSongKeyword() || key.GetString().EqualsNoCase(CString("song"));
}
} // namespace

void CSong::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_name:
		reader.ReadString(m_Name);
		break;
	case KW_chance:
		reader.ReadObject(m_Chance);
		break;
	default:
		reader.SkipBlock();
		break;
	}
}

CMusicManager* CMusicManager::GetInstance()
{
	if (!g_pMusicManager)
		g_pMusicManager = new CMusicManager;
	return g_pMusicManager;
}

void CMusicManager::ReleaseInstance()
{
	delete g_pMusicManager;
	g_pMusicManager = nullptr;
}

// The music is this machine's own business: its random factors never come from the
// game random.
CMusicManager::CMusicManager()
	: m_Seed(std::random_device()())
{
	GetSongKeyword();
}

void CMusicManager::Load(CReader& reader)
{
	GetSongKeyword();
	while (reader.ReadNext())
	{
		if (!IsSongKey(reader.GetKey()))
		{
			reader.SkipBlock();
			continue;
		}
		// Each song has its own allocation, so the recent list's plain pointers stay valid when
		// the vector grows.
		auto song = std::make_unique<CSong>();
		reader.ReadObject(*song);
		m_Songs.push_back(std::move(song));
	}
	LOG_STREAM(LOG_SETUP) << "Loaded " << static_cast<int>(m_Songs.size()) << " songs.";
}

int CMusicManager::LoadFolder(const CString& folder)
{
	GetSongKeyword();
	int count = 0;
	const CList<CString> files = GetSystemInterface()->ListFiles(folder, ".txt", false);
	if (files.IsEmpty())
		ReportMissingDataFiles(folder, "music list (.txt)");
	for (const CString& name : files)
	{
		const CString path = folder + "/" + name;
		ReportBlankDataFile(path);
		try
		{
			CReader reader(std::make_unique<CTextLexer>(path), path);
			Load(reader);
			// Reached only when the whole file was read; a file that throws midway isn't counted,
			// but its songs completed before the error stay in the list.
			++count;
		}
		catch (const CFileException& error)
		{
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << error.GetDescription();
		}
	}
	return count;
}

const CSong* CMusicManager::PickAmongFreeSongs(CEventScope& scope, uint32_t seed) const
{
	CSimpleRandom random;
	random.Seed(static_cast<int>(seed));
	int64_t best = 0;
	const CSong* choice = nullptr;
	for (const auto& song : m_Songs)
	{
		if (m_Recent.Contains(song.get()))
			continue;
		const int factor = random.GetInteger() % 5 + 5;  // 1..9: the remainder keeps the sign
		const int64_t chance = song->GetChance().GetMeanTime(scope).GetRaw();
		const int64_t value = factor * chance;
		// Starting from 0, a song with zero or negative chance can't win, and a tie keeps the
		// earlier song. Raw chance 2000 with factor 3 gives 6000 and loses to 1000 with factor 7,
		// which gives 7000.
		if (value > best)
		{
			best = value;
			choice = song.get();
		}
	}
	return choice;
}

CString CMusicManager::PickNextSong(CEventScope& scope)
{
	// Retries below reuse this seed, so they restart the same random sequence.
	const uint32_t seed = m_Seed++;
	const CSong* choice = PickAmongFreeSongs(scope, seed);
	// Nothing free while songs are recent: free the one played longest ago, and so on,
	// rather than fall silent.
	while (!choice && !m_Recent.IsEmpty())
	{
		m_Recent.RemoveHead();
		choice = PickAmongFreeSongs(scope, seed);
	}
	// Trims to five before the append, so the list never exceeds six.
	if (m_Recent.GetSize() > RECENT_SONGS - 1)
		m_Recent.RemoveHead();
	if (!choice)
		return CString();
	m_Recent.AddTail(choice);
	return CString("music\\") + choice->GetName();
}

void CMusicManager::UpdateMusic(CEventScope& scope)
{
	CMusic* music = GetMusic();
	if (music->IsPlaying() && !music->PollEnded())
		return;
	if (m_Songs.empty())
		return;
	const CString path = PickNextSong(scope);
	// Catches the empty answer; a picked song's path has at least the six characters of "music\".
	if (path.GetLength() < 3)
		return;
	music->Open(path);
	music->Play();
	LOG_STREAM(LOG_GAME) << "new song " << path;
}
