/*
 * Turns the statements of a country's history into dated entries that can be applied to the
 * country and taken back. ReadEntry picks a reader by the statement's key; the reader makes an
 * entry, fills it and passes it with its date to Add, while the installed hooks send changes made
 * elsewhere through Record to the same Add. An entry that keeps the old value saves it in
 * Execute(true) and restores it in Execute(false), so a backward run needs its forward run first,
 * and several entries must be undone in reverse order. Write puts an entry out in the form its
 * reader accepts.
 */
#include "history/countryhistory.h"

#include "country/country.h"
#include "country/countryhooks.h"
#include "country/countrytag.h"
#include "core/id.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "history/leaderhistory.h"
#include "history/provincehistory.h"
#include "history/historyenvironment.h"
#include "log/logstream.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/leader.h"

// A macro and not a function, so that __LINE__ gives the line of the statement that logs.
#define COUNTRY_HISTORY_LOG(category) MakeLogStream("countryhistory", __LINE__, category)

namespace
{
// The keyword ids of the statement keys, looked up once.
struct SKeys
{
	// The same ids serve twice: ReadEntry compares them with the key read, and the entries below
	// answer them from GetType, which FindFirst and GetOOBFileAt search by.
	int country = GetOrAddKeywordId("country");
	int capital = GetOrAddKeywordId("capital");
	int government = GetOrAddKeywordId("government");
	int ideology = GetOrAddKeywordId("ideology");
	int technology = GetOrAddKeywordId("technology");
	int categories = GetOrAddKeywordId("categories");
	int leader = GetOrAddKeywordId("leader");
	int setCountryFlag = GetOrAddKeywordId("set_country_flag");
	int clrCountryFlag = GetOrAddKeywordId("clr_country_flag");
	int setGlobalFlag = GetOrAddKeywordId("set_global_flag");
	int clrGlobalFlag = GetOrAddKeywordId("clr_global_flag");
	int decision = GetOrAddKeywordId("decision");
	int removeDecision = GetOrAddKeywordId("remove_decision");
	int oob = GetOrAddKeywordId("oob");
	int historicalFriend = GetOrAddKeywordId("historical_friend");
	int ministers = GetOrAddKeywordId("ministers");
	int law = GetOrAddKeywordId("law");
	int occupationPolicy = GetOrAddKeywordId("occupation_policy");
	int joinFaction = GetOrAddKeywordId("join_faction");
	int leaveFaction = GetOrAddKeywordId("leave_faction");
	int alignment = GetOrAddKeywordId("alignment");
	int organization = GetOrAddKeywordId("organization");
	int popularity = GetOrAddKeywordId("popularity");
	int nationalUnity = GetOrAddKeywordId("national_unity");
	int neutrality = GetOrAddKeywordId("neutrality");
	int nukes = GetOrAddKeywordId("nukes");
	int officers = GetOrAddKeywordId("officers");
	int officersRatio = GetOrAddKeywordId("officers_ratio");
	int threat = GetOrAddKeywordId("threat");
	int dissent = GetOrAddKeywordId("dissent");
	int governmentInExile = GetOrAddKeywordId("government_in_exile");
	int x = GetOrAddKeywordId("x");
	int y = GetOrAddKeywordId("y");
};

// The table is built on the first call, not at program start, so it does not depend on the order
// in which the statics of other source files are set up.
const SKeys& Keys()
{
	static const SKeys keys;
	return keys;
}

// For log lines only: an entry can be read without a country, and the message then shows "---" in
// place of the tag.
CString TagText(const CCountry* country)
{
	return country != nullptr ? CString(country->GetTag().GetTag()) : CString("---");
}

CFixedPoint ReadDecimal(CReader& reader)
{
	CFixedPoint value;
	reader.ReadFixedPoint(value);
	return value;
}

// The value's text, a block value skipped.
CString ReadName(CReader& reader)
{
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		// Without the skip the statements inside the braces would be read as statements of the
		// surrounding block. The caller gets an empty name and treats it as it would any other
		// name it looks up.
		reader.SkipBlock();
		return CString();
	}
	return reader.GetValue().GetString();
}

// Never answers null: an unknown tag gives the null faction, so callers test with IsValidFaction
// and not against nullptr.
CFaction* FindFaction(const CString& tag)
{
	CFaction* faction = CIdeologyDataBase::GetInstance().FindFactionByTag(tag);
	return faction != nullptr ? faction : &GetNullFaction();
}

// Covers both ways of having no faction, the null pointer and the null faction object.
bool IsValidFaction(const CFaction* faction)
{
	return faction != nullptr && faction->IsValid();
}

