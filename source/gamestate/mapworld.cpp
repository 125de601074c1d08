/*
 * Gives the simulation its view of the world: questions and hourly, daily and monthly steps go by
 * province id or country index to the map, the country database and the running game state. An
 * environment class answers the countries' own questions from the game state; the world's
 * constructor installs it and the destructor takes it out again. The constructor also packs the
 * neighbour lists into two flat arrays, which GetAdjacencies reads. The functions at the end load
 * the map, with the rule and modifier definitions registered before the building types and those
 * before the map.
 */
#include "gamestate/mapworld.h"

#include "core/exception.h"
#include "core/md5.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrytag.h"
#include "defs/directorysettings.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "defs/datafiles.h"
#include "gamestate/gamestart.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/ownerarea.h"
#include "map/provincebuilding.h"
#include "map/provincehourly.h"
#include "map/region.h"
#include "map/provincetemplate.h"
#include "map/weather.h"

#include <algorithm>
#include <typeinfo>

namespace
{
// The running game as the countries see it: the game state's date, players, state and
// provinces. Everything else keeps the default answers until the game state gives more.
class CGameCountryEnvironment : public CCountryEnvironment
{
public:
	// The count is held at 0 or more before the cast, since a negative one would turn into a huge
	// size. Both lists keep this length, so a pointer to a record stays good as long as the
	// environment lives, although its content changes with the next read of that province.
	explicit CGameCountryEnvironment(int provinceCount)
		: m_Records(static_cast<size_t>(std::max(provinceCount, 0))),
		  m_AdjacentStamps(static_cast<size_t>(std::max(provinceCount, 0)))
	{
	}

