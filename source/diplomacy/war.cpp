/*
 * Keeps wars as two sides of countries and mirrors every join and departure into the pairwise
 * diplomatic statuses. AddTo and RemoveFrom do that work for both sides: they change the side
 * lists first, then the statuses, then refresh the countries and notify the AI. CWarList owns the
 * wars, and leaving a war does not by itself move it to the previous ones; EndWar does. The score
 * is computed on demand from province ownership and control. Saving flattens a war into keys whose
 * order matters, and loading replays the sides through the same joining code with m_Reading set,
 * which holds back everything that would stamp today's date.
 */
#include "diplomacy/war.h"

#include "defs/playertext.h"
#include "messages/aisubscriber.h"
#include "core/installed.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"
#include "messages/message.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <string>

namespace
{
// Compares with the tags' own equality, whereas the lists of countries that fought are searched by
// registry index in AddTo, RemoveFrom and WasMemberWithin.
bool Holds(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Whole 365-day years of a date: its hours less 43 800 000, by 24, by 365, truncated.
int64_t YearOf(const CKyvDate& date)
{
	// The cast to 64 bits comes before the subtraction. An hour count of 43 817 520 gives 17 520 /
	// 24 / 365 = 2, and one hour less gives 1.
	return (static_cast<int64_t>(date.GetHourCount()) - 43800000) / 24 / 365;
}

// Dates of year 1 or before stand for "no date", so the default date counts as one. The start and
// end searches skip such history entries.
bool IsPlaceholder(const CKyvDate& date)
{
	return YearOf(date) <= 1;
}

// The result can be null, so every caller tests it and passes over that province.
const CProvince* ProvinceOf(int id)
{
	return GetUnitEnvironment().GetProvince(id);
}

// The sum of the war values of the provinces the country owns.
int TotalValueOf(const CCountryTag& tag)
{
	const CCountry* country = tag.GetCountry();
	return country != nullptr ? GetDiplomacyEnvironment().GetTotalProvinceValue(*country) : 0;
}

// The country of a registry index (null outside the registry).
const CCountry* CountryAt(int index)
{
	return CCountryTag(nullptr, index).GetCountry();
}

// Set while the war list deletes its wars at exit: the countries may be gone already.
bool g_TearingDown = false;
}  // namespace

// ---------------------------------------------------------------------------------------
// Construction and the lists

CWar::CWar() : m_History(this) {}

// The statuses are cleared by walking all countries rather than this war's sides, because a status
// may still point here after its country has left the lists. At exit both this walk and the call
// to Forget are left out; only the hooks are still told.
CWar::~CWar()
{
	// Whoever deletes a war empties it first; a status still pointing at it would dangle.
	if (!g_TearingDown)
	{
		const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
		for (int owner = 0; owner < GetCountryTagCount(); ++owner)
			if (const CCountry* country = CountryAt(owner))
				for (CDiplomacyStatus* status : environment.GetRelations(*country))
					if (status != nullptr && status->GetWar() == this)
						status->ForgetWar();
	}
	if (!g_TearingDown)
		CWarList::GetInstance().Forget(this);
	// A war of history also leaves the history manager's lists.
	TInstalled<CWarHooks>::Get().WarDestroyed(*this);
}

// Accepts either sign in the defines: 50 and -50 both give -50. Without loaded defines the loss is
// 0.
CFixedPoint GetWarDeclarationRelationLoss()
{
	const CDefines* defines = CDefines::GetInstance();
	const CFixedPoint hit =
		defines != nullptr ? defines->GetDiplomacyValue(CDefines::WARDEC_WAR_DIPLOMACY_HIT) : CFixedPoint();
	return hit.GetRaw() < 0 ? hit : -hit;
}

// The list is built on the first call and lives until the program exits. The wrapper exists so
// that its destructor body can run while the list member is still alive.
CWarList& CWarList::GetInstance()
{
	// The wars left at exit are deleted without touching the countries.
	struct SOwner
	{
		CWarList list;
		~SOwner()
		{
			// Must be set before Clear: the destructor of each war reads it, and would otherwise
			// look up countries and call back into this instance while it is being destroyed.
			g_TearingDown = true;
			list.Clear();
		}
	};
	static SOwner owner;
	return owner.list;
}

// The joins are made without history, since AddTo would date the entries today; the entries are
// added by hand below with the given start. An empty tag adds neither a member nor an entry, so
// the war can begin with one side open.
CWar* CWarList::StartWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited)
{
	CWar* war = new CWar();
	m_Active.push_back(war);
	// Set while both sides are empty, so only the flag changes here, and the statuses linked by
	// the joins below meet a war that already has its final value.
	war->SetLimited(limited);
	// Makes Refresh return at once during the two joins, which leaves the countries' at-war state
	// to the caller.
	war->m_Silent = true;
	war->AddAttacker(attacker, false, false);
	war->AddDefender(defender, false, false);
	war->m_Silent = false;
	// The joining date dates the war: its start is the earliest dated entry.
	for (const CCountryTag& tag : {attacker, defender})
	{
		if (tag.IsNull())
			continue;
		CHistoryEntry* entry = tag == attacker ? static_cast<CHistoryEntry*>(new CAddAttackerChange(war, tag))
		                                       : static_cast<CHistoryEntry*>(new CAddDefenderChange(war, tag));
		entry->SetDate(start);
		war->GetHistory().AddEntry(entry);
	}
	return war;
}

