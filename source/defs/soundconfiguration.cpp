#include "defs/soundconfiguration.h"

#include "core/exception.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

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
	NoteFileStatement(reader, file);
}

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

CSound* CreateGameSound(float masterVolume)
{
	if (masterVolume < 0.0f)
		return new CNullSound;
	auto* sound = new CKyvSdlSound;
	if (sound->HasDevice())
		return sound;
	delete sound;
	return new CNullSound;
}

bool LoadSoundDefinitions(const CString& file)
{
	// The definition keys that are no built-in keywords must be known before the lexer
	// reads the first word.
	PrepareSoundKeywords();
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