	// A province's record, read afresh from the game's province into the slot the
	// province keeps (the slot's lists keep their room, so that a lookup allocates
	// nothing once every province has been read). A record stays valid until its
	// province is asked for again.
	const SCountryProvince* GetProvince(int id) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// Id 0 is no province here. The upper limit is the size of the record list and not the
		// map's present count, which keeps the slot access below in range.
		const CProvince* province = state != nullptr && id > 0 && id < static_cast<int>(m_Records.size()) ? state->GetProvince(id) : nullptr;
		if (province == nullptr)
			return nullptr;
		SCountryProvince& record = m_Records[static_cast<size_t>(id)];
		record.m_Id = id;
		record.m_Owner = province->GetOwner().GetIndex();
		record.m_Controller = province->GetController().GetIndex();
		// The neighbours follow from the template's shape alone: taken again only when the
		// template or a shape changed since the record last took them.
		const CProvinceTemplate* provinceTemplate = province->GetTemplate();
		SAdjacentStamp& stamp = m_AdjacentStamps[static_cast<size_t>(id)];
		// The serial is shared by all templates, so a change to one shape makes every record take
		// its neighbours again at its next read. Owner, cores and buildings have no such stamp and
		// are read each time.
		if (stamp.provinceTemplate != provinceTemplate || stamp.shapeSerial != CProvinceTemplate::GetShapeSerial())
		{
			stamp.provinceTemplate = provinceTemplate;
			stamp.shapeSerial = CProvinceTemplate::GetShapeSerial();
			record.m_Adjacent.clear();
			if (provinceTemplate != nullptr)
				for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
					if (adjacency.province > 0)
						record.m_Adjacent.push_back(adjacency.province);
		}
		record.m_Cores.clear();
		for (const CCountryTag& core : province->GetCores())
			record.m_Cores.push_back(core.GetIndex());
		record.m_VictoryPoints = province->GetPoints();
		record.m_Port = province->GetPort() != nullptr;
		record.m_NavalBase = province->GetNavalBaseLevel();
		const CProvinceBuilding* airBase = province->GetAirBase();
		// Whole levels only: a raw value of 2500 counts as 2, and 900 as 0.
		record.m_AirBase = airBase != nullptr ? airBase->GetCurrent().GetRaw() / 1000 : 0;
		// A continent by its first province, an area by its serial: both only compared.
		const CContinent* continent = province->GetContinent();
		// The added 1 keeps 0 free for "no continent": a continent headed by province 0 would read
		// as 1. The owner area below does the same with its serial.
		record.m_Continent = continent != nullptr && continent->GetHead() != nullptr ? continent->GetHead()->GetData() + 1 : 0;
		const COwnerArea* area = province->GetOwnerArea();
		record.m_OwnerArea = area != nullptr && area->IsValid() ? area->GetSerial() + 1 : 0;
		record.m_Manpower = province->GetManpower();
		record.m_Weight = province->GetWeight();
		record.m_LocalIC = province->GetLocalModifierValue(MODIFIER_LOCAL_IC);
		record.m_Buildings.clear();
		// The buildings by type index, as GetBuilding gives them, read from the list itself.
		const std::vector<CProvinceBuilding*>& buildings = province->GetBuildings();
		// The place in the list is the building type, so empty entries are skipped but still
		// counted. A building below one full level is left out of the record.
		for (size_t type = 0; type < buildings.size(); ++type)
			if (const CProvinceBuilding* building = buildings[type])
				if (const int level = building->GetCurrent().GetRaw() / 1000; level > 0)
					record.m_Buildings.emplace_back(static_cast<int>(type), level);
		return &record;
	}
	// Answers without filling the province's record, so a record handed out earlier keeps its
	// content. On false the two outputs are left as the caller had them.
	bool GetProvinceHolders(int id, int& owner, int& controller) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CProvince* province = state != nullptr && id > 0 && id < static_cast<int>(m_Records.size()) ? state->GetProvince(id) : nullptr;
		if (province == nullptr)
			return false;
		owner = province->GetOwner().GetIndex();
		controller = province->GetController().GetIndex();
		return true;
	}
	// The same levels as in the record, read straight from the province; the outputs are untouched
	// on false.
	bool GetProvinceBases(int id, int& victoryPoints, int& navalBase, int& airBase) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CProvince* province = state != nullptr && id > 0 && id < static_cast<int>(m_Records.size()) ? state->GetProvince(id) : nullptr;
		if (province == nullptr)
			return false;
		victoryPoints = province->GetPoints();
		navalBase = province->GetNavalBaseLevel();
		const CProvinceBuilding* building = province->GetAirBase();
		airBase = building != nullptr ? building->GetCurrent().GetRaw() / 1000 : 0;
		return true;
	}
	CKyvDate GetCurrentDate() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// Before a game state exists the base class gives the answer, as in the two methods that
		// follow.
		return state != nullptr ? state->GetCurrentDate() : CCountryEnvironment::GetCurrentDate();
	}
	bool IsAIControlled(const CCountryTag& country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->IsAIControlled(country.GetIndex()) : CCountryEnvironment::IsAIControlled(country);
	}
	CCountryTag GetLocalPlayerTag() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetPlayerTag() : CCountryEnvironment::GetLocalPlayerTag();
	}
	bool IsGameRunning() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsInGame();
	}
	// A province's leadership: (its base leadership + "local_leadership") x (1 +
	// "local_leadership_modifier", at least 0), never below 0.
	CFixedPoint GetProvinceLeadership(int id) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CProvince* province = state != nullptr ? state->GetProvince(id) : nullptr;
		if (province == nullptr)
			return CFixedPoint();
		// With a base of 2, a local bonus of 1 and a modifier of 0.5 the result is 3 x 1.5 = 4.5.
		// A modifier of -1.5 gives a factor of 0, not -0.5, so that two negative values cannot
		// multiply into a positive leadership.
		const CFixedPoint base = province->GetLeadership() + province->GetLocalModifierValue(MODIFIER_LOCAL_LEADERSHIP);
		const CFixedPoint factor = std::max(CFixedPoint(), CFixedPoint(1) + province->GetLocalModifierValue(MODIFIER_LOCAL_LEADERSHIP_MODIFIER));
		return std::max(CFixedPoint(), base * factor);
	}
	// The game state's removal: officers, combats, parents, cargo and ships included.
	void DeleteUnitChecked(CUnit* unit, CCountry& owner) override
	{
		// The owner matters only to the base class's removal; the game state is given the unit
		// alone.
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->DeleteUnitChecked(unit, false);
		else
			CCountryEnvironment::DeleteUnitChecked(unit, owner);
	}