// A war that is not among the active ones is left alone, so ending the same war twice does not
// list it twice among the previous ones.
void CWarList::EndWar(CWar* war)
{
	const auto found = std::find(m_Active.begin(), m_Active.end(), war);
	if (found == m_Active.end())
		return;
	m_Active.erase(found);
	m_Previous.push_back(war);
	// Has to follow the move: the refresh asks AreFightingTogether, which looks at active wars
	// only, and this war must no longer count there.
	war->RefreshFightingTogether();
}

// Tries both ways round, so the order of the two tags does not matter. When several wars qualify,
// the one added first is returned.
CWar* CWarList::FindWarBetween(const CCountryTag& a, const CCountryTag& b) const
{
	for (CWar* war : m_Active)
		if ((war->IsAttacker(a) && war->IsDefender(b)) || (war->IsDefender(a) && war->IsAttacker(b)))
			return war;
	return nullptr;
}

bool CWarList::AreFightingTogether(const CCountryTag& a, const CCountryTag& b) const
{
	// A war listed as active with one side emptied has nobody left to fight.
	for (const CWar* war : m_Active)
		if (war->IsActive() &&
		    ((war->IsAttacker(a) && war->IsAttacker(b)) || (war->IsDefender(a) && war->IsDefender(b))))
			return true;
	return false;
}

// Each matching war is raised by one per battle, however many of its countries took part. A
// previous war that ended in 1940 still counts a battle of 1940 but not one of 1941, and a
// previous war without an end hour counts none.
void CWarList::CountLandBattle(int year, const std::vector<CCountryTag>& one, const std::vector<CCountryTag>& other)
{
	const auto anyOn = [](const std::vector<CCountryTag>& countries, const std::vector<CCountryTag>& side) {
		return std::any_of(countries.begin(), countries.end(), [&side](const CCountryTag& tag) { return Holds(side, tag); });
	};
	for (const std::vector<CWar*>* list : {&m_Active, &m_Previous})
		for (CWar* war : *list)
		{
			if (list == &m_Previous && (war->GetEndHour() == 0 || CKyvDate(war->GetEndHour()).GetYear() != year))
				continue;
			// The lists of those who fought are used instead of the current sides, so a country
			// that has already left still ties the battle to the war.
			const std::vector<CCountryTag>& attackers = war->GetFoughtAttackers();
			const std::vector<CCountryTag>& defenders = war->GetFoughtDefenders();
			if ((anyOn(one, attackers) && anyOn(other, defenders)) || (anyOn(one, defenders) && anyOn(other, attackers)))
				war->AddLandBattle(year);
		}
}

bool CWarList::IsNameTaken(const CString& name) const
{
	for (const std::vector<CWar*>* list : {&m_Active, &m_Previous})
		for (const CWar* war : *list)
			if (war->GetName() == name)
				return true;
	return false;
}

void CWarList::Clear()
{
	// The statuses forget each war as it is deleted.
	std::vector<CWar*> wars;
	// Both lists are emptied before the first deletion, because each war's destructor calls
	// Forget, which erases from these lists and would upset a loop running over them.
	wars.swap(m_Active);
	wars.insert(wars.end(), m_Previous.begin(), m_Previous.end());
	m_Previous.clear();
	for (CWar* war : wars)
		delete war;
}

// Only unlinks the pointer and deletes nothing. A war found in neither list changes nothing.
void CWarList::Forget(const CWar* war)
{
	for (std::vector<CWar*>* list : {&m_Active, &m_Previous})
		if (const auto found = std::find(list->begin(), list->end(), war); found != list->end())
			list->erase(found);
}

// ---------------------------------------------------------------------------------------
// Sides

bool CWar::IsAttacker(const CCountryTag& tag) const
{
	return Holds(m_Attackers, tag);
}

bool CWar::IsDefender(const CCountryTag& tag) const
{
	return Holds(m_Defenders, tag);
}

// A status is directed: A toward B and B toward A are two objects, which is why callers fetch and
// change both. The result may be null and is tested everywhere.
CDiplomacyStatus* CWar::StatusOf(const CCountryTag& from, const CCountryTag& to)
{
	const CCountry* country = from.GetCountry();
	return country != nullptr ? GetDiplomacyEnvironment().GetRelation(*country, to.GetIndex()) : nullptr;
}

void CWar::SetFightingTogether(const CCountryTag& joiner, const std::vector<CCountryTag>& side, bool together)
{
	for (const CCountryTag& member : side)
	{
		if (CDiplomacyStatus* status = StatusOf(joiner, member))
			status->SetFightingWarTogether(together);
		if (CDiplomacyStatus* status = StatusOf(member, joiner))
			status->SetFightingWarTogether(together);
	}
}

// Recomputes each pair from all active wars instead of simply clearing the mark, since two
// countries may share a side in another war. The double loop meets each pair in both orders, so
// both directions are set.
void CWar::RefreshFightingTogether()
{
	const CWarList& wars = CWarList::GetInstance();
	for (const std::vector<CCountryTag>* side : {&m_Attackers, &m_Defenders})
		for (const CCountryTag& member : *side)
			for (const CCountryTag& other : *side)
				if (!(member == other))
					if (CDiplomacyStatus* status = StatusOf(member, other))
						status->SetFightingWarTogether(wars.AreFightingTogether(member, other));
}

void CWar::Refresh(const CCountryTag& tag) const
{
	if (m_Silent)
		return;
	if (CCountry* country = tag.GetCountry())
		GetDiplomacyEnvironment().UpdateWarStatus(*country, m_Reading);
}