// The countries' histories: made, asked and added to here, where the entries are known.
class CEntryCountryHistoryHooks final : public CCountryHistoryHooks
{
public:
	// The caller owns the history; the history keeps only a plain pointer to the country, which
	// must therefore outlive it.
	std::unique_ptr<CPersistent> CreateHistory(CCountry& country) const override
	{
		return std::make_unique<CCountryHistory>(&country, true);
	}
	bool IsEmpty(const CPersistent& history) const override { return Of(history).IsEmpty(); }
	void DeleteAll(CPersistent& history) override { Of(history).DeleteAll(); }
	int GetFirstCapital(const CPersistent& history) const override { return Of(history).GetFirstCapital(); }
	void RecordCapital(CCountry& country, int province, const CKyvDate& date) override
	{
		// The hook only notes a change; it does not execute the entry. The history takes the entry
		// over, so nothing here deletes it.
		auto* entry = new CCountryCapitalChange(&country);
		entry->SetCapital(province);
		country.GetHistory().Record(entry, date);
	}
	void RecordLeader(CCountry& country, int leader, const CKyvDate& date) override
	{
		auto* entry = new CLeaderChange(&country);
		// Recorded by id, not by object: the leader stays owned elsewhere, and
		// CLeaderChange::GetLeader looks it up when it is needed.
		entry->SetLeaderId(leader);
		country.GetHistory().Record(entry, date);
	}
	void RecordGovernment(CCountry& country, CGovernment* government, const CKyvDate& date) override
	{
		auto* entry = new CGovernmentChange(&country);
		// With no government given the entry keeps the null government its constructor put in,
		// which Write relies on.
		if (government != nullptr)
			entry->SetGovernment(government);
		country.GetHistory().Record(entry, date);
	}
	void RecordIdeology(CCountry& country, CIdeology* ideology, const CKyvDate& date) override
	{
		auto* entry = new CIdeologyChange(&country);
		// A null ideology is allowed here: CIdeologyChange::Execute then does nothing, and Write
		// puts out an empty string.
		entry->SetIdeology(ideology);
		country.GetHistory().Record(entry, date);
	}
	void RecordFactionJoin(CCountry& country, CFaction* faction, const CKyvDate& date) override
	{
		auto* entry = new CFactionJoin(&country);
		entry->SetFaction(faction);
		country.GetHistory().Record(entry, date);
	}
	void RecordFactionLeave(CCountry& country, CFaction* faction, const CKyvDate& date) override
	{
		// The entry names the faction left, so that a save keeps it (executing a leave
		// takes the country out of whatever faction it is in, whichever it names).
		auto* entry = new CFactionLeave(&country);
		entry->SetFaction(faction);
		country.GetHistory().Record(entry, date);
	}
	void RecordNeutrality(CCountry& country, const CFixedPoint& neutrality, const CKyvDate& date) override
	{
		// The neutrality after the change, as replaying the history sets it.
		auto* entry = new CNeutralityChange(&country);
		entry->SetValue(neutrality);
		country.GetHistory().Record(entry, date);
	}
	void RecordTechnology(CCountry& country, const CTechnology& technology, int level, const CKyvDate& date) override
	{
		auto* change = new CTechnologyChange(&country, &technology);
		// The level reached, not the step gained: executing the entry sets the technology to
		// exactly this level.
		change->SetLevel(level);
		country.GetHistory().Record(change, date);
	}
	// The leading :: is needed. The member hides the free function of the same name, so without it
	// the method would call itself without end.
	void ActivateLeadersDueOn(CCountry& country, const CKyvDate& today) override { ::ActivateLeadersDueOn(country, today); }
	bool FindFirstOwnerDate(CProvince& province, const CCountryTag& tag, CKyvDate& date) const override
	{
		// The owner and the controller of a province are searched in the same province history;
		// the key alone tells the two questions apart.
		return province.GetHistory().FindFirstDate(CProvinceHistory::OwnerKey(), tag, date);
	}
	bool FindFirstControllerDate(CProvince& province, const CCountryTag& tag, CKyvDate& date) const override
	{
		return province.GetHistory().FindFirstDate(CProvinceHistory::ControllerKey(), tag, date);
	}

private:
	// An unchecked cast: it holds because CreateHistory above makes a CCountryHistory, and a
	// record of another class must not be passed to these hooks.
	static CCountryHistory& Of(CPersistent& history) { return static_cast<CCountryHistory&>(history); }
	static const CCountryHistory& Of(const CPersistent& history) { return static_cast<const CCountryHistory&>(history); }
};

// Never destroyed: a country may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryHistoryHooksInstalled = (TInstalled<CCountryHistoryHooks>::Set(new CEntryCountryHistoryHooks), true);
}  // namespace

// The country holds its history as the record it reads and writes; every one is made by
// the hooks above.
CCountryHistory& CCountry::GetHistory()
{
	return static_cast<CCountryHistory&>(m_Identity.GetHistory());
}

void CCountry::CopyHistoryFrom(CCountryHistory& other)
{
	// Copying a history onto itself must stop before DeleteAll, which would destroy the very
	// entries that are to be taken.
	CCountryHistory& own = GetHistory();
	if (&other == &own)
		return;
	// The entries move: each is held by one history only.
	own.DeleteAll();
	own.TakeEntriesFrom(other);
}

// CCountryHistory ---------------------------------------------------------------------------

CCountryHistory::CCountryHistory(CCountry* country, bool record) : m_pCountry(country), m_Record(record) {}

// The entry must not be null here. It gets its date before AddEntry sees it, so it is never in the
// list undated. The history takes ownership.
void CCountryHistory::Add(CHistoryEntry* entry, const CKyvDate& date)
{
	entry->SetDate(date);
	AddEntry(entry);
}

// The entrance for callers outside the readers. Unlike Add it accepts null, which records nothing.
void CCountryHistory::Record(CHistoryEntry* entry, const CKyvDate& date)
{
	if (entry != nullptr)
		Add(entry, date);
}

// Answers the first match in list order, or null when the history has no entry of that type. The
// type is the keyword id from GetType, so callers may cast the result to the class that answers
// it.
const CHistoryEntry* CCountryHistory::FindFirst(int type) const
{
	for (const CHistoryEntry* entry : GetEntries())
		if (entry->GetType() == type)
			return entry;
	return nullptr;
}