private:
	// Which template, at which shape serial, a record's neighbours were taken from.
	struct SAdjacentStamp
	{
		// Only compared with the province's present template, never followed, so it may outlive
		// the template it names.
		const CProvinceTemplate* provinceTemplate = nullptr;
		uint64_t shapeSerial = 0;
	};

	// Mutable because the const GetProvince writes here: a lookup that looks read-only changes the
	// province's slot.
	mutable std::vector<SCountryProvince> m_Records;
	mutable std::vector<SAdjacentStamp> m_AdjacentStamps;
};
} // namespace

CMapWorld::~CMapWorld()
{
	// Members are destroyed after this body, so the environment must be taken out first or the
	// countries would keep a dangling reference. It is taken out only while it is still the
	// installed one; an environment set by other code since then stays.
	if (m_pCountryEnvironment && &GetCountryEnvironment() == m_pCountryEnvironment.get())
		SetCountryEnvironment(nullptr);
}

CMapWorld::CMapWorld(const CMap& map) : m_Map(map)
{
	// The comparison is of the exact type: any derived environment already in place, also that of
	// another world, is kept, and this world then owns none.
	if (typeid(GetCountryEnvironment()) == typeid(CCountryEnvironment))
	{
		m_pCountryEnvironment = std::make_unique<CGameCountryEnvironment>(map.GetProvinceCount());
		SetCountryEnvironment(m_pCountryEnvironment.get());
	}
	// The neighbours of province p are the ids from m_NeighbourStart[p] up to, not including,
	// m_NeighbourStart[p + 1]. Four provinces where 0 has none, 1 touches 2 and 3, 2 touches 1 and
	// 3 touches 1 give the starts 0, 0, 2, 3, 4 and the ids 2, 3, 1, 1.
	m_NeighbourStart.reserve(static_cast<size_t>(map.GetProvinceCount()) + 1);
	for (int id = 0; id < map.GetProvinceCount(); ++id)
	{
		// Pushed for ids without a template too: a skipped entry would shift the lists of all
		// later provinces.
		m_NeighbourStart.push_back(static_cast<int>(m_NeighbourIds.size()));
		if (const CProvinceTemplate* provinceTemplate = map.FindTemplate(id))
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
				if (adjacency.province > 0 && adjacency.province < map.GetProvinceCount())
					m_NeighbourIds.push_back(adjacency.province);
	}
	// The closing entry gives the last province its end.
	m_NeighbourStart.push_back(static_cast<int>(m_NeighbourIds.size()));
}

std::vector<CProvince*> CMapWorld::GetProvinces() const
{
	// The place in the list equals the province id, with id 0 included.
	std::vector<CProvince*> provinces;
	for (int id = 0; id < m_Map.GetProvinceCount(); ++id)
		provinces.push_back(m_Map.GetProvince(id));
	return provinces;
}

std::vector<CCountry*> CMapWorld::GetCountries()
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// The place in the list equals the country's index in the database.
	std::vector<CCountry*> list;
	for (int index = 0; index < countries.GetCount(); ++index)
		list.push_back(countries.GetCountry(index));
	return list;
}

int CMapWorld::GetProvinceSlotCount() const
{
	return m_Map.GetProvinceCount();
}

int CMapWorld::GetCountrySlotCount() const
{
	return CCountryDataBase::GetInstance().GetCount();
}

bool CMapWorld::CountryExists(int country) const
{
	const CCountry* object = CCountryDataBase::GetInstance().GetCountry(country);
	// A slot can hold a country that does not exist at present, so finding the object is not
	// enough.
	return object && object->Exists();
}

CString CMapWorld::GetCountryTagText(int country) const
{
	return CString(CCountryDataBase::GetInstance().GetTag(country).GetTag());
}

int CMapWorld::GetNumberOfOwnedProvinces(int country) const
{
	const CCountry* object = CCountryDataBase::GetInstance().GetCountry(country);
	return object != nullptr ? object->GetNumberOfOwnedProvinces() : 0;
}

int CMapWorld::GetCapital(int country) const
{
	const CCountry* object = CCountryDataBase::GetInstance().GetCountry(country);
	return object ? object->GetCapital() : 0;
}

