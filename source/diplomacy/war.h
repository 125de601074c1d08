#pragma once
// CWar: one war, an ordered list of attacking countries and an ordered list of defending
// countries (the first of each leads its side), a name, a limited and a revolutionary
// flag, the date of its last action, its dated history and the marks of the countries
// called into it and not answered yet.
//
// Joining and leaving are how the pairwise state of war is made and unmade: a country
// that joins a side has its diplomatic status toward every enemy, and theirs toward it,
// point at this war; leaving clears them again. Every change refreshes the countries'
// at-war state and tells the AI. Members of one side are marked as fighting together.
//
// Saved form (the game state writes it as an "active_war" or a "previous_war" block):
//
//     active_war = {
//         name = "The Polish War"
//         limited = no
//         joined_attacker = "GER"     (every country that fought on a side, also after it
//         joined_defender = "POL"      left, in the order they joined)
//         attacker = "GER"            (one line per attacker, in side order)
//         defender = "POL"            (one line per defender, in side order)
//         revolutionary_war = yes     (only when set)
//         action = "1939.9.3.12"
//         began = 35064000            (the hour it began, when known)
//         ended = 35067024            (the hour a side was left empty, once it has)
//         land_battles = { 1939 12 1940 3 }   (land battles by year: year, count ...)
//         member_hours = { 35064000 0 35064000 35090000 }   (for each country that fought,
//                                     attackers then defenders in the order above: the hour
//                                     it joined and the hour it last left, 0 while in)
//     }
//
// Reading adds the countries through AddAttacker and AddDefender, so a loaded war links
// the statuses and the at-war state again. The history is not saved; a "history" block,
// as history files give it, is read into the history.
//
// CWarList: the game state's two lists of wars, the active ones and the previous ones,
// which own the wars; destroying a war takes it out of both lists.

#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "diplomacy/warhistory.h"
#include "text/kyvdate.h"

#include <map>
#include <vector>

class CCountry;
class CDiplomacyStatus;

class CWar : public CPersistent
{
public:
	CWar();
	// Clears every diplomatic status that still points at the war and takes the war out
	// of the game's lists.
	~CWar() override;
	CWar(const CWar&) = delete;
	CWar& operator=(const CWar&) = delete;

	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	// A name no active or previous war bears: "NORMAL_WAR_NAME" (normal) or
	// "AGRESSION_WAR_NAME" with FIRST, SECOND, TARGET and ORDER ("", "2nd ", "3rd " ...).
	void GenerateName(bool normal);

	// The sides in order; the first of each leads it.
	const std::vector<CCountryTag>& GetAttackers() const { return m_Attackers; }
	const std::vector<CCountryTag>& GetDefenders() const { return m_Defenders; }
	bool IsAttacker(const CCountryTag& tag) const;
	bool IsDefender(const CCountryTag& tag) const;
	bool IsPartOfWar(const CCountryTag& tag) const { return IsAttacker(tag) || IsDefender(tag); }
	bool IsMember(const CCountryTag& tag) const { return IsPartOfWar(tag); }
	// Both sides hold at least one country.
	bool IsActive() const { return !m_Attackers.empty() && !m_Defenders.empty(); }
	// Whether some attacker and defender are at war with each other in this war (another war
	// can take their status over).
	bool HoldsAPairAtWar() const;
	// The pairs of countries on one side of this war fight together only while some
	// active war holds both on one side: an ended war keeps its last side listed, but
	// its members no longer fight together (they may be at war with each other next).
	void RefreshFightingTogether();

	bool IsLimited() const { return m_Limited; }
	// Marks the war limited or full; the statuses of the pairs it holds follow.
	void SetLimited(bool limited);
	bool IsRevolutionary() const { return m_Revolutionary; }
	void SetRevolutionary(bool revolutionary) { m_Revolutionary = revolutionary; }
	// The last hour the war saw action (a declaration, a battle); "1.1.1" before any.
	const CKyvDate& GetLastActionDate() const { return m_LastAction; }
	void SetLastActionDate(const CKyvDate& date) { m_LastAction = date; }