// The AI is told only when both tags have a country, because the call takes references to them.
void CWar::Notify(int event, const CCountryTag& first, const CCountryTag& second) const
{
	CCountry* a = first.GetCountry();
	CCountry* b = second.GetCountry();
	if (a != nullptr && b != nullptr)
		NotifyAISubscribers(event, *a, *b);
}

// AddTo calls this before it inserts the joiner, so the front of the side is still the leader
// about to be replaced. It concerns the local player in two cases: the player loses the lead to
// the joiner, or the player is the joiner.
void CWar::PostTakeOver(const CCountryTag& joiner, bool attacking) const
{
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	const CCountryTag player = environment.GetLocalPlayerTag();
	if (player.IsNull())
		return;
	const std::vector<CCountryTag>& side = attacking ? m_Attackers : m_Defenders;
	const std::vector<CCountryTag>& enemies = attacking ? m_Defenders : m_Attackers;
	const char* key = nullptr;
	CCountryTag actor;
	// Tested first, so a player who leads the side gets the text about the ally. In the other case
	// an attacking player with no defenders listed yet gets no message: a faction leader opening a
	// war also "leads", but has taken nothing over and has no targets to name.
	if (!side.empty() && side.front() == player)
	{
		key = "ALLYTAKEOVER";
		actor = joiner;
	}
	else if (joiner == player && (!attacking || !m_Defenders.empty()))
	{
		key = "ALLYTAKEOVERWE";
		actor = player;
	}
	if (key == nullptr)
		return;
	CMessageType* type = environment.GetMessageType(CString(key));
	if (type == nullptr || !environment.IsMessageSeen(*type))
		return;
	CMessageTokens values;
	values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
	// Builds the enemies' tags as one text, for example "POL, ENG", with the separator put before
	// every tag but the first.
	CString list;
	for (const CCountryTag& enemy : enemies)
	{
		if (!list.IsEmpty())
			list += ", ";
		list += enemy.GetTag();
	}
	values.push_back({CString("TARGETLIST"), list});
	values.push_back({CString("ACTOR"), CString(joiner.GetTag())});
	CMessage message(type, std::move(values), actor, 0, player);
	// The player's values first, shared with the country's kept list.
	if (CCountry* country = player.GetCountry())
		message.ShareValues(GetUnitEnvironment().GetSharedTextValues(*country));
	environment.PostMessage(std::move(message));
}

// The order of work is fixed: decide the lead, enter the side, record who fought and when, then
// link the statuses with every enemy, and last close the wars that lost their pairs to this one.
// Joining a side twice does nothing, so the hours and history of a member are not touched again.
void CWar::AddTo(const CCountryTag& joiner, bool attacking, bool recordHistory, bool takeOverLead)
{
	std::vector<CCountryTag>& side = attacking ? m_Attackers : m_Defenders;
	const std::vector<CCountryTag>& enemies = attacking ? m_Defenders : m_Attackers;
	// The empty tag (a history entry naming no country) joins nothing.
	if (joiner.IsNull() || Holds(side, joiner))
		return;
	const CCountry* joining = joiner.GetCountry();
	// Read before the insertion, while the front is still the old leader. It is null for an empty
	// side or a tag without a country; such a tag at the front is not treated as a subject, so a
	// request to take over the attack is refused.
	const CCountry* leader = side.empty() ? nullptr : side.front().GetCountry();
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	bool leads = false;
	if (attacking)
	{
		// Only a subject's lead can be taken over; a faction leader always leads.
		if (!side.empty() && !(leader != nullptr && environment.IsSubject(*leader)))
			takeOverLead = false;
		// Being a faction leader wins the front even when the request was dropped just above. On
		// an empty side the request stands, though the joiner would be first either way.
		leads = (joining != nullptr && environment.IsFactionLeader(*joining)) || takeOverLead;
	}
	else
	{
		// A player's independent country keeps the lead of the defence.
		const bool kept = !side.empty() && !environment.IsAIControlled(side.front()) &&
		                  !(leader != nullptr && environment.IsSubject(*leader));
		// Faction leadership plays no part in the defence: the joiner leads only when it asks to
		// and the present leader is not protected. Without the request it goes to the end of the
		// side.
		leads = !kept && takeOverLead;
	}
	if (leads)
	{
		PostTakeOver(joiner, attacking);
		side.insert(side.begin(), joiner);
	}
	else
		side.push_back(joiner);
	SetFightingTogether(joiner, side, true);
	// The list of those who fought grows in joining order and keeps a country once, whatever
	// happens to the lead: if B takes over from A, the side reads B, A and this list still reads
	// A, B.
	std::vector<CCountryTag>& fought = attacking ? m_FoughtAttackers : m_FoughtDefenders;
	const auto place = std::find_if(fought.begin(), fought.end(),
	                                [&joiner](const CCountryTag& tag) { return tag.GetIndex() == joiner.GetIndex(); });
	// Taken before the push, which may invalidate the iterator. For a new country it equals the
	// old size, which is exactly the place the push fills.
	const size_t at = static_cast<size_t>(place - fought.begin());
	if (place == fought.end())
		fought.push_back(joiner);
	// A save gives the hours after the sides; a country that comes back is in again.
	if (!m_Reading)
	{
		SMemberHours& hours = MemberHoursAt(attacking, at);
		// The first joining hour is kept. A country that joined at hour 100, left at 200 and came
		// back at 300 ends with joined 100 and left 0, and so counts as in since 100.
		if (hours.joined == 0)
			hours.joined = GetDiplomacyEnvironment().GetCurrentDate().GetHourCount();
		hours.left = 0;
	}
	// The war begins when both sides first hold a country (a save gives its own hour).
	if (m_StartHour == 0 && !m_Reading && IsActive())
		m_StartHour = GetDiplomacyEnvironment().GetCurrentDate().GetHourCount();

	if (recordHistory)
	{
		CHistoryEntry* entry = attacking ? static_cast<CHistoryEntry*>(new CAddAttackerChange(this, joiner))
		                                 : static_cast<CHistoryEntry*>(new CAddDefenderChange(this, joiner));
		entry->SetDate(GetDiplomacyEnvironment().GetCurrentDate());
		m_History.AddEntry(entry);
	}

	// Wars whose pairs this war takes over: one left with no pair at war has nobody to
	// fight it and no peace that could end it, so it ends here.
	std::vector<CWar*> overtaken;
	for (size_t at = 0; at < enemies.size(); ++at)
	{
		// A copy, and the loop runs by index, so the tag stays valid even if the list of enemies
		// were to change during the refreshes and notices below.
		const CCountryTag enemy = enemies[at];
		CDiplomacyStatus* ours = StatusOf(joiner, enemy);
		CDiplomacyStatus* theirs = StatusOf(enemy, joiner);
		// The joiner's own status decides which war held the pair; the enemy's is asked only when
		// the first holds none.
		CWar* other = ours != nullptr && ours->GetWar() != nullptr     ? ours->GetWar()
		              : theirs != nullptr && theirs->GetWar() != nullptr ? theirs->GetWar()
		                                                                 : nullptr;
		// The message does not stop the join: the pair still moves to this war. Defenders take
		// over a pair without any message.
		if (attacking && other != nullptr)
			LOG_STREAM(LOG_ERROR) << "Illegal AddAttacker:  " << joiner.GetTag() << " is already at war with "
			                      << enemy.GetTag() << " in " << other->GetName() << " when attempted to be added to "
			                      << m_Name << "\n";
		if (other != nullptr && other != this && std::find(overtaken.begin(), overtaken.end(), other) == overtaken.end())
			overtaken.push_back(other);
		// Both directions are linked before either country is refreshed, so the at-war state is
		// worked out from a complete pair.
		if (ours != nullptr)
			ours->SetWar(this);
		if (theirs != nullptr)
			theirs->SetWar(this);
		Refresh(joiner);
		Refresh(enemy);
		Notify(AI_EVENT_WAR_STARTED, joiner, enemy);
	}
	// Waits until all enemies are linked, since only then is it known whether the other war kept
	// any pair. If A against B was its only pair and both now meet here, it gets today as its end
	// hour, unless it has one, and moves to the previous wars.
	if (!m_Reading)
		for (CWar* other : overtaken)
			if (!other->HoldsAPairAtWar())
			{
				if (other->m_EndHour == 0)
					other->m_EndHour = GetDiplomacyEnvironment().GetCurrentDate().GetHourCount();
				CWarList::GetInstance().EndWar(other);
			}
}

