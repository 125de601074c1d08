#pragma once
// CTriggerEnvironment: what the conditions and the scopes ask of the running game (its
// date, provinces, global flags, which countries the computer plays, the last battles and
// the sunk ships) and of the missions above them (a mission by name, the mission a
// country pursues now). The game state installs its own implementation
// (SetTriggerEnvironment); until it does, the default one answers as a program without a
// game: the default date, no province, no flag set, no computer player, no battle, no
// sunk ship and no mission.

#include "text/kyvdate.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCountry;
class CEventScope;
class CFlags;
class CMission;
class CProvince;
class CString;
class CSubUnit;

class CTriggerEnvironment
{
public:
	virtual ~CTriggerEnvironment() = default;

	// The game's date.
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The game's province of an id; null beyond the game's table. Inline over the table of
	// the current game state, which the game state hands over as it becomes the current one
	// (SetProvinceTable): the conditions ask it for every province they look at. Without a
	// game state the environment is asked (MakeGameProvince), which makes the game, as the
	// conditions always did.
	static CProvince* FindProvince(int id);
	static void SetProvinceTable(const std::vector<CProvince*>* table) { s_pProvinceTable = table; }
	// The province of an id of the game, which is made when there is none yet.
	virtual CProvince* MakeGameProvince(int id) const
	{
		(void)id;
		return nullptr;
	}
	// The number of entries of the game's province table (0 before the map is read).
	virtual int GetProvinceSlotCount() const { return 0; }
	// The game's global flags.
	virtual CFlags& GetGlobalFlags();
	// Whether the computer plays the country of the index.
	virtual bool IsAIControlled(int country) const
	{
		(void)country;
		return false;
	}
	// The losses of the last battle of a kind, the winner's or the loser's.
	virtual int GetLastBattleLosses(int kind, bool winner) const
	{
		(void)kind;
		(void)winner;
		return 0;
	}
	// The ships sunk in the game so far.
	virtual const std::vector<std::unique_ptr<CSubUnit>>& GetSunkShips() const;
	// The name of the last pride of a fleet sunk in battle, or of the ship that sank it;
	// empty when none is recorded (or it is gone).
	virtual CString GetPrideName(bool sinker) const
	{
		(void)sinker;
		return CString();
	}

	// The mission of the name; null for none.
	virtual const CMission* FindMission(const CString& name) const
	{
		(void)name;
		return nullptr;
	}
	// The name of a mission.
	virtual CString GetMissionName(const CMission& mission) const;
	// The mission the country pursues now and the scope it runs in; null (and the scope
	// untouched) without an active one.
	virtual const CMission* GetActiveMission(const CCountry& country, const CEventScope** scope) const
	{
		(void)country;
		(void)scope;
		return nullptr;
	}

private:
	static inline const std::vector<CProvince*>* s_pProvinceTable = nullptr;
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CTriggerEnvironment& GetTriggerEnvironment();
void SetTriggerEnvironment(CTriggerEnvironment* environment);

inline CProvince* CTriggerEnvironment::FindProvince(int id)
{
	if (const std::vector<CProvince*>* table = s_pProvinceTable)
		return static_cast<size_t>(id) < table->size() ? (*table)[static_cast<size_t>(id)] : nullptr;
	return GetTriggerEnvironment().MakeGameProvince(id);
}
