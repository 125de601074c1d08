/*
 * Carries out the two ways a subject country comes about: a release onto land of its overlord, and
 * the return of an exiled government to its provinces. Both commands hold a pair of tags, which
 * travel as text and are looked up again on reading, and both validity checks start from the
 * shared tag check. Carrying one out settles the provinces first, then makes the vassal relation
 * with everything that follows from it, and recalculates both countries last, when nothing more
 * changes.
 */
#include "commands/vassalcommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "commands/commandmessages.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "rebels/rebellionmanager.h"

#include <vector>

ZORV_COMMAND_MESSAGE_OWNER(CLiberateCountryCommand)

namespace
{
// Two countries are on one side when they hold the same faction; two countries outside
// every faction count as one side too.
bool IsSameSide(const CCountry& first, const CCountry& second)
{
	// The factions are compared only when both countries hold one. With one inside a faction and
	// one outside, the flags differ and the answer is false; with both outside, they are equal and
	// it is true.
	const bool firstIn = first.HasFaction();
	const bool secondIn = second.HasFaction();
	if (!firstIn || !secondIn)
		return firstIn == secondIn;
	return first.GetFaction() == second.GetFaction();
}

// The vassal relation and what follows it: the overlord's alignment, better relations,
// the overlord's government where a new country may have it, a full cabinet and the
// overlord's faction.
void BindVassal(CCountry& overlord, CCountry& vassal)
{
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	// Without a game's register nothing would own the relation.
	if (diplomacy != nullptr)
	{
		// The register takes over the new relation through AddRelation, while the overlord's
		// status entry merely points at it. Apply comes last, when the relation has its two
		// countries and its date and is known to both.
		auto* relation = new CVassal();
		relation->Set(overlord.GetTag(), vassal.GetTag(), GetCountryEnvironment().GetCurrentDate());
		if (CDiplomacyStatus* status = overlord.GetRelation(vassal.GetTag().GetIndex()))
			status->SetVassalRelation(relation);
		diplomacy->AddRelation(relation);
		relation->Apply();
	}
	vassal.SetAlignmentPosition(overlord.GetAlignmentCord());
	// Raw values count thousandths, so this adds 500 to the relation.
	overlord.AddRelationValue(vassal.GetTag(), CFixedPoint::FromRaw(500000));
	const CGovernment* government = overlord.GetGovernment();
	if (government != nullptr && government != vassal.GetGovernment() && government->IsValidForNewCountry())
		vassal.SetGovernment(const_cast<CGovernment*>(government), false);
	// The cabinet is filled after the change of government, so the ministers are assigned under
	// the government the vassal ends up with.
	vassal.AssignMinisters(true, false);
	if (CFaction* faction = overlord.GetFaction(); faction != nullptr && overlord.HasFaction())
		vassal.JoinFaction(faction, false, true);
}
}  // namespace

CSubjectCommand::CSubjectCommand(int typeId, const CCountryTag& from, const CCountryTag& to)
	: CCommand(typeId, false, 0, 0), m_From(from), m_To(to)
{
}

void CSubjectCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_from, CString(m_From.GetTag()));
	writer.WriteString(KW_to, CString(m_To.GetTag()));
}