// Takes the first capital entry whatever its date; -1 means that the history names no capital.
int CCountryHistory::GetFirstCapital() const
{
	const CHistoryEntry* entry = FindFirst(Keys().capital);
	return entry != nullptr ? static_cast<const CCountryCapitalChange*>(entry)->GetCapital() : -1;
}

// The last matching entry in list order wins, so the answer is the newest file only while the list
// runs by date. With files A from 1936 and B from 1938, a date in 1937 gives A, the very day of
// B's entry gives B, and a date in 1935 gives an empty name.
CString CCountryHistory::GetOOBFileAt(const CKyvDate& date) const
{
	CString file;
	for (const CHistoryEntry* entry : GetEntries())
		if (entry->GetType() == Keys().oob && !(date < entry->GetDate()))
			file = static_cast<const COOBChange*>(entry)->GetFile();
	return file;
}

void CCountryHistory::TakeEntriesFrom(CCountryHistory& other)
{
	// Adding to the list while walking through it would be the result of taking from oneself, and
	// the Clear at the end would then drop everything.
	if (&other == this)
		return;
	for (CHistoryEntry* entry : other.GetEntries())
		AddEntry(entry);
	// Clear and not DeleteAll: the entries live on in this history, and the other one must only
	// forget its pointers to them.
	other.Clear();
}

// The keyword ids are known only at run time, so this is a chain of tests and not a switch. The
// fixed statements come first and the names from the databases last: a technology named like a
// fixed statement would never be reached through ReadByName.
void CCountryHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
	const SKeys& keys = Keys();
	if (key == keys.capital)
		ReadCapital(date, reader);
	else if (key == keys.government)
		ReadGovernment(date, reader);
	else if (key == keys.ideology)
		ReadIdeology(date, reader);
	else if (key == keys.leader)
		ReadLeader(date, reader);
	else if (key == keys.setCountryFlag || key == keys.clrCountryFlag || key == keys.setGlobalFlag ||
	         key == keys.clrGlobalFlag)
		ReadFlagChange(date, reader, key);
	else if (key == keys.decision || key == keys.removeDecision)
		ReadDecisionChange(date, reader, key);
	else if (key == keys.oob)
		ReadOOB(date, reader);
	else if (key == keys.historicalFriend)
		ReadHistoricalFriend(date, reader);
	else if (key == keys.joinFaction || key == keys.leaveFaction)
		ReadFactionChange(date, reader, key);
	else if (key == keys.alignment)
		ReadAlignment(date, reader);
	else if (key == keys.organization || key == keys.popularity)
		ReadIdeologyValues(date, reader, key);
	else if (key == keys.nationalUnity || key == keys.neutrality || key == keys.nukes || key == keys.officers ||
	         key == keys.officersRatio || key == keys.threat || key == keys.dissent)
		ReadCountryValue(date, reader, key);
	else if (key == keys.governmentInExile)
		ReadExileStatus(date, reader);
	else if (!ReadByName(date, reader, reader.GetKey().GetString()))
	{
		COUNTRY_HISTORY_LOG(LOG_ERROR) << "Unknown History Command ==>'" << reader.GetKey().GetString()
		                               << "'<==  for Country" << reader.GetFileName()
		                               << " line: " << reader.GetLineNumber() << "\n";
		// The whole value goes, a block included, so that its statements are not read as
		// statements of the file.
		reader.SkipBlock();
	}
}

void CCountryHistory::ReadCapital(const CKyvDate& date, CReader& reader)
{
	auto* entry = new CCountryCapitalChange(m_pCountry);
	entry->SetCapital(reader.GetValue().GetInt());
	Add(entry, date);
}

// An unknown name is logged but still gives an entry, which holds the null government. Executing
// it therefore sets the null government on that date and does not leave the earlier one in place.
void CCountryHistory::ReadGovernment(const CKyvDate& date, CReader& reader)
{
	const CString name = ReadName(reader);
	auto* entry = new CGovernmentChange(m_pCountry);
	if (CGovernment* government = CGovernmentDataBase::GetInstance().FindGovernment(name))
		entry->SetGovernment(government);
	else
		COUNTRY_HISTORY_LOG(LOG_ERROR) << "Unknown government " << name << " in " << TagText(m_pCountry) << "\n";
	Add(entry, date);
}

void CCountryHistory::ReadIdeology(const CKyvDate& date, CReader& reader)
{
	auto* entry = new CIdeologyChange(m_pCountry);
	// Whatever the lookup answers goes into the entry without a message; a null is dealt with in
	// CIdeologyChange.
	entry->SetIdeology(CIdeologyDataBase::GetInstance().FindIdeology(ReadName(reader)));
	Add(entry, date);
}

// A leader comes in two forms: a block defines a new leader that the entry will own, and a plain
// number refers by id to a leader made elsewhere. Write keeps the two forms apart in the same way.
void CCountryHistory::ReadLeader(const CKyvDate& date, CReader& reader)
{
	auto* entry = new CLeaderChange(m_pCountry);
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		auto* leader = new CLeader();
		reader.ReadObject(*leader);
		// A definition without an id leaves it at 0, which GetLeader and Write take for "no
		// leader", so a fresh id is assigned before the entry takes the object.
		if (leader->GetId() == 0)
			leader->AssignLeaderId();
		// From here the entry owns the leader and its destructor deletes it.
		entry->TakeLeader(leader);
	}
	else
		entry->SetLeaderId(static_cast<unsigned>(reader.GetValue().GetInt()));
	Add(entry, date);
}

