#pragma once
// The in-game music list. Every "music/*.txt" file of the working folder (mods do not
// change it) adds songs: a music file in "music/" and its chance, a base weight with
// factors that apply while their conditions hold for the player's country:
//
//     song = {
//         name = "morning_parade.wav"
//         chance = { factor = 2  modifier = { factor = 0.5 ... conditions ... } }
//     }
//
// Each pick weighs every song by its chance times a random factor of 1..9 and takes the
// heaviest, but never one of the six songs played last. With six songs or fewer that
// would leave nothing: then the song played longest ago becomes free again, so the
// music goes on without repeating the songs heard most recently.

#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "triggers/meantimetohappen.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEventScope;

class CSong : public CPersistent
{
public:
	CSong() = default;

	// "name" takes the value's text as it is (quoted or a bare word); "chance" reads the
	// chance block; other keys are passed over without a report.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetName() const { return m_Name; }
	const CMeanTimeToHappen& GetChance() const { return m_Chance; }

private:
	CString m_Name;
	CMeanTimeToHappen m_Chance;
};

class CMusicManager
{
public:
	// How many recently played songs a pick avoids.
	static constexpr int RECENT_SONGS = 6;

	// The instance, made empty on first use.
	static CMusicManager* GetInstance();
	static void ReleaseInstance();

	CMusicManager();
	CMusicManager(const CMusicManager&) = delete;
	CMusicManager& operator=(const CMusicManager&) = delete;

	// Reads the songs of one song file, adding them to the list, and logs
	// "Loaded <n> songs." with the number now held. The caller keeps the reader.
	void Load(CReader& reader);
	// Reads every "*.txt" file of the folder, in sorted order. Answers the number read.
	int LoadFolder(const CString& folder = CString("music"));

	// The path of the next song ("music\" + its name), chances evaluated in the scope;
	// "" when no song qualifies.
	CString PickNextSong(CEventScope& scope);

	// The in-game screen's step, each frame while music is on: unless a piece is still
	// playing, picks the next song, opens and plays it, and logs "new song " + path.
	void UpdateMusic(CEventScope& scope);

	int GetSongCount() const { return static_cast<int>(m_Songs.size()); }
	const CSong& GetSong(int index) const { return *m_Songs[static_cast<size_t>(index)]; }
	// The songs picked last, oldest first.
	const CList<const CSong*>& GetRecentSongs() const { return m_Recent; }

	// Fixes the seed of the picks' random factors (every pick still draws anew).
	void SetSeed(uint32_t seed) { m_Seed = seed; }

private:
	// The song with the highest weighted chance among those not recently played, or null.
	const CSong* PickAmongFreeSongs(CEventScope& scope, uint32_t seed) const;

	std::vector<std::unique_ptr<CSong>> m_Songs;
	CList<const CSong*> m_Recent;
	uint32_t m_Seed;
};
