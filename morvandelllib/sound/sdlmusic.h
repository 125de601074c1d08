#pragma once
// CSdlMusic: the music player of this platform. It streams one music file at a time
// (whatever SDL2_mixer decodes: WAV, Ogg, MP3 ...) with play, stop, pause, volume,
// balance and end-of-piece detection by polling. Levels are hundredths of a decibel
// (0 full, -10000 silent); the balance attenuates one side the same way (-10000 left
// only .. 10000 right only).
//
// File names may use "/" or "\" and are found without regard to case. A file that
// cannot be found or decoded makes Open answer false; the piece before it has then
// stopped and nothing plays, and PollEnded reports the end at once so that the caller
// picks again.

#include "sound/sound.h"

struct _Mix_Music;
struct SMixerLibrary;

struct SSdlMusicOptions
{
	int frequency = 44100;
	int bufferFrames = 2048;
};

class CSdlMusic : public CMusic
{
public:
	// Opens the default audio output device for music. Without one (or without the mixer
	// library) every operation does nothing and answers false.
	explicit CSdlMusic(const SSdlMusicOptions& options = SSdlMusicOptions());
	~CSdlMusic() override;

	// Stops the current piece, then loads the file and starts it; the music state stays
	// as it is (Play makes it playing). False when the file cannot be played.
	bool Open(const CString& file) override;
	bool Play() override;
	bool Stop() override;
	bool TogglePause() override;
	bool SetVolumeLevel(int level) override;
	// level = trunc(volume^(1/4) * 10000 - 10000), volume 0..1.
	bool SetVolume(float volume) override;
	int GetVolumeLevel() override;
	bool SetBalance(int balance) override;
	int GetBalance() override;
	// While playing: true once the piece has ended (or none could be opened).
	bool PollEnded() override;
	void PlayNext() override;
	void PlayFirst() override;
	bool IsPlaying() override;

	bool HasDevice() const { return m_pMixer != nullptr; }
	// The file last given to Open.
	const CString& GetCurrentFile() const { return m_CurrentFile; }

private:
	void FreePiece();

	// The mixer's functions; set exactly while the device is open.
	const SMixerLibrary* m_pMixer = nullptr;
	_Mix_Music* m_pPiece = nullptr;
	int m_Level = 0;
	int m_Balance = 0;
	CString m_CurrentFile;
};

// The music object for the settings: the silent CNullMusic when the master volume is
// negative (sound switched off) or no audio device can be opened, else a CSdlMusic.
CMusic* CreateMusicForSettings(float masterVolume);
// A CSdlMusic on the default device, or a CNullMusic when there is none.
CMusic* CreateSdlMusicOrSilent();

// The music level of a volume 0..1: trunc(volume^(1/4) * 10000 - 10000).
int MusicVolumeToLevel(float volume);
