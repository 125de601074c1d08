/*
 * Answers conditions on a country's politics and words each one as a coloured tooltip line.
 * Reading comes first: ReadValue or ReadToken turns names into database pointers that the node
 * keeps. Evaluate then compares these with what the scope country holds at that moment, and
 * GetToolTip describes the same condition, picking another text key when negated. The small
 * helpers at the top share the null handling, so an unresolved name or a scope without a country
 * mostly ends in false; the technology test differs and treats a missing country as level 0.
 * Evaluation leaves the nodes unchanged.
 */
#include "triggers/politicstriggers.h"

#include "core/leadingint.h"
#include "country/country.h"
#include "defs/flags.h"
#include "defs/modifierdatabase.h"
#include "defs/settings.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"
#include "triggers/leaflines.h"
#include "triggers/triggerenvironment.h"
#include "units/leader.h"

#include <algorithm>
#include <cstdint>

using namespace LeafLines;

namespace
{
// \xA7 starts a colour code and the letter after it picks the colour. A hex escape swallows each
// hex digit that follows it, so a code with a letter from A to F would need the literal split
// after \xA7; Y, W and R end the escape by themselves.
const char YELLOW[] = "\xA7Y";
const char WHITE_LINE_END[] = "\xA7W\n";
// Stands in the line for an ideology or group that is not defined.
const char NO_SUCH_IDEOLOGY[] = "\xA7RNO_SUCH_IDEOLOGY\xA7W";

CString TagText(const CEventScope& scope)
{
	return CString(scope._Country.GetTag());
}

// The ruling ideology of the scope country; null for none (or the null ideology).
const CIdeology* RulingIdeology(const CEventScope& scope)
{
	const CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return nullptr;
	const CIdeology* ruling = country->GetRulingIdeology();
	// The database's null ideology is one shared object, so comparing addresses is enough to
	// recognise it. Folding it into nullptr leaves callers a single check.
	if (ruling == nullptr || ruling == &CIdeologyDataBase::GetInstance().GetNull())
		return nullptr;
	return ruling;
}

// Accepts null, whether from a failed lookup or from a country without a ruling ideology, so
// tooltips can pass such a result on unchecked.
CString IdeologyName(const CIdeology* ideology, const CEventScope& scope)
{
	return ideology != nullptr ? ideology->GetCountryName(TagText(scope)) : CString(NO_SUCH_IDEOLOGY);
}

// The minister registered under the id; null for none (id 0 is the empty seat's).
const CMinister* FindMinister(int32_t id)
{
	// Negative ids must be stopped before the cast: -1 would become 4294967295 as an unsigned id.
	if (id <= 0)
		return nullptr;
	return CMinister::Find(static_cast<unsigned>(id));
}

// A whole number written in a block, times 1000 and kept inside the fixed-point range.
CFixedPoint WholeThreshold(const CToken& value)
{
	// Widened to 64 bits before multiplying, because the product can leave the 32-bit range. "20"
	// gives raw 20000; 3000000 would give 3000000000 and is held at 2147483647.
	const int64_t raw = static_cast<int64_t>(LeadingInt32(value.GetText())) * 1000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}
}  // namespace

// Government -------------------------------------------------------------------------------

void CGovernmentTrigger::ReadValue(CToken value)
{
	// Nothing is logged when the lookup yields null; the condition then fails for each country and
	// its tooltip shows an empty name.
	_pGovernment = CGovernmentDataBase::GetInstance().FindGovernment(value.GetString());
}

bool CGovernmentTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Objects are compared by address, not by name. The null test on _pGovernment keeps an
	// unresolved name from matching a country whose government is null.
	return _pGovernment != nullptr && country != nullptr && country->GetGovernment() == _pGovernment;
}

CString CGovernmentTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE", "HAVE_NOT"), _pGovernment != nullptr ? _pGovernment->GetName() : CString());
}

bool CIsGovernmentInExileTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// A scope without a country fails both "yes" and "no", so "no" needs an existing country that
	// is not in exile.
	return country != nullptr && country->IsGovernmentInExile() == _bValue;
}

