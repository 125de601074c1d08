#pragma once
// The machine settings kept in "settings.txt" in the working folder: the graphics
// block, the interface language, the sound volumes (percent) and the camera and mouse
// speeds. The game's user settings derive from CSystemSettings, so one file holds the
// keys of both; the engine's keys come first.
//
// Load reads the file (a missing file keeps the defaults), then logs a short
// description of the machine in "Kernel Release". The graphics hardware is probed later,
// by the start-up once the game window exists. Save writes the whole object to a temporary file beside settings.txt and
// renames it over the old file, so a failed save never loses the settings.
//
// Keys the object does not know are ignored without a report.

#include "core/string.h"
#include "files/persistent.h"
#include "graphics/graphicssettings.h"
#include "text/textdatabase.h"

#include <cstdint>
#include <vector>

// The language-and-grammar record of the player's texts. Only the language is stored,
// under "language", as one of the keywords "l_english" (1) ... "l_finnish" (13).
class CGuiSettings : public CPersistent
{
public:
	static constexpr int LANGUAGE_KEYWORD_COUNT = 13;

	// Language 1 (English), the other three values 0.
	CGuiSettings();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	int GetLanguage() const { return m_Grammar.Language; }
	void SetLanguage(int language) { m_Grammar.Language = language; }
	const SGrammar& GetGrammar() const { return m_Grammar; }

	// "l_english" for 1 ... "l_finnish" for 13; empty for any other number.
	static CString GetLanguageKeyword(int language);
	// The number of a language keyword (without regard to case); 0 for another text.
	static int FindLanguage(const CString& keyword);

private:
	SGrammar m_Grammar;
};

// What the machine probe found.
struct SMachineInfo
{
	uint64_t physicalMemoryBytes = 0;
	int cpuMHz = 0;
	int processorCount = 0;
	CString architecture;    // the machine name of uname, as "x86_64"
	bool osKnown = false;    // the system query succeeded
	CString osName;          // "Linux"
	CString osRelease;       // "6.1.0-18-amd64"
	int osBuild = 0;         // the kernel's build number (the "#N" of its version text)
};

// Asks the running system.
SMachineInfo ReadMachineInfo();
// The clock of the first processor in /proc/cpuinfo's form ("cpu MHz : 2400.000"),
// truncated; 0 when the text has none.
int ParseCpuInfoMHz(const CString& cpuInfo);
// The build number of a kernel version text ("#1 SMP PREEMPT_DYNAMIC ..." gives 1); 0
// when it has none.
int ParseKernelBuild(const CString& version);
// The lines that describe the machine, without line ends:
//   "System memory:   " MB, rounded up to a multiple of 16, "MB"
//   "CPU speed:       " MHz "MHz"
//   "Number of processors: " n
//   "CPU type: x86" / "CPU type: Intel Itanium" / "CPU type: x64" / "CPU type: Unknown"
//   "OS: " name " " release "    Build: " build      (only when the system is known)
std::vector<CString> DescribeMachine(const SMachineInfo& machine);

class CSystemSettings : public CPersistent
{
public:
	static constexpr const char* DEFAULT_FILE_NAME = "settings.txt";

	CSystemSettings();
	~CSystemSettings() override;

	// "gui", "graphics", then the volumes and speeds.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Reads the settings file when it exists and logs the machine. A file that exists but cannot be opened is reported and keeps the
	// defaults.
	void Load();
	// Writes the whole object (the game's keys too) to the settings file: into a
	// temporary file first, which then replaces the old file. Throws CFileException
	// when the file cannot be written; the old file is then left as it was.
	void Save();

	// The file Load and Save use; "settings.txt" in the working folder by default.
	const CString& GetFileName() const { return m_FileName; }
	void SetFileName(const CString& fileName) { m_FileName = fileName; }

	CGraphicsSettings& GetGraphicsSettings() { return m_GraphicsSettings; }
	const CGraphicsSettings& GetGraphicsSettings() const { return m_GraphicsSettings; }
	CGuiSettings& GetGuiSettings() { return m_GuiSettings; }
	const CGuiSettings& GetGuiSettings() const { return m_GuiSettings; }

	float GetMasterVolume() const { return m_MasterVolume; }
	void SetMasterVolume(float volume) { m_MasterVolume = volume; }
	float GetSoundFxVolume() const { return m_SoundFxVolume; }
	void SetSoundFxVolume(float volume) { m_SoundFxVolume = volume; }
	float GetMusicVolume() const { return m_MusicVolume; }
	void SetMusicVolume(float volume) { m_MusicVolume = volume; }
	float GetAmbientVolume() const { return m_AmbientVolume; }
	void SetAmbientVolume(float volume) { m_AmbientVolume = volume; }
	float GetScrollSpeed() const { return m_ScrollSpeed; }
	// At least 5.
	void SetScrollSpeed(float speed);
	float GetCameraRotationSpeed() const { return m_CameraRotationSpeed; }
	void SetCameraRotationSpeed(float speed) { m_CameraRotationSpeed = speed; }
	float GetZoomSpeed() const { return m_ZoomSpeed; }
	// At least 1.
	void SetZoomSpeed(float speed);
	float GetMouseSpeed() const { return m_MouseSpeed; }
	void SetMouseSpeed(float speed) { m_MouseSpeed = speed; }

private:
	struct SFloatKey
	{
		const char* keyword;
		float CSystemSettings::*field;
	};
	// The float keys in the order they are written.
	static const SFloatKey FLOAT_KEYS[];

	void LogMachine() const;

	CGraphicsSettings m_GraphicsSettings;
	CGuiSettings m_GuiSettings;
	float m_MasterVolume = 100.0f;
	float m_SoundFxVolume = 100.0f;
	float m_MusicVolume = 100.0f;
	float m_AmbientVolume = 50.0f;
	float m_ScrollSpeed = 50.0f;
	float m_CameraRotationSpeed = 50.0f;
	float m_ZoomSpeed = 50.0f;
	float m_MouseSpeed = 50.0f;
	CString m_FileName = DEFAULT_FILE_NAME;
};

// True when the statement's key is the keyword of that text. Keys that the built-in
// keyword list lacks come from a text file as plain words until they are added at run
// time; those are matched by their text.
bool IsSettingsKey(const CReader& reader, int key, const char* keyword);
