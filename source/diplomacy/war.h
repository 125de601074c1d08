#pragma once
// CWar: one war between two sides, as far as the countries need it until the diplomacy
// subsystem builds wars with their history and peace: the attackers and the defenders
// (each list in joining order, its leader first), the start date, whether the war is
// limited, whether it still runs, and the date of its first dated history entry.
//
// A country's relation toward every member of the other side points at the war
// (CDiplomacyStatus::GetWar) and says "war = yes", so that the flag tests and saves
// keep working as before.
//
// CWarList: the wars of the game, the running ones and those that ended. The country
// files' "war = yes" relations become wars when a game starts (LinkRelations), one per
// pair of countries that are not yet on opposite sides of a war.

#include "core/string.h"
#include "country/countrytag.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CCountry;

class CWar
{
public:
	CWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited);
	CWar(const CWar&) = delete;
	CWar& operator=(const CWar&) = delete;

	const std::vector<CCountryTag>& GetAttackers() const { return m_Attackers; }
	const std::vector<CCountryTag>& GetDefenders() const { return m_Defenders; }
	bool IsAttacker(const CCountryTag& tag) const;
	bool IsDefender(const CCountryTag& tag) const;
	bool IsMember(const CCountryTag& tag) const { return IsAttacker(tag) || IsDefender(tag); }
	bool IsActive() const { return m_Active; }
	void SetActive(bool active) { m_Active = active; }
	bool IsLimited() const { return m_Limited; }
	const CKyvDate& GetStartDate() const { return m_Start; }
	void SetStartDate(const CKyvDate& date) { m_Start = date; }
	// The date of the war's first history entry (the default date when it has none).
	const CKyvDate& GetFirstHistoryDate() const { return m_FirstHistoryDate; }
	void SetFirstHistoryDate(const CKyvDate& date) { m_FirstHistoryDate = date; }
	// The last hour a battle of the war was fought (the default date before any).
	const CKyvDate& GetLastActionDate() const { return m_LastAction; }
	void SetLastActionDate(const CKyvDate& date) { m_LastAction = date; }

	// A country joins a side (nothing when it is in the war already); its relations
	// toward the other side and theirs toward it point at the war.
	void AddAttacker(const CCountryTag& tag, bool callAllies, bool record);
	void AddDefender(const CCountryTag& tag, bool callAllies, bool record);
	// A country leaves the war; the relations toward the other side are cleared.
	// RemoveDefender logs "Illegal RemoveDefender: " and the tag for a country that is on
	// neither side, and changes nothing.
	void RemoveAttacker(const CCountryTag& tag, bool record);
	void RemoveDefender(const CCountryTag& tag);

	// The mark of a country called into the war and not answered yet (false when never
	// set): a second call to it is not made meanwhile.
	void SetAllyCalled(const CCountryTag& tag, bool called);
	bool IsAllyCalled(const CCountryTag& tag) const;

private:
	// Links or unlinks the relations of the tag and every member of the other side.
	void LinkAgainst(const CCountryTag& tag, const std::vector<CCountryTag>& others, bool link);
	static void UpdateWarStatusOf(const CCountryTag& tag, const std::vector<CCountryTag>& others);

	std::vector<CCountryTag> m_Attackers;
	std::vector<CCountryTag> m_Defenders;
	CKyvDate m_Start;
	CKyvDate m_FirstHistoryDate;
	CKyvDate m_LastAction;
	bool m_Limited = false;
	bool m_Active = true;
	std::vector<int> m_Called;  // indexes of the countries called and not answered yet

public:
	// The war's name (empty until named).
	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	// Names the war after its two side leaders: "NORMAL_WAR_NAME" when normal, else
	// "AGRESSION_WAR_NAME", with FIRST, SECOND, TARGET and ORDER ("", then "2ND ", "3RD "
	// ...) taken up until no running or ended war bears the name.
	void GenerateName(bool normal);
	// Marks the war limited or full; the statuses of the two sides follow.
	void SetLimited(bool limited);
	// RemoveDefender with the record-history flag of the callers that keep history.
	void RemoveDefender(const CCountryTag& tag, bool record);

private:
	CString m_Name;
};

class CWarList
{
public:
	static CWarList& GetInstance();
	CWarList(const CWarList&) = delete;
	CWarList& operator=(const CWarList&) = delete;

	// The running wars and the ended ones, in the order they began.
	const std::vector<CWar*>& GetActiveWars() const { return m_Active; }
	const std::vector<CWar*>& GetPreviousWars() const { return m_Previous; }
	// A new running war of one attacker against one defender.
	CWar* StartWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited);
	// The war goes from the running wars to the ended ones.
	void EndWar(CWar* war);
	// The running war with a on one side and b on the other; null for none.
	CWar* FindWarBetween(const CCountryTag& a, const CCountryTag& b) const;
	// Every "war = yes" relation of the countries (in database order) that no running war
	// covers becomes a war: the country listed first attacks, on the date given.
	void LinkRelations(const std::vector<CCountry*>& countries, const CKyvDate& date);
	// Forgets every war (a new game or a load).
	void Clear();

private:
	CWarList() = default;

	std::vector<std::unique_ptr<CWar>> m_Wars;
	std::vector<CWar*> m_Active;
	std::vector<CWar*> m_Previous;
};
