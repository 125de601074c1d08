#pragma once
// CCombatManager: the one owner of every combat of the game, held by the game state and
// saved under its "combat" key. It decides what a unit entering (or standing again in) a
// province does: join a combat there, start one against an enemy, or take control of the
// province. Every hour it starts new combats and fights one round of each, removes those
// that ended, and keeps a history of the combats of the last seven days.
//
// Bombings go at the head of the list and are fought first. An air unit on an interception
// meets enemy air units in air combats; an air unit that stands where its mission strikes
// (its order's IsMissionTarget) joins or starts the province's bombing (combat/bombing.h).

#include "core/list.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CCombat;
class CKyvIdler;
class CProvince;
class CUnit;

class CCombatHistoryEntry : public CPersistent
{
public:
	CCombatHistoryEntry() = default;
	CCombatHistoryEntry(const CCombat& combat, const CKyvDate& date);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The entry's attacker or defender, a friend of either, or an enemy of the defender.
	bool IsKnownTo(const CCountryTag& country) const;

	const CKyvDate& GetEndDate() const { return m_EndDate; }
	int GetKind() const { return m_Kind; }
	const CCountryTag& GetAttacker() const { return m_Attacker; }
	const CCountryTag& GetDefender() const { return m_Defender; }
	bool IsConvoy() const { return m_Convoy; }
	int GetProvince() const { return m_Province; }

private:
	CKyvDate m_EndDate;
	int m_Kind = 0;
	CCountryTag m_Attacker;
	CCountryTag m_Defender;
	bool m_Convoy = false;
	int m_Province = 0;
};

class CCombatHistory : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	// Each bare block is a new entry.
	void ReadBlock(CReader& reader) override;
	void AddEntry(const CCombat& combat);
	// Entries dated after now go; then those older than now - 168 hours.
	void Prune();
	void Clear() { m_Entries.clear(); }
	const std::vector<CCombatHistoryEntry>& GetEntries() const { return m_Entries; }
	bool IsEmpty() const { return m_Entries.empty(); }

private:
	std::vector<CCombatHistoryEntry> m_Entries;
};

class CCombatManager : public CPersistent
{
public:
	CCombatManager();
	~CCombatManager() override;
	CCombatManager(const CCombatManager&) = delete;
	CCombatManager& operator=(const CCombatManager&) = delete;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Starts new combats and fights one round of each; combats created during the hour
	// wait for the next.
	virtual void HourlyUpdate(CKyvIdler* idler);
	// The unit entered the province or stands there anew.
	void UnitArrived(CUnit* unit, CProvince* province);
	// Each gives the kind of combat the unit joined or started, or 0.
	int JoinCombat(CProvince* province, CUnit* unit);
	int StartCombat(CProvince* province, CUnit* unit);
	// The province's one bombing: the unit joins it, or an air unit starts one (a ground
	// bombing of enemy-held land for a bombing mission, else a land or naval bombing of
	// the first unit its mission may strike there).
	int JoinBombing(CProvince* province, CUnit* unit);
	int StartBombing(CProvince* province, CUnit* unit);
	CCombat* CreateCombat(CProvince* province, int kind, CUnit* attacker, CUnit* defender);
	// Whether the fleet finds and engages the other fleet: the class and pause tests, what
	// the owner sees, and a detection roll of the game random per pair of ships
	// (orders/navalengagement.h).
	static bool WillEngage(const CUnit& fleet, const CUnit& other);
	// The country's wars changed: its combats that are no longer between enemies go, and
	// its units standing idle arrive again.
	void OnWarsChanged(const CCountryTag& country);

	void AddCombat(CCombat* combat);
	// Deletes the combat; every unit standing in its province arrives there again.
	void RemoveCombat(CCombat* combat);
	void DeleteCombat(CCombat* combat);
	// Deletes every combat (their units forget them); the history is emptied too.
	void Clear();
	const CList<CCombat*>& GetCombats() const { return m_Combats; }
	CCombatHistory& GetHistory() { return m_History; }
	const CCombatHistory& GetHistory() const { return m_History; }
	// An entry for a combat the manager does not own (a convoy raid's).
	void AddHistoryEntry(const CCombat& combat) { m_History.AddEntry(combat); }

private:
	// A lone army takes control of the province it stands in (when no enemy army is left).
	void TakeControl(CUnit* unit, CProvince* province);
	// Drops a loaded combat that cannot be placed: its units let go of it.
	void DropUnplaced(CCombat* combat);

	CList<CCombat*> m_Combats;
	CCombatHistory m_History;
	// The combats of the hour, copied before the rounds; kept to spare allocations.
	std::vector<CCombat*> m_Round;
	std::vector<CUnit*> m_Handled;
};

// The manager of the current game state (null without one).
CCombatManager* GetCombatManager();