// The NOT wording when negated equals the value: "no" shows "IS_NOT_IN_EXILE" as asked.
CString CIsGovernmentInExileTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// Negating a "no" comes back to the positive wording: negated true against value false picks
	// IS_IN_EXILE.
	return CString(YELLOW) + TagText(scope) + " \xA7W" + Localise(negated == _bValue ? "IS_NOT_IN_EXILE" : "IS_IN_EXILE") +
	       "\n";
}

// Ideologies -------------------------------------------------------------------------------

void CIdeologyGroupTrigger::ReadValue(CToken value)
{
	_pGroup = CIdeologyDataBase::GetInstance().FindGroup(value.GetString());
}

bool CIdeologyGroupTrigger::Evaluate(CEventScope& scope) const
{
	const CIdeology* ruling = RulingIdeology(scope);
	// Each ideology of the group satisfies this. GetGroup returns a reference, so its address is
	// taken to compare it with the stored pointer.
	return _pGroup != nullptr && ruling != nullptr && &ruling->GetGroup() == _pGroup;
}

CString CIdeologyGroupTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "IDEOLOGYG_IS_EQUAL_TO_TRIGGER", "IDEOLOGYG_IS_NOT_TRIGGER"))};
	text.AddStringArgument(CString("NAME"), _pGroup != nullptr ? _pGroup->GetName() : CString(NO_SUCH_IDEOLOGY));
	return Format(text);
}

void CIsIdeologyEqualTrigger::ReadValue(CToken value)
{
	// The base has to read first: it fills _String, which the lookup below uses.
	CStringTrigger::ReadValue(value);
	_pIdeology = CIdeologyDataBase::GetInstance().FindIdeology(_String);
}

bool CIsIdeologyEqualTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Asks the country directly instead of through RulingIdeology, so the database's null ideology
	// is not turned into "none" here. The check on _pIdeology stops an unresolved name from
	// matching a country whose ruling ideology is null.
	return _pIdeology != nullptr && country != nullptr && country->GetRulingIdeology() == _pIdeology;
}

CString CIsIdeologyEqualTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "IDEOLOGY_IS_EQUAL_TO_TRIGGER", "IDEOLOGY_IS_NOT_TRIGGER"))};
	text.AddStringArgument(CString("COUNTRY"), TagText(scope));
	text.AddStringArgument(CString("NAME"), IdeologyName(_pIdeology, scope));
	return Format(text);
}

bool CRulingOrganisationTrigger::Evaluate(CEventScope& scope) const
{
	const CIdeology* ruling = RulingIdeology(scope);
	// A non-null ruling ideology means ScopeCountry has already found a country, so the second
	// call is dereferenced without another check. Equality counts: an organisation of 20.000 meets
	// a threshold of 20, 19.999 does not.
	return ruling != nullptr &&
	       ScopeCountry(scope)->AccessIdeologyOrganization().GetValue(*ruling).GetRaw() >= _vValue.GetRaw();
}

CString CRulingOrganisationTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "ORGANISATION_IS_ATLEAST_TRIGGER", "ORGANISATION_IS_NOT_TRIGGER"))};
	// The ideology is looked up when the line is built, so the same condition shows another name
	// once a different ideology rules.
	text.AddStringArgument(CString("IDEOLOGY"), IdeologyName(RulingIdeology(scope), scope));
	text.AddStringArgument(CString("VALUE"), CString(_vValue));
	return Format(text);
}

bool CRulingPopularityTrigger::Evaluate(CEventScope& scope) const
{
	const CIdeology* ruling = RulingIdeology(scope);
	// The ideology check must stay on the left of &&, since the popularity is looked up with
	// *ruling.
	return ruling != nullptr && ScopeCountry(scope)->AccessIdeologyPopularity().GetValue(*ruling).GetRaw() >= _vValue.GetRaw();
}

CString CRulingPopularityTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "POPULARITY_IS_ATLEAST_TRIGGER", "POPULARITY_IS_NOT_TRIGGER"))};
	text.AddStringArgument(CString("IDEOLOGY"), IdeologyName(RulingIdeology(scope), scope));
	text.AddStringArgument(CString("VALUE"), CString(_vValue));
	return Format(text);
}

