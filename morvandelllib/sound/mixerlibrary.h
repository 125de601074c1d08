#pragma once
// SDL2_mixer, opened when the first music player is made rather than linked into the
// program. The mixer brings some thirty shared libraries of its own (its decoders,
// fluidsynth and what that needs); loading and relocating them at every start took about
// a quarter of a headless start on the sample world, and a headless run, a server or a
// tool never plays music.

#include <SDL_mixer.h>

struct SMixerLibrary
{
	decltype(&::Mix_Init) Init;
	decltype(&::Mix_Quit) Quit;
	decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
	decltype(&::Mix_CloseAudio) CloseAudio;
	decltype(&::Mix_LoadMUS) LoadMUS;
	decltype(&::Mix_FreeMusic) FreeMusic;
	decltype(&::Mix_PlayMusic) PlayMusic;
	decltype(&::Mix_HaltMusic) HaltMusic;
	decltype(&::Mix_PauseMusic) PauseMusic;
	decltype(&::Mix_ResumeMusic) ResumeMusic;
	decltype(&::Mix_PausedMusic) PausedMusic;
	decltype(&::Mix_PlayingMusic) PlayingMusic;
	decltype(&::Mix_VolumeMusic) VolumeMusic;
	decltype(&::Mix_SetPanning) SetPanning;
};

// The mixer's functions, the library opened at the first call (once a process, from any
// thread). Null when the library or one of its functions cannot be found; the reason is
// logged once, and the music stays silent.
const SMixerLibrary* GetMixerLibrary();
