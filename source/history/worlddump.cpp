/*
 * Writes the state of the world as plain text in three sections: provinces, then countries, then
 * wars. FormatWorldDump passes one string stream through the three section writers, which take
 * their data from the map, the country database, the active diplomacy and the history manager.
 * Provinces and countries come out in index order, while relation and war lines are sorted as
 * text, so that the order in which the game holds them does not show. Two small helpers give tags
 * and fixed-point values one spelling throughout.
 */
#include "history/worlddump.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "history/historymanager.h"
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
#include <sstream>
#include <string>

namespace
{
std::string Tag(const CCountryTag& tag)
{
	return tag.IsNull() ? std::string("---") : std::string(tag.GetTag());
}

// Works on the raw thousandths with integers, so no floating-point rounding enters the text: raw
// -1500 gives "-1.500" and raw 7 gives "0.007". The sign is written apart from the digits, because
// -500 / 1000 is 0 and would lose it.
std::string Fixed(const CFixedPoint& value)
{
	char text[32];
	const int raw = value.GetRaw();
	// The negation is done in 64 bits, since the lowest 32-bit int has no positive counterpart in
	// 32 bits.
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
		// A province with only one of the two tags is still written, with "---" for the other.
		if (province == nullptr || (province->GetOwner().IsNull() && province->GetController().IsNull()))
			continue;
		out << "province " << id << " owner " << Tag(province->GetOwner()) << " controller "
		    << Tag(province->GetController()) << " cores";
		for (const CCountryTag& core : province->GetCores())
			out << " " << Tag(core);
		out << " buildings";
		// A building at 0 with a maximum above 0 is still written, as in "0.000/3.000"; only
		// entries with both values at 0 are left out.
		for (const CProvinceBuilding* building : province->GetBuildings())
			if (building != nullptr && building->GetBuilding() != nullptr &&
			    (building->GetMax().GetRaw() != 0 || building->GetCurrent().GetRaw() != 0))
				out << " " << building->GetBuilding()->GetKey().GetStdString() << "=" << Fixed(building->GetCurrent())
				    << "/" << Fixed(building->GetMax());
		out << " manpower " << Fixed(province->GetManpower()) << "\n";
	}
}

// Single spaces stand around both tags, and DumpCountries depends on them to find a tag in the
// line.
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
		// The search matches either tag of the line, so a relation appears under both of its
		// countries. The spaces around the tag keep it from matching inside a longer word.
		for (const std::string& line : relations)
			if (line.find(" " + tag + " ") != std::string::npos)
				out << "  relation " << line << "\n";
	}
}

void DumpWars(std::ostringstream& out)
{
	std::vector<std::string> lines;
	// Within a line the countries of each side keep the order the war holds them in; only whole
	// lines are sorted.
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
