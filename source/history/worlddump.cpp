#include "history/worlddump.h"

#include "commands/clockcommands.h"
#include "core/exception.h"
#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/kyvapplication.h"
#include "gamestate/mapworld.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace
{
std::string Tag(const CCountryTag& tag)
{
	return tag.IsNull() ? std::string("---") : std::string(tag.GetTag());
}

std::string Fixed(const CFixedPoint& value)
{
	char text[32];
	const int raw = value.GetRaw();
	const unsigned magnitude = raw < 0 ? static_cast<unsigned>(-static_cast<int64_t>(raw)) : static_cast<unsigned>(raw);
	std::snprintf(text, sizeof(text), "%s%u.%03u", raw < 0 ? "-" : "", magnitude / 1000, magnitude % 1000);
	return text;
}

void DumpProvinces(std::ostringstream& out)
{
	const CMap* map = CMap::GetInstance();
	if (map == nullptr)
		return;
	for (int id = 1; id < map->GetProvinceCount(); ++id)
	{
		const CProvince* province = map->GetProvince(id);
		if (province == nullptr || (province->GetOwner().IsNull() && province->GetController().IsNull()))
			continue;
		out << "province " << id << " owner " << Tag(province->GetOwner()) << " controller "
		    << Tag(province->GetController()) << " cores";
		for (const CCountryTag& core : province->GetCores())
			out << " " << Tag(core);
		out << " buildings";
		for (int index = 0; index < province->GetBuildingCount(); ++index)
			if (const CProvinceBuilding* building = province->GetBuilding(index))
				if (building->GetBuilding() != nullptr && (building->GetMax().GetRaw() != 0 || building->GetCurrent().GetRaw() != 0))
					out << " " << building->GetBuilding()->GetKey().GetStdString() << "=" << Fixed(building->GetCurrent())
					    << "/" << Fixed(building->GetMax());
		out << " manpower " << Fixed(province->GetManpower()) << "\n";
	}
}

std::string RelationLine(const CRelation& relation)
{
	return GetKeywordText(relation.GetType()).GetStdString() + " " + Tag(relation.GetFirst()) + " " +
	       Tag(relation.GetSecond()) + " " + relation.GetStartDate().ToString().GetStdString();
}

void DumpCountries(std::ostringstream& out)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	std::vector<std::string> relations;
	if (const CDiplomacy* diplomacy = CDiplomacy::GetActive())
		for (const CRelation* relation : diplomacy->GetRelations())
			if (relation != nullptr)
				relations.push_back(RelationLine(*relation));
	// The order of the list is the order of execution; the dump is about what holds.
	std::sort(relations.begin(), relations.end());
	for (int index = 1; index < database.GetCount(); ++index)
	{
		const CCountry* country = database.GetCountry(index);
		if (country == nullptr)
			continue;
		const std::string tag = Tag(country->GetTag());
		out << "country " << tag << " government "
		    << (country->GetGovernment() != nullptr ? country->GetGovernment()->GetKey().GetStdString() : "-")
		    << " capital " << country->GetCapitalId() << " faction "
		    << (country->GetFaction() != nullptr && country->GetFaction()->IsValid()
		            ? country->GetFaction()->GetTag().GetStdString()
		            : "-")
		    << "\n  ministers";
		const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
		for (int position = 1; position < positions.GetCount(); ++position)
			if (const CMinister* minister = country->GetMinister(position))
				out << " " << positions.Get(position).GetKey().GetStdString() << "=" << minister->GetId();
		out << "\n  laws";
		const CLawDataBase& laws = CLawDataBase::GetInstance();
		for (int group = 1; group < laws.GetNumberOfLawGroups(); ++group)
			if (const CLaw* law = country->GetLaw(group))
				if (law->IsValid())
					out << " " << laws.GetLawGroup(group)->GetKey().GetStdString() << "=" << law->GetKey().GetStdString();
		out << "\n";
		for (const std::string& line : relations)
			if (line.find(" " + tag + " ") != std::string::npos)
				out << "  relation " << line << "\n";
	}
}

void DumpWars(std::ostringstream& out)
{
	std::vector<std::string> lines;
	for (const CWar* war : CHistoryManager::GetInstance().GetActiveWars())
	{
		std::string line = "war \"" + war->GetName().GetStdString() + "\" attackers";
		for (const CCountryTag& tag : war->GetAttackers())
			line += " " + Tag(tag);
		line += " defenders";
		for (const CCountryTag& tag : war->GetDefenders())
			line += " " + Tag(tag);
		lines.push_back(line);
	}
	std::sort(lines.begin(), lines.end());
	for (const std::string& line : lines)
		out << line << "\n";
}
}  // namespace

CString FormatWorldDump()
{
	std::ostringstream out;
	DumpProvinces(out);
	DumpCountries(out);
	DumpWars(out);
	return CString(out.str().c_str());
}

int RunWorldDump(const CString& dates)
{
	std::vector<CKyvDate> targets;
	std::string text = dates.GetStdString();
	for (size_t start = 0; start <= text.size();)
	{
		const size_t comma = std::min(text.find(',', start), text.size());
		const std::string part = text.substr(start, comma - start);
		const bool isDate = !part.empty() && part.find_first_not_of("0123456789.") == std::string::npos &&
		                    part.front() != '.' && std::count(part.begin(), part.end(), '.') >= 2 &&
		                    std::count(part.begin(), part.end(), '.') <= 3 && part.size() <= 16;
		const CKyvDate date(CString(part.c_str()));
		if (!isDate)
		{
			std::fprintf(stderr, "--dump-world takes dates such as 1936.1.1, separated by commas: %s\n", part.c_str());
			return 1;
		}
		targets.push_back(date);
		start = comma + 1;
	}
	InitIdRegistry(0, 1);
	RegisterCommandPrototypes();
	std::unique_ptr<CMap> map;
	std::unique_ptr<CMapWorld> world;
	int result = 0;
	try
	{
		LoadStartupDefines();
		LoadGameDatabases(nullptr, map, world);
		PrepareNewGame(false);
		CCurrentGameState* state = GetCurrentGameState();
		CHistoryManager& history = CHistoryManager::GetInstance();
		for (const CKyvDate& date : targets)
		{
			history.ExecuteHistory(state->GetCurrentDate(), date);
			state->SetCurrentDate(date);
		}
		std::fputs(FormatWorldDump().GetStdString().c_str(), stdout);
	}
	catch (const CException& exception)
	{
		LOG_STREAM(LOG_ERROR) << exception.GetDescription() << "\n";
		result = 1;
	}
	CHistoryManager::GetInstance().Clear();
	ReleaseGameDatabases();
	world.reset();
	map.reset();
	DeleteCommandPrototypes();
	return result;
}
