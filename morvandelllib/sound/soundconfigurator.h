#pragma once
// CSoundConfigurator: one entry of a sound definition file, read by CSound::LoadSounds.
//
//     click = { file = "sound/click.wav" volume = 2 pitch = 22050 pan = -5000 voicetype = "single" }
//
// When its block has been read without errors it loads the file into the current sound
// object under the next free index, registers the name with that index and applies the
// volume, pitch and pan. Only "file" is required. "Loaded sound" is logged only for a
// file that loaded; a sound that names no file, or whose file a working sound output
// cannot load, is an Error line with the definition file and line. This configurator takes the file name
// as written; the game's resolves it in its data folders.

#include "core/string.h"
#include "files/persistent.h"

// Gives the definition keys that are no built-in keywords ("pitch", "pan") their ids;
// must happen before a lexer meets them, or it reads them as plain strings.
void PrepareSoundKeywords();

class CSoundConfigurator : public CPersistent
{
public:
	explicit CSoundConfigurator(const CString& name);

	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	const CString& GetName() const { return m_Name; }
	const CString& GetFile() const { return m_File; }

protected:
	// A configurator that resolves file names reads "file" itself and stores the result.
	void SetFile(const CString& file) { m_File = file; }
	// Notes the "file" statement being read (the name as written and where), for the
	// report of a sound that names no file or whose file does not load.
	void NoteFileStatement(const CReader& reader, const CString& written);

private:
	CString m_Name;
	CString m_File;
	CString m_WrittenFile;
	CString m_Location;  // " file: " + definitions file + " line: " + line
	int m_Pitch = -1;      // none
	int m_Pan = 0;         // none
	bool m_SeveralVoices = true;
	int m_Volume = 1;
};
