#pragma once
// Sound effects and music. The engine plays short effects and streamed music through
// two abstract objects, one of each per process, reached through GetSound and
// GetMusic. The application installs the playing forms at start-up, or the
// do-nothing forms when sound is switched off; code that asks earlier gets a
// do-nothing object. Effects are addressed by small indices; a registry maps sound
// names (case-insensitive) to them. Every operation ignores a negative index.

#include "core/string.h"
#include "sound/filelist.h"

class CReader;

// Sound levels run from 0 to FULL_SOUND_LEVEL.
inline constexpr int FULL_SOUND_LEVEL = 10000;

class CSound
{
public:
	CSound() = default;
	virtual ~CSound();
	CSound(const CSound&) = delete;
	CSound& operator=(const CSound&) = delete;

	// Reads sound definitions, loading each into this object and registering its name.
	virtual void LoadSounds(CReader& reader);
	virtual bool Load(int index, const CString& file, bool severalVoices) = 0;
	virtual void Release(int index) = 0;
	// loop: 1 loops; level 0..10000; the fourth value is always 128 and unused.
	virtual void PlayAt(int index, int loop, int level, int unused) = 0;
	// Play one of the indices, chosen at random.
	virtual void PlayRandom5(int first, int second, int third, int fourth, int fifth);
	virtual void PlayRandom4(int first, int second, int third, int fourth);
	virtual void PlayRandom3(int first, int second, int third);
	virtual void PlayRandom2(int first, int second);
	// Plays once at the stored volume.
	virtual void Play(int index);
	virtual void PlayWithLoop(int index, int loop);
	virtual void Stop(int index) = 0;
	virtual void FadeOut(int index) = 0;
	virtual void Pause(int index) = 0;
	virtual void Resume(int index) = 0;
	virtual void SetFrequency(int index, int hertz) = 0;
	// -10000 (left) .. 10000 (right).
	virtual void SetPan(int index, int pan) = 0;
	virtual void SetMasterVolume(float volume) = 0;
	// Stores the level every play uses.
	virtual void SetMasterVolumePercent(int volume);
	virtual void SetPlayingVolume(int index, int level) = 0;
	virtual void SetEffectsVolume(float volume) = 0;
	virtual void SetSoundVolume(float factor, int index) = 0;
	// Plays the named sound unless it is already playing (reports an unknown name).
	virtual void PlayByName(const CString& name);
	// True without restarting when the sound is playing; otherwise plays it and
	// answers false.
	virtual bool PlayIfIdle(int index);
	virtual bool IsPlaying(int index) = 0;
	virtual bool IsFading(int index) = 0;
	virtual void SetEnabled(bool enabled);
	// Called every frame with the current time in seconds.
	virtual void Update(float now) = 0;

	// By name, reporting an unknown name.
	bool IsPlayingByName(const CString& name);
	void PlayNamed(const CString& name);

	int GetVolume() const { return m_Volume; }
	bool IsEnabled() const { return m_Enabled; }

protected:
	int m_Volume = FULL_SOUND_LEVEL;
	bool m_Enabled = true;
};

// The sound object while sound is off: plays nothing, loads nothing. Reading sound
// definitions with it still fills the name registry.
class CNullSound : public CSound
{
public:
	bool Load(int index, const CString& file, bool severalVoices) override;
	void Release(int index) override;
	void PlayAt(int index, int loop, int level, int unused) override;
	void PlayRandom5(int first, int second, int third, int fourth, int fifth) override;
	void PlayRandom4(int first, int second, int third, int fourth) override;
	void PlayRandom3(int first, int second, int third) override;
	void PlayRandom2(int first, int second) override;
	void Play(int index) override;
	void Stop(int index) override;
	void FadeOut(int index) override;
	void Pause(int index) override;
	void Resume(int index) override;
	void SetFrequency(int index, int hertz) override;
	void SetPan(int index, int pan) override;
	void SetMasterVolume(float volume) override;
	void SetMasterVolumePercent(int volume) override;
	void SetPlayingVolume(int index, int level) override;
	void SetEffectsVolume(float volume) override;
	void SetSoundVolume(float factor, int index) override;
	bool IsPlaying(int index) override;
	bool IsFading(int index) override;
	void Update(float now) override;
};

// Music states, one for the whole process.
inline constexpr int MUSIC_STOPPED = 0;
inline constexpr int MUSIC_PLAYING = 1;
inline constexpr int MUSIC_PAUSED = 2;

// Lowest music level, in hundredths of a decibel (full volume is 0).
inline constexpr int MIN_MUSIC_LEVEL = -10000;

class CMusic
{
public:
	// Sets the music state to stopped.
	CMusic();
	virtual ~CMusic();
	CMusic(const CMusic&) = delete;
	CMusic& operator=(const CMusic&) = delete;

	// Copies the files, folder and position into the playlist shared by every player.
	virtual void SetFileList(CFileList list);
	// Opens the file and starts it.
	virtual bool Open(const CString& file) = 0;
	virtual bool Play() = 0;
	virtual bool Stop() = 0;
	virtual bool TogglePause() = 0;
	// -10000..0 hundredths of a decibel.
	virtual bool SetVolumeLevel(int level) = 0;
	// 0..1.
	virtual bool SetVolume(float volume) = 0;
	virtual int GetVolumeLevel() = 0;
	virtual bool SetBalance(int balance) = 0;
	virtual int GetBalance() = 0;
	// True when the current piece has just finished.
	virtual bool PollEnded() = 0;
	// Plays the next, or the first, file of the shared playlist.
	virtual void PlayNext() = 0;
	virtual void PlayFirst() = 0;
	virtual bool IsPlaying() = 0;

	// Moves on to the next piece when the current one has ended or nothing plays.
	void UpdatePlaylist();

	static int GetMusicState();
	static CFileList& GetSharedFileList();

protected:
	static void SetMusicState(int state);
};

// The music object while sound is off.
class CNullMusic : public CMusic
{
public:
	bool Open(const CString& file) override;
	bool Play() override;
	bool Stop() override;
	bool TogglePause() override;
	bool SetVolumeLevel(int level) override;
	bool SetVolume(float volume) override;
	// The lowest level.
	int GetVolumeLevel() override;
	bool SetBalance(int balance) override;
	int GetBalance() override;
	bool PollEnded() override;
	void PlayNext() override;
	void PlayFirst() override;
	bool IsPlaying() override;
};

// The current sound object; a CNullSound is made when none is set.
CSound* GetSound();
// Replaces the current sound object (owned from then on), deleting the old one.
void SetSound(CSound* sound);
// Deletes the current sound object.
void ReleaseSound();

CMusic* GetMusic();
void SetMusic(CMusic* music);
void ReleaseMusic();

// Enters a sound name with its index. A name already known keeps its first index and
// "Duplicate sound: " + name goes to the engine's error log.
void RegisterSoundName(const CString& name, int index);
// The index of the name, or -1; with report, a missing name logs
// "Sound " + name + " not found.".
int GetSoundIndex(const CString& name, bool report);

// The running count of defined sounds: the index the next definition gets. Never
// reset, so a second definition file continues the numbering.
int GetNextSoundIndex();
void AdvanceNextSoundIndex();