void CAllOrganisationPopularityTrigger::ReadToken(CReader& reader, int)
{
	// Takes one entry of the block; if a key is repeated, the last number stays. HasValue is
	// tested before GetValue, and a value that opens a brace is not read as a number. Such an
	// entry, like an unknown key, goes to SkipBlock instead.
	const CString key = reader.GetKey().GetString();
	if (key == "organisation" && reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		_vOrganisation = WholeThreshold(reader.GetValue());
	else if (key == "popularity" && reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		_vPopularity = WholeThreshold(reader.GetValue());
	else
		reader.SkipBlock();
}

bool CAllOrganisationPopularityTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return false;
	// The ideology is the one given at construction, whether or not it rules the country. With
	// thresholds 20 and 30, an organisation of 12 and a popularity of 30 hold; 19.999 and 29.999
	// do not.
	return country->AccessIdeologyOrganization().GetValue(*_pIdeology).GetRaw() >= _vOrganisation.GetRaw() ||
	       country->AccessIdeologyPopularity().GetValue(*_pIdeology).GetRaw() >= _vPopularity.GetRaw();
}

CString CAllOrganisationPopularityTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "ALL_ORG_POP_IS_ATLEAST_TRIGGER", "ALL_ORG_POP_IS_NOT_TRIGGER"))};
	text.AddStringArgument(CString("IDEOLOGY"), IdeologyName(_pIdeology, scope));
	text.AddStringArgument(CString("ORGANISATION"), CString(_vOrganisation));
	text.AddStringArgument(CString("POPULARITY"), CString(_vPopularity));
	return Format(text);
}

// Ministers --------------------------------------------------------------------------------

bool CIsMinisterAliveTrigger::Evaluate(CEventScope&) const
{
	const CMinister* minister = FindMinister(_nValue);
	if (minister == nullptr)
		return false;
	const CKyvDate now = GetTriggerEnvironment().GetCurrentDate();
	// Both limits are expressed with less-than alone. On the start date "now < start" is false,
	// and on the death date "death < now" is false, so both days count as alive; the day after
	// death the second comparison becomes true and the condition fails.
	return !(now < minister->GetStartDate()) && !(minister->GetDeathDate() < now);
}

CString CIsMinisterAliveTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	const CMinister* minister = FindMinister(_nValue);
	// Returned before the wording is picked, so negation does not change this line.
	if (minister == nullptr)
		return CString("\xA7RCOULD_NOT_FIND_MINISTER");
	CLocalisedText text{CString(PickKey(negated, "MINISTER_ALIVE_TRIGGER", "MINISTER_IS_NOT_ALIVE_TRIGGER"))};
	text.AddStringArgument(CString("NAME"), minister->GetName());
	return Format(text);
}

bool CGovernmentPositionTrigger::Evaluate(CEventScope& scope) const
{
	const CMinister* minister = FindMinister(_nValue);
	const CCountry* country = ScopeCountry(scope);
	if (minister == nullptr || country == nullptr)
		return false;
	const CMinister* holder = country->GetMinister(_pPosition->GetIndex());
	// A seat without a holder fails. Ids are compared, so the result does not depend on the two
	// lookups returning the same object.
	return holder != nullptr && holder->GetId() == minister->GetId();
}

// A minister id that names no one shows the same red line as "minister_alive".
CString CGovernmentPositionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	const CMinister* minister = FindMinister(_nValue);
	if (minister == nullptr)
		return CString("\xA7RCOULD_NOT_FIND_MINISTER");
	CLocalisedText text{CString(PickKey(negated, "GOVERNMENT_POSITION_TRIGGER", "GOVERNMENT_POSITION_NOT_TRIGGER"))};
	text.AddStringArgument(CString("NAME"), minister->GetName());
	text.AddStringArgument(CString("POSITION"), _pPosition->GetName());
	return Format(text);
}

// Laws -------------------------------------------------------------------------------------

