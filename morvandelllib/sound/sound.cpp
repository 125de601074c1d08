/*
 * Holds the process-wide sound object, music player, music state and name registry, plus the logic
 * that needs no output device. Plays by name or at random end in Play, which adds the stored
 * volume and hands over to the virtual PlayAt. Definitions take another path: LoadSounds gives
 * each entry to a CSoundConfigurator, which loads it, registers its name and advances the next
 * index. The Set functions own what they are given, so a pointer from GetSound or GetMusic is good
 * until the next Set or Release call.
 */
#include "sound/sound.h"

#include "core/ternary.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "sound/soundconfigurator.h"

#include <deque>
#include <random>

namespace
{
// Which effect of a random play is heard is local to this machine: it never draws
// from the game random.
int PickRandom(int count)
{
	static std::minstd_rand generator;
	// The first remainder keeps the value within 0..32767, so the cast cannot turn negative; count
	// must be above 0. A draw of 40000 becomes 7232, and with five choices that picks entry 2.
	return static_cast<int>(generator() % 32768u) % count;
}

CSound* g_pSound = nullptr;
CMusic* g_pMusic = nullptr;
int g_MusicState = MUSIC_STOPPED;
int g_NextSoundIndex = 0;

// Sound names to indices. The tree keeps pointers; the indices live in a deque, which
// never moves its elements.
struct SSoundNames
{
	CTernary<int*> tree;
	std::deque<int> indices;
};

SSoundNames& GetSoundNames()
{
	static SSoundNames names;
	return names;
}
} // namespace

CSound::~CSound() = default;

void CSound::LoadSounds(CReader& reader)
{
	// The configurator's constructor prepares the keywords too, but the first ReadNext runs before
	// any configurator exists.
	PrepareSoundKeywords();
	while (reader.ReadNext())
	{
		// A fresh configurator for each entry keeps one sound's pitch, pan or volume from carrying
		// over to the next.
		CSoundConfigurator configurator(reader.GetKey().GetText());
		reader.ReadObject(configurator);
	}
}

void CSound::PlayRandom5(int first, int second, int third, int fourth, int fifth)
{
	const int choices[] = {first, second, third, fourth, fifth};
	// The number passed must match the array length. Callers can repeat an index to favour it.
	Play(choices[PickRandom(5)]);
}

void CSound::PlayRandom4(int first, int second, int third, int fourth)
{
	const int choices[] = {first, second, third, fourth};
	Play(choices[PickRandom(4)]);
}

void CSound::PlayRandom3(int first, int second, int third)
{
	const int choices[] = {first, second, third};
	Play(choices[PickRandom(3)]);
}

void CSound::PlayRandom2(int first, int second)
{
	const int choices[] = {first, second};
	Play(choices[PickRandom(2)]);
}

void CSound::Play(int index)
{
	PlayAt(index, 0, m_Volume, 128);
}

void CSound::PlayWithLoop(int index, int loop)
{
	PlayAt(index, loop, m_Volume, 128);
}

void CSound::SetMasterVolumePercent(int volume)
{
	// The value reaches PlayAt unscaled as a level: 10000 is full volume, while 50 is just 0.5
	// percent of the range.
	m_Volume = volume;
}

void CSound::PlayByName(const CString& name)
{
	// An unknown name arrives as -1 and still goes through IsPlaying and Play, so implementations
	// must accept a negative index.
	PlayIfIdle(GetSoundIndex(name, true));
}

bool CSound::PlayIfIdle(int index)
{
	if (IsPlaying(index))
		return true;
	Play(index);
	return false;
}

void CSound::SetEnabled(bool enabled)
{
	m_Enabled = enabled;
}

bool CSound::IsPlayingByName(const CString& name)
{
	return IsPlaying(GetSoundIndex(name, true));
}

void CSound::PlayNamed(const CString& name)
{
	Play(GetSoundIndex(name, true));
}

bool CNullSound::Load(int, const CString&, bool)
{
	return false;
}

void CNullSound::Release(int)
{
}

void CNullSound::PlayAt(int, int, int, int)
{
}

// Overridden, like the other random plays, so that silence does not even advance the generator.
void CNullSound::PlayRandom5(int, int, int, int, int)
{
}

void CNullSound::PlayRandom4(int, int, int, int)
{
}

