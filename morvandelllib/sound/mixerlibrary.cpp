/*
 * Loads SDL2_mixer at run time and fills a table with the addresses of its functions. The table is
 * handed out only when every function was found, so a caller checks one pointer for null and not
 * each entry.
 */
#include "sound/mixerlibrary.h"

#include "log/logstream.h"

#include <SDL_loadso.h>

namespace
{
// The run-time name of SDL2_mixer's version 2 interface on Linux.
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

// T is deduced from the table field passed in, so each address is cast to exactly the type
// SDL_mixer.h declares for that function.
template <typename T> bool Find(void* handle, const char* name, T& function)
{
	function = reinterpret_cast<T>(SDL_LoadFunction(handle, name));
	return function != nullptr;
}

const SMixerLibrary* OpenMixerLibrary()
{
	void* handle = SDL_LoadObject(MIXER_LIBRARY);
	if (!handle)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to load the music library " << MIXER_LIBRARY
		                                                        << ": " << SDL_GetError();
		return nullptr;
	}
	// Static because callers keep using the returned address after this function ends.
	static SMixerLibrary library;
	// The chain stops at the first missing function, so SDL_GetError below still describes that
	// one.
	const bool found = Find(handle, "Mix_Init", library.Init) && Find(handle, "Mix_Quit", library.Quit) &&
	                   Find(handle, "Mix_OpenAudioDevice", library.OpenAudioDevice) &&
	                   Find(handle, "Mix_CloseAudio", library.CloseAudio) && Find(handle, "Mix_LoadMUS", library.LoadMUS) &&
	                   Find(handle, "Mix_FreeMusic", library.FreeMusic) && Find(handle, "Mix_PlayMusic", library.PlayMusic) &&
	                   Find(handle, "Mix_HaltMusic", library.HaltMusic) && Find(handle, "Mix_PauseMusic", library.PauseMusic) &&
	                   Find(handle, "Mix_ResumeMusic", library.ResumeMusic) &&
	                   Find(handle, "Mix_PausedMusic", library.PausedMusic) &&
	                   Find(handle, "Mix_PlayingMusic", library.PlayingMusic) &&
	                   Find(handle, "Mix_VolumeMusic", library.VolumeMusic) && Find(handle, "Mix_SetPanning", library.SetPanning);
	if (!found)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to load the music library " << MIXER_LIBRARY
		                                                        << ": " << SDL_GetError();
		SDL_UnloadObject(handle);
		return nullptr;
	}
	// The library stays loaded to the process's end: the mixer's audio thread and its
	// decoders may outlive any one player.
	return &library;
}
} // namespace

const SMixerLibrary* GetMixerLibrary()
{
	// C++ runs this initialisation once even when several threads arrive together. A null result
	// is kept too, so a failed load is not tried again.
	static const SMixerLibrary* const library = OpenMixerLibrary();
	return library;
}