int CMapWorld::GetController(int province) const
{
	// The map's provinces keep their controller's index in the map's hourly table too,
	// each in the slot of its id (AssignController sets both): one dense array instead of
	// a province record per question.
	const SProvinceHourly* table = m_Map.GetHourlyTable();
	// A negative id becomes a huge number in the cast and fails the range test as well. An id
	// without a province skips the table, whatever its slot holds, and ends at 0 below.
	if (table != nullptr && static_cast<size_t>(province) < table->m_Controller.size() &&
	    m_Map.FindProvince(province) != nullptr)
		return table->m_Controller[static_cast<size_t>(province)];
	const CProvince* object = m_Map.FindProvince(province);
	return object ? object->GetController().GetIndex() : 0;
}

std::span<const int> CMapWorld::GetAdjacencies(int province) const
{
	// The negative test must come before the casts. The 1 is added because the end is read from
	// the following entry.
	if (province < 0 || static_cast<size_t>(province) + 1 >= m_NeighbourStart.size())
		return {};
	const size_t first = static_cast<size_t>(m_NeighbourStart[static_cast<size_t>(province)]);
	const size_t end = static_cast<size_t>(m_NeighbourStart[static_cast<size_t>(province) + 1]);
	// The span points into the world's own array and must not be used after the world is gone.
	return std::span<const int>(m_NeighbourIds.data() + first, end - first);
}

CFixedPoint CMapWorld::GetInfrastructure(int province) const
{
	const CProvince* object = m_Map.FindProvince(province);
	// An unknown province counts as 1 here, while GetSupplyThroughput gives 0 for one.
	return object ? object->GetMaxInfrastructure() : CFixedPoint(1);
}

void CMapWorld::WeatherHourlyUpdate()
{
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
	{
		// The hour and month are static, shared by all provinces, and are set before the weather
		// moves on. Without a game state neither step happens.
		CProvince::SetCurrentTime(state->GetTickHourOfDay(), state->GetTickMonth());
		state->GetWeatherManager().HourlyUpdate(m_Map);
	}
}

void CMapWorld::CountryHourlyUpdate(int country)
{
	// An index without a country is passed over silently, here and in the other country steps.
	if (CCountry* object = CCountryDataBase::GetInstance().GetCountry(country))
		object->HourlyUpdate();
}

void CMapWorld::CountryDailyUpdate(int country)
{
	if (CCountry* object = CCountryDataBase::GetInstance().GetCountry(country))
		object->DailyUpdate();
}

void CMapWorld::CountryMonthlyUpdate(int country)
{
	if (CCountry* object = CCountryDataBase::GetInstance().GetCountry(country))
		object->MonthlyUpdate();
}

void CMapWorld::ClearDailyPools(int country)
{
	if (CCountry* object = CCountryDataBase::GetInstance().GetCountry(country))
		object->ResetDailyTradePools();
}

void CMapWorld::ClearDistributionPools(int country)
{
	if (CCountry* object = CCountryDataBase::GetInstance().GetCountry(country))
		object->ResetDailyUsagePools();
}

CProvince* CMapWorld::FindPlayedProvince(int province) const
{
	// Keeps out id 0, ids beyond the map and provinces without a template. The daily, monthly and
	// start steps go through this test, so they can be called with any id.
	if (province < 1 || province >= m_Map.GetProvinceCount())
		return nullptr;
	CProvince* object = m_Map.GetProvince(province);
	return object && object->GetTemplate() ? object : nullptr;
}

void CMapWorld::ProvinceHourlyUpdate(int province)
{
	// The map takes the id as it is; FindPlayedProvince is not asked, unlike in the daily and
	// monthly steps.
	m_Map.ProvinceHourlyUpdate(province);
}

void CMapWorld::ProvincesHourlyUpdate()
{
	m_Map.ProvincesHourlyUpdate();
}

void CMapWorld::ProvinceDailyUpdate(int province)
{
	if (CProvince* object = FindPlayedProvince(province))
		object->DailyUpdate();
}

void CMapWorld::ProvinceMonthlyUpdate(int province)
{
	if (CProvince* object = FindPlayedProvince(province))
		object->MonthlyUpdate();
}

void CMapWorld::StartProvinces(bool newGame)
{
	// The shared hour and month are set before the loop, so that the provinces start with the
	// game's date. They come from the current date here, not from the tick values the hourly
	// weather step uses.
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		CProvince::SetCurrentTime(state->GetCurrentDate().GetHourOfDay(), state->GetCurrentDate().GetMonthOfYear());
	for (int id = 1; id < m_Map.GetProvinceCount(); ++id)
		if (CProvince* province = FindPlayedProvince(id))
		{
			province->UpdateLatitude();
			province->UpdateSeason();
			province->InitDaylight();
			// A loaded game's sums wait for its owner areas (StartProvinceModifiers).
			if (newGame)
			{
				province->RecalculateModifiers();
				province->InitRebels();
			}
		}
}

