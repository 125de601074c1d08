/*
 * Carries out the effects that scripts have on a province and writes the texts that announce them.
 * An Execute method finds its province from the scope, mostly through EffectProvince, changes it
 * and returns 0. The matching text method looks the province up again without changing it, and
 * often returns an empty string where the effect would do nothing. ResolveCore and the rebel size
 * formula serve both sides, so a change to the rules in one half usually has to be made in the
 * other. Texts must be asked for before the effect runs, since they read the current state.
 */
#include "effects/provinceeffects.h"

#include "core/id.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/modifierkinds.h"
#include "defs/defines.h"
#include "effects/diplomaticeffects.h"
#include "effects/effecttext.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"
#include "technology/subunitdefinitions.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Null when the id finds no object or finds one that is not a rebel faction, so callers test the
// result.
CRebelFaction* FindRebelFaction(const CEventScope& scope)
{
	return dynamic_cast<CRebelFaction*>(FindObjectById(scope._RebelFaction));
}

// Unlike EffectProvince, this gives an empty tag for an unknown id and writes no error line.
CCountryTag OwnerOf(int32_t id)
{
	const CProvince* province = CTriggerEnvironment::FindProvince(id);
	return province ? province->GetOwner() : CCountryTag();
}

// The province and the country a core effect acts on; false when it acts on nothing.
template <class TEffect>
bool ResolveCore(const TEffect& effect, const CEventScope& scope, CProvince*& province, CCountryTag& country)
{
	// An id of 0 in the effect means none was given, and the scope's province is taken. IsFrom
	// overrides both: with 7 in the effect, 12 in the scope and 30 as the from province, the
	// result is 30.
	int32_t id = effect.GetProvince() != 0 ? effect.GetProvince() : scope._nProvince;
	if (effect.IsFrom())
		id = scope._nFromProvince;
	// The core texts come through here as well, so describing an effect with an unknown id also
	// writes the error line.
	province = EffectProvince(id);
	if (province == nullptr)
		return false;
	country = scope._Country;
	if (!effect.GetTag().IsNull())
		country = effect.GetTag();
	// The country is settled by rank: the scope's country, then the effect's tag over it, then
	// IsThis over both. A rebel tag is replaced only if the scope's faction has a type with one of
	// the two traits below; otherwise the rebel tag itself goes on.
	if (effect.IsThis())
		country = scope.GetThisCountry();
	else if (effect.GetTag().IsRebel())
	{
		// Rebels with a country of their own take the core for it; defecting rebels for
		// the country they defect to.
		if (const CRebelFaction* faction = FindRebelFaction(scope))
		{
			if (const CRebelType* type = faction->GetType())
			{
				if (type->HasIndependence())
					country = faction->GetTag();
				else if (type->HasDefection())
					country = faction->GetDefectionTag(*province);
			}
		}
	}
	// A faction may have no country to offer for this province, so the tag is tested once more
	// after all the replacements.
	return !country.IsNull();
}

// Keeps manpower and revolt risk from going negative: a risk of 2 changed by -5 becomes 0, not -3.
CFixedPoint AtLeastZero(const CFixedPoint& value)
{
	return value.GetRaw() < 0 ? CFixedPoint() : value;
}

// Manpower of 4.5 is 4500 raw, and a factor of 2 is 2000: 4500 * 2000 is 9000000, and dividing by
// 1000 twice gives 9 men. The product is taken in 64 bits because two ordinary 32-bit values can
// overflow it. RebelSize repeats this sum for the texts, so the two must stay the same.
void RaiseRebels(CProvince& province, CRebelType* type, int32_t factor)
{
	// Manpower times the factor, both in thousandths, truncated to whole men.
	const int64_t strength = static_cast<int64_t>(province.GetManpower().GetRaw()) * factor / 1000 / 1000;
	// Clamping first makes the narrowing cast keep the sign and the nearest size instead of
	// wrapping round.
	const int size = static_cast<int>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
	CRebellionManager::GetInstance().SpawnRebels(province, type, size);
}
}  // namespace

