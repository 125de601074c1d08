#pragma once
// CAIInvasion: one sea invasion of a country AI, an agent that works every hour on its
// own. The planning (CKyvAI::CreateInvasions) hands it its divisions, transports and
// escorts and one target province; from then on each hour's step finds the phase from
// the units themselves: choose an embarkation port, bring the armies there (or to a
// nearer naval base they can reach), gather the fleets and merge them into one, load,
// sail to the port, and order the landing ("invasion") or, for a friendly target, the
// transport there; carrier aircraft strike the landing province until sunset. Once it
// is over the invasion is finished and waits for CKyvAI::ReviewInvasions to delete it.
// Everything it does is posted as commands through the country AI's unit operations.
//
//     CAIInvasion* invasion = new CAIInvasion(landing, country.GetTag(), ai);
//     invasion->AddUnit(division);  invasion->AddUnit(fleet);
//     invasion->AssignNewId();      invasion->Activate();

#include "ai/aiagent.h"
#include "core/id.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <vector>

class CAIPlannerState;
class CKyvAI;
class COwnerArea;
class CProvince;
class CUnit;

class CAIInvasion : public CAIAgent
{
public:
	CAIInvasion(CProvince* target, const CCountryTag& tag, CKyvAI* owner);
	// Every unit of the armies, the air groups and the fleets goes free of the invasion.
	~CAIInvasion() override;
	CAIInvasion(const CAIInvasion&) = delete;
	CAIInvasion& operator=(const CAIInvasion&) = delete;

	// The hourly step: ShouldEnd, and while not finished Process, ticking every update.
	void Tick() override;
	void Deactivate() override;
	// Active, ticking on every update from the next one.
	void Activate() override;
	// An invasion is not released through a parent: only the review removes it.
	void Release() override {}
	// Files the unit under the armies, the fleets or the air groups; false when it is
	// there already or of no kind the invasion takes.
	bool AddUnit(CUnit& unit) override;
	void RemoveUnit(CUnit& unit) override;
	bool IsInvasion() const override { return true; }
	void OnArmyLoaded(CUnit& army) override { (void)army; }
	// An army put ashore outside the port's area goes to the nearest theatre.
	void OnArmyUnloaded(CUnit& army, CProvince& province) override;

	// One hour's work: the port, then the armies, the air support and the fleets.
	virtual void Process();
	bool ShouldEnd();
	bool IsArmyDone(const CUnit& army) const;
	void ChooseEmbarkationPort();
	void GatherArmies();
	void ScheduleAirSupport();
	void EmbarkAndSail();

	// The agent's detached flag: once set, the invasion does nothing more.
	bool IsFinished() const { return IsDetached(); }
	CProvince* GetTargetProvince() const { return m_pTarget; }
	CProvince* GetEmbarkationPort() const { return m_pPort; }
	int GetPickupProvince() const { return m_PickupProvince; }
	// The units still in the game, in the order they joined.
	const std::vector<CUnit*>& GetLiveArmies();
	const std::vector<CUnit*>& GetLiveFleets();
	const std::vector<CUnit*>& GetLiveAirGroups();
	// The same as engine lists, for the agent interface.
	CList<CUnit*>* GetArmies() override;
	CList<CUnit*>* GetFleets() override;
	CList<CUnit*>* GetAirGroups() override;
	// The first fleet may enter a sea province next to the province (false without a
	// fleet): a landing there can be sailed to.
	bool CanFirstFleetApproach(const CProvince& province) const;

	// For a save: the target, the port, the pickup province, the units still in the game
	// (id type and number each), the countdown and the active and finished flags.
	void SaveState(CAIPlannerState& state) const;
	// Takes the saved state up (the units taken back without commands); false when the
	// target province is gone. Units that are gone or of another country are left out.
	bool RestoreState(const CAIPlannerState& state);

private:
	// A unit and its id: a unit deleted while it belongs to the invasion is dropped from
	// its list the next time the list is read, rather than left as a stale pointer.
	struct SMember
	{
		CUnit* m_pUnit = nullptr;
		CID m_Id;
	};
	using CMembers = std::vector<SMember>;
	// Drops the members whose unit is gone, and refreshes the pointer views.
	const std::vector<CUnit*>& Live(CMembers& members, std::vector<CUnit*>& view);
	static bool Holds(const CMembers& members, const CUnit* unit);
	static void Drop(CMembers& members, const CUnit* unit);
	void SetFinished() { Detach(); }
	// Posts the army's new staging province when it differs from the one it has.
	void SetStaging(CUnit& army, int province);
	int SumFleetCapability();
	// The AI's country (null when it is gone).
	CCountry* GetOwnerCountry() const;

	CMembers m_Armies;
	CMembers m_Fleets;
	CMembers m_AirGroups;
	std::vector<CUnit*> m_ArmyView;
	std::vector<CUnit*> m_FleetView;
	std::vector<CUnit*> m_AirView;
	CProvince* m_pTarget;
	CProvince* m_pPort = nullptr;
	CKyvAI* m_pOwner;
	int m_PickupProvince = 0;
	CList<CUnit*> m_ArmyList;
	CList<CUnit*> m_FleetList;
	CList<CUnit*> m_AirList;
	// Scratch lists of the hourly step (a route found, fleets to merge).
	CList<int> m_Path;
	CList<CUnit*> m_Merge;
};