	// The date of the earliest history entry after year 1, or of the latest; "1.1.1" when
	// there is none (a war read from a save).
	CKyvDate GetStartDate() const;
	CKyvDate GetEndDate() const;
	// Whole months from the start's month to the current date's; 0 without a start.
	int GetCurrentRunningTimeInMonths() const;
	// The hour the war began: the earlier of its history's first dated entry and the hour
	// both sides first held a country (or the save's); saved, so that a loaded war keeps
	// it (0 when unknown).
	int GetStartHour() const;
	// The hour one side was left empty and the war was over; 0 while it lasts.
	int GetEndHour() const { return m_EndHour; }
	// The land battles fought between a country of each side, in this war or in another
	// that set them against each other, by game year, as the game report lists them
	// (CWarList::CountLandBattle counts them).
	void AddLandBattle(int year) { ++m_LandBattles[year]; }
	// Every country that fought on a side, leaders first, in the order they joined, also
	// after they have left (the report names a war's sides after its peace).
	const std::vector<CCountryTag>& GetFoughtAttackers() const { return m_FoughtAttackers; }
	const std::vector<CCountryTag>& GetFoughtDefenders() const { return m_FoughtDefenders; }
	const std::map<int, int>& GetLandBattles() const { return m_LandBattles; }
	// Whether a country that fought on a side was in the war at some hour from begin to
	// before end: it joined before end and had not left by begin. A country whose hours are
	// not known (a war of an older save) counts as in for the whole war.
	bool WasMemberWithin(const CCountryTag& tag, int begin, int end) const;
	CWarHistory& GetHistory() { return m_History; }
	const CWarHistory& GetHistory() const { return m_History; }
	// Drops the history entries dated after the current game date.
	void DiscardFutureHistory();

	// Every entry of either side with the old index becomes the new tag.
	void ReplaceCountry(const CCountryTag& oldTag, const CCountryTag& newTag);

	// The mark of a country called into the war and not answered yet (false when never
	// set): it is not called again meanwhile.
	void SetAllyCalled(const CCountryTag& tag, bool called);
	bool IsAllyCalled(const CCountryTag& tag) const;

	// A country joins a side (nothing when it is on that side already). recordHistory
	// dates a history entry today; takeOverLead asks to lead the side, which a faction
	// leader joining the attackers always does.
	void AddAttacker(const CCountryTag& joiner, bool recordHistory, bool takeOverLead);
	void AddDefender(const CCountryTag& joiner, bool recordHistory, bool takeOverLead);
	// A country leaves a side; its statuses toward the other side are cleared (only those
	// that hold this war) and dated as the last war between the two.
	void RemoveAttacker(const CCountryTag& leaver, bool recordHistory);
	void RemoveDefender(const CCountryTag& leaver, bool recordHistory);

	// How the war stands between two participants, -100 (the first is beaten) to 100
	// (the first has won), from the first one's point of view; 0 when a side is empty or
	// neither is an attacker.
	int GetWarScore(const CCountryTag& first, const CCountryTag& second) const;
	// Every province the victim owns is held by the occupier (by its side, when it leads
	// the side), and the victim controls none.
	bool IsFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side, const CCountryTag& victim) const;
	// Whole percent of total that the listed provinces owned by X (by X's side, when X
	// leads it) make, less a quarter of the share of each blockaded one in which a unit of
	// X (or of its side) stands.
	int SumOccupiedValue(const CList<int>& provinces, const CCountryTag& x, const std::vector<CCountryTag>& side, int total) const;

	void Write(CWriter& writer) const override;
	void ReadBlock(CReader& reader) override;
	void ReadToken(CReader& reader, int key) override;

