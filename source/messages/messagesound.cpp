#include "messages/messagesound.h"

#include "core/string.h"
#include "sound/sound.h"

void PlayActionSound(const char* name)
{
	// A game without sound definitions (headless) has nothing to play.
	if (GetSoundIndex(CString(name), false) < 0)
		return;
	CSound* sound = GetSound();
	if (sound != nullptr && !sound->IsPlayingByName(CString(name)))
		sound->PlayByName(CString(name));
}
