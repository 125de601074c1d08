#pragma once
// The land battle of the sample game: Germany and France at war, a French militia
// division holding Alsace behind a land fort, a German division in Baden ordered across
// the Rhine into Alsace. The tests play it hour by hour; the battle save fixture was
// written from it.

#include "../gamestate/samplegame.h"
#include "../../common/memorysource.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "map/building.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace LandBattle
{
constexpr int ALSACE = 11;
constexpr int BADEN = 16;
constexpr const char* ATTACKER_NAME = "Kampfgruppe Baden";
constexpr const char* DEFENDER_NAME = "Division d'Alsace";

inline const char* const GERMAN_DIVISION = R"(
division = {
	name = "Kampfgruppe Baden"
	location = 16
	regiment = { type = infantry_brigade name = "Grenadier-Regiment 1" }
	regiment = { type = infantry_brigade name = "Grenadier-Regiment 2" }
	regiment = { type = armor_brigade name = "Panzer-Regiment 7" }
	regiment = { type = armor_brigade name = "Panzer-Regiment 8" }
}
}
)";

inline const char* const FRENCH_DIVISION = R"(
division = {
	name = "Division d'Alsace"
	location = 11
	regiment = { type = militia_brigade name = "Milice de Colmar" }
}
}
)";

// A screen that keeps the message log, as the in-game screen does.
class CLogIdler : public CKyvIdler
{
public:
	// The messages of the type, of the province when one is given.
	int CountOf(const char* type, int province = 0) const
	{
		return static_cast<int>(std::count_if(GetMessageLog().begin(), GetMessageLog().end(), [type, province](const auto& message) {
			return message->GetType() != nullptr && message->GetType()->GetName() == CString(type) &&
			       (province == 0 || message->GetProvinceId() == province);
		}));
	}
	// The values of the first message of the type; empty when none was posted.
	CMessageTokens ValuesOf(const char* type) const
	{
		for (const auto& message : GetMessageLog())
			if (message->GetType() != nullptr && message->GetType()->GetName() == CString(type))
				return message->GetValues();
		return {};
	}
};

inline CCountry& Country(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(CString(tag)).GetCountry();
}

inline CUnit* FindUnit(const char* tag, const char* name)
{
	for (CUnit* unit : Country(tag).GetUnits())
		if (unit != nullptr && unit->GetName() == CString(name))
			return unit;
	return nullptr;
}

inline CProvince& Province(int id)
{
	return *GetCurrentGameState()->GetProvince(id);
}

// The land combat in Alsace, or null.
inline CCombat* AlsaceCombat()
{
	for (CCombat* combat : GetCombatManager()->GetCombats())
		if (combat != nullptr && combat->GetLocation() == ALSACE && combat->GetKind() == CCombat::LAND)
			return combat;
	return nullptr;
}

// Starts a new game with the local player's country, makes the war, the two divisions
// and the fort, and gives the German division its move into Alsace. False when anything
// it needs is missing.
inline bool SetUpBattle(const char* localTag)
{
	if (StartNewGame(CString(localTag), SampleGame::MACHINE).IsNull())
		return false;
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag(CString("GER"));
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag(CString("FRA"));
	CWarList::GetInstance().StartWar(germany, france, GetCurrentGameState()->GetCurrentDate(), false);
	for (const char* tag : {"GER", "FRA"})
	{
		Country(tag).SetAtWar(true);
		Country(tag).SetMobilized(true);
	}
	CMemorySource german(GERMAN_DIVISION);
	Country("GER").ReadBlock(german.Reader());
	CMemorySource french(FRENCH_DIVISION);
	Country("FRA").ReadBlock(french.Reader());
	const CBuilding* fort = CBuildingDataBase::GetInstance().FindBuilding(CString("land_fort"));
	CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
	if (fort == nullptr || attacker == nullptr || FindUnit("FRA", DEFENDER_NAME) == nullptr)
		return false;
	Province(ALSACE).SetBuildingLevel(*fort, CFixedPoint(2), true);
	// Officers for every brigade, supplies and fuel in the national pools (which the
	// simplified supply draws on), and the new brigades at full organisation.
	GetCurrentGameState()->GetGamePlaySettings().m_Arcade = 1;
	for (const char* tag : {"GER", "FRA"})
	{
		Country(tag).SetOfficers(CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_SUPPLIES_, CFixedPoint(100000));
		Country(tag).GetPool().Add(CGoodsPool::_FUEL_, CFixedPoint(100000));
		for (CUnit* unit : Country(tag).GetUnits())
			if (unit != nullptr)
				for (CSubUnit* subUnit : *unit)
				{
					subUnit->SetOrganisation(subUnit->GetMaxOrganisation());
					subUnit->SetHighest(subUnit->GetStrength());
				}
	}
	CMoveCommand move(attacker, ALSACE, true);
	if (!move.IsValid())
		return false;
	move.Execute();
	return true;
}

inline void PlayHour()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
}

// The strengths of every sub-unit of both divisions (0 for one that is gone), with the
// random draw count.
inline std::string Strengths()
{
	std::ostringstream text;
	for (const auto& [tag, name] : {std::pair{"GER", ATTACKER_NAME}, std::pair{"FRA", DEFENDER_NAME}})
	{
		text << name << ':';
		if (const CUnit* unit = FindUnit(tag, name))
			for (const CSubUnit* subUnit : *unit)
				text << subUnit->GetStrength().GetRaw() << '/' << subUnit->GetOrganisation().GetRaw() << ',';
		text << ';';
	}
	text << "draws=" << GetGameRandomCount();
	return text.str();
}
}  // namespace LandBattle