void CCountryHistory::ReadFlagChange(const CKyvDate& date, CReader& reader, int key)
{
	// The last branch takes every key that is left, so ReadEntry must send only the four flag
	// statements here.
	const SKeys& keys = Keys();
	CFlagHistoryEntry* entry = nullptr;
	if (key == keys.setCountryFlag)
		entry = new CAddCountryFlagChange(m_pCountry);
	else if (key == keys.clrCountryFlag)
		entry = new CRemoveCountryFlagChange(m_pCountry);
	else if (key == keys.setGlobalFlag)
		entry = new CAddGlobalFlagChange(m_pCountry);
	else
		entry = new CRemoveGlobalFlagChange(m_pCountry);
	entry->SetFlag(ReadName(reader));
	Add(entry, date);
}

void CCountryHistory::ReadDecisionChange(const CKyvDate& date, CReader& reader, int key)
{
	// Two separate entry classes, since adding and removing are each other's undo. Any key but
	// "decision" counts as a removal.
	if (key == Keys().decision)
	{
		auto* entry = new CCountryDecisionChange(m_pCountry);
		entry->SetDecision(ReadName(reader));
		Add(entry, date);
	}
	else
	{
		auto* entry = new CCountryRemoveDecisionChange(m_pCountry);
		entry->SetDecision(ReadName(reader));
		Add(entry, date);
	}
}

void CCountryHistory::ReadOOB(const CKyvDate& date, CReader& reader)
{
	auto* entry = new COOBChange(m_pCountry);
	entry->SetFile(ReadName(reader));
	Add(entry, date);
}

void CCountryHistory::ReadHistoricalFriend(const CKyvDate& date, CReader& reader)
{
	const CString text = ReadName(reader);
	auto* entry = new CHistoricalFriendChange(m_pCountry);
	const CCountryTag found = CCountryDataBase::GetInstance().FindTag(text);
	// "XXX" may stand for no country and so passes without a message. An unknown tag is logged,
	// but in both cases the entry is made with the tag that was found.
	if (found.IsNull() && text != "XXX")
		COUNTRY_HISTORY_LOG(LOG_ERROR) << "Unknown country tag for " << text << " historical friend change for "
		                               << TagText(m_pCountry) << "\n";
	entry->SetFriend(found);
	Add(entry, date);
}

void CCountryHistory::ReadFactionChange(const CKyvDate& date, CReader& reader, int key)
{
	const CString text = ReadName(reader);
	CFaction* faction = FindFaction(text);
	// An unknown faction still makes an entry holding the null faction. A join then changes
	// nothing when executed, a leave works as usual because it does not look at the name, and
	// neither is written back.
	if (!IsValidFaction(faction))
		COUNTRY_HISTORY_LOG(LOG_ERROR) << "Unknown faction " << text << " for " << TagText(m_pCountry) << "\n";
	// The casts give both branches of the conditional one pointer type; the two classes have no
	// common type the compiler would choose by itself.
	CFactionHistoryEntry* entry =
		key == Keys().joinFaction ? static_cast<CFactionHistoryEntry*>(new CFactionJoin(m_pCountry))
		                          : static_cast<CFactionHistoryEntry*>(new CFactionLeave(m_pCountry));
	entry->SetFaction(faction);
	Add(entry, date);
}

void CCountryHistory::ReadAlignment(const CKyvDate& date, CReader& reader)
{
	CFixedPoint x;
	CFixedPoint y;
	reader.ReadFixedPointPoint(x, y);
	auto* entry = new CAlignmentPosition(m_pCountry);
	entry->SetPoint(x, y);
	Add(entry, date);
}

// Makes one entry for each known ideology in the block: two ideologies in one "popularity" block
// become two entries of the same date, and on saving each writes a block of its own. A value that
// is no block makes no entry.
void CCountryHistory::ReadIdeologyValues(const CKyvDate& date, CReader& reader, int key)
{
	if (!reader.EnterBlock())
		return;
	const bool organization = key == Keys().organization;
	while (reader.ReadNextInBlock())
	{
		const CIdeology* ideology = CIdeologyDataBase::GetInstance().FindIdeology(reader.GetKey().GetString());
		// The value is read before the ideology is checked, while the reader still stands on this
		// statement.
		const CFixedPoint value = ReadDecimal(reader);
		// An ideology the database does not hold makes no entry: it must not touch the
		// ideology data.
		if (ideology == nullptr || !ideology->IsValid())
		{
			reader.SkipBlock();
			continue;
		}
		CIdeologyValueChange* entry =
			organization ? static_cast<CIdeologyValueChange*>(new COrganizationChange(m_pCountry, ideology))
			             : static_cast<CIdeologyValueChange*>(new CPopularityChange(m_pCountry, ideology));
		entry->SetValue(value);
		Add(entry, date);
	}
}

// The value is read once for all seven statements and only the entry class differs. The last
// branch stands for "dissent", so a new key added to the test in ReadEntry needs a branch here as
// well, or it would change the dissent.
void CCountryHistory::ReadCountryValue(const CKyvDate& date, CReader& reader, int key)
{
	const SKeys& keys = Keys();
	const CFixedPoint value = ReadDecimal(reader);
	CCountryValueChange* entry = nullptr;
	if (key == keys.nationalUnity)
		entry = new CNationalUnityChange(m_pCountry);
	else if (key == keys.neutrality)
		entry = new CNeutralityChange(m_pCountry);
	else if (key == keys.nukes)
		entry = new CNukeChange(m_pCountry);
	else if (key == keys.officers)
		entry = new COfficersChange(m_pCountry);
	else if (key == keys.officersRatio)
		entry = new COfficerRatioChange(m_pCountry);
	else if (key == keys.threat)
		entry = new CThreatChange(m_pCountry);
	else
		entry = new CDissentChange(m_pCountry);
	entry->SetValue(value);
	Add(entry, date);
}