// The fallback lookup can itself fail, so the effects test the result even though unknown ids are
// replaced.
CProvince* EffectProvince(int32_t id)
{
	if (CProvince* province = CTriggerEnvironment::FindProvince(id))
		return province;
	LOG_STREAM(LOG_ERROR) << "Effect names province " << id << ", which is not on the map; province 0 is used.\n";
	return CTriggerEnvironment::FindProvince(0);
}

int CAddCoreEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = nullptr;
	CCountryTag country;
	// ResolveCore has to stand first, because it sets the province that the second test reads. A
	// core that already exists ends the effect here, without a second entry or a recalculation.
	if (!ResolveCore(*this, scope, province, country) || province->IsCore(country))
		return 0;
	province->AddCore(country, true);
	// The tag may have no country object behind it; the core is added all the same, and just the
	// recalculation is left out.
	if (CCountry* holder = country.GetCountry())
		holder->Recalculate();
	return 0;
}

int CRemCoreEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = nullptr;
	CCountryTag country;
	// The reverse of the test in the adding effect: without an existing core there is nothing to
	// remove and the country is not recalculated.
	if (!ResolveCore(*this, scope, province, country) || !province->IsCore(country))
		return 0;
	province->RemoveCore(country, true);
	if (CCountry* holder = country.GetCountry())
		holder->Recalculate();
	return 0;
}

int CRevoltRiskEffect::Execute(CEventScope& scope, int) const
{
	// The value is a change to the present risk, not a new level, and the floor applies to the
	// sum.
	if (CProvince* province = EffectProvince(scope._nProvince))
		province->SetRevoltRisk(AtLeastZero(province->GetRevoltRiskValue() + m_Value), true);
	return 0;
}

int CChangeManpowerEffect::Execute(CEventScope& scope, int) const
{
	if (CProvince* province = EffectProvince(scope._nProvince))
		province->SetManpower(AtLeastZero(province->GetManpower() + m_Value), true);
	return 0;
}

int CCreateRevoltEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = EffectProvince(scope._nProvince);
	if (province == nullptr)
		return 0;
	// The province decides the type: where rebels are in control their faction's type is
	// preferred, and otherwise the type with the highest spawn weight is taken.
	CRebelType* type = CRebelTypeDataBase::GetInstance().SelectRebelType(*province);
	RaiseRebels(*province, type, m_nValue);
	return 0;
}

int CCreateRebelsEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = EffectProvince(scope._nProvince);
	if (province == nullptr || m_pType == nullptr)
		return 0;
	// The rebellion service keeps its own state on the type it raises.
	RaiseRebels(*province, const_cast<CRebelType*>(m_pType), m_nValue);
	return 0;
}

int CBuildingEffect::Execute(CEventScope& scope, int) const
{
	// Province 0 counts as no province here, so the effect stops before the lookup instead of
	// building there.
	if (scope._nProvince == 0 || m_pBuilding == nullptr)
		return 0;
	CProvince* province = EffectProvince(scope._nProvince);
	if (province == nullptr)
		return 0;
	// The value is held in thousandths of a level: 2000 on a building at level 1 asks for level 3,
	// and -500 lowers it by half a level.
	const CFixedPoint value = CFixedPoint::FromRaw(m_nValue);
	const CProvinceBuilding* entry = province->GetBuilding(*m_pBuilding);
	// A building the province lacks cannot be lowered, so a zero or negative value must not create
	// an entry for it.
	if (entry == nullptr && m_nValue <= 0)
		return 0;
	// The level setters keep the level within 0 and the type's max_level.
	const CFixedPoint level = entry ? entry->GetCurrent() + value : value;
	province->SetBuildingLevel(*m_pBuilding, level, true);
	return 0;
}

int CAddProvinceModifierEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = EffectProvince(scope._nProvince);
	// A modifier that is still running is left alone: adding a 30-day one again after 10 days
	// neither doubles it nor extends its date.
	if (province == nullptr || m_pModifier == nullptr || province->HasTimedModifier(m_pModifier))
		return 0;
	// The duration is counted in days from the current date, so 30 becomes 720 hours.
	CKyvDate expiry = GetCountryEnvironment().GetCurrentDate();
	if (m_nDuration < 0)
		expiry.SetYear(1);  // year 1 never expires
	else
		expiry.AddHours(m_nDuration * 24);
	province->AddTimedModifier(new CTimedModifier(m_pModifier, expiry));
	// Must follow the addition, so that the recalculated values take the new modifier into
	// account.
	province->RecalculateModifiers();
	return 0;
}

int CRemoveProvinceModifierEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = EffectProvince(scope._nProvince);
	if (province != nullptr && m_pModifier != nullptr)
		province->RemoveTimedModifier(m_pModifier);
	return 0;
}

int CRenameProvinceEffect::Execute(CEventScope& scope, int) const
{
	// The map label follows the province's name once the map is drawn from it.
	if (CProvince* province = EffectProvince(scope._nProvince))
		province->SetName(m_Name);
	return 0;
}

int CRemoveFoWEffect::Execute(CEventScope& scope, int) const
{
	// The country whose fog is lifted is the owner of the scope's province, or the scope's country
	// when no province is set. The scope's this-country is passed along as the other party. An
	// unowned or unknown province does not fall back to the scope's country.
	const CCountryTag revealing = scope._nProvince != 0 ? OwnerOf(scope._nProvince) : scope._Country;
	if (CCountry* country = revealing.GetCountry())
		country->RemoveFogOfWar(scope.GetThisCountry(), GetWholeValue());
	return 0;
}

int CChangeControllerEffect::Execute(CEventScope& scope, int) const
{
	// The target comes from CountryTargetOf, which the text method uses too, so both name the same
	// country.
	if (CProvince* province = EffectProvince(scope._nProvince))
		province->SetController(CountryTargetOf(*this, scope), GetCountryEnvironment().GetCurrentDate(), true, true, false);
	return 0;
}

int CSecedeProvinceEffect::Execute(CEventScope& scope, int) const
{
	CProvince* province = EffectProvince(scope._nProvince);
	if (province == nullptr)
		return 0;
	CCountryTag target = TargetOf(scope);
	// Land cannot be handed to the rebel tag itself: the faction in the scope must name a country
	// it defects to, and without a faction or such a country nothing changes hands.
	if (target.IsRebel())
	{
		const CRebelFaction* faction = FindRebelFaction(scope);
		if (faction == nullptr)
			return 0;
		target = faction->GetDefectionTag(*province);
		if (target.IsNull())
			return 0;
	}
	// The giver is the scope's country, or the this-country if the scope has none. It must own the
	// province at this moment, so a province that has meanwhile passed to a third country stays
	// where it is.
	const CCountryTag giver = scope._Country.IsNull() ? scope.GetThisCountry() : scope._Country;
	if (province->GetOwner() != giver)
		return 0;
	province->SetOwnerAndController(target, GetCountryEnvironment().GetCurrentDate(), true, true, false);
	return 0;
}

// Descriptions -------------------------------------------------------------------------

namespace
{
using namespace EffectText;

// Men in thousands and millions, with the sign of the value.
CString AbbreviatedMen(int64_t men)
{
	// The units are cut off, not rounded: 1999999 gives "1M", -45300 gives "-45K" and 999 stays
	// "999". The sign is written separately so that the size tests work on a positive number.
	const int64_t magnitude = men < 0 ? -men : men;
	CString text(men < 0 ? "-" : "");
	if (magnitude >= 1000000)
		return text + CString(static_cast<int>(magnitude / 1000000)) + "M";
	if (magnitude >= 1000)
		return text + CString(static_cast<int>(magnitude / 1000)) + "K";
	return text + CString(static_cast<int>(magnitude));
}

// The rebels a factor raises in the scope's province: its base manpower times the factor.
CString RebelSize(const CEventScope& scope, int32_t factor)
{
	// The silent lookup is used so that drawing a text writes no error line; without a province
	// the size shown is 0.
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	const int64_t manpower = province ? province->GetManpower().GetRaw() : 0;
	const int64_t size = manpower * factor / 1000 / 1000;
	return CString(RED) + CString(static_cast<int>(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX))) + WHITE;
}