void CMapWorld::StartProvinceModifiers()
{
	// The later pass for a loaded game: it must follow StartProvinces and the making of the owner
	// areas, on which the modifier sums depend.
	for (int id = 1; id < m_Map.GetProvinceCount(); ++id)
		if (CProvince* province = FindPlayedProvince(id))
			province->StartModifiers();
}

CFixedPoint CMapWorld::GetSupplyThroughput(int province) const
{
	const CProvince* object = m_Map.FindProvince(province);
	return object ? object->GetSupplyThroughput() : CFixedPoint();
}

void CMapWorld::GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const
{
	// Both outputs are cleared first, so an unknown province reports no need instead of the
	// caller's old values.
	supplies = CFixedPoint();
	fuel = CFixedPoint();
	if (const CProvince* object = m_Map.FindProvince(province))
		object->GetSupplyNeed(supplies, fuel);
}

int CMapWorld::GetSupplyNeedStages() const
{
	return CProvince::SUPPLY_NEED_STAGES;
}

void CMapWorld::PrefetchSupplyNeeds(int province, int stage) const
{
	if (const CProvince* object = m_Map.FindProvince(province))
		object->PrefetchSupplyNeed(stage);
}

void CMapWorld::FindSupplyRoot(int province)
{
	if (CProvince* object = m_Map.FindProvince(province))
		object->UpdateSupplySource();
}

void RegisterGameDefinitions()
{
	// The application's InitDatabases makes the same two calls in the same order; a definition
	// step added to one is probably needed in the other.
	RegisterRuleDefinitions();
	CModifierDefinition::InitDefinitions();
}

std::unique_ptr<CMap> LoadGameMap(CKyvGraphics* graphics, bool withBuildings)
{
	// The building types read their modifiers against these definitions: without them
	// the naval base is not known and the map would find no port.
	RegisterGameDefinitions();
	if (withBuildings)
	{
		const CString buildings = ResolveDataFile(FOLDER_COMMON, "/buildings.txt");
		// An exception from reading the file is not caught here and ends the load, unlike with the
		// modifier files of the application, where it is logged and the start goes on.
		CReader reader(std::make_unique<CTextLexer>(buildings), buildings);
		CBuildingDataBase::GetInstance().Load(reader);
		LOG_STREAM(LOG_SETUP) << "BuildingDatabase Initialized\n";
	}

	// Set before Create, which does the loading, or its progress texts would have no handler.
	CMap::SetLoadingTextHandler(&ShowLoadingText);
	std::unique_ptr<CMap> map(CMap::Create(graphics));
	// Create reports a failed load through the map's state; it becomes an exception here, before
	// the time file is written, so that a failed load never marks the caches as current. The
	// unique_ptr frees the map on the way out.
	if (!map->IsLoaded())
		throw CFileException(__LINE__, __FILE__, map->GetLoadError());
	// The load marks the map's caches current (a headless run makes no 3D map); the 3D
	// map's own caches carry their sources' digest and are checked against it when read.
	map->WriteTimeFile();
	// Counted for the log line only.
	int ports = 0;
	for (int id = 0; id < map->GetProvinceCount(); ++id)
		if (map->GetProvince(id)->GetPort())
			++ports;
	LOG_STREAM(LOG_SETUP) << "Map digest " << GetMapDigest(*map) << " (" << map->GetMaxProvinces() << " provinces, "
	                      << ports << " ports, " << map->GetNavalNodeCount() << " naval nodes)\n";
	return map;
}

CString GetMapDigest(const CMap& map)
{
	MD5 digest;
	// The dump goes to the digest piece by piece and is never held as a whole. The result depends
	// on the bytes and their order, not on where the pieces are cut, so equal dumps give equal
	// digests.
	map.WriteCanonicalDump([&digest](const char* data, size_t size) { digest.update(data, static_cast<unsigned>(size)); });
	// The digest has to be closed before its text is taken; no data can be added afterwards.
	digest.finalize();
	return digest.hex_digest();
}