void CCountryHistory::ReadExileStatus(const CKyvDate& date, CReader& reader)
{
	// Starts as false, so a value that the reader cannot turn into a yes or no need not leave it
	// undefined.
	bool exile = false;
	reader.ReadBool(exile);
	auto* entry = new CExileStatusChange(m_pCountry);
	entry->SetExile(exile);
	Add(entry, date);
}

// Tries the name as a technology category, technology, government position, law group and
// occupation policy, and the first that fits takes the statement. True means the key was known,
// even where its value was not, as with an unknown minister; only false makes ReadEntry log the
// statement and skip it.
bool CCountryHistory::ReadByName(const CKyvDate& date, CReader& reader, const CString& name)
{
	CCountry* country = m_pCountry;
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	if (const CTechnologyCategory* category = technologies.FindCategory(name))
	{
		auto* entry = new CCategoryChange(country, category);
		entry->SetValue(ReadDecimal(reader));
		Add(entry, date);
		return true;
	}
	if (const CTechnology* technology = technologies.FindTechnology(name))
	{
		auto* entry = new CTechnologyChange(country, technology);
		entry->SetLevel(reader.GetValue().GetInt());
		Add(entry, date);
		return true;
	}
	if (const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().Find(name);
	    position != nullptr && position->IsValid())
	{
		const CString text = ReadName(reader);
		auto* entry = new CMinisterChange(country, position);
		// The value is the minister's id as text. An empty text, as from a block value, and one
		// that does not begin with a number both give id 0.
		CMinister* minister = CMinister::Find(static_cast<unsigned>(text.GetStdString().empty() ? 0 : std::atoi(text.GetCharPtr())));
		if (minister == nullptr)
			COUNTRY_HISTORY_LOG(LOG_ERROR) << "Unknown minister " << text << " in " << TagText(country) << "\n";
		else
			entry->SetMinister(minister);
		Add(entry, date);
		return true;
	}
	if (const CLawGroup* group = CLawDataBase::GetInstance().FindLawGroup(name))
	{
		auto* entry = new CLawChange(country, group);
		// An unknown law makes no message; the entry keeps the null law from its constructor, and
		// Write leaves such an entry out.
		if (CLaw* law = CLawDataBase::GetInstance().FindLaw(ReadName(reader)))
			entry->SetLaw(law);
		Add(entry, date);
		return true;
	}
	if (const COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(name))
	{
		auto* entry = new COccupationChange(country, policy);
		// The key names the policy and the value the occupied country, so the entry holds one
		// policy towards one country.
		entry->SetOccupied(CCountryDataBase::GetInstance().FindTag(ReadName(reader)));
		Add(entry, date);
		return true;
	}
	return false;
}

// Entries -----------------------------------------------------------------------------------

int CCountryHistoryEntry::GetType() const
{
	return Keys().country;
}

int CCountryCapitalChange::GetType() const
{
	return Keys().capital;
}

// Going forward saves the capital in force and sets the new one; going back sets the saved one.
// With capital 10 and an entry for 25, forward keeps 10 and sets 25, and back sets 10. Running
// forward twice would save 25 and lose the 10.
void CCountryCapitalChange::Execute(bool forward)
{
	int id = m_Saved;
	if (forward)
	{
		m_Saved = m_pCountry->GetCapitalId();
		id = m_Capital;
	}
	m_pCountry->SetCapital(id, false);
	// The acting capital is moved to the same province in both directions, so the two agree after
	// either run.
	m_pCountry->SetActingCapital(id);
}

void CCountryCapitalChange::Write(CWriter& writer) const
{
	writer.WriteInt(GetType(), m_Capital);
}

// Starting with the null government and not with nullptr lets Write ask for the key without a
// test.
CGovernmentChange::CGovernmentChange(CCountry* country)
	: CCountryHistoryEntry(country), m_pGovernment(&CNullGovernment::GetInstance())
{
}

int CGovernmentChange::GetType() const
{
	return Keys().government;
}

void CGovernmentChange::Execute(bool forward)
{
	if (forward)
	{
		// The country hands out a const pointer but takes a plain one, so the cast is only there
		// to give the same object back later.
		m_pSaved = const_cast<CGovernment*>(m_pCountry->GetGovernment());
		m_pCountry->SetGovernment(m_pGovernment, false);
	}
	else
		m_pCountry->SetGovernment(m_pSaved, false);
}

void CGovernmentChange::Write(CWriter& writer) const
{
	// A government is known by its key text, so the text is turned into a keyword id to be written
	// as a bare word.
	writer.WriteKeyword(GetType(), GetOrAddKeywordId(m_pGovernment->GetKey()));
}

int CIdeologyChange::GetType() const
{
	return Keys().ideology;
}

void CIdeologyChange::Execute(bool forward)
{
	// Tested before the direction: an entry without an ideology changes nothing forward and so has
	// nothing to undo.
	if (m_pIdeology == nullptr)
		return;
	if (forward)
	{
		m_pSaved = const_cast<CIdeology*>(m_pCountry->GetRulingIdeology());
		m_pCountry->SetRulingIdeology(m_pIdeology, false);
	}
	else
		m_pCountry->SetRulingIdeology(m_pSaved, false);
}