template <class TEffect>
CString CoreExtraText(const TEffect& effect, const CEventScope& scope, bool adding)
{
	CProvince* province = nullptr;
	CCountryTag country;
	// One test serves both directions. When adding, a country that already has the core gives an
	// empty text; when removing, one that lacks it does.
	if (!ResolveCore(effect, scope, province, country) || province->IsCore(country) == adding)
		return CString();
	return SelectableNameOf(province);
}

CString CoreOwnText(const CString& extra, const CString& prefix, const char* key, const char* argument)
{
	// An empty extra text means the core effect would change nothing, so the whole line is dropped
	// and not printed with a gap.
	if (extra.IsEmpty())
		return CString();
	CLocalisedText text{CString(key)};
	text.AddTextArgument(argument, CLocalisedText(CString(YELLOW) + prefix + extra + WHITE));
	return Format(text);
}
}  // namespace

CString CAddCoreEffect::GetExtraText(const CEventScope& scope) const
{
	return CoreExtraText(*this, scope, true);
}

CString CAddCoreEffect::GetOwnText(const CEventScope& scope, CString prefix, int) const
{
	return CoreOwnText(GetExtraText(scope), prefix, "NEW_CORE_EFFECT", "NEW");
}

CString CRemCoreEffect::GetExtraText(const CEventScope& scope) const
{
	return CoreExtraText(*this, scope, false);
}

CString CRemCoreEffect::GetOwnText(const CEventScope& scope, CString prefix, int) const
{
	return CoreOwnText(GetExtraText(scope), prefix, "LOSE_CORE_EFFECT", "LOSE");
}

CString CAddSubUnitEffect::GetExtraText(const CEventScope& scope) const
{
	// The value holds a province id in thousandths, so 7000 means province 7. The flags override
	// it in a fixed order: this, then from, then current. The first two read the scope kept behind
	// _pThis, the last reads the scope passed in.
	int32_t id = m_nValue / 1000;
	if (m_bThis)
		id = scope._pThis->_nProvince;
	else if (m_bFrom)
		id = scope._pThis->_nFromProvince;
	else if (m_bCurrent)
		id = scope._nProvince;
	return ProvinceName(id);
}

CString CAddSubUnitEffect::GetOwnText(const CEventScope& scope, CString prefix, int) const
{
	// Without a valid unit type there is no name to show, so the line is left out.
	if (m_pType == nullptr || !m_pType->IsValid())
		return CString();
	CLocalisedText text{CString("ADD_SUB_UNIT_EFFECT")};
	text.AddTextArgument("WHERE", CLocalisedText(CString(YELLOW) + prefix + GetExtraText(scope) + WHITE));
	text.AddStringArgument("UNIT", Yellow(m_pType->GetName()));
	return Format(text) + "\n";
}

CString CRevoltRiskEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return GetValueText(scope, "REVOLTRISK_EFFECT");
}

CString CCreateRevoltEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text{CString("CREATE_REVOLT")};
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	text.AddTextArgument("SIZE", CLocalisedText(RebelSize(scope, m_nValue)));
	return Format(text);
}

CString CCreateRebelsEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text{CString("CREATE_REBELS")};
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	text.AddTextArgument("TYPE", CLocalisedText(Coloured(RED, m_pType ? m_pType->GetTitle() : CString())));
	text.AddTextArgument("SIZE", CLocalisedText(RebelSize(scope, m_nValue)));
	return Format(text);
}

CString CChangeManpowerEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// Every province raises its manpower at the factor 1.
	const int64_t factor = 1000;
	// The factor of 1000 stands for 1 and leaves the raw value as it is; the later division by
	// 1000 drops the fraction. A value of 1500 is 1500000 raw, becomes 1500 and is shown as "1K".
	const int64_t men = static_cast<int64_t>(m_Value.GetRaw()) * factor / 1000;
	CLocalisedText text{CString("PROV_MANPOWER")};
	text.AddStringArgument("VALUE", CString(ColourOf(m_Value.GetRaw())) + AbbreviatedMen(men / 1000) + WHITE);
	text.AddTextArgument("DIRECTION", DirectionOfValue(m_Value.GetRaw()));
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	return Format(text);
}

