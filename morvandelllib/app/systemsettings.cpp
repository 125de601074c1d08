/*
 * Loads and saves the settings file and logs a description of the machine at load. ReadToken
 * directs each key to the gui block, the graphics block or a float field, and Write emits the same
 * keys; both go through FLOAT_KEYS, so a new float setting needs one table entry. Save runs Write
 * into a temporary file and then renames it over the old one. The machine part is separate:
 * ReadMachineInfo queries the system, the Parse functions work on plain text, and DescribeMachine
 * turns the result into lines for LogMachine.
 */
#include "app/systemsettings.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// The position is the language number minus one. Reordering the entries would make a stored
// keyword load as a different number.
const char* const LANGUAGE_KEYWORDS[CGuiSettings::LANGUAGE_KEYWORD_COUNT] = {
	"l_english", "l_french",  "l_german",    "l_polish", "l_spanish",   "l_italian", "l_swedish",
	"l_czech",   "l_hungarian", "l_dutch", "l_portugese", "l_russian", "l_finnish",
};

// Reads to the end of the stream instead of asking for the size first, since files under /proc
// report a size of 0. A file that cannot be opened gives the same empty text as an empty one.
CString ReadTextFile(const char* path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return CString();
	return CString(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Leading decimal digits of text from pos; -1 when there are none.
int ScanDigits(const std::string& text, size_t pos)
{
	if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
		return -1;
	// Growth stops once the value reaches 1000000000, though the remaining digits are still
	// stepped over. The last multiplication starts from at most 999999999, so the result fits a
	// long long and is capped before the cast to int. A dot ends the scan: "2400.000" gives 2400.
	long long value = 0;
	for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
		if (value < 1000000000)
			value = value * 10 + (text[pos] - '0');
	return static_cast<int>(value > 1000000000 ? 1000000000 : value);
}

const char* DescribeArchitecture(const CString& machine)
{
	const std::string& name = machine.GetStdString();
	if (name == "x86_64" || name == "amd64")
		return "CPU type: x64";
	if (name == "ia64")
		return "CPU type: Intel Itanium";
	// The second test accepts any four-character name of the form i?86, such as "i386" or "i686".
	if (name == "x86" || (name.size() == 4 && name[0] == 'i' && name.compare(2, 2, "86") == 0))
		return "CPU type: x86";
	return "CPU type: Unknown";
}
}  // namespace

bool IsSettingsKey(const CReader& reader, int key, const char* keyword)
{
	if (key == GetKeywordId(keyword))
		return true;
	return key == TOKEN_STRING && reader.GetKey().GetString().EqualsNoCase(keyword);
}

// CGuiSettings -------------------------------------------------------------------------

CGuiSettings::CGuiSettings()
{
	m_Grammar.Language = LANGUAGE_ENGLISH;
}

CString CGuiSettings::GetLanguageKeyword(int language)
{
	if (language < 1 || language > LANGUAGE_KEYWORD_COUNT)
		return CString();
	return LANGUAGE_KEYWORDS[language - 1];
}

int CGuiSettings::FindLanguage(const CString& keyword)
{
	for (int i = 0; i < LANGUAGE_KEYWORD_COUNT; ++i)
		if (keyword.EqualsNoCase(LANGUAGE_KEYWORDS[i]))
			return i + 1;
	return 0;
}

void CGuiSettings::Write(CWriter& writer) const
{
	// A number outside 1 to 13 has no keyword, so no language line is written at all.
	const CString keyword = GetLanguageKeyword(m_Grammar.Language);
	if (!keyword.IsEmpty())
		writer.WriteKeyword(KW_language, GetKeywordId(keyword));
}

void CGuiSettings::ReadToken(CReader& reader, int key)
{
	if (key != KW_language)
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	// The value is a keyword; those the built-in list lacks arrive as plain words, so
	// the text decides. An unknown language keeps the current one.
	CString keyword;
	if (!reader.ReadString(keyword))
		return;
	if (const int language = FindLanguage(keyword))
		m_Grammar.Language = language;
}

// The machine ----------------------------------------------------------------------------

int ParseCpuInfoMHz(const CString& cpuInfo)
{
	const std::string& text = cpuInfo.GetStdString();
	for (size_t line = 0; line < text.size();)
	{
		size_t end = text.find('\n', line);
		if (end == std::string::npos)
			end = text.size();
		// Tested only at the start of a line. On a last line shorter than seven characters,
		// compare uses what is left and finds a difference.
		if (text.compare(line, 7, "cpu MHz") == 0)
		{
			const size_t colon = text.find(':', line);
			// The search runs over the whole text, so a colon past the line end belongs to a later
			// line and is rejected.
			if (colon != std::string::npos && colon < end)
			{
				size_t pos = colon + 1;
				while (pos < end && (text[pos] == ' ' || text[pos] == '\t'))
					++pos;
				const int mhz = ScanDigits(text, pos);
				// The first processor with a colon on its line decides. A value without digits
				// gives 0, which sends ReadMachineInfo to its fallback.
				return mhz < 0 ? 0 : mhz;
			}
		}
		line = end + 1;
	}
	return 0;
}

int ParseKernelBuild(const CString& version)
{
	const std::string& text = version.GetStdString();
	const size_t hash = text.find('#');
	if (hash == std::string::npos)
		return 0;
	const int build = ScanDigits(text, hash + 1);
	return build < 0 ? 0 : build;
}

SMachineInfo ReadMachineInfo()
{
	SMachineInfo machine;

	struct sysinfo memory = {};
	// The kernel counts memory in units of mem_unit bytes. The count is widened to 64 bits before
	// multiplying, so 4000000 units of 4096 bytes give 16384000000 without overflow. If the query
	// fails, the size stays 0.
	if (::sysinfo(&memory) == 0)
		machine.physicalMemoryBytes = static_cast<uint64_t>(memory.totalram) * (memory.mem_unit ? memory.mem_unit : 1);

	// The processor's own clock, as the kernel reports it; measuring it would stall the
	// start-up for a second.
	machine.cpuMHz = ParseCpuInfoMHz(ReadTextFile("/proc/cpuinfo"));
	if (machine.cpuMHz == 0)
	{
		// Processors without "cpu MHz" (ARM): the highest frequency, in kHz.
		const CString khz = ReadTextFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
		// A missing file reads as empty text, for which ScanDigits answers -1 and the clock stays
		// 0. A content of 2400000 kHz gives 2400 MHz.
		const int value = ScanDigits(khz.GetStdString(), 0);
		machine.cpuMHz = value > 0 ? value / 1000 : 0;
	}

	const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
	// sysconf answers -1 on failure; the count is then taken as 1.
	machine.processorCount = processors > 0 ? static_cast<int>(processors) : 1;

	struct utsname system = {};
	// When uname fails, osKnown stays false and the architecture stays empty, so DescribeMachine
	// leaves out the OS line and reports an unknown CPU type.
	if (::uname(&system) == 0)
	{
		machine.architecture = system.machine;
		machine.osKnown = true;
		machine.osName = system.sysname;
		machine.osRelease = system.release;
		machine.osBuild = ParseKernelBuild(system.version);
	}
	return machine;
}

std::vector<CString> DescribeMachine(const SMachineInfo& machine)
{
	constexpr uint64_t SIXTEEN_MB = 16ull * 1024 * 1024;
	// Adding one byte less than 16 MB before the division rounds up: 16384000000 bytes are 976.6
	// blocks, which become 977 and are shown as 15632 MB. An exact multiple stays as it is, and 0
	// stays 0.
	const uint64_t megabytes = (machine.physicalMemoryBytes + SIXTEEN_MB - 1) / SIXTEEN_MB * 16;

	std::vector<CString> lines;
	lines.push_back("System memory:   " + CString(std::to_string(megabytes)) + "MB");
	lines.push_back("CPU speed:       " + CString(machine.cpuMHz) + "MHz");
	lines.push_back("Number of processors: " + CString(machine.processorCount));
	lines.push_back(DescribeArchitecture(machine.architecture));
	if (machine.osKnown)
		lines.push_back("OS: " + machine.osName + " " + machine.osRelease + "    Build: " + CString(machine.osBuild));
	return lines;
}

// CSystemSettings ------------------------------------------------------------------------

const CSystemSettings::SFloatKey CSystemSettings::FLOAT_KEYS[] = {
	{"sound_fx_volume", &CSystemSettings::m_SoundFxVolume},
	{"music_volume", &CSystemSettings::m_MusicVolume},
	{"scroll_speed", &CSystemSettings::m_ScrollSpeed},
	{"camera_rotation_speed", &CSystemSettings::m_CameraRotationSpeed},
	{"zoom_speed", &CSystemSettings::m_ZoomSpeed},
	{"mouse_speed", &CSystemSettings::m_MouseSpeed},
	{"master_volume", &CSystemSettings::m_MasterVolume},
	{"ambient_volume", &CSystemSettings::m_AmbientVolume},
};

CSystemSettings::CSystemSettings() = default;

CSystemSettings::~CSystemSettings() = default;

void CSystemSettings::Write(CWriter& writer) const
{
	writer.WriteKeyedObject(KW_gui, m_GuiSettings);
	writer.WriteKeyedObject(KW_graphics, m_GraphicsSettings);
	for (const SFloatKey& entry : FLOAT_KEYS)
		writer.WriteFloat(GetKeywordId(entry.keyword), this->*entry.field);
}

void CSystemSettings::ReadToken(CReader& reader, int key)
{
	if (key == KW_gui)
	{
		reader.ReadObject(m_GuiSettings);
		return;
	}
	if (key == KW_graphics)
	{
		reader.ReadObject(m_GraphicsSettings);
		return;
	}
	// Reached only for keys that are neither block. IsSettingsKey also compares by text, so a
	// float key that arrives as a plain word still finds its field.
	for (const SFloatKey& entry : FLOAT_KEYS)
	{
		if (IsSettingsKey(reader, key, entry.keyword))
		{
			reader.ReadFloat(this->*entry.field);
			return;
		}
	}
	// Not ours: ignored without a report (a block value is skipped whole).
	reader.SkipBlock();
}

void CSystemSettings::Load()
{
	if (GetSystemInterface()->FileExists(m_FileName))
	{
		// Only CFileException is handled here. An exception of another type leaves Load before the
		// machine is logged.
		try
		{
			CReader reader(std::make_unique<CTextLexer>(std::make_unique<CBufferedDiscFile>(m_FileName, CFile::MODE_TEXT)),
			               "UNNAMED_SESSION");
			ReadBlock(reader);
		}
		catch (const CFileException& error)
		{
			LOG_STREAM(LOG_KERNEL_RELEASE) << error.GetMessage() << "\n";
		}
	}
	LogMachine();
}

void CSystemSettings::LogMachine() const
{
	for (const CString& line : DescribeMachine(ReadMachineInfo()))
		LOG_STREAM(LOG_KERNEL_RELEASE) << line << "\n";
}

void CSystemSettings::Save()
{
	CSystemInterface* system = GetSystemInterface();
	system->MakeFileWritable(m_FileName);

	// Kept in the same folder as the settings file, because rename cannot replace a file across
	// file systems.
	const CString temporary = m_FileName + ".tmp";
	try
	{
		CWriter writer(temporary, false, false, 0);
		Write(writer);
		// The new file must be whole on disc before it replaces the old one.
		CFile* file = writer.GetFile();
		// Flush hands the buffered text to the kernel and fsync forces it to the disc; without the
		// second step, a power loss after the rename could leave an incomplete settings file.
		if (!file->Flush() || (file->GetHandle() && ::fsync(::fileno(file->GetHandle())) != 0))
			throw CFileException(__LINE__, __FILE__, "Could not write file: " + temporary);
	}
	catch (...)
	{
		// The writer is already destroyed by unwinding when this runs, so the partial file can be
		// removed before the exception goes on to the caller.
		std::remove(temporary.GetCharPtr());
		throw;
	}
	if (std::rename(temporary.GetCharPtr(), m_FileName.GetCharPtr()) != 0)
	{
		std::remove(temporary.GetCharPtr());
		throw CFileException(__LINE__, __FILE__, "Could not replace file: " + m_FileName);
	}
}

void CSystemSettings::SetScrollSpeed(float speed)
{
	// NaN fails the comparison and so also becomes 5; 3 becomes 5, and 7.5 is kept.
	m_ScrollSpeed = speed > 5.0f ? speed : 5.0f;
}

void CSystemSettings::SetZoomSpeed(float speed)
{
	m_ZoomSpeed = speed > 1.0f ? speed : 1.0f;
}
