#include "country/countrysetup.h"

#include "core/exception.h"
#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/datafilecheck.h"
#include "defs/directorysettings.h"
#include "defs/graphicalculturetype.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "technology/combatevents.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "country/historicalmodel.h"
#include "units/traits.h"

#include <filesystem>

namespace
{
// The data folder named next to a given common folder ("data/common" -> "data/units").
CString SiblingFolder(const CString& commonFolder, const char* name)
{
	const std::string& path = commonFolder.GetStdString();
	const size_t slash = path.find_last_of("/\\");
	return slash == std::string::npos ? CString(name) : CString(path.substr(0, slash + 1) + name);
}

CString CommonFilePath(const CString& commonFolder, const char* file)
{
	CString path = CString("common/") + file;
	if (!commonFolder.IsEmpty())
		path = commonFolder + "/" + file;
	else if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		path = folders->ResolvePath(FOLDER_COMMON, CString("/") + file);
	return path;
}

template <class TLoad>
void LoadCommon(const CString& commonFolder, const char* file, TLoad load)
{
	const CString path = CommonFilePath(commonFolder, file);
	// A file that cannot be opened throws its CFileException on: without these lists
	// no country can be built, so the start ends.
	ReportBlankDataFile(path);
	CReader reader(std::make_unique<CTextLexer>(path), path);
	load(reader);
}
}  // namespace

void LoadTechnologyPhase1(const CString& commonFolder)
{
	LoadCommon(commonFolder, "technology.txt", [](CReader& reader) { CTechnologyDataBase::GetInstance().LoadCategoriesAndFolders(reader); });
}

void LoadSubUnitTypes(const CString& commonFolder)
{
	// The units folder, with the upgrades of the common folder.
	LoadCommon(commonFolder, "unit_upgrades.txt", [&commonFolder](CReader& reader) {
		if (commonFolder.IsEmpty())
			CSubUnitDataBase::GetInstance().Load(&reader);
		else
			CSubUnitDataBase::GetInstance().LoadFolders(SiblingFolder(commonFolder, "units"), CString(), FOLDER_MODE_GAME, &reader);
	});
}

void LoadTechnologyPhase2(const CString& commonFolder)
{
	if (commonFolder.IsEmpty())
		CTechnologyDataBase::GetInstance().LoadTechnologies();
	else
		CTechnologyDataBase::GetInstance().LoadTechnologies(SiblingFolder(commonFolder, "technologies"), CString(), FOLDER_MODE_GAME);
}

void LoadTraits(const CString& commonFolder)
{
	LoadCommon(commonFolder, "traits.txt", [](CReader& reader) { CTraitDataBase::GetInstance().Load(reader); });
}

void LoadCountries(const CString& commonFolder)
{
	// The start has read the culture types already (with the graphics); a run without
	// graphics reads them here.
	CGraphicalCultureTypeDatabase::GetInstance().LoadFile(CommonFilePath(commonFolder, "graphicalculturetype.txt"));
	// The countries' ministers register in the engine's id registry. A load that comes
	// before the start-up has set it up (a command-line query, a benchmark, a test) sets
	// it up for the local machine, as the start-up would.
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	LoadCommon(commonFolder, "countries.txt", [&commonFolder](CReader& reader) { CCountryDataBase::GetInstance().Load(reader, commonFolder); });
	LoadCommon(commonFolder, "country_colors.txt", [](CReader& reader) { CCountryDataBase::GetInstance().LoadColors(reader); });
	// The factions' definitions (their influence), over the factions the countries named.
	CString factions = commonFolder.IsEmpty() ? CString("common/factions.txt") : commonFolder + "/factions.txt";
	if (commonFolder.IsEmpty())
		if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
			factions = folders->ResolvePath(FOLDER_COMMON, "/factions.txt");
	std::error_code error;
	if (std::filesystem::is_regular_file(factions.GetStdString(), error))
		LoadCommon(commonFolder, "factions.txt", [](CReader& reader) { CFactionList::GetInstance().Load(reader); });
}

void LoadCountryData(const CString& commonFolder)
{
	LoadCommon(commonFolder, "ideologies.txt", [](CReader& reader) { CIdeologyDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "IdeologyDataBase Initialized\n";
	LoadTechnologyPhase1(commonFolder);
	LOG_STREAM(LOG_SETUP) << "TechnologyDatabase Phase #1 Initialized\n";
	LoadCommon(commonFolder, "minister_types.txt", [](CReader& reader) { CMinisterTypeDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "MinisterTypeDataBase Initialized\n";
	LoadCommon(commonFolder, "government_positions.txt", [](CReader& reader) { CGovernmentPositionDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "GovernmentPositionDataBase Initialized\n";
	LoadCommon(commonFolder, "governments.txt", [](CReader& reader) { CGovernmentDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "GovernmentDatabase Initialized\n";
	LoadSubUnitTypes(commonFolder);
	LOG_STREAM(LOG_SETUP) << "CSubUnitDataBase  Initialized\n";
	// Technologies name combat events: the events come first, when the folder has them.
	if (std::filesystem::is_regular_file((commonFolder + "/combat_events.txt").GetStdString()) || commonFolder.IsEmpty())
	{
		LoadCommon(commonFolder, "combat_events.txt", [](CReader& reader) { CCombatEventDataBase::GetInstance().Load(reader); });
		LOG_STREAM(LOG_SETUP) << "CombatEvents Modifiers Initialized\n";
	}
	LoadTechnologyPhase2(commonFolder);
	LOG_STREAM(LOG_SETUP) << "TechnologyDatabase Phase #2 Initialized\n";
	LoadCommon(commonFolder, "laws.txt", [](CReader& reader) { CLawDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "LawDataBase Initialized\n";
	LoadCountries(commonFolder);
	LOG_STREAM(LOG_SETUP) << "CountryDatabase Initialized\n";
	// Their conditions name countries, so the policies come after the country list.
	LoadCommon(commonFolder, "occupation_policies.txt", [](CReader& reader) { COccupationPolicyDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "OccupationPolicyDataBase Initialized\n";
	// Every country's model names of each sub-unit type: the defaults, then the model files.
	CHistoricalModelBook::GetInstance().Build();
	if (commonFolder.IsEmpty())
		CHistoricalModelBook::GetInstance().Load();
	else
		CHistoricalModelBook::GetInstance().LoadFolders(SiblingFolder(commonFolder, "units"), CString(), FOLDER_MODE_GAME);
}

CString FormatCountryDatabase()
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	CString text = CString("countries: ") + CString(countries.GetCount()) + "\n";
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountry* country = countries.GetCountry(index);
		const CColor& color = country->GetColor(0);
		auto component = [](float value) { return CString(static_cast<int>(value * 255.0f + 0.5f)); };
		text += CString(index) + " " + country->GetTagString() + " " + countries.GetName(index) + " " +
		        countries.GetAdjective(index) + " " + component(color.GetRed()) + "," + component(color.GetGreen()) + "," +
		        component(color.GetBlue()) + "\n";
	}
	return text;
}