// Asks only the attacker's status toward the defender, which is enough because AddTo links both
// directions together.
bool CWar::HoldsAPairAtWar() const
{
	for (const CCountryTag& attacker : m_Attackers)
		for (const CCountryTag& defender : m_Defenders)
		{
			const CDiplomacyStatus* status = StatusOf(attacker, defender);
			if (status != nullptr && status->GetWar() == this)
				return true;
		}
	return false;
}

void CWar::AddAttacker(const CCountryTag& joiner, bool recordHistory, bool takeOverLead)
{
	AddTo(joiner, true, recordHistory, takeOverLead);
}

void CWar::AddDefender(const CCountryTag& joiner, bool recordHistory, bool takeOverLead)
{
	AddTo(joiner, false, recordHistory, takeOverLead);
}

// Clears one direction only; RemoveFrom calls it once each way. The date is stamped just when this
// war really held the status.
bool CWar::ClearStatus(const CCountryTag& from, const CCountryTag& to, const CKyvDate& today)
{
	CDiplomacyStatus* status = StatusOf(from, to);
	// A status that another war took over stays with that war.
	if (status == nullptr || status->GetWar() != this)
		return false;
	status->SetWar(nullptr);
	// The war between the two ends now: the truce counts from here.
	status->SetLastWarDate(today);
	return true;
}

