#include "commands/flagcommands.h"

#include "commands/commandauthority.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"

#include <cstdlib>

namespace
{
int Keyword(const char* text)
{
	return GetOrAddKeywordId(text);
}

int ReadNumber(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return 0;
	const long value = std::strtol(text.GetStdString().c_str(), nullptr, 10);
	return value >= -1 && value < 0x7FFFFFFF ? static_cast<int>(value) : 0;
}

CProvince* FindGameProvince(int id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || id < 1 || id >= state->GetProvinceSlotCount())
		return nullptr;
	return state->GetProvince(id);
}
}  // namespace

// Allied objectives -----------------------------------------------------------------------------

namespace
{
// The index of the country of the game with that tag; 0 for none.
int FindCountryIndex(const CString& tag)
{
	if (tag.GetLength() != 3)
		return 0;
	const CCountryTag found = CCountryDataBase::GetInstance().FindTag(tag);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (found.IsNull() || state == nullptr || found.GetIndex() < 1 ||
	    found.GetIndex() >= static_cast<int>(state->GetCountries().size()) ||
	    state->GetCountries()[static_cast<size_t>(found.GetIndex())] == nullptr)
		return 0;
	return found.GetIndex();
}
}  // namespace

CSetAlliedObjectiveCommand::CSetAlliedObjectiveCommand() : CCommand(GetTypeId(), false, 0, 0)
{
}

CSetAlliedObjectiveCommand::CSetAlliedObjectiveCommand(const CCountryTag& country, const CCountryTag& requester,
                                                       int province, bool active)
	: CCommand(GetTypeId(), false, 0, 0), m_Country(country.GetTag()), m_Requester(requester.GetTag()),
	  m_Province(province), m_Active(active)
{
}

int CSetAlliedObjectiveCommand::GetTypeId()
{
	return Keyword("set_allied_objective");
}

void CSetAlliedObjectiveCommand::Write(CWriter& writer) const
{
	writer.WriteString(Keyword("country"), m_Country);
	writer.WriteString(Keyword("requester"), m_Requester);
	writer.WriteInt(Keyword("province"), m_Province);
	writer.WriteBool(Keyword("active"), m_Active);
	CCommand::Write(writer);
}

void CSetAlliedObjectiveCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		reader.ReadString(m_Country);
	else if (reader.IsKey(key, "requester"))
		reader.ReadString(m_Requester);
	else if (reader.IsKey(key, "province"))
		m_Province = ReadNumber(reader);
	else if (reader.IsKey(key, "active"))
		reader.ReadBool(m_Active);
	else
		CCommand::ReadToken(reader, key);
}

bool CSetAlliedObjectiveCommand::IsValid() const
{
	const int country = FindCountryIndex(m_Country);
	const int requester = FindCountryIndex(m_Requester);
	if (country == 0 || requester == 0 || FindGameProvince(m_Province) == nullptr)
		return false;
	return IsSentFor(*this, CCountryDataBase::GetInstance().FindTag(m_Requester));
}

void CSetAlliedObjectiveCommand::Execute()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const int country = FindCountryIndex(m_Country);
	const int requester = FindCountryIndex(m_Requester);
	// The same checks as IsValid, again at the point of execution: the command may have
	// come from a peer, and the tables take no index that names nothing.
	if (state == nullptr || country == 0 || requester == 0 || FindGameProvince(m_Province) == nullptr)
		return;
	if (m_Active)
		state->AddAlliedObjective(m_Province, country, requester);
	else
		state->RemoveAlliedObjective(m_Province, country, requester);
}

CCommand* CSetAlliedObjectiveCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CSetAlliedObjectiveCommand(*this);
}

void RegisterFlagCommandPrototypes()
{
	for (const char* text : {"set_allied_objective", "country", "requester", "province", "active"})
		Keyword(text);
	RegisterCommandPrototype(new CSetAlliedObjectiveCommand());
}