CString CAddProvinceModifierEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	// Uses the same tests as Execute, so a modifier that would not be added is not announced
	// either.
	if (province == nullptr || m_pModifier == nullptr || province->HasTimedModifier(m_pModifier))
		return CString();
	// A negative duration is stored as year 1, which would puzzle a player, so the text shows the
	// game's end date in its place.
	CKyvDate expiry = GetCountryEnvironment().GetCurrentDate();
	if (m_nDuration >= 1)
		expiry.AddHours(m_nDuration * 24);
	else
		expiry = CDefines::GetInstance()->GetEndDate();
	CLocalisedText text{CString("MODIFIER_ADDED")};
	text.AddTextArgument("WHERE", CLocalisedText(SelectableNameOf(province)));
	text.AddTextArgument("WHAT", CLocalisedText(m_pModifier->GetName()));
	text.AddStringArgument("DATE", expiry.ToDisplayString());
	text.AddTextArgument("EFFECT", CLocalisedText(m_pModifier->GetLocalisedDescription()));
	return Format(text);
}

CString CRemoveProvinceModifierEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	// Announced only while the modifier is there to be removed.
	if (province == nullptr || m_pModifier == nullptr || !province->HasTimedModifier(m_pModifier))
		return CString();
	CLocalisedText text{CString("MODIFIER_REMOVED")};
	text.AddTextArgument("WHERE", CLocalisedText(SelectableNameOf(province)));
	text.AddTextArgument("WHAT", CLocalisedText(m_pModifier->GetName()));
	return Format(text);
}

CString CRenameProvinceEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text{CString("RENAME_PROV_EFF")};
	// The old name is read from the province as it stands, so once the effect has run both
	// arguments would be the same.
	text.AddStringArgument("OLD", ScopeProvinceName(scope));
	text.AddStringArgument("NEW", m_Name);
	return Format(text);
}

CString CBuildingEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// As carried out: nothing without a province or a building, and a building the
	// province lacks counts from level 0.
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	if (scope._nProvince == 0 || province == nullptr || m_pBuilding == nullptr)
		return CString();
	const CProvinceBuilding* entry = province->GetBuilding(*m_pBuilding);
	// Follows the rule in Execute: lowering a building that is not there does nothing and so has
	// no text.
	if (entry == nullptr && m_nValue <= 0)
		return CString();
	const CFixedPoint value = CFixedPoint::FromRaw(m_nValue);
	const CFixedPoint current = entry ? entry->GetCurrent() : CFixedPoint();
	CLocalisedText text{CString(value < current ? "REMOVE_BUILDING_EFFECT" : "ADD_BUILDING_EFFECT")};
	text.AddStringArgument("BUILDING", m_pBuilding->GetKey());
	text.AddStringArgument("PROVINCE", SelectableNameOf(province));
	text.AddStringArgument("VALUE", CString(value));
	return Format(text);
}

CString CChangeControllerEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	const CCountryTag target = CountryTargetOf(*this, scope);
	// No line is shown when the target already controls the province, as the player would see no
	// change.
	if (province == nullptr || province->GetController() == target)
		return CString();
	CLocalisedText text{CString("CHANGE_CONTROLLER_EFFECT")};
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	text.AddStringArgument("WHO", YellowTag(target));
	return Format(text);
}

CString CSecedeProvinceEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(scope._nProvince);
	if (province == nullptr)
		return CString();
	CCountryTag target = TargetOf(scope);
	// Resolves rebels to the country they defect to exactly as Execute does, so the text names the
	// real receiver and not the rebel tag.
	if (target.IsRebel())
	{
		const CRebelFaction* faction = FindRebelFaction(scope);
		if (faction == nullptr)
			return CString();
		target = faction->GetDefectionTag(*province);
		if (target.IsNull())
			return CString();
	}
	// The receiver already owns the province, so there is no change of owner to announce.
	if (province->GetOwner() == target)
		return CString();
	CLocalisedText text{CString("SECEDE_PROVINCE")};
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	text.AddTextArgument("WHO", CLocalisedText(YellowTag(target)));
	return Format(text);
}
