/*
 * Carries changes to a country's leaders as commands that are written to text, read back and then
 * executed. Write or WriteFields puts out a command's own fields, and ReadToken takes them in
 * again and hands unknown keys to the base class. Leaders travel as ids and are looked up again at
 * each use, so a leader may be gone by then. For that reason IsValid judges the command against
 * the current game, and Execute tests what it needs once more before it changes anything.
 */
#include "commands/leadercommands.h"
#include "commands/commandscreenhooks.h"
#include "commands/countrycommand.h"

#include "country/country.h"
#include "country/countryhooks.h"
#include "files/keywords.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "net/session.h"
#include "units/leader.h"
#include "units/unit.h"

namespace
{
// Sizes the key table and bounds the type checks in this file, so a new type needs both a higher
// count and a key.
constexpr int LEADER_TYPE_COUNT = 3;
// The index is the leader's type number, so the order matters: type 1 is written as "sea".
const char* const LEADER_TYPE_KEYS[LEADER_TYPE_COUNT] = {"land", "sea", "air"};

// The template's block: what the new leader takes of it, its rank and its type. (Its
// skill and experience are not written: the new leader gets skill 1 whatever they are,
// and a template read back would no longer write them, so the text would change on its
// way through the stream.)
class CTemplateBlock : public CPersistent
{
public:
	explicit CTemplateBlock(const CLeader& leader) : m_Leader(leader) {}
	void Write(CWriter& writer) const override
	{
		writer.WriteInt(GetOrAddKeywordId("rank"), m_Leader.GetRank());
		// The range test guards the table index. A type outside 0 to 2 leaves the key out and only
		// the rank is written.
		if (m_Leader.GetType() >= 0 && m_Leader.GetType() < LEADER_TYPE_COUNT)
			writer.WriteKeyword(GetOrAddKeywordId("type"), GetOrAddKeywordId(LEADER_TYPE_KEYS[m_Leader.GetType()]));
	}

private:
	// Held by reference, so the block must not outlive the leader; CCreateLeaderCommand::Write
	// uses it as a temporary within one statement.
	const CLeader& m_Leader;
};

// Writes the id alone. The name stays behind, as the id is enough to find the leader again.
void WriteLeaderReference(CWriter& writer, const CLeaderReference& reference)
{
	writer.WriteKey(GetOrAddKeywordId("leader"));
	writer.WriteIdBlock(reference.GetId());
	writer.WriteToken(TOKEN_NEWLINE);
}

// If no id can be read, the reference keeps its former value. The name is not in the stream, so
// the reader's file name is stored in its place.
void ReadLeaderReference(CReader& reader, CLeaderReference& reference)
{
	CID id;
	if (reader.ReadId(id))
		reference.SetId(id, reader.GetFileName());
}

// The screen's browser refreshes the unit when the local player owns it.
void RefreshLocalUnit(const CUnit* unit)
{
	// Accepts null, so callers may pass a unit they have not tested.
	if (unit == nullptr || !IsLocalOwner(*unit))
		return;
	GetCommandScreenHooks().RefreshUnit(unit->GetId(), unit->GetName());
}

// The leader a country asks for is made by a command, so that every machine makes it.
class CLeaderCountryCommandHooks final : public CCountryCommandHooks
{
public:
	// Only posts the request; the leader comes into being when CCreateLeaderCommand::Execute runs.
	void PostCreateLeader(CSession& session, const CCountryTag& country, int type) override
	{
		session.PostCommand(std::make_unique<CCreateLeaderCommand>(country, type));
	}
};

// Never destroyed: a country may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryCommandHooksInstalled = (TInstalled<CCountryCommandHooks>::Set(new CLeaderCountryCommandHooks), true);
}  // namespace

// A null leader gives the null id and an empty name, which Get answers with null. The qualified
// call takes the id of the CReferenceObject base even if a derived class declares a GetId of its
// own.
CLeaderReference::CLeaderReference(const CLeader* leader)
	: m_Id(leader != nullptr ? leader->CReferenceObject::GetId() : CID()),
	  m_Name(leader != nullptr ? leader->GetName() : CString())
{
}

CLeader* CLeaderReference::Get() const
{
	if (m_Id.IsNull())
		return nullptr;
	return dynamic_cast<CLeader*>(FindObjectById(m_Id));
}

// Create ----------------------------------------------------------------------------------------------

CCreateLeaderCommand::CCreateLeaderCommand()
	: TCommand(), m_pTemplate(std::make_unique<CLeader>())
{
}

// The type is taken as given. IsValid is what refuses a number outside 0 to 2.
CCreateLeaderCommand::CCreateLeaderCommand(const CCountryTag& country, int type)
	: TCommand(), m_Country(country), m_pTemplate(std::make_unique<CLeader>())
{
	m_pTemplate->SetType(type);
	m_pTemplate->SetRank(1);
}

