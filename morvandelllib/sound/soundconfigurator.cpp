/*
 * Collects one sound's settings token by token, then applies them together in FinishRead. The
 * order there matters: the file is loaded under the next index before volume, pitch and pan are
 * set on it, and the index advances last. The target is whatever object GetSound returns at that
 * moment.
 */
#include "sound/soundconfigurator.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "sound/sound.h"

namespace
{
struct SSoundKeywords
{
	int pitch = GetKeywordId("pitch");
	int pan = GetKeywordId("pan");
};

const SSoundKeywords& GetSoundKeywords()
{
	// Built on the first call, so the ids are looked up once and then shared.
	static const SSoundKeywords keywords;
	return keywords;
}
} // namespace

void PrepareSoundKeywords()
{
	GetSoundKeywords();
}

CSoundConfigurator::CSoundConfigurator(const CString& name)
	: m_Name(name)
{
	PrepareSoundKeywords();
}

void CSoundConfigurator::ReadToken(CReader& reader, int key)
{
	const SSoundKeywords& keywords = GetSoundKeywords();
	if (key == KW_file)
	{
		reader.ReadString(m_File);
		NoteFileStatement(reader, m_File);
	}
	else if (key == KW_volume)
		reader.ReadInt(m_Volume);
	else if (key == keywords.pitch)
		reader.ReadInt(m_Pitch);
	else if (key == keywords.pan)
		reader.ReadInt(m_Pan);
	else if (key == KW_voicetype)
	{
		CString type;
		// Any text other than "single" gives several voices; a failed read keeps the default.
		if (reader.ReadString(type))
			m_SeveralVoices = !(type == "single");
	}
	else
		CPersistent::ReadToken(reader, key);
}

void CSoundConfigurator::FinishRead()
{
	const int index = GetNextSoundIndex();
	CSound* sound = GetSound();
	// A sound whose file fails to load still takes its name and index.
	const bool loaded = sound->Load(index, m_File, m_SeveralVoices);
	RegisterSoundName(m_Name, index);
	sound->SetSoundVolume(static_cast<float>(m_Volume), index);
	// Pitch and pan are passed on just when they differ from their "none" values, so an explicit
	// pan of 0 makes no call.
	if (m_Pitch != -1)
		sound->SetFrequency(index, m_Pitch);
	if (m_Pan != 0)
		sound->SetPan(index, m_Pan);
	AdvanceNextSoundIndex();
	if (loaded)
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_DEBUG)
			<< "Loaded sound " << m_File << " " << (index + 1) << " " << m_Volume;
	else if (m_WrittenFile.IsEmpty())
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Error: sound '" << m_Name << "' names no file," << m_Location << "\n";
	// With sound off nothing loads: that is no fault of the file.
	else if (!dynamic_cast<CNullSound*>(sound))
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Error: sound '" << m_Name << "' could not load " << m_File << "," << m_Location << "\n";
}

void CSoundConfigurator::NoteFileStatement(const CReader& reader, const CString& written)
{
	// Kept apart from m_File, which SetFile may replace with a resolved name.
	m_WrittenFile = written;
	m_Location = reader.GetLocation();
}
