/*
 * Plays one piece of music at a time through SDL_mixer, whose function table m_pMixer also serves
 * as the sign that the device is open. Open loads and starts a piece but leaves the music state
 * alone; Play, Stop and TogglePause set that state. PollEnded compares it with what the mixer
 * reports, so a piece that failed to start counts as ended. PlayNext and PlayFirst take a path
 * from the shared file list and hand it to Open.
 */
#include "sound/sdlmusic.h"

#include "files/discfile.h"
#include "log/logstream.h"
#include "platform/com.h"
#include "sound/mixerlibrary.h"
#include "sound/sdlsound.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <cmath>

namespace
{
constexpr int MAX_BALANCE = 10000;

// The clamp keeps the result in 0..255, so SetBalance can narrow it to Uint8; 0.5 gives 127.5,
// which rounds to 128.
int GainToByte(float gain)
{
	return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 255.0f));
}
} // namespace

int MusicVolumeToLevel(float volume)
{
	const double clamped = std::clamp(static_cast<double>(volume), 0.0, 1.0);
	// Truncation goes towards zero: volume 0.5 gives 8408.96 - 10000 = -1591.04, hence -1591.
	return static_cast<int>(std::trunc(std::pow(clamped, 0.25) * 10000.0 - 10000.0));
}

CSdlMusic::CSdlMusic(const SSdlMusicOptions& options)
{
	EnsureComInitialized();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Init Music";
	const SMixerLibrary* mixer = GetMixerLibrary();
	int result = mixer ? SDL_InitSubSystem(SDL_INIT_AUDIO) : -1;
	if (mixer && result == 0)
	{
		mixer->Init(MIX_INIT_OGG | MIX_INIT_MP3);
		result = mixer->OpenAudioDevice(std::clamp(options.frequency, 8000, 192000), AUDIO_S16SYS, 2,
		                                std::clamp(options.bufferFrames, 256, 16384), nullptr, 0);
		if (result != 0)
		{
			// An audio driver with a single output device (SDL's dummy and disk drivers)
			// lends it to the sound effects, which open it first: the game then plays
			// without music, which is no fault of the machine.
			const std::string error = Mix_GetError();
			if (error.find("already open") != std::string::npos)
				LOG_STREAM(LOG_KERNEL_RELEASE) << "Music off: the audio driver's only device plays the sound effects";
			else
				MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to open the music device: " << error;
			// Undoes both initialisations here, because the destructor does nothing while m_pMixer
			// is null. SDL counts subsystem users, so the sound effects keep their audio.
			mixer->Quit();
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
		}
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graph done " << result;
	if (result == 0)
		m_pMixer = mixer;
}

CSdlMusic::~CSdlMusic()
{
	if (!m_pMixer)
		return;
	Stop();
	// Stop returns early if the state is already stopped, though Open may have started a piece;
	// FreePiece halts the mixer itself. Both need the device still open.
	FreePiece();
	m_pMixer->CloseAudio();
	m_pMixer->Quit();
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CSdlMusic::FreePiece()
{
	if (!m_pPiece)
		return;
	m_pMixer->HaltMusic();
	m_pMixer->FreeMusic(m_pPiece);
	m_pPiece = nullptr;
}

bool CSdlMusic::Open(const CString& file)
{
	m_CurrentFile = file;
	if (!m_pMixer)
		return false;
	// The old piece goes first, so m_pPiece is null if the search or the load fails.
	FreePiece();
	const CString path = CDiscFile::FindPathNoCase(file);
	if (!path.IsEmpty())
		m_pPiece = m_pMixer->LoadMUS(path.GetCharPtr());
	if (!m_pPiece || m_pMixer->PlayMusic(m_pPiece, 0) != 0)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to read musicfile " << file;
		FreePiece();
		return false;
	}
	return true;
}

bool CSdlMusic::Play()
{
	if (GetMusicState() == MUSIC_PLAYING)
		return true;
	if (!m_pMixer)
		return false;
	bool started = m_pPiece != nullptr;
	// A piece that Open has just started is neither paused nor idle, so it runs on without a
	// restart. The paused test comes first because SDL_mixer reports a paused piece as playing
	// too.
	if (m_pPiece)
	{
		if (m_pMixer->PausedMusic())
			m_pMixer->ResumeMusic();
		else if (!m_pMixer->PlayingMusic())
			started = m_pMixer->PlayMusic(m_pPiece, 0) == 0;
	}
	SetVolumeLevel(m_Level);
	// Set even when the start failed, so that PollEnded answers true and another piece can be
	// chosen.
	SetMusicState(MUSIC_PLAYING);
	return started;
}

bool CSdlMusic::Stop()
{
	if (GetMusicState() == MUSIC_STOPPED)
		return true;
	if (!m_pMixer)
		return false;
	m_pMixer->HaltMusic();
	SetMusicState(MUSIC_STOPPED);
	return true;
}

bool CSdlMusic::TogglePause()
{
	if (!m_pMixer)
		return false;
	if (GetMusicState() == MUSIC_PLAYING)
	{
		m_pMixer->PauseMusic();
		SetMusicState(MUSIC_PAUSED);
		return true;
	}
	bool running = true;
	if (m_pMixer->PausedMusic())
		m_pMixer->ResumeMusic();
	else if (!m_pMixer->PlayingMusic())
		running = m_pPiece && m_pMixer->PlayMusic(m_pPiece, 0) == 0;
	SetMusicState(MUSIC_PLAYING);
	return running;
}

bool CSdlMusic::SetVolumeLevel(int level)
{
	if (!m_pMixer || level < MIN_MUSIC_LEVEL || level > 0)
		return false;
	m_Level = level;
	// Level -2000 is a gain of 0.1, and 0.1 * 128 rounds to mixer volume 13.
	m_pMixer->VolumeMusic(static_cast<int>(std::lround(AttenuationToGain(level) * MIX_MAX_VOLUME)));
	return true;
}

bool CSdlMusic::SetVolume(float volume)
{
	return SetVolumeLevel(MusicVolumeToLevel(volume));
}

int CSdlMusic::GetVolumeLevel()
{
	return m_pMixer ? m_Level : 0;
}

bool CSdlMusic::SetBalance(int balance)
{
	if (!m_pMixer || balance < -MAX_BALANCE || balance > MAX_BALANCE)
		return false;
	m_Balance = balance;
	// Only the side away from the balance is lowered: 1000 gives left 10^-0.5, byte 81, and right
	// 255.
	const float left = balance > 0 ? AttenuationToGain(-balance) : 1.0f;
	const float right = balance < 0 ? AttenuationToGain(balance) : 1.0f;
	return m_pMixer->SetPanning(MIX_CHANNEL_POST, static_cast<Uint8>(GainToByte(left)), static_cast<Uint8>(GainToByte(right))) != 0;
}

int CSdlMusic::GetBalance()
{
	return m_pMixer ? m_Balance : 0;
}

bool CSdlMusic::PollEnded()
{
	if (!m_pMixer || GetMusicState() != MUSIC_PLAYING)
		return false;
	return !m_pMixer->PlayingMusic();
}

void CSdlMusic::PlayNext()
{
	CFileList& list = GetSharedFileList();
	if (list.IsEmpty())
		return;
	Open(list.GetPath(list.Next()));
}

void CSdlMusic::PlayFirst()
{
	const CFileList& list = GetSharedFileList();
	if (list.IsEmpty())
		return;
	Open(list.GetPath(0));
}

bool CSdlMusic::IsPlaying()
{
	return GetMusicState() == MUSIC_PLAYING;
}

CMusic* CreateSdlMusicOrSilent()
{
	auto* music = new CSdlMusic;
	if (music->HasDevice())
		return music;
	delete music;
	return new CNullMusic;
}

CMusic* CreateMusicForSettings(float masterVolume)
{
	if (masterVolume < 0.0f)
		return new CNullMusic;
	return CreateSdlMusicOrSilent();
}
