#pragma once
// The game's sound effects: the engine plays them; the game decides where their files
// are. Each definition of "interface/sound.sfx" names a file in the "sound" data folder,
// which a mod may replace or extend:
//
//     click = { file = "click.wav" voicetype = "single" }
//
// becomes "sound/click.wav", or "mod/<name>/sound/click.wav" when the mod replaces the
// folder, or extends it and has that file.
//
// The start-up installs the player for the settings and reads the definitions:
//
//     SetSound(CreateGameSound(masterVolume));
//     LoadSoundDefinitions();

#include "core/string.h"
#include "sound/sdlsound.h"
#include "sound/soundconfigurator.h"

// The definition file, relative to the working folder; mods do not change it.
inline constexpr const char* SOUND_DEFINITION_FILE = "interface\\sound.sfx";

// A sound definition whose file is found in the game's or the mod's "sound" folder.
class CKyvSoundConfigurator : public CSoundConfigurator
{
public:
	explicit CKyvSoundConfigurator(const CString& name);

	// "file" is resolved in the data folders; every other key is the engine's.
	void ReadToken(CReader& reader, int key) override;
};

// The path of a sound file named in a definition, by the "sound" folder's mode: the
// game's folder, the mod's folder, or the mod's copy where it has one.
CString ResolveSoundFile(const CString& file);

// The game's sound player: the engine's, reading definitions with the game's
// configurator.
class CKyvSdlSound : public CSdlSound
{
public:
	explicit CKyvSdlSound(const SSdlSoundOptions& options = SSdlSoundOptions());
	~CKyvSdlSound() override;

	void LoadSounds(CReader& reader) override;
};

// The sound object for the settings' master volume: the silent CNullSound when it is
// negative or there is no audio device, else a CKyvSdlSound.
CSound* CreateGameSound(float masterVolume);

// Reads the definition file (by default "interface\sound.sfx") into the current sound
// object. A file that cannot be opened is logged and leaves the game silent but
// running; answers whether the file was read.
bool LoadSoundDefinitions(const CString& file = SOUND_DEFINITION_FILE);