void CIdeologyChange::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), m_pIdeology != nullptr ? m_pIdeology->GetKey() : CString());
}

// All technology changes share this type whatever the technology, so a search by type finds them
// together; the name in the file comes from the technology itself.
int CTechnologyChange::GetType() const
{
	return Keys().technology;
}

void CTechnologyChange::Execute(bool forward)
{
	CTechnologyStatus& status = m_pCountry->GetTechnologyStatus();
	if (forward)
	{
		// The old level has to be read before SetLevel overwrites it. A technology at level 1 with
		// an entry for 3 goes to 3, and back to 1.
		m_Saved = status.GetLevel(*m_pTechnology);
		status.SetLevel(m_pTechnology->GetIndex(), m_Level, false);
	}
	else
		status.SetLevel(m_pTechnology->GetIndex(), m_Saved, false);
}

// The key is the technology's own keyword, not GetType, because ReadByName finds the technology by
// that name when the line is read again.
void CTechnologyChange::Write(CWriter& writer) const
{
	writer.WriteInt(m_pTechnology->GetKeywordId(), m_Level);
}

int CCategoryChange::GetType() const
{
	return Keys().categories;
}

void CCategoryChange::Execute(bool forward)
{
	if (forward)
	{
		// Saves the country's own ability, as this is what SetAbility puts back on undo.
		m_Saved = m_pCountry->GetOwnAbility(m_pCategory->GetIndex());
		m_pCountry->SetAbility(m_pCategory->GetIndex(), m_Value);
	}
	else
		m_pCountry->SetAbility(m_pCategory->GetIndex(), m_Saved);
}

void CCategoryChange::Write(CWriter& writer) const
{
	writer.WriteFixedPoint(m_pCategory->GetKeywordId(), m_Value);
}

// Only a leader defined in the history block is deleted here; one named by id belongs to others.
// The country must let go of it first, or it would keep a pointer to a deleted leader.
CLeaderChange::~CLeaderChange()
{
	if (!m_Owned || m_pLeader == nullptr)
		return;
	if (m_pCountry != nullptr)
		m_pCountry->RemoveLeader(m_pLeader);
	delete m_pLeader;
}

// An owned leader comes first, then the id, where 0 means none. The id is looked up on each call
// and not kept, so the leader may be made after the entry is read. Null when no object has the id
// or the object is not a leader.
CLeader* CLeaderChange::GetLeader() const
{
	if (m_pLeader != nullptr)
		return m_pLeader;
	if (m_LeaderId != 0)
		return dynamic_cast<CLeader*>(FindObjectById(CID(CLeader::ID_TYPE, static_cast<int32_t>(m_LeaderId))));
	return nullptr;
}

int CLeaderChange::GetType() const
{
	return Keys().leader;
}

void CLeaderChange::Execute(bool forward)
{
	CLeader* leader = GetLeader();
	// A leader that cannot be found or is not valid is passed over in both directions.
	if (leader == nullptr || !leader->IsValid())
		return;
	if (forward)
		m_pCountry->AddLeader(leader, false);
	else
		m_pCountry->RemoveLeader(leader);
}

// Mirrors ReadLeader: a leader known by id is written as a number, one held by pointer as a full
// block. An entry with neither, or with an invalid leader, writes nothing.
void CLeaderChange::Write(CWriter& writer) const
{
	if (m_pLeader == nullptr)
	{
		if (m_LeaderId != 0)
			writer.WriteUInt(GetType(), m_LeaderId);
		return;
	}
	if (m_pLeader->IsValid())
		writer.WriteKeyedObject(GetType(), *m_pLeader);
}

// Serves the four flag classes: m_Global chooses the flag set and m_Set the direction of the
// change.
void CFlagHistoryEntry::Execute(bool forward)
{
	CFlags& flags = m_Global ? GetHistoryEnvironment().GetGlobalFlags() : m_pCountry->GetFlags();
	if (forward)
	{
		// The earlier state is kept so that undo does not simply reverse the change. If a flag was
		// already set before a "set" entry, going back leaves it set.
		m_WasSet = flags.IsFlagSet(m_Name);
		if (m_Set)
			flags.SetFlag(m_Name);
		else
			flags.ClearFlag(m_Name);
	}
	else if (m_WasSet)
		flags.SetFlag(m_Name);
	else
		flags.ClearFlag(m_Name);
}

void CFlagHistoryEntry::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), m_Name);
}

int CAddCountryFlagChange::GetType() const
{
	return Keys().setCountryFlag;
}

int CRemoveCountryFlagChange::GetType() const
{
	return Keys().clrCountryFlag;
}

int CAddGlobalFlagChange::GetType() const
{
	return Keys().setGlobalFlag;
}

int CRemoveGlobalFlagChange::GetType() const
{
	return Keys().clrGlobalFlag;
}

int CCountryDecisionChange::GetType() const
{
	return Keys().decision;
}

// Saves no earlier state: going back always removes the decision, even if the country had it
// before this entry.
void CCountryDecisionChange::Execute(bool forward)
{
	if (forward)
		m_pCountry->AddDecision(m_Name);
	else
		m_pCountry->RemoveDecision(m_Name);
}

void CCountryDecisionChange::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), m_Name);
}

int CCountryRemoveDecisionChange::GetType() const
{
	return Keys().removeDecision;
}