// One branch serves both keys: the flag picks the member that receives the looked-up tag.
void CSubjectCommand::ReadToken(CReader& reader, int key)
{
	const bool from = reader.IsKey(key, "from");
	if (from || reader.IsKey(key, "to"))
	{
		CString text;
		reader.ReadString(text);
		(from ? m_From : m_To) = CCountryDataBase::GetInstance().FindTag(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

// A true result also promises that CountryOfTag gives a country for both tags. Both IsValid
// methods rely on it and dereference the result without a test of their own, so they must call
// this first.
bool CSubjectCommand::AreTagsValid() const
{
	return CountryOfTag(m_From) != nullptr && CountryOfTag(m_To) != nullptr && !(m_From == m_To) && !m_From.IsRebel() &&
	       !m_To.IsRebel() && IsSentFor(*this, m_To);
}

// ---------------------------------------------------------------------------------------

CCreateVassalCommand::CCreateVassalCommand() : TCommand(CCountryTag(), CCountryTag())
{
}

CCreateVassalCommand::CCreateVassalCommand(const CCountryTag& from, const CCountryTag& to)
	: TCommand(from, to)
{
}

bool CCreateVassalCommand::IsValid() const
{
	return AreTagsValid() && !CountryOfTag(m_From)->Exists();
}

// Suppose the cores are 10, 11 and 12, all owned by the overlord: 10 is its capital, 11 is under
// its control and 12 is occupied by a third country. The result is then 11 alone. Were 12 held by
// rebels, it would be released too.
std::vector<int> CCreateVassalCommand::CollectReleasedProvinces(const CCountry& overlord, const CCountry& vassal)
{
	std::vector<int> released;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return released;
	const CProvince* capital = overlord.GetCapitalLocation();
	for (int id : vassal.GetCoreProvinces())
	{
		const CProvince* province = state->GetProvince(id);
		if (province == nullptr || province == capital || !(province->GetOwner() == overlord.GetTag()))
			continue;
		if (province->GetController() == overlord.GetTag() || province->GetController().IsRebel())
			released.push_back(id);
	}
	return released;
}

// The provinces are collected before independence is granted, because the selection depends on the
// overlord still owning them.
void CCreateVassalCommand::Execute()
{
	CCountry* vassal = CountryOfTag(m_From);
	CCountry* overlord = CountryOfTag(m_To);
	if (vassal == nullptr || overlord == nullptr)
		return;
	// With no province to release nothing is created, but the relation is still made.
	CRebellionManager::GetInstance().GrantIndependence(m_From, CollectReleasedProvinces(*overlord, *vassal));
	BindVassal(*overlord, *vassal);
	vassal->Recalculate();
	overlord->Recalculate();
}

// ---------------------------------------------------------------------------------------

CLiberateCountryCommand::CLiberateCountryCommand() : TCommand(CCountryTag(), CCountryTag())
{
}

CLiberateCountryCommand::CLiberateCountryCommand(const CCountryTag& from, const CCountryTag& to)
	: TCommand(from, to)
{
}

bool CLiberateCountryCommand::IsValid() const
{
	return AreTagsValid() && CountryOfTag(m_From)->IsGovernmentInExile();
}

void CLiberateCountryCommand::Execute()
{
	CCountry* exiled = CountryOfTag(m_From);
	CCountry* liberator = CountryOfTag(m_To);
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (exiled == nullptr || liberator == nullptr || state == nullptr)
		return;
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	// A copy: a change of control may touch the country's lists.
	std::vector<int> owned;
	for (int id : exiled->GetOwnedProvinces())
		owned.push_back(id);
	for (int id : owned)
	{
		CProvince* province = state->GetProvince(id);
		// A province the exile already controls needs no change. One held by a country that is not
		// on the liberator's side stays occupied, though the exile goes on owning it.
		if (province == nullptr || province->GetController() == m_From)
			continue;
		const CCountry* controller = CountryOfTag(province->GetController());
		if (controller != nullptr && IsSameSide(*controller, *liberator))
			province->SetController(m_From, today, true, false, true);
	}
	// The area groups are rebuilt once, after the last change of control, not once per province.
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
	if (!IsSameSide(*liberator, *exiled))
		BindVassal(*liberator, *exiled);

	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CMessageTokens values;
	if (CCountry* local = player.GetCountry())
		values = ToMessageTokens(local->FillTextValues());
	values.push_back({CString("FREE"), CString(m_From.GetTag())});
	values.push_back({CString("FROM"), CString(m_To.GetTag())});
	const CProvince* capital = exiled->GetCapitalLocation();
	values.push_back({CString("FCAPITAL"), capital != nullptr ? capital->GetSelectableName() : CString()});
	CMessageType* type = GetCountryMessages().GetMessageType(CString(player == m_To ? "WE_RETURN_EXILE" : "RETURN_EXILE"));
	PostCommandMessage(CMessage(type, values, m_From, 0, CCountryTag()), this);

	// The flag is cleared before the recalculation, so the country's values are worked out as
	// those of a country at home. From here on IsValid refuses another liberation of the same
	// country.
	exiled->SetGovernmentInExile(false);
	exiled->Recalculate();
	liberator->Recalculate();
}

void RegisterVassalCommandPrototypes()
{
	RegisterCommandPrototype(new CCreateVassalCommand());
	RegisterCommandPrototype(new CLiberateCountryCommand());
}
