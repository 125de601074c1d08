#include "country/countrysetup.h"

#include "core/exception.h"
#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/datafilecheck.h"
#include "defs/directorysettings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "markers/graphicalculture.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "technology/technologydatabase.h"
#include "technology/technologylist.h"
#include "technology/technologystatus.h"
#include "units/subunitdefinitions.h"

namespace
{
// The data folder named next to a given common folder ("data/common" -> "data/units").
CString SiblingFolder(const CString& commonFolder, const char* name)
{
	const std::string& path = commonFolder.GetStdString();
	const size_t slash = path.find_last_of("/\\");
	return slash == std::string::npos ? CString(name) : CString(path.substr(0, slash + 1) + name);
}

template <class TLoad>
void LoadCommon(const CString& commonFolder, const char* file, TLoad load)
{
	CString path = CString("common/") + file;
	if (!commonFolder.IsEmpty())
		path = commonFolder + "/" + file;
	else if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		path = folders->ResolvePath(FOLDER_COMMON, CString("/") + file);
	// A file that cannot be opened throws its CFileException on: without these lists
	// no country can be built, so the start ends.
	ReportBlankDataFile(path);
	CReader reader(new CTextLexer(path), path, true);
	load(reader);
}
}  // namespace

void LoadCountryData(const CString& commonFolder)
{
	LoadCommon(commonFolder, "government_positions.txt", [](CReader& reader) { CGovernmentPositionDataBase::GetInstance().Load(reader); });
	LoadCommon(commonFolder, "laws.txt", [](CReader& reader) { CLawDataBase::GetInstance().Load(reader); });
	LoadCommon(commonFolder, "governments.txt", [](CReader& reader) { CGovernmentDataBase::GetInstance().Load(reader); });
	LoadCommon(commonFolder, "ideologies.txt", [](CReader& reader) { CIdeologyDataBase::GetInstance().Load(reader); });
	LoadCommon(commonFolder, "technology.txt", [](CReader& reader) { CTechnologyDataBase::GetInstance().LoadPhase1(reader); });
	LoadCommon(commonFolder, "minister_types.txt", [](CReader& reader) { CMinisterTypeDataBase::GetInstance().Load(reader); });
	// The sub-unit types (with their upgrades), then the technologies that change them.
	LoadCommon(commonFolder, "unit_upgrades.txt", [&commonFolder](CReader& reader) {
		if (commonFolder.IsEmpty())
			CSubUnitDataBase::GetInstance().Load(&reader);
		else
			CSubUnitDataBase::GetInstance().LoadFolders(SiblingFolder(commonFolder, "units"), CString(), FOLDER_MODE_GAME, &reader);
	});
	if (commonFolder.IsEmpty())
		CTechnologyDataBase::GetInstance().LoadPhase2();
	else
		CTechnologyDataBase::GetInstance().LoadPhase2Folders(SiblingFolder(commonFolder, "technologies"), CString(), FOLDER_MODE_GAME);
	LoadCommon(commonFolder, "graphicalculturetype.txt", [](CReader& reader) { CGraphicalCultureTypes::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "Country Definitions Initialized\n";
	// The countries' ministers register in the engine's id registry. A load that comes
	// before the start-up has set it up (a command-line query, a benchmark, a test) sets
	// it up for the local machine, as the start-up would.
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	LoadCommon(commonFolder, "countries.txt", [&commonFolder](CReader& reader) { CCountryDataBase::GetInstance().Load(reader, commonFolder); });
	LOG_STREAM(LOG_SETUP) << "Countries Initialized\n";
	LoadCommon(commonFolder, "country_colors.txt", [](CReader& reader) { CCountryDataBase::GetInstance().LoadColors(reader); });
	LOG_STREAM(LOG_SETUP) << "Country Colors Initialized\n";
	// Their conditions name countries, so the policies come after the country list.
	LoadCommon(commonFolder, "occupation_policies.txt", [](CReader& reader) { COccupationPolicyDataBase::GetInstance().Load(reader); });
	LOG_STREAM(LOG_SETUP) << "Occupation Policies Initialized\n";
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