// The mirror of CCountryDecisionChange: going back adds the decision whether or not the country
// had it before.
void CCountryRemoveDecisionChange::Execute(bool forward)
{
	if (forward)
		m_pCountry->RemoveDecision(m_Name);
	else
		m_pCountry->AddDecision(m_Name);
}

void CCountryRemoveDecisionChange::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), m_Name);
}

int COOBChange::GetType() const
{
	return Keys().oob;
}

void COOBChange::Execute(bool forward)
{
	if (forward)
	{
		m_Saved = m_pCountry->GetOOBFile();
		m_pCountry->SetOOBFile(m_File);
	}
	else
		m_pCountry->SetOOBFile(m_Saved);
}

int CHistoricalFriendChange::GetType() const
{
	return Keys().historicalFriend;
}

// Forward appends the tag without looking for one already there, so a country can stand in the
// list twice.
void CHistoricalFriendChange::Execute(bool forward)
{
	CList<CCountryTag>& friends = m_pCountry->AccessHistoricalFriends();
	if (forward)
	{
		friends.AddTail(m_Friend);
		return;
	}
	// Undo takes out one node only, the first live one with this tag, so two entries for one
	// country need two undos. It returns at once because the node must not be used to step on
	// after its removal.
	for (CList<CCountryTag>::CNode* node = friends.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData().GetIndex() == m_Friend.GetIndex())
		{
			friends.RemoveNode(node);
			return;
		}
}

void CHistoricalFriendChange::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), CString(m_Friend.GetTag()));
}

// The null minister stands in until one is set, so an entry with an unknown minister sets that one
// and Write can ask IsValid without a null test.
CMinisterChange::CMinisterChange(CCountry* country, const CGovernmentPosition* position)
	: CCountryHistoryEntry(country), m_pPosition(position), m_pMinister(&GetNullMinister())
{
}

int CMinisterChange::GetType() const
{
	return Keys().ministers;
}

void CMinisterChange::Execute(bool forward)
{
	// The position's index picks the slot, so only this one post is saved and restored.
	const int position = m_pPosition->GetIndex();
	if (forward)
	{
		m_pSaved = const_cast<CMinister*>(m_pCountry->GetMinister(position));
		m_pCountry->SetMinister(position, m_pMinister);
	}
	else
		m_pCountry->SetMinister(position, m_pSaved);
}

void CMinisterChange::Write(CWriter& writer) const
{
	// Written as position keyword and minister id, the pair that ReadByName takes apart. The null
	// minister has nothing to name and is left out.
	if (m_pMinister->IsValid())
		writer.WriteUInt(m_pPosition->GetKeywordId(), m_pMinister->GetId());
}

// Like the minister entry, this one starts with a null object, here the null law, which Execute
// sets and Write passes over.
CLawChange::CLawChange(CCountry* country, const CLawGroup* group)
	: CCountryHistoryEntry(country), m_pGroup(group), m_pLaw(&CNullLaw::GetInstance())
{
}

int CLawChange::GetType() const
{
	return Keys().law;
}

void CLawChange::Execute(bool forward)
{
	// A country has one law per group, so the old law of this group is all that has to be saved.
	const int group = m_pGroup->GetIndex();
	if (forward)
	{
		m_pSaved = const_cast<CLaw*>(m_pCountry->GetLaw(group));
		m_pCountry->SetLaw(group, m_pLaw);
	}
	else
		m_pCountry->SetLaw(group, m_pSaved);
}

void CLawChange::Write(CWriter& writer) const
{
	// Both sides are keywords: the group is the key and the law the value, as ReadByName expects.
	if (m_pLaw->IsValid())
		writer.WriteKeyword(m_pGroup->GetKeywordId(), m_pLaw->GetKeywordId());
}

int COccupationChange::GetType() const
{
	return Keys().occupationPolicy;
}

// The policy is kept in this country's relation with the occupied one; without such a relation
// there is nothing to set in either direction.
void COccupationChange::Execute(bool forward)
{
	CDiplomacyStatus* status = m_pCountry->GetRelation(m_Occupied.GetIndex());
	if (status == nullptr)
		return;
	if (forward)
	{
		m_pSaved = status->GetOccupationPolicy();
		status->SetOccupationPolicy(*m_pPolicy);
	}
	else if (m_pSaved != nullptr)
		status->SetOccupationPolicy(*m_pSaved);
}

// The null faction is the starting value for joins and leaves alike, so an entry never holds a
// null pointer unless one is set.
CFactionHistoryEntry::CFactionHistoryEntry(CCountry* country)
	: CCountryHistoryEntry(country), m_pFaction(&GetNullFaction())
{
}

void CFactionHistoryEntry::Write(CWriter& writer) const
{
	if (IsValidFaction(m_pFaction))
		writer.WriteString(GetType(), m_pFaction->GetTag());
}

int CFactionJoin::GetType() const
{
	return Keys().joinFaction;
}

// The old faction is saved even if the entry's own is not valid, so undo then joins the faction
// the country was in already. A country that was in none is given the null faction on undo.
void CFactionJoin::Execute(bool forward)
{
	if (forward)
	{
		m_pSaved = m_pCountry->GetFaction();
		if (IsValidFaction(m_pFaction))
			m_pCountry->JoinFaction(m_pFaction, false, false);
	}
	else
		m_pCountry->JoinFaction(m_pSaved != nullptr ? m_pSaved : &GetNullFaction(), false, false);
}

int CFactionLeave::GetType() const
{
	return Keys().leaveFaction;
}

