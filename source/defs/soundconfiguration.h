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
// The start-up installs the players for the settings, applies their volumes, starts the
// title music and later reads the definitions:
//
//     SetUpSoundAndMusic(settings);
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


// The title music, started at set-up when the master volume is above 0.
inline constexpr const char* TITLE_MUSIC = "music\\titletheme_zorv.mp3";

// The effects and music volumes (0..1) of the settings' percents: each its own percent
// times the master percent, both as hundredths.
struct SSoundVolumes
{
	float m_Effects = 0.0f;
	float m_Music = 0.0f;
};
SSoundVolumes ComputeSoundVolumes(float masterPercent, float musicPercent, float effectsPercent);

// Installs the sound and music objects for the settings: with a negative master volume
// both silent ("Sound disabled (mastervolume is set to a negative value in
// settings.txt)." in the set-up log); otherwise the sound player, silent when the
// machine has no audio device ("Failed to initialize sound. Sound card not
// installed."), then the music player. Then applies the volumes, gives the sound object
// the clock's time and, with a master volume above 0, opens and plays the title music.
// The makers make the real players (null: the SDL ones); either may answer null for no
// device.
struct SSoundMakers
{
	CSound* (*m_MakeSound)() = nullptr;
	CMusic* (*m_MakeMusic)() = nullptr;
};
void SetUpSoundAndMusic(float masterPercent, float musicPercent, float effectsPercent, float now,
                        const SSoundMakers& makers = SSoundMakers());

// Reads the definition file (by default "interface\sound.sfx") into the current sound
// object. A file that cannot be opened is logged and leaves the game silent but
// running; answers whether the file was read.
bool LoadSoundDefinitions(const CString& file = SOUND_DEFINITION_FILE);