// Undoes AddTo pair by pair, but leaves the war in the active list even when a side is now empty;
// moving it on is up to the caller through CWarList::EndWar. The list of those who fought keeps
// the leaver.
void CWar::RemoveFrom(const CCountryTag& leaver, bool attacking, bool recordHistory)
{
	std::vector<CCountryTag>& side = attacking ? m_Attackers : m_Defenders;
	const std::vector<CCountryTag>& enemies = attacking ? m_Defenders : m_Attackers;
	// The erase comes before the checks below: AreFightingTogether reads the side lists of active
	// wars, and this war would otherwise still hold the leaver and its former side together.
	if (const auto found = std::find(side.begin(), side.end(), leaver); found != side.end())
		side.erase(found);
	// The leaver and the side part, unless another active war holds them together.
	const CWarList& wars = CWarList::GetInstance();
	for (const CCountryTag& member : side)
	{
		const bool together = wars.AreFightingTogether(leaver, member);
		if (CDiplomacyStatus* status = StatusOf(leaver, member))
			status->SetFightingWarTogether(together);
		if (CDiplomacyStatus* status = StatusOf(member, leaver))
			status->SetFightingWarTogether(together);
	}
	// The last of a side gone, the other side's members fight together no more (unless
	// another war holds them so), though they stay listed.
	if (side.empty())
		RefreshFightingTogether();
	const CKyvDate today = GetDiplomacyEnvironment().GetCurrentDate();
	// Each departure overwrites the hour, so after a return and a second leave the later one
	// stands. While a save is read the hours are left to the save.
	if (const std::vector<CCountryTag>& fought = attacking ? m_FoughtAttackers : m_FoughtDefenders; !m_Reading)
		for (size_t at = 0; at < fought.size(); ++at)
			if (fought[at].GetIndex() == leaver.GetIndex())
				MemberHoursAt(attacking, at).left = today.GetHourCount();
	// Set once, by the side that empties first. If the last defender leaves at hour 35067024 that
	// value stays, and attackers removed afterwards do not move it.
	if (side.empty() && m_EndHour == 0 && !enemies.empty())
		m_EndHour = today.GetHourCount();
	// The departure is counted for the country only when it is also recorded in history and the
	// war is not being set up silently.
	if (recordHistory && !m_Silent)
		if (CCountry* country = leaver.GetCountry())
			GetDiplomacyEnvironment().CountWarLeft(*country);
	if (recordHistory)
	{
		CHistoryEntry* entry = attacking ? static_cast<CHistoryEntry*>(new CRemoveAttackerChange(this, leaver))
		                                 : static_cast<CHistoryEntry*>(new CRemoveDefenderChange(this, leaver));
		entry->SetDate(today);
		m_History.AddEntry(entry);
	}
	for (size_t at = 0; at < enemies.size(); ++at)
	{
		const CCountryTag enemy = enemies[at];
		if (!attacking)
		{
			// The check has to come before the clearing below, after which neither status would
			// hold this war. It only writes to the log; the removal goes on.
			const CDiplomacyStatus* ours = StatusOf(leaver, enemy);
			const CDiplomacyStatus* theirs = StatusOf(enemy, leaver);
			if (ours == nullptr || ours->GetWar() != this || theirs == nullptr || theirs->GetWar() != this)
				LOG_STREAM(LOG_ERROR) << "Illegal RemoveDefender:  " << leaver.GetTag() << " is not at war with "
				                      << enemy.GetTag() << " in " << m_Name << "\n";
		}
		ClearStatus(leaver, enemy, today);
		ClearStatus(enemy, leaver, today);
		// Follows the clearing of both directions, so the refreshed at-war state no longer
		// includes this pair.
		Refresh(leaver);
		Refresh(enemy);
		Notify(AI_EVENT_WAR_ENDED, leaver, enemy);
	}
}

void CWar::RemoveAttacker(const CCountryTag& leaver, bool recordHistory)
{
	RemoveFrom(leaver, true, recordHistory);
}

void CWar::RemoveDefender(const CCountryTag& leaver, bool recordHistory)
{
	RemoveFrom(leaver, false, recordHistory);
}

// Tags are replaced in place, so the member hours, which are matched by position, stay with the
// right entry. Statuses, history and called marks are not touched.
void CWar::ReplaceCountry(const CCountryTag& oldTag, const CCountryTag& newTag)
{
	for (std::vector<CCountryTag>* side : {&m_Attackers, &m_Defenders, &m_FoughtAttackers, &m_FoughtDefenders})
		for (CCountryTag& tag : *side)
			if (tag.GetIndex() == oldTag.GetIndex())
				tag = newTag;
}

// Places skipped while growing are filled with 0 and 0, which WasMemberWithin reads as in from the
// beginning and never left. The reference holds only until the list grows again.
CWar::SMemberHours& CWar::MemberHoursAt(bool attacking, size_t at)
{
	std::vector<SMemberHours>& hours = attacking ? m_FoughtAttackerHours : m_FoughtDefenderHours;
	if (hours.size() <= at)
		hours.resize(at + 1);
	return hours[at];
}

// The window includes begin and excludes end. A member from hour 100 to 200 is within 199 to 300,
// but not within 200 to 300, nor within 50 to 100. Attackers are searched first and the first
// match decides; a country that never fought gives false.
bool CWar::WasMemberWithin(const CCountryTag& tag, int begin, int end) const
{
	for (const bool attacking : {true, false})
	{
		const std::vector<CCountryTag>& fought = attacking ? m_FoughtAttackers : m_FoughtDefenders;
		const std::vector<SMemberHours>& hours = attacking ? m_FoughtAttackerHours : m_FoughtDefenderHours;
		for (size_t at = 0; at < fought.size(); ++at)
			if (fought[at].GetIndex() == tag.GetIndex())
			{
				if (at >= hours.size())
					return true;
				return hours[at].joined < end && (hours[at].left == 0 || hours[at].left > begin);
			}
	}
	return false;
}

void CWar::SetAllyCalled(const CCountryTag& tag, bool called)
{
	// Keyed by registry index. Clearing a mark stores false rather than removing the entry, which
	// IsAllyCalled reads the same as no entry.
	m_Called[tag.GetIndex()] = called;
}

bool CWar::IsAllyCalled(const CCountryTag& tag) const
{
	const auto found = m_Called.find(tag.GetIndex());
	return found != m_Called.end() && found->second;
}

// ---------------------------------------------------------------------------------------
// Name and dates