// Undo joins the saved faction again. If the country was in none, leaving changed nothing that
// would need a join.
void CFactionLeave::Execute(bool forward)
{
	if (forward)
	{
		m_pSaved = m_pCountry->GetFaction();
		m_pCountry->LeaveFaction(false);
	}
	else if (IsValidFaction(m_pSaved))
		m_pCountry->JoinFaction(m_pSaved, false, false);
}

int CAlignmentPosition::GetType() const
{
	return Keys().alignment;
}

// The point is saved and restored as a whole, x and y together, so no mixed position can come
// about.
void CAlignmentPosition::Execute(bool forward)
{
	if (forward)
	{
		m_Saved = m_pCountry->GetAlignmentCord();
		m_pCountry->SetAlignmentPosition(m_Point);
	}
	else
		m_pCountry->SetAlignmentPosition(m_Saved);
}

void CAlignmentPosition::Write(CWriter& writer) const
{
	writer.WriteFixedPointPoint(GetType(), m_Point.x, m_Point.y);
}

void CIdeologyValueChange::Execute(bool forward)
{
	// One Execute serves both kinds: m_Popularity decides which of the country's two tables is
	// changed. It is a reference, so the change reaches the country itself.
	CIdeologyData& data =
		m_Popularity ? m_pCountry->AccessIdeologyPopularity() : m_pCountry->AccessIdeologyOrganization();
	if (forward)
	{
		m_Saved = data.GetValue(*m_pIdeology);
		// Both directions write the history column, so undo lands in the same place as the forward
		// change.
		data.SetValue(*m_pIdeology, m_Value, CIdeologyData::COLUMN_HISTORY);
	}
	else
		data.SetValue(*m_pIdeology, m_Saved, CIdeologyData::COLUMN_HISTORY);
}

// Writes a block with a single ideology in it, which ReadIdeologyValues reads back as one entry.
void CIdeologyValueChange::Write(CWriter& writer) const
{
	writer.WriteKey(GetType());
	writer.BeginBlock();
	writer.WriteNamedFixedPoint(m_pIdeology->GetKey(), m_Value);
	writer.EndBlock();
}

int COrganizationChange::GetType() const
{
	return Keys().organization;
}

int CPopularityChange::GetType() const
{
	return Keys().popularity;
}

int CNationalUnityChange::GetType() const
{
	return Keys().nationalUnity;
}

// GetCurrent and Apply are the two ends of a plain country value: one reads the value to be saved,
// the other sets a value outright.
CFixedPoint CNationalUnityChange::GetCurrent() const
{
	return m_pCountry->GetNationalUnity();
}

void CNationalUnityChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetNationalUnity(value);
}

int CNeutralityChange::GetType() const
{
	return Keys().neutrality;
}

// Goes forward by the difference and back by a plain set. With neutrality 60 and an entry for 75
// it saves 60 and adds 15; going back sets 60. m_Saved must be filled first, since the difference
// is taken from it.
void CNeutralityChange::Execute(bool forward)
{
	if (forward)
	{
		m_Saved = GetCurrent();
		m_pCountry->AddNeutrality(m_Value - m_Saved, false);
	}
	else
		Apply(m_Saved);
}

CFixedPoint CNeutralityChange::GetCurrent() const
{
	return m_pCountry->GetNeutrality();
}

void CNeutralityChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetNeutrality(value);
}

int CNukeChange::GetType() const
{
	return Keys().nukes;
}

CFixedPoint CNukeChange::GetCurrent() const
{
	return m_pCountry->GetNukes();
}

void CNukeChange::Apply(const CFixedPoint& value)
{
	// The value is a total while AddNukes takes a difference. With 3 in stock, a value of 5 adds 2
	// and a value of 1 adds -2.
	m_pCountry->AddNukes(value - m_pCountry->GetNukes());
}

int COfficersChange::GetType() const
{
	return Keys().officers;
}

CFixedPoint COfficersChange::GetCurrent() const
{
	return m_pCountry->GetOfficers();
}

void COfficersChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetOfficers(value);
}

int COfficerRatioChange::GetType() const
{
	return Keys().officersRatio;
}

CFixedPoint COfficerRatioChange::GetCurrent() const
{
	// Reads the ratio that the history set, the same one Apply writes, so saving and restoring
	// work on one value.
	return m_pCountry->GetHistoryOfficersRatio();
}

void COfficerRatioChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetHistoryOfficersRatio(value);
}

int CThreatChange::GetType() const
{
	return Keys().threat;
}

CFixedPoint CThreatChange::GetCurrent() const
{
	// Works on the starting threat in both directions, so undo puts back just what this entry
	// replaced.
	return m_pCountry->GetStartingThreat();
}

void CThreatChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetStartingThreat(value);
}

int CDissentChange::GetType() const
{
	return Keys().dissent;
}

CFixedPoint CDissentChange::GetCurrent() const
{
	return m_pCountry->GetDissent();
}

void CDissentChange::Apply(const CFixedPoint& value)
{
	m_pCountry->SetDissent(value);
}

int CExileStatusChange::GetType() const
{
	return Keys().governmentInExile;
}

// The earlier state is saved, not assumed to be the opposite: a country already in exile stays so
// when a "yes" entry is undone.
void CExileStatusChange::Execute(bool forward)
{
	if (forward)
	{
		m_Saved = m_pCountry->IsGovernmentInExile();
		m_pCountry->SetGovernmentInExile(m_Exile);
	}
	else
		m_pCountry->SetGovernmentInExile(m_Saved);
}