// Written by hand because a unique_ptr cannot be copied: the copy gets a template of its own,
// filled field by field. A template field added later must be added here too, or copies of the
// command lose it.
CCreateLeaderCommand::CCreateLeaderCommand(const CCreateLeaderCommand& other)
	: TCommand(other), m_Country(other.m_Country), m_pTemplate(std::make_unique<CLeader>())
{
	const CLeader& from = *other.m_pTemplate;
	m_pTemplate->SetName(from.GetName());
	m_pTemplate->SetPicture(from.GetPicture());
	m_pTemplate->SetType(from.GetType());
	m_pTemplate->SetCountry(from.GetCountry());
	m_pTemplate->SetRank(from.GetRank());
	m_pTemplate->SetSkill(from.GetSkill());
	m_pTemplate->SetMaxSkill(from.GetMaxSkill());
	m_pTemplate->SetExperience(from.GetExperience());
	m_pTemplate->SetLoyalty(from.GetLoyalty());
}

CCreateLeaderCommand::~CCreateLeaderCommand() = default;

int CCreateLeaderCommand::GetLeaderType() const
{
	return m_pTemplate->GetType();
}

void CCreateLeaderCommand::Write(CWriter& writer) const
{
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	writer.WriteKeyedObject(GetOrAddKeywordId("leader"), CTemplateBlock(*m_pTemplate));
	CCommand::Write(writer);
}

void CCreateLeaderCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else if (reader.IsKey(key, "leader"))
	{
		// A "leader" value that is not a block is skipped, and the template stays as it was.
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
			m_pTemplate->ReadBlock(reader);
		else
			reader.SkipBlock();
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CCreateLeaderCommand::IsValid() const
{
	const int type = m_pTemplate->GetType();
	return CountryOfTag(m_Country) != nullptr && type >= 0 && type < LEADER_TYPE_COUNT && IsSentFor(*this, m_Country);
}

void CCreateLeaderCommand::Execute()
{
	// The same checks again where it runs: the command may have come from a peer.
	CCountry* country = CountryOfTag(m_Country);
	const int type = m_pTemplate->GetType();
	if (country == nullptr || type < 0 || type >= LEADER_TYPE_COUNT)
		return;
	// The template itself never joins the country. A fresh leader is made and takes only rank and
	// type from it; the id is assigned here, as the command carries none.
	auto* leader = new CLeader();
	leader->AssignLeaderId();
	leader->SetCountry(country->GetTag());
	leader->SetRank(m_pTemplate->GetRank());
	leader->SetType(type);
	leader->SetSkill(1);
	leader->SetMaxSkill(5);
	leader->SetLoyalty(CFixedPoint::FromRaw(1000));
	leader->SetName(CString("Mr Generic"));
	// The country owns every leader it has; the active list takes it by skill and the
	// history records it.
	country->AddToAllLeaders(leader);
	// Comes after the setters because the list places the leader by skill, which must be set by
	// then.
	country->AddLeader(leader, true);
	country->Recalculate();
}

// Assign ----------------------------------------------------------------------------------------------

CAssignLeaderCommand::CAssignLeaderCommand() : TCommand(nullptr)
{
}

CAssignLeaderCommand::CAssignLeaderCommand(const CUnit* unit, const CLeader* leader, bool onlyIfFree)
	: TCommand(unit), m_Leader(leader), m_OnlyIfFree(onlyIfFree)
{
}

void CAssignLeaderCommand::WriteFields(CWriter& writer) const
{
	// A leader that can't be found is left out of the text, so the command reads back as a
	// removal.
	if (m_Leader.Get() != nullptr)
		WriteLeaderReference(writer, m_Leader);
	writer.WriteBool(GetOrAddKeywordId("value"), m_OnlyIfFree);
}

void CAssignLeaderCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "leader"))
		ReadLeaderReference(reader, m_Leader);
	else if (reader.IsKey(key, "value"))
		reader.ReadBool(m_OnlyIfFree);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CAssignLeaderCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	if (unit == nullptr || !IsSentFor(*this, unit->GetOwner()))
		return false;
	const CLeader* leader = m_Leader.Get();
	// No leader, or one that is not valid, means the unit's leader is to be removed, which needs
	// no further check.
	if (leader == nullptr || !leader->IsValid())
		return true;
	// A leader of another country would be taken from that country's unit.
	return leader->GetCountry() == unit->GetOwner() && unit->CanBeLedBy(*leader, m_OnlyIfFree);
}

void CAssignLeaderCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	CLeader* leader = m_Leader.Get();
	// Removal uses the null leader object in place of a null pointer, so the calls on the leader
	// below need no null test.
	if (leader == nullptr || !leader->IsValid())
		leader = GetNullLeader();
	RefreshLocalUnit(unit);
	// The null leader is not asked for a unit. A real leader first leaves his former unit and then
	// takes the new one, so two units don't both hold him. If he already leads this unit he is not
	// removed, just set again.
	if (CUnit* former = leader->IsValid() ? leader->GetUnit() : nullptr)
	{
		if (unit->GetOwner() == former->GetOwner())
			RefreshLocalUnit(former);
		if (former != unit)
			former->SetLeader(nullptr);
	}
	unit->SetLeader(leader);
}

// Promote ---------------------------------------------------------------------------------------------

CPromoteLeaderCommand::CPromoteLeaderCommand() : TCommand()
{
}

CPromoteLeaderCommand::CPromoteLeaderCommand(const CLeader* leader, bool upper)
	: TCommand(), m_Leader(leader), m_Upper(upper)
{
}

void CPromoteLeaderCommand::Write(CWriter& writer) const
{
	if (m_Leader.Get() != nullptr)
		WriteLeaderReference(writer, m_Leader);
	writer.WriteBool(GetOrAddKeywordId("upper"), m_Upper);
	CCommand::Write(writer);
}

void CPromoteLeaderCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "leader"))
		ReadLeaderReference(reader, m_Leader);
	else if (reader.IsKey(key, "upper"))
		reader.ReadBool(m_Upper);
	else
		CCommand::ReadToken(reader, key);
}

// Looked up through the leader at each call, so the answer is the empty tag once he can't be
// found.
CCountryTag CPromoteLeaderCommand::GetActingCountry() const
{
	const CLeader* leader = m_Leader.Get();
	return leader != nullptr ? leader->GetCountry() : CCountryTag();
}

bool CPromoteLeaderCommand::IsValid() const
{
	const CLeader* leader = m_Leader.Get();
	if (leader == nullptr || !leader->IsValid())
		return false;
	// A smaller number is the upper direction: rank 3 goes to 2 with "upper" and to 4 without.
	// Rank 1 with "upper" would give 0 and rank 4 without it 5, and both are refused.
	const int rank = m_Upper ? leader->GetRank() - 1 : leader->GetRank() + 1;
	return rank >= 1 && rank <= 4 && IsSentFor(*this, leader->GetCountry());
}

void CPromoteLeaderCommand::Execute()
{
	CLeader* leader = m_Leader.Get();
	if (leader == nullptr || !leader->IsValid())
		return;
	// Worked out from the rank at execution, which an earlier command may have moved since IsValid
	// ran. Two steps up from rank 2 therefore stop at 1.
	const int rank = m_Upper ? leader->GetRank() - 1 : leader->GetRank() + 1;
	if (rank < 1 || rank > 4)
		return;
	leader->SetRank(rank);
	// A general's new rank no longer fits his command; admirals and air commanders keep
	// theirs.
	if (leader->IsLand())
		if (CUnit* unit = leader->GetUnit())
		{
			RefreshLocalUnit(unit);
			unit->SetLeader(nullptr);
		}
}

// Automatic assignment ----------------------------------------------------------------------------

CToggleAutoAssignLeadersCommand::CToggleAutoAssignLeadersCommand() : TCommand()
{
}

CToggleAutoAssignLeadersCommand::CToggleAutoAssignLeadersCommand(const CCountryTag& country)
	: TCommand(), m_Country(country)
{
}

void CToggleAutoAssignLeadersCommand::Write(CWriter& writer) const
{
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	CCommand::Write(writer);
}

void CToggleAutoAssignLeadersCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else
		CCommand::ReadToken(reader, key);
}

bool CToggleAutoAssignLeadersCommand::IsValid() const
{
	return CountryOfTag(m_Country) != nullptr && IsSentFor(*this, m_Country);
}

// The command carries no wanted state, only the request to switch. Its effect depends on the
// setting at execution, and two in a row cancel out.
void CToggleAutoAssignLeadersCommand::Execute()
{
	if (CCountry* country = CountryOfTag(m_Country))
		country->SetAutoAssigningLeaders(!country->IsAutoAssigningLeaders());
}

void RegisterLeaderCommandPrototypes()
{
	// Enters the words into the keyword table before the prototypes are registered. A command that
	// gains a new key should have it listed here as well.
	for (const char* text : {"create_leader", "assign_leader", "promote_leader", "auto_assign_leaders", "country",
	                         "type", "leader", "value", "upper", "land", "sea", "air", "rank", "unit"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CCreateLeaderCommand());
	RegisterCommandPrototype(new CAssignLeaderCommand());
	RegisterCommandPrototype(new CPromoteLeaderCommand());
	RegisterCommandPrototype(new CToggleAutoAssignLeadersCommand());
}