private:
	// The status of one country toward another; null when either is no country.
	static CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& to);
	void SetFightingTogether(const CCountryTag& joiner, const std::vector<CCountryTag>& side, bool together);
	// The at-war state of the country again (no last-war stamp while a save is read).
	void Refresh(const CCountryTag& tag) const;
	void Notify(int event, const CCountryTag& first, const CCountryTag& second) const;
	// The take-over message of a country that comes to lead a side, for the local player.
	void PostTakeOver(const CCountryTag& joiner, bool attacking) const;
	// Clears the pair's war in the status when it holds this war; answers whether it did.
	bool ClearStatus(const CCountryTag& from, const CCountryTag& to, const CKyvDate& today);
	void AddTo(const CCountryTag& joiner, bool attacking, bool recordHistory, bool takeOverLead);
	void RemoveFrom(const CCountryTag& leaver, bool attacking, bool recordHistory);

	bool m_Revolutionary = false;
	CKyvDate m_LastAction;
	int m_StartHour = 0;
	int m_EndHour = 0;
	std::map<int, int> m_LandBattles;
	std::vector<CCountryTag> m_FoughtAttackers;
	std::vector<CCountryTag> m_FoughtDefenders;
	// When each country of m_FoughtAttackers and m_FoughtDefenders joined and last left
	// (0 while it is in), at the same places; shorter when a save did not give them.
	struct SMemberHours
	{
		int joined = 0;
		int left = 0;
	};
	std::vector<SMemberHours> m_FoughtAttackerHours;
	std::vector<SMemberHours> m_FoughtDefenderHours;
	// The member hours of the fought country at this place, grown as needed.
	SMemberHours& MemberHoursAt(bool attacking, size_t at);
	CString m_Name;
	std::vector<CCountryTag> m_Attackers;
	std::vector<CCountryTag> m_Defenders;
	CWarHistory m_History;
	bool m_Limited = false;
	std::map<int, bool> m_Called;
	// A save's block is being read: the countries' war state is refreshed as at the
	// start of a game, without dating their last wars or touching their combats.
	bool m_Reading = false;
	// The war list starts a war that the relations already hold: no country is told.
	bool m_Silent = false;

	friend class CWarList;
};

// What a war tells others that hold wars as it is destroyed: the history manager, which
// lists the wars of history, forgets it. The manager installs its own while it lives
// (TInstalled<CWarHooks>::Set); until then nobody is told.
class CWarHooks
{
public:
	virtual ~CWarHooks() = default;

	virtual void WarDestroyed(const CWar& war) { (void)war; }
};

// The relation a declaration of war costs the declaring country toward the attacked one
// (WARDEC_WAR_DIPLOMACY_HIT, written either as a loss or as a negative value): never above 0.
CFixedPoint GetWarDeclarationRelationLoss();

class CWarList
{
public:
	static CWarList& GetInstance();
	CWarList(const CWarList&) = delete;
	CWarList& operator=(const CWarList&) = delete;

	// The active wars and the previous ones, in the order they were added. The lists own
	// the wars: a war appended here is deleted by Clear (or by whoever deletes it, which
	// takes it out of both lists).
	std::vector<CWar*>& GetActiveWars() { return m_Active; }
	const std::vector<CWar*>& GetActiveWars() const { return m_Active; }
	std::vector<CWar*>& GetPreviousWars() { return m_Previous; }
	const std::vector<CWar*>& GetPreviousWars() const { return m_Previous; }
	// A new active war of one attacker against one defender (either may be the empty tag),
	// both joining on the date given, which dates the war's first history entries. The
	// two are linked as a war the relations already hold (a game's start): neither
	// country is told; whoever starts the war in play refreshes their war state.
	CWar* StartWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited);
	// The war goes from the active wars to the previous ones.
	void EndWar(CWar* war);
	// The active war with a on one side and b on the other; null for none.
	CWar* FindWarBetween(const CCountryTag& a, const CCountryTag& b) const;
	// Whether an active war holds a and b on one side.
	bool AreFightingTogether(const CCountryTag& a, const CCountryTag& b) const;
	// A land battle between the countries of one side and those of the other, in the game
	// year given: every war that has a country of the battle's one side on one of its
	// sides and a country of the other on the other (every country that fought there,
	// also after it left) counts it once, the running wars and those ended in that year.
	// So a battle between two countries counts in each war that set them against each
	// other that year, also one whose pair another war took over.
	void CountLandBattle(int year, const std::vector<CCountryTag>& one, const std::vector<CCountryTag>& other);
	// Whether a war of either list bears exactly that name.
	bool IsNameTaken(const CString& name) const;
	// Deletes every war; the statuses forget them (a game being cleared).
	void Clear();
	// Takes the war out of both lists (its destructor does).
	void Forget(const CWar* war);

private:
	CWarList() = default;

	std::vector<CWar*> m_Active;
	std::vector<CWar*> m_Previous;
};