CLawTrigger::CLawTrigger(const CLawGroup& group) : _pGroup(&group), _pLaw(&CNullLaw::GetInstance())
{
}

// _pLaw starts as the null law and is replaced only by a law that was found or by the null law
// again. It is therefore not null after construction, and the other methods use it without a
// check.
void CLawTrigger::ReadValue(CToken value)
{
	const CString name = value.GetString();
	const CLaw* law = CLawDataBase::GetInstance().FindLaw(name);
	if (law == nullptr)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Unknown law '" << name << "' in trigger.\n";
		law = &CNullLaw::GetInstance();
	}
	_pLaw = law;
}

bool CLawTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// The law in force is fetched by the group's index and compared by address. A name that was
	// unknown when read stands as the null law, and so matches only where GetLaw returns that same
	// object.
	return country != nullptr && country->GetLaw(_pGroup->GetIndex()) == _pLaw;
}

CString CLawTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "IS_LAW_TRIGGER", "IS_NOT_LAW_TRIGGER"))};
	text.AddStringArgument(CString("LAW"), _pLaw->GetCountryName(TagText(scope)));
	text.AddStringArgument(CString("GROUP"), _pGroup->GetName());
	return Format(text);
}

// Leaders, flags and modifiers -------------------------------------------------------------

bool CHasLeaderTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return false;
	// Stops at the first match, so several leaders of one name count like one. Null entries are
	// skipped, and an empty list gives false.
	for (const CLeader* leader : country->GetLeaders())
		if (leader != nullptr && leader->GetName() == _String)
			return true;
	return false;
}

CString CHasLeaderTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE_THE_LEADER", "HAVE_NOT_THE_LEADER"), _String);
}

void CHasCountryFlagTrigger::ReadValue(CToken value)
{
	// Kept as written with no lookup, so a misspelt flag is not reported here.
	_Flag = value.GetString();
}

bool CHasCountryFlagTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = ScopeCountry(scope);
	return country != nullptr && country->GetFlags().IsFlagSet(_Flag);
}

CString CHasCountryFlagTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// The flag name is passed to CLocalisedText as a text key, unlike in the tooltip for province
	// flags, which prints the name as written.
	return Localise(PickKey(negated, "HAVE_COUNTRY_FLAG", "HAVE_NOT_COUNTRY_FLAG")) + "'" + YELLOW +
	       Format(CLocalisedText(_Flag)) + "\xA7W'\n";
}

void CHasCountryModifierTrigger::ReadValue(CToken value)
{
	// Stored before the lookup, because both the log line and the tooltip need the written name
	// when no modifier is found.
	_Name = value.GetString();
	_pModifier = CStaticModifierDataBase::GetInstance().GetModifier(_Name);
	if (_pModifier == nullptr)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Unknown modifier '" << _Name << "' referred to in has_country_modifier trigger.\n";
}

bool CHasCountryModifierTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return _pModifier != nullptr && country != nullptr && country->HasStaticModifier(_pModifier);
}

// An unknown modifier shows the name as written.
CString CHasCountryModifierTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE_THE_MODIFIER", "DONT_HAVE_THE_MODIFIER"),
	               _pModifier != nullptr ? _pModifier->GetName() : _Name);
}

// Technologies -----------------------------------------------------------------------------

bool CTechnologyTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = ScopeCountry(scope);
	// A missing country counts as having researched nothing: a required level of 0 or less holds,
	// 1 fails. This keeps the answer in line with a country at level 0.
	if (country == nullptr)
		return _nValue <= 0;
	return country->GetTechnologyStatus().GetLevel(*_pTechnology) >= _nValue;
}

CString CTechnologyTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// Puts together the name, the folder in brackets, the wording and the level. The closing white
	// keeps the yellow from running on into the next line.
	return CString(YELLOW) + _pTechnology->GetName() + " (" + _pTechnology->GetFolder().GetName() + ")" + "\xA7W" +
	       Localise(PickKey(negated, "TECHNOLOGY_HIGHER_THAN", "TECHNOLOGY_LOWER_THAN")) + YELLOW + CString(_nValue) +
	       WHITE_LINE_END;
}