void CWar::GenerateName(bool normal)
{
	// The name is built from the two leaders, so with an empty side the present name is left as it
	// is.
	if (m_Attackers.empty() || m_Defenders.empty())
		return;
	const CString key(normal ? "NORMAL_WAR_NAME" : "AGRESSION_WAR_NAME");
	const SGrammar settings = CSettings::GetTextSettings();
	CString first;
	// Tries the plain name, then "2nd", "3rd" and so on until one is free. This war's own name
	// counts as taken if the war is already listed, so calling this again on it moves to another
	// number when the text uses the order.
	for (int n = 1;; ++n)
	{
		CString order;
		if (n >= 2)
		{
			// The last two digits are looked at first because 11, 12 and 13 break the rule: 21
			// takes ST and 102 takes ND, but 11 and 112 take TH.
			const int tens = n % 100;
			const int units = n % 10;
			const char* suffix = tens >= 11 && tens <= 13 ? "TH" : units == 1 ? "ST" : units == 2 ? "ND" : units == 3 ? "RD" : "TH";
			order = CString(std::to_string(n).c_str()) + PlayerText::Localise(suffix) + " ";
		}
		CLocalisedText text(key);
		text.AddStringArgument(CString("FIRST"), m_Attackers.front().GetName());
		text.AddStringArgument(CString("SECOND"), m_Defenders.front().GetName());
		text.AddStringArgument(CString("TARGET"), CCountryTag().GetName());
		text.AddStringArgument(CString("ORDER"), order);
		const CString name = text.Format(settings);
		if (n == 1)
			first = name;
		// A text that does not use the order gives every war of the two the same name:
		// the second try shows it, and the name is taken as it is.
		else if (name == first)
		{
			m_Name = name;
			return;
		}
		if (!CWarList::GetInstance().IsNameTaken(name))
		{
			m_Name = name;
			return;
		}
	}
}

// Takes the first real date met from the front, which relies on the history being kept in date
// order; GetEndDate does the same from the tail.
CKyvDate CWar::GetStartDate() const
{
	for (const CHistoryEntry* entry : m_History.GetEntries())
		if (!IsPlaceholder(entry->GetDate()))
			return entry->GetDate();
	return CKyvDate();
}

CKyvDate CWar::GetEndDate() const
{
	for (const CWarHistory::CEntryList::CNode* node = m_History.GetEntries().GetTail(); node != nullptr;
	     node = node->GetPrev())
		if (!IsPlaceholder(node->GetData()->GetDate()))
			return node->GetData()->GetDate();
	return CKyvDate();
}

int CWar::GetStartHour() const
{
	// The earlier of the two: a loaded war's history starts with the joins after the load.
	const CKyvDate start = GetStartDate();
	if (start == CKyvDate())
		return m_StartHour;
	// With a saved hour of 35064000 and a first entry at 35070000 the saved hour wins. A stored 0
	// means unknown and must not enter the minimum, or it would always win.
	return m_StartHour != 0 ? std::min(m_StartHour, start.GetHourCount()) : start.GetHourCount();
}

int CWar::GetCurrentRunningTimeInMonths() const
{
	// The saved start keeps a loaded war's age: its history is not saved.
	const int hour = GetStartHour();
	if (hour == 0)
		return 0;
	const CKyvDate start(static_cast<int32_t>(hour));
	const CKyvDate now = GetDiplomacyEnvironment().GetCurrentDate();
	// Days are ignored: September 1939 to March 1940 gives 12 + 3 - 9 = 6, and the last day of
	// January to the first of February already gives 1.
	return static_cast<int>((YearOf(now) - YearOf(start)) * 12) + now.GetMonthOfYear() - start.GetMonthOfYear();
}

void CWar::DiscardFutureHistory()
{
	m_History.DiscardAfter(GetDiplomacyEnvironment().GetCurrentDate());
}

// ---------------------------------------------------------------------------------------
// War score

bool CWar::IsFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side, const CCountryTag& victim) const
{
	// A victim without a country counts as fully occupied, and so does one that neither controls
	// nor owns a province.
	CCountry* country = victim.GetCountry();
	if (country == nullptr)
		return true;
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// One province under the victim's control anywhere, even a conquered one, is enough to keep it
	// from being beaten.
	if (!environment.GetControlledProvinces(*country).IsEmpty())
		return false;
	const bool leads = !side.empty() && side.front() == occupier;
	for (int id : environment.GetOwnedProvinces(*country))
	{
		const CProvince* province = ProvinceOf(id);
		if (province == nullptr)
			continue;
		const CCountryTag& controller = province->GetController();
		// For the leader of a side, provinces held by any of its members count; for another
		// member, only those it holds itself.
		if (leads ? !Holds(side, controller) : !(controller == occupier))
			return false;
	}
	return true;
}

// The list is what the opponent controls, and X is the one whose losses are measured. The sum is
// kept in thousandths of a percent and truncated at the end, so 12 900 gives 12.
int CWar::SumOccupiedValue(const CList<int>& provinces, const CCountryTag& x, const std::vector<CCountryTag>& side, int total) const
{
	const bool leads = !side.empty() && side.front() == x;
	int64_t sum = 0;
	for (int id : provinces)
	{
		const CProvince* province = ProvinceOf(id);
		if (province == nullptr)
			continue;
		const CCountryTag& owner = province->GetOwner();
		if (leads ? Holds(side, owner) : owner == x)
			sum += province->GetValueShare(total).GetRaw();
		// Applies to every listed province, whether or not X owns it, but only when a unit of X,
		// or of its side when it leads, stands there.
		if (!province->IsBlockaded())
			continue;
		bool present = false;
		for (const CUnit* unit : province->GetUnits())
			if (unit != nullptr && (leads ? Holds(side, unit->GetOwner()) : unit->GetOwner() == x))
			{
				present = true;
				break;
			}
		if (!present)
			continue;
		// Measured against the owner's own total, not the total passed in. A share of 8.000 is
		// 8000 raw, and 8000 * 1000 / 4000 takes off 2000, so a lost province worth 8 percent
		// counts as 6.
		const int64_t share = province->GetValueShare(TotalValueOf(owner)).GetRaw();
		sum -= share * 1000 / 4000;
	}
	return static_cast<int>(sum / 1000);
}

