/*
 * Four commands change a country's flags, its variables, a province's name and the list of allied
 * objectives. The first two build on CCountryCommand, which carries the country and checks it. The
 * other two build on CCommand directly and name the country whose player must be the sender: the
 * province's owner for a name, the requester for an objective. Execute finds its country or
 * province again and does nothing when there is none.
 */
#include "commands/flagcommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "history/countryhistory.h"
#include "map/province.h"

namespace
{
// The tag of the game's country with that database index; the empty tag when the game
// has no country there.
CCountryTag TagOfGameCountry(int index)
{
	// A tag in the database need not belong to a country of the running game, hence the second
	// lookup. An index from a stream thus ends as a country of this game or as the empty tag.
	const CCountryTag tag = CCountryDataBase::GetInstance().GetTag(index);
	return FindGameCountry(tag) != nullptr ? tag : CCountryTag();
}

}  // namespace

// Flags ------------------------------------------------------------------------------------------

CSetFlagCommand::CSetFlagCommand() : TCommand(CCountryTag())
{
}

CSetFlagCommand::CSetFlagCommand(const CCountryTag& country, const CString& flag, bool set)
	: TCommand(country), m_Flag(flag), m_Set(set)
{
}

void CSetFlagCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	// These keys must stay the ones ReadToken looks for, or the values would not be read back.
	writer.WriteString(GetOrAddKeywordId("flagType"), m_Flag);
	writer.WriteBool(GetOrAddKeywordId("value"), m_Set);
}

void CSetFlagCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "flagType"))
		reader.ReadString(m_Flag);
	else if (reader.IsKey(key, "value"))
		reader.ReadBool(m_Set);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CSetFlagCommand::IsValid() const
{
	// The check concerns the country alone; the flag's name goes to Execute as it was read.
	return IsCountryValid();
}

void CSetFlagCommand::Execute()
{
	// The country is looked up once and used for the flag, the entry and the history, so all three
	// concern the same one.
	CCountry* country = FindGameCountry(m_Country);
	if (country == nullptr)
		return;
	// The flag itself changes, so that what a script or a player asks for takes effect;
	// the dated entry keeps the record of it in the country's own history.
	if (m_Set)
		country->GetFlags().SetFlag(m_Flag);
	else
		country->GetFlags().ClearFlag(m_Flag);
	// The two entries are of different classes, so the casts to their common base are what lets
	// one expression choose between them. An entry is made even when the flag already had the
	// wanted state.
	CFlagHistoryEntry* entry = m_Set ? static_cast<CFlagHistoryEntry*>(new CAddCountryFlagChange(country))
	                                 : static_cast<CFlagHistoryEntry*>(new CRemoveCountryFlagChange(country));
	// The entry gets its flag before it is recorded, so the history does not receive an unnamed
	// one.
	entry->SetFlag(m_Flag);
	country->GetHistory().Record(entry, GetGameDate());
}

// Variables --------------------------------------------------------------------------------------

CSetVariableCommand::CSetVariableCommand() : TCommand(CCountryTag())
{
}

CSetVariableCommand::CSetVariableCommand(const CCountryTag& country, const CString& variable, const CFixedPoint& value)
	: TCommand(country), m_Variable(variable), m_Value(value)
{
}

void CSetVariableCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	// The variable's name uses the same "flagType" key as a flag's name. The command's own name
	// tells the two apart, and "value" is a fixed-point number here, not a yes or no.
	writer.WriteString(GetOrAddKeywordId("flagType"), m_Variable);
	writer.WriteFixedPoint(GetOrAddKeywordId("value"), m_Value);
}

void CSetVariableCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "flagType"))
		reader.ReadString(m_Variable);
	else if (reader.IsKey(key, "value"))
		reader.ReadFixedPoint(m_Value);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CSetVariableCommand::IsValid() const
{
	return IsCountryValid();
}

void CSetVariableCommand::Execute()
{
	// Unlike a flag, a variable leaves no entry in the country's history.
	if (CCountry* country = FindGameCountry(m_Country))
		country->GetVariables().SetVariable(m_Variable, m_Value);
}

// Province names ---------------------------------------------------------------------------------

CChangeProvinceNameCommand::CChangeProvinceNameCommand() : TCommand()
{
}

CChangeProvinceNameCommand::CChangeProvinceNameCommand(const CString& name, int province)
	: TCommand(), m_Name(name), m_Location(province)
{
}

void CChangeProvinceNameCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteInt(GetOrAddKeywordId("location"), m_Location);
}

void CChangeProvinceNameCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "location"))
		reader.ReadInt(m_Location);
	else
		CCommand::ReadToken(reader, key);
}

// The command stores no country, so the one it acts for is derived from the province when asked.
// If the province changes hands after the command was made, the new owner counts. A number without
// a province gives the empty tag.
CCountryTag CChangeProvinceNameCommand::GetActingCountry() const
{
	const CProvince* province = FindGameProvince(m_Location);
	return province != nullptr ? province->GetOwner() : CCountryTag();
}

bool CChangeProvinceNameCommand::IsValid() const
{
	// The province has no test of its own here: when it is missing, the sender is checked against
	// the empty tag.
	return IsSentFor(*this, GetActingCountry());
}

void CChangeProvinceNameCommand::Execute()
{
	// The map label and the objects of the province follow the name once the map draws
	// them from the province.
	if (CProvince* province = FindGameProvince(m_Location))
		province->SetName(m_Name);
}

// Allied objectives -----------------------------------------------------------------------------

CSetAlliedObjectiveCommand::CSetAlliedObjectiveCommand() : TCommand()
{
}

CSetAlliedObjectiveCommand::CSetAlliedObjectiveCommand(const CCountryTag& country, const CCountryTag& requester,
                                                       int province, bool active)
	: TCommand(), m_Country(country), m_Requester(requester), m_Province(province),
	  m_Active(active)
{
}

void CSetAlliedObjectiveCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	// Both countries travel as database indices, so writer and reader need the same countries in
	// the same order; index 5 would otherwise name a different country on each side.
	writer.WriteInt(GetOrAddKeywordId("country"), m_Country.GetIndex());
	writer.WriteInt(GetOrAddKeywordId("requester"), m_Requester.GetIndex());
	writer.WriteInt(GetOrAddKeywordId("province"), m_Province);
	writer.WriteBool(GetOrAddKeywordId("active"), m_Active);
}

void CSetAlliedObjectiveCommand::ReadToken(CReader& reader, int key)
{
	// Shared by the two country keys. When no number can be read, the member becomes the empty tag
	// and does not keep an earlier country.
	int index = 0;
	if (reader.IsKey(key, "country"))
		m_Country = reader.ReadInt(index) ? TagOfGameCountry(index) : CCountryTag();
	else if (reader.IsKey(key, "requester"))
		m_Requester = reader.ReadInt(index) ? TagOfGameCountry(index) : CCountryTag();
	else if (reader.IsKey(key, "province"))
		reader.ReadInt(m_Province);
	else if (reader.IsKey(key, "active"))
		reader.ReadBool(m_Active);
	else
		CCommand::ReadToken(reader, key);
}

bool CSetAlliedObjectiveCommand::IsValid() const
{
	if (FindGameCountry(m_Country) == nullptr || FindGameCountry(m_Requester) == nullptr ||
	    FindGameProvince(m_Province) == nullptr)
		return false;
	// The requester is the one who asks, so its player must be the sender; the country that is
	// given the objective has no say here.
	return IsSentFor(*this, m_Requester);
}

void CSetAlliedObjectiveCommand::Execute()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	// The same checks as IsValid, again at the point of execution: the tables take no
	// index that names nothing.
	if (state == nullptr || FindGameCountry(m_Country) == nullptr || FindGameCountry(m_Requester) == nullptr ||
	    FindGameProvince(m_Province) == nullptr)
		return;
	// Adding and removing take the same three numbers: province, country, requester. All are plain
	// integers, so the compiler would not notice two of them swapped.
	if (m_Active)
		state->AddAlliedObjective(m_Province, m_Country.GetIndex(), m_Requester.GetIndex());
	else
		state->RemoveAlliedObjective(m_Province, m_Country.GetIndex(), m_Requester.GetIndex());
}

void RegisterFlagCommandPrototypes()
{
	// The command names and their keys enter the keyword table at registration, so their ids do
	// not wait for the first Write. A key added to a command above belongs in this list too.
	for (const char* text : {"set_country_flag", "set_variable", "change_province_name", "set_allied_objective",
	                         "country", "flagType", "value", "name", "location", "requester", "province", "active"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CSetFlagCommand());
	RegisterCommandPrototype(new CSetVariableCommand());
	RegisterCommandPrototype(new CChangeProvinceNameCommand());
	RegisterCommandPrototype(new CSetAlliedObjectiveCommand());
}