void CNullSound::PlayRandom3(int, int, int)
{
}

void CNullSound::PlayRandom2(int, int)
{
}

void CNullSound::Play(int)
{
}

void CNullSound::Stop(int)
{
}

void CNullSound::FadeOut(int)
{
}

void CNullSound::Pause(int)
{
}

void CNullSound::Resume(int)
{
}

void CNullSound::SetFrequency(int, int)
{
}

void CNullSound::SetPan(int, int)
{
}

void CNullSound::SetMasterVolume(float)
{
}

// The level is dropped, so GetVolume keeps answering the initial 10000.
void CNullSound::SetMasterVolumePercent(int)
{
}

void CNullSound::SetPlayingVolume(int, int)
{
}

void CNullSound::SetEffectsVolume(float)
{
}

void CNullSound::SetSoundVolume(float, int)
{
}

bool CNullSound::IsPlaying(int)
{
	return false;
}

bool CNullSound::IsFading(int)
{
	return false;
}

void CNullSound::Update(float)
{
}

CMusic::CMusic()
{
	g_MusicState = MUSIC_STOPPED;
}

CMusic::~CMusic() = default;

void CMusic::SetFileList(CFileList list)
{
	GetSharedFileList() = list;
}

void CMusic::UpdatePlaylist()
{
	// PollEnded comes first so that it is polled in the stopped state too. A paused piece is not
	// stopped, so it stays current unless PollEnded reports an end.
	if (PollEnded() || g_MusicState == MUSIC_STOPPED)
		PlayNext();
}

int CMusic::GetMusicState()
{
	return g_MusicState;
}

void CMusic::SetMusicState(int state)
{
	g_MusicState = state;
}

CFileList& CMusic::GetSharedFileList()
{
	static CFileList shared;
	return shared;
}

bool CNullMusic::Open(const CString&)
{
	return false;
}

bool CNullMusic::Play()
{
	return false;
}

bool CNullMusic::Stop()
{
	return false;
}

bool CNullMusic::TogglePause()
{
	return false;
}

bool CNullMusic::SetVolumeLevel(int)
{
	return false;
}

bool CNullMusic::SetVolume(float)
{
	return false;
}

int CNullMusic::GetVolumeLevel()
{
	return MIN_MUSIC_LEVEL;
}

bool CNullMusic::SetBalance(int)
{
	return false;
}

int CNullMusic::GetBalance()
{
	return 0;
}

bool CNullMusic::PollEnded()
{
	return false;
}

void CNullMusic::PlayNext()
{
}

void CNullMusic::PlayFirst()
{
}

bool CNullMusic::IsPlaying()
{
	return false;
}

CSound* GetSound()
{
	if (!g_pSound)
		g_pSound = new CNullSound;
	return g_pSound;
}

void SetSound(CSound* sound)
{
	// Setting the object already installed must not delete it. Setting null deletes the old one,
	// and the next GetSound builds a CNullSound.
	if (g_pSound != sound)
		delete g_pSound;
	g_pSound = sound;
}

void ReleaseSound()
{
	delete g_pSound;
	g_pSound = nullptr;
}

CMusic* GetMusic()
{
	if (!g_pMusic)
		g_pMusic = new CNullMusic;
	return g_pMusic;
}

void SetMusic(CMusic* music)
{
	if (g_pMusic != music)
		delete g_pMusic;
	g_pMusic = music;
}

void ReleaseMusic()
{
	delete g_pMusic;
	g_pMusic = nullptr;
}

void RegisterSoundName(const CString& name, int index)
{
	SSoundNames& names = GetSoundNames();
	// Checked before the push, so a refused duplicate leaves no stray entry in the deque.
	if (names.tree.Find(name))
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Duplicate sound: " << name;
		return;
	}
	names.indices.push_back(index);
	names.tree.Insert(name, &names.indices.back());
}

int GetSoundIndex(const CString& name, bool report)
{
	// Tests the pointer, not the number, because 0 is a valid index.
	if (const int* index = GetSoundNames().tree.Find(name))
		return *index;
	if (report)
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Sound " << name << " not found.";
	return -1;
}

int GetNextSoundIndex()
{
	return g_NextSoundIndex;
}

void AdvanceNextSoundIndex()
{
	++g_NextSoundIndex;
}