int CWar::GetWarScore(const CCountryTag& first, const CCountryTag& second) const
{
	// An empty side, or a question about two countries outside the war, has no score.
	if (m_Attackers.empty() || m_Defenders.empty() || (!IsPartOfWar(first) && !IsPartOfWar(second)))
		return 0;
	const bool firstAttacks = IsAttacker(first);
	// From here p is taken as the attacker and q as the defender; the sign turns the result back
	// to the view of the first country asked about.
	const CCountryTag& p = firstAttacks ? first : second;
	const CCountryTag& q = firstAttacks ? second : first;
	const int sign = firstAttacks ? 1 : -1;
	const bool pLeads = m_Attackers.front() == p;
	const bool qLeads = m_Defenders.front() == q;

	// Full occupation decides before any sums. If a defender asks and its attacker is fully
	// occupied, the sign is -1 and the answer is 100. Should both be occupied, p counts as the
	// beaten one.
	if (IsFullyOccupied(q, m_Defenders, p))
		return sign * -100;
	if (IsFullyOccupied(p, m_Attackers, q))
		return sign * 100;

	// A leader stands for its whole side, so its losses are weighed against the side's summed
	// value; another member is weighed against its own value alone.
	auto sideTotal = [](const CCountryTag& tag, bool leads, const std::vector<CCountryTag>& side) {
		if (!leads)
			return TotalValueOf(tag);
		int total = 0;
		for (const CCountryTag& member : side)
			total += TotalValueOf(member);
		return total;
	};
	const int totalQ = sideTotal(q, qLeads, m_Defenders);
	const int totalP = sideTotal(p, pLeads, m_Attackers);

	auto controlled = [](const CCountryTag& tag) -> const CList<int>* {
		CCountry* country = tag.GetCountry();
		return country != nullptr ? &GetDiplomacyEnvironment().GetControlledProvinces(*country) : nullptr;
	};
	int64_t score = 0;
	const size_t qCount = qLeads ? m_Defenders.size() : 1;
	// What q, or its whole side when it leads, controls of p's land counts against p; the next
	// loop counts the reverse in p's favour. If p holds 30 percent of q and q holds 10 percent of
	// p, the attacker sees 20 and the defender -20.
	for (size_t at = 0; at < qCount; ++at)
		if (const CList<int>* provinces = controlled(qLeads ? m_Defenders[at] : q))
			score -= sign * SumOccupiedValue(*provinces, p, m_Attackers, totalP);
	const size_t pCount = pLeads ? m_Attackers.size() : 1;
	for (size_t at = 0; at < pCount; ++at)
		if (const CList<int>* provinces = controlled(pLeads ? m_Attackers[at] : p))
			score += sign * SumOccupiedValue(*provinces, q, m_Defenders, totalQ);
	// Stops at 99 either way, so 100 is only ever reached by full occupation.
	return static_cast<int>(std::clamp<int64_t>(score, -99, 99));
}

// ---------------------------------------------------------------------------------------
// Saved form

void CWar::Write(CWriter& writer) const
{
	// The name and the limited flag come before the sides because loading handles keys in file
	// order: messages about a bad country can then name the war, and the statuses are linked with
	// the flag already set.
	writer.WriteString(KW_name, m_Name);
	writer.WriteBool(KW_limited, m_Limited);
	// Every country that fought on a side, when some have left it: before the sides, so that
	// a loaded war lists them in the order they joined (the sides alone give that order
	// while nobody has left).
	if (m_FoughtAttackers != m_Attackers)
		for (const CCountryTag& tag : m_FoughtAttackers)
			writer.WriteString(GetOrAddKeywordId("joined_attacker"), CString(tag.GetTag()));
	// The comparison covers order too, so a side whose lead changed hands is also written, even if
	// nobody left it.
	if (m_FoughtDefenders != m_Defenders)
		for (const CCountryTag& tag : m_FoughtDefenders)
			writer.WriteString(GetOrAddKeywordId("joined_defender"), CString(tag.GetTag()));
	for (const CCountryTag& tag : m_Attackers)
		writer.WriteString(KW_attacker, CString(tag.GetTag()));
	for (const CCountryTag& tag : m_Defenders)
		writer.WriteString(KW_defender, CString(tag.GetTag()));
	if (m_Revolutionary)
		writer.WriteBool(KW_revolutionary_war, true);
	writer.WriteString(KW_action, m_LastAction.ToString());
	// Writes the combined start hour rather than the stored one, because the history that may hold
	// an earlier date is not saved.
	if (const int began = GetStartHour(); began != 0)
		writer.WriteInt(GetOrAddKeywordId("began"), began);
	if (m_EndHour != 0)
		writer.WriteInt(GetOrAddKeywordId("ended"), m_EndHour);
	if (!m_LandBattles.empty())
	{
		std::vector<int> pairs;
		for (const auto& [year, count] : m_LandBattles)
		{
			pairs.push_back(year);
			pairs.push_back(count);
		}
		writer.WriteIntVector(GetOrAddKeywordId("land_battles"), pairs);
	}
	// Written only when every country's hours are known: a war of an older save keeps its
	// members in for the whole war.
	if (m_FoughtAttackerHours.size() == m_FoughtAttackers.size() &&
	    m_FoughtDefenderHours.size() == m_FoughtDefenders.size() && !m_FoughtAttackers.empty())
	{
		// Follows the country keys in the block, since the reader accepts these hours only if
		// their number matches the countries it has read by then.
		std::vector<int> hours;
		for (const std::vector<SMemberHours>* side : {&m_FoughtAttackerHours, &m_FoughtDefenderHours})
			for (const SMemberHours& member : *side)
			{
				hours.push_back(member.joined);
				hours.push_back(member.left);
			}
		writer.WriteIntVector(GetOrAddKeywordId("member_hours"), hours);
	}
}

