/*
 * Chooses the sound and music players, sets their volumes and loads the sound definitions,
 * resolving file names against the game and mod folders. SetUpSoundAndMusic comes first, since
 * LoadSoundDefinitions hands its reader to the current sound player. Where no device can be used,
 * null players stand in, so later code calls GetSound and GetMusic without a null test.
 */
#include "defs/soundconfiguration.h"

#include "core/exception.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"
#include "sound/sdlmusic.h"

#include <memory>

CKyvSoundConfigurator::CKyvSoundConfigurator(const CString& name)
	: CSoundConfigurator(name)
{
}

void CKyvSoundConfigurator::ReadToken(CReader& reader, int key)
{
	if (key != KW_file)
	{
		CSoundConfigurator::ReadToken(reader, key);
		return;
	}
	CString file;
	if (reader.ReadString(file))
		SetFile(ResolveSoundFile(file));
	// Runs even when no string could be read, and gets the name as written in the file, not the
	// resolved path.
	NoteFileStatement(reader, file);
}

// In extend mode a file present in the mod folder wins and any other comes from the game folder.
// In replace mode the mod folder is used without looking whether the file exists.
CString ResolveSoundFile(const CString& file)
{
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	if (!settings)
		return CString("sound/") + file;
	CString gameFolder = settings->GetFolder(FOLDER_SOUND);
	const CString& modFolder = settings->GetModFolder(FOLDER_SOUND);
	const int mode = settings->GetFolderMode(FOLDER_SOUND);
	if (mode == FOLDER_MODE_REPLACE)
		gameFolder = modFolder;
	if (mode == FOLDER_MODE_EXTEND)
	{
		const CString modFile = modFolder + "/" + file;
		if (GetSystemInterface()->FileExists(modFile))
			return modFile;
	}
	return gameFolder + "/" + file;
}

CKyvSdlSound::CKyvSdlSound(const SSdlSoundOptions& options)
	: CSdlSound(options)
{
}

CKyvSdlSound::~CKyvSdlSound() = default;

void CKyvSdlSound::LoadSounds(CReader& reader)
{
	PrepareSoundKeywords();
	while (reader.ReadNext())
	{
		CKyvSoundConfigurator configurator(reader.GetKey().GetText());
		reader.ReadObject(configurator);
	}
}

// Master 50, music 80 and effects 100 give 0.5 for effects and 0.4 for music. The result lists
// effects first, unlike the parameters.
SSoundVolumes ComputeSoundVolumes(float masterPercent, float musicPercent, float effectsPercent)
{
	const float master = masterPercent * 0.01f;
	return SSoundVolumes{effectsPercent * 0.01f * master, musicPercent * 0.01f * master};
}

namespace
{
// Returns null instead of a player without a device, which lets the caller log the failure and use
// CNullSound.
CSound* MakeSdlSound()
{
	auto* sound = new CKyvSdlSound;
	if (sound->HasDevice())
		return sound;
	delete sound;
	return nullptr;
}
}  // namespace

void SetUpSoundAndMusic(float masterPercent, float musicPercent, float effectsPercent, float now,
                        const SSoundMakers& makers)
{
	// Zero is not "disabled": the players are still created, at volume 0.
	if (masterPercent < 0.0f)
	{
		LOG_STREAM(LOG_SETUP) << "Sound disabled (mastervolume is set to a negative value in settings.txt).\n";
		SetMusic(new CNullMusic);
		SetSound(new CNullSound);
	}
	else
	{
		// The effects first: on an audio driver with a single device (SDL's dummy and disk
		// drivers) they hold it and the music stays silent.
		CSound* sound = makers.m_MakeSound != nullptr ? makers.m_MakeSound() : MakeSdlSound();
		if (sound == nullptr)
		{
			sound = new CNullSound;
			LOG_STREAM(LOG_SETUP) << "Failed to initialize sound. Sound card not installed.\n";
		}
		SetSound(sound);
		CMusic* music = makers.m_MakeMusic != nullptr ? makers.m_MakeMusic() : CreateSdlMusicOrSilent();
		SetMusic(music != nullptr ? music : new CNullMusic);
	}
	// The players start from no volume applied: both are set.
	const SSoundVolumes volumes = ComputeSoundVolumes(masterPercent, musicPercent, effectsPercent);
	GetSound()->SetEffectsVolume(volumes.m_Effects);
	GetMusic()->SetVolume(volumes.m_Music);
	GetSound()->Update(now);
	// The title music is opened only with a master volume above zero, and played only if opening
	// succeeds.
	if (masterPercent > 0.0f && GetMusic()->Open(CString(TITLE_MUSIC)))
		GetMusic()->Play();
}

bool LoadSoundDefinitions(const CString& file)
{
	// The definition keys that are no built-in keywords must be known before the lexer
	// reads the first word.
	PrepareSoundKeywords();
	// Declared outside the try block, which covers only building the reader: a CFileException
	// thrown later by LoadSounds reaches the caller.
	std::unique_ptr<CReader> reader;
	try
	{
		reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(file), file);
	}
	catch (const CFileException& error)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << error.GetDescription();
		return false;
	}
	GetSound()->LoadSounds(*reader);
	return true;
}