void CWar::ReadBlock(CReader& reader)
{
	// The flag is dropped by a destructor, so it is reset on every way out of the reading. While
	// it is set, AddTo writes no hours and closes no other wars.
	struct SReading
	{
		explicit SReading(bool& flag) : m_Flag(flag) { m_Flag = true; }
		~SReading() { m_Flag = false; }
		bool& m_Flag;
	} reading(m_Reading);
	CPersistent::ReadBlock(reader);
}

void CWar::ReadToken(CReader& reader, int key)
{
	CString text;
	switch (key)
	{
	case KW_name: reader.ReadString(m_Name); return;
	case KW_history: reader.ReadObject(m_History); return;
	case KW_limited: reader.ReadBool(m_Limited); return;
	case KW_action:
		if (reader.ReadString(text))
			m_LastAction = CKyvDate(text);
		return;
	case KW_revolutionary_war:
		if (reader.ReadString(text))
			m_Revolutionary = text.EqualsNoCase(CString("yes"));
		return;
	case KW_attacker:
	case KW_defender:
	{
		// A tag that cannot be read, is unknown or stands on the other side is passed over, and
		// the rest of the war is still read.
		if (!reader.ReadString(text))
			return;
		const bool attacking = key == KW_attacker;
		const CCountryTag tag = FindCountryTag(text);
		if (tag.IsNull())
		{
			LOG_STREAM(LOG_ERROR) << "Unknown country tag for " << (attacking ? "attacker " : "defender ") << text
			                      << " in war - " << m_Name << "\n";
			return;
		}
		// A country on both sides would be at war with itself.
		if (attacking ? IsDefender(tag) : IsAttacker(tag))
		{
			LOG_STREAM(LOG_ERROR) << "Country " << tag.GetTag() << " is already " << (attacking ? "a defender" : "an attacker")
			                      << " in war - " << m_Name << ": not added as " << (attacking ? "attacker" : "defender")
			                      << "\n";
			return;
		}
		if (attacking)
			AddAttacker(tag, false, false);
		else
			AddDefender(tag, false, false);
		return;
	}
	default:
	{
		// The game report's keys, by their text: the keyword list does not hold them.
		const std::string name = reader.GetKey().GetString().GetStdString();
		if (name == "began" || name == "ended")
		{
			reader.ReadInt(name == "began" ? m_StartHour : m_EndHour);
			return;
		}
		if (name == "joined_attacker" || name == "joined_defender")
		{
			// These keys precede the sides, so the joins that follow find their country already
			// listed and keep its place in the order. A repeated tag is ignored.
			std::vector<CCountryTag>& fought = name == "joined_attacker" ? m_FoughtAttackers : m_FoughtDefenders;
			if (reader.ReadString(text))
				if (const CCountryTag tag = FindCountryTag(text); !tag.IsNull() && !Holds(fought, tag))
					fought.push_back(tag);
			return;
		}
		if (name == "member_hours")
		{
			// Hours that do not match the countries read are left out: those count as in
			// for the whole war.
			CList<int> values;
			if (!reader.ReadIntList(values))
				return;
			const std::vector<int> pairs(values.begin(), values.end());
			// Two numbers per country: two attackers and one defender need six. With any other
			// count the lists stay as they were.
			if (pairs.size() != 2 * (m_FoughtAttackers.size() + m_FoughtDefenders.size()))
				return;
			m_FoughtAttackerHours.clear();
			m_FoughtDefenderHours.clear();
			for (size_t at = 0; at + 1 < pairs.size(); at += 2)
			{
				// The pair's number picks the side: with two attackers, pairs 0 and 1 go to the
				// attackers and pair 2 to the defender.
				const bool attacking = at / 2 < m_FoughtAttackers.size();
				(attacking ? m_FoughtAttackerHours : m_FoughtDefenderHours).push_back({pairs[at], pairs[at + 1]});
			}
			return;
		}
		if (name == "land_battles")
		{
			CList<int> values;
			if (reader.ReadIntList(values))
			{
				const std::vector<int> pairs(values.begin(), values.end());
				// An odd number at the end is ignored, and a year given twice keeps the last
				// count.
				for (size_t at = 0; at + 1 < pairs.size(); at += 2)
					m_LandBattles[pairs[at]] = pairs[at + 1];
			}
			return;
		}
		LOG_STREAM(LOG_ERROR) << "Unknown statement " << reader.GetKey().GetString() << " in war -" << m_Name << "\n";
		// The unknown key's value has to be consumed, so that reading goes on at the next key.
		reader.SkipBlock();
		return;
	}
	}
}

void CWar::SetLimited(bool limited)
{
	m_Limited = limited;
	// Sets the same war again on each pair, in both directions, so that the statuses take up the
	// changed flag. A pair that another war has taken over is left to that war.
	for (const CCountryTag& attacker : m_Attackers)
		for (const CCountryTag& defender : m_Defenders)
			for (CDiplomacyStatus* status : {StatusOf(attacker, defender), StatusOf(defender, attacker)})
				if (status != nullptr && status->GetWar() == this)
					status->SetWar(this);
}
