// A unit's values worked out from its sub-units: sums and means of strength,
// organisation and experience, the combined definition, the counter ratings, the AI's
// composition class, naval categories, the hourly organisation regain, the attack delay,
// the strength ratio needed to push into enemy ground and the per-shot operations of
// combat.
//
// Every value is fixed point (value x 1000); products and quotients are CFixedPoint's,
// formed in 64 bits and truncated toward zero; a quotient by 0 is raw -1, and the ratios
// rely on it. Nothing here allocates: every value walks the short sub-unit list.

#include "core/fixedvalues.h"
#include "core/random.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/graphicalculturetype.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitvaluesdetail.h"
#include "units/unitenvironment.h"

namespace
{
using DefineValues::MilitaryDefine;
// The unit values' draws of the game random, by the two numbers of their random log lines.
enum EUnitValueDraw
{
	UNIT_DRAWS = 41,         // the units' own first number
	DRAW_ATTACK_DELAY = 110, // the random hours added to the attack delay
};

using FixedValues::ZERO;
using FixedValues::ONE;
const CFixedPoint HUNDRED(100);

CFixedPoint CountOf(int count)
{
	return CFixedPoint(count);
}

// The sums over the sub-units of strength and of their types' max_strength.
CFixedPoint UnitValuesSumOfStrength(const CList<CSubUnit*>& subUnits)
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : subUnits)
		sum += subUnit->GetStrength();
	return sum;
}

CFixedPoint SumOfMaxStrength(const CList<CSubUnit*>& subUnits)
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : subUnits)
		sum += subUnit->GetDefinition().GetMaxStrength();
	return sum;
}
} // namespace


// ---------------------------------------------------------------------------------------
// Sums and means

CFixedPoint CUnit::GetAverageOrganisation() const
{
	// An empty unit answers 0 here; without this the division by a count of 0 would give raw -1,
	// that is -0.001.
	if (!HasSubUnits())
		return ZERO;
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		sum += subUnit->GetOrganisation();
	return sum / CountOf(GetSize());
}

CFixedPoint CUnit::GetAverageStrength() const
{
	if (!HasSubUnits())
		return ZERO;
	return UnitValuesSumOfStrength(*this) / CountOf(GetSize());
}

CFixedPoint CUnit::GetAverageExperience() const
{
	if (!HasSubUnits())
		return ZERO;
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		sum += subUnit->GetExperience();
	return sum / CountOf(GetSize());
}

// The mean of each sub-unit's own ratio, not the ratio of the sums: strengths of 50 out of 100 and
// 30 out of 30 give (0.5 + 1) / 2 = 0.75, where the sums would give 80 / 130 = 0.615. Both results
// are set to 0 first, so an empty unit leaves them defined.
void CUnit::GetRatios(CFixedPoint& strength, CFixedPoint& organisation) const
{
	strength = ZERO;
	organisation = ZERO;
	if (!HasSubUnits())
		return;
	// The organisation terms are read once for the unit and serve the maximum of each sub-unit in
	// the walk.
	SUnitOrganisationTerms terms;
	CSubUnit::ReadOrganisationTerms(*this, terms);
	for (const CSubUnit* subUnit : *this)
	{
		strength += subUnit->GetStrength() / subUnit->GetMaxStrength();
		organisation += subUnit->GetOrganisation() / subUnit->GetMaxOrganisation(terms);
	}
	strength = strength / CountOf(GetSize());
	organisation = organisation / CountOf(GetSize());
}

// The same walk as GetRatios, but only the single quotients are fixed point; the sum and the mean
// are floats. Ratios of 0.333 and 0.334 give 0.3335 here and 0.333 there, so the two must not be
// compared for equality.
void CUnit::GetRatiosFloat(float& strength, float& organisation) const
{
	strength = 0.0f;
	organisation = 0.0f;
	if (!HasSubUnits())
		return;
	SUnitOrganisationTerms terms;
	CSubUnit::ReadOrganisationTerms(*this, terms);
	for (const CSubUnit* subUnit : *this)
	{
		strength += (subUnit->GetStrength() / subUnit->GetMaxStrength()).Get();
		organisation += (subUnit->GetOrganisation() / subUnit->GetMaxOrganisation(terms)).Get();
	}
	strength /= static_cast<float>(GetSize());
	organisation /= static_cast<float>(GetSize());
}

// GetRatios works out both ratios; the strength is dropped here. An empty unit gives 0.
CFixedPoint CUnit::GetOrganisationRatio() const
{
	CFixedPoint strength;
	CFixedPoint organisation;
	GetRatios(strength, organisation);
	return organisation;
}

// Strength and organisation count against a fixed 100, not against the sub-unit's own maximum. A
// combat value of 5 at strength 80 and organisation 50 adds 5 x 0.8 x 0.5 = 2.
CFixedPoint CUnit::GetCombatPower() const
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		sum += subUnit->GetDefinition().GetCombatValue() * (subUnit->GetStrength() / HUNDRED) *
		       (subUnit->GetOrganisation() / HUNDRED);
	return sum;
}

CFixedPoint CUnit::GetLowestOrganisation() const
{
	// An empty unit gives 100, unlike the means, which give 0; the check also keeps GetHead from
	// being followed on an empty list.
	if (!HasSubUnits())
		return HUNDRED;
	CFixedPoint lowest = GetHead()->GetData()->GetOrganisation();
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetOrganisation() < lowest)
			lowest = subUnit->GetOrganisation();
	return lowest;
}

CFixedPoint CUnit::GetLowestStrength() const
{
	// The start value lies far above ordinary strengths and is what an empty unit returns, so a
	// caller must not take it for a real strength.
	CFixedPoint lowest(100000);
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetStrength() < lowest)
			lowest = subUnit->GetStrength();
	return lowest;
}

// The comparison is strict, so of several equally weak sub-units the first in list order is
// returned; an empty unit gives null.
CSubUnit* CUnit::GetWeakestSubUnit() const
{
	CSubUnit* weakest = nullptr;
	for (CSubUnit* subUnit : *this)
		if (weakest == nullptr || subUnit->GetStrength() < weakest->GetStrength())
			weakest = subUnit;
	return weakest;
}

CFixedPoint CUnit::GetStrengthOfType(const CSubUnitDefinition& definition) const
{
	CFixedPoint sum;
	// Types are compared by index, not by address, so another definition object with the same
	// index matches too.
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetDefinition().GetIndex() == definition.GetIndex())
			sum += subUnit->GetStrength();
	return sum;
}

int CUnit::GetCountOfType(const CSubUnitDefinition& definition) const
{
	int count = 0;
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetDefinition().GetIndex() == definition.GetIndex())
			++count;
	return count;
}

void CUnit::CountSubUnitsByType(std::vector<int>& counts) const
{
	// Whatever the vector held is dropped: it gets one zeroed entry per type in the database, and
	// the caller may reuse it between units.
	counts.assign(static_cast<size_t>(CSubUnitDataBase::GetInstance().GetCount()), 0);
	for (const CSubUnit* subUnit : *this)
	{
		const int index = subUnit->GetDefinition().GetIndex();
		// An index outside the database's range is left uncounted, since it would write outside
		// the vector.
		if (index >= 0 && index < static_cast<int>(counts.size()))
			++counts[static_cast<size_t>(index)];
	}
}

bool CUnit::HasSubUnitOfType(int definitionIndex) const
{
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetDefinition().GetIndex() == definitionIndex)
			return true;
	return false;
}

bool CUnit::HasSubUnitOfKey(const CSubUnitKey& key) const
{
	// A null entry in the list is passed over here before the key is asked.
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr && key.Matches(subUnit->GetDefinition()))
			return true;
	return false;
}

// Ships split into two groups without overlap: those counted here and the transports of
// GetTransportShipCount. Sub-units that are not ships appear in neither.
int CUnit::GetWarshipCount() const
{
	int count = 0;
	for (const CSubUnit* subUnit : *this)
		if (subUnit->IsShip() && !subUnit->GetDefinition().IsTransport())
			++count;
	return count;
}

int CUnit::GetTransportShipCount() const
{
	int count = 0;
	for (const CSubUnit* subUnit : *this)
		if (subUnit->IsShip() && subUnit->GetDefinition().IsTransport())
			++count;
	return count;
}

// ---------------------------------------------------------------------------------------
// Naval categories: 0 submarine, 1 transport, 2 escort, 3 carrier, 4 capital ship.

int CUnit::GetNavalCategory(const CSubUnitDefinition& definition)
{
	// The order of the tests decides for types with several marks: a capital ship with a carrier
	// size is 4, not 3, and a transport that is also a submarine is 1.
	if (definition.IsCapital())
		return 4;
	if (definition.IsTransport())
		return 1;
	if (definition.IsSub())
		return 0;
	// Only types that passed none of the tests above come here; the carrier size then separates
	// carriers from escorts.
	return definition.GetCarrierSize().GetRaw() <= 0 ? 2 : 3;
}

void CUnit::CountByNavalCategory(int counts[NAVAL_CATEGORY_COUNT]) const
{
	// The caller's array is cleared first. Each sub-unit then falls into exactly one category, so
	// the counts add up to the size of the unit.
	for (int category = 0; category < NAVAL_CATEGORY_COUNT; ++category)
		counts[category] = 0;
	for (const CSubUnit* subUnit : *this)
		++counts[GetNavalCategory(subUnit->GetDefinition())];
}

// Each category is tested by itself, not through GetNavalCategory, so one sub-unit can answer for
// two: a capital ship with carrier size 1 gives true for both 3 and 4, while CountByNavalCategory
// counts it under 4 alone.
bool CUnit::HasNavalCategory(int category) const
{
	for (const CSubUnit* subUnit : *this)
	{
		const CSubUnitDefinition& type = subUnit->GetDefinition();
		switch (category)
		{
		case 0:
			if (type.IsSub())
				return true;
			break;
		case 1:
			if (type.IsTransport())
				return true;
			break;
		case 2:
			if (type.GetCarrierSize() < ONE && !type.IsCapital() && !type.IsTransport() && !type.IsSub())
				return true;
			break;
		case 3:
			if (type.GetCarrierSize().GetRaw() > 0)
				return true;
			break;
		case 4:
			if (type.IsCapital())
				return true;
			break;
		default:
			// An unknown category ends the walk at the first sub-unit, as no later one could
			// match.
			return false;
		}
	}
	return false;
}

bool CUnit::HasCarrierSubUnit() const
{
	for (const CSubUnit* subUnit : *this)
		if (subUnit->GetDefinition().GetCarrierSize().GetRaw() > 0)
			return true;
	return false;
}

void CUnit::TallyNavalCategory(CFixedPoint totals[NAVAL_CATEGORY_COUNT], const CSubUnitDefinition& definition,
                               const CFixedPoint& value)
{
	// The value is added to what the array already holds; the caller has to start the totals at 0
	// before the first call.
	totals[GetNavalCategory(definition)] += value;
}

bool CUnit::IsCarrierAirGroup() const
{
	// Without this check an empty unit would pass the walk and count as a carrier air group.
	if (!HasSubUnits())
		return false;
	for (const CSubUnit* subUnit : *this)
		if (!subUnit->GetDefinition().IsCag())
			return false;
	return true;
}

// ---------------------------------------------------------------------------------------
// The lead sub-unit and what it gives the unit

const CSubUnitDefinition* CUnit::GetFirstSubUnitDefinition() const
{
	return !HasSubUnits() ? nullptr : &GetHead()->GetData()->GetDefinition();
}

CString CUnit::GetSpriteName() const
{
	// The first sub-unit in the list decides the sprite. Only an empty unit gets a fixed name by
	// its branch, with land as the remaining case.
	if (const CSubUnitDefinition* lead = GetFirstSubUnitDefinition())
		return lead->GetSprite();
	if (IsNavy())
		return CString("Destroyer");
	if (IsAir())
		return CString("Fighter");
	return CString("Infantry");
}

CString CUnit::GetTypeNameForLevel(int level) const
{
	const CSubUnitDefinition* lead = GetFirstSubUnitDefinition();
	// The type's key is given from level 3 up; a lower level and an empty unit both read
	// "unknown", so the text does not tell them apart.
	if (level > 2 && lead != nullptr)
		return lead->GetKey();
	return CString("unknown");
}

CString CUnit::GetVisibleTypeName() const
{
	return GetTypeNameForLevel(GetVisibilityLevel());
}

CString CUnit::GetGraphicalCultureName() const
{
	// The lead sub-unit's builder, or its owner, decides the culture. An empty unit, no such
	// country and a country without a culture all end at "Generic".
	if (!HasSubUnits())
		return CString("Generic");
	const CCountry* builder = GetHead()->GetData()->GetBuilderOrOwner().GetCountry();
	if (builder == nullptr)
		return CString("Generic");
	const CGraphicalCultureType* culture = GetUnitEnvironment().GetGraphicalCulture(*builder);
	return culture != nullptr ? culture->GetKey() : CString("Generic");
}

// ---------------------------------------------------------------------------------------
// The AI's composition class

namespace
{
// The built-in types a unit marks, with their keys.
struct SSubUnitKeyMark
{
	int id;
	const char* key;
	CUnit::ESubUnitKeyMark mark;
};
// A definition earns its mark in WorkOutCompositionAndMarks only when both the id and the key
// match; GetSubUnitKeyMark goes by the id alone. The marks are joined by OR, so each entry needs a
// bit of its own.
constexpr SSubUnitKeyMark SUB_UNIT_KEY_MARKS[] = {
    {KW_garrison_brigade, "garrison_brigade", CUnit::KEY_MARK_GARRISON},
    {KW_militia_brigade, "militia_brigade", CUnit::KEY_MARK_MILITIA},
    {KW_police_brigade, "police_brigade", CUnit::KEY_MARK_POLICE},
    {KW_paratrooper_brigade, "paratrooper_brigade", CUnit::KEY_MARK_PARATROOPER}};
}  // namespace

int CUnit::ClassifyComposition() const
{
	// The refresh has to come first, because the next line only reads what the cache holds.
	RefreshComposition();
	return m_SubUnitCache.GetComposition();
}

CUnit::ESubUnitKeyMark CUnit::GetSubUnitKeyMark(int keywordId)
{
	for (const SSubUnitKeyMark& entry : SUB_UNIT_KEY_MARKS)
		if (entry.id == keywordId)
			return entry.mark;
	return KEY_MARK_NONE;
}

// A null sub-unit gives -1, so the walk that records the types can note an empty entry without
// following the pointer.
int CUnit::SubUnitTypeIndex(const CSubUnit* subUnit)
{
	return subUnit != nullptr ? subUnit->GetDefinition().GetIndex() : -1;
}

// Works out the key marks, the list of type indexes and the composition together, and hands them
// to the cache with the list's link change count and size, so that the kept values are tied to the
// list they came from.
void CUnit::WorkOutCompositionAndMarks() const
{
	uint8_t marks = 0;
	int16_t types[CUnitSubUnitCache::TYPES] = {};
	// The number of types recorded so far, or -1 once the list cannot be recorded in full.
	int kept = 0;
	for (const CSubUnit* subUnit : *this)
	{
		const int index = SubUnitTypeIndex(subUnit);
		// The test of kept makes a failure last: after one sub-unit too many, or an index that
		// does not fit 16 bits, kept stays -1 for the rest of the walk and no later type is
		// stored. The marks are still gathered.
		if (kept >= 0 && kept < CUnitSubUnitCache::TYPES && index >= INT16_MIN && index <= INT16_MAX)
			types[kept++] = static_cast<int16_t>(index);
		else
			kept = -1;
		// The null check comes after the type is recorded, so that a null entry still takes its
		// place in the list of types.
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		for (const SSubUnitKeyMark& entry : SUB_UNIT_KEY_MARKS)
			if (definition.GetKeywordId() == entry.id && definition.GetKey() == entry.key)
				marks |= entry.mark;
	}
	const CList<CSubUnit*>& subUnits = *this;
	m_SubUnitCache.KeepComposition(WorkOutComposition(), marks, types, kept, subUnits.GetLinkChanges(),
	                               subUnits.GetSize());
}

int CUnit::WorkOutComposition() const
{
	// Class 9 is the empty unit. Leaving here also keeps the means below from dividing by 0.
	if (!HasSubUnits())
		return 9;
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	// The index of a well-known type, -1 (never matching) when the database lacks it.
	auto indexOf = [&database](CSubUnitDataBase::EWellKnown which) {
		const CSubUnitDefinition& type = database.GetWellKnown(which);
		return type.IsValid() ? type.GetIndex() : -1;
	};
	const int hq = indexOf(CSubUnitDataBase::HQ_BRIGADE);
	const int police = indexOf(CSubUnitDataBase::POLICE_BRIGADE);
	const int garrison = indexOf(CSubUnitDataBase::GARRISON_BRIGADE);
	const int militia = indexOf(CSubUnitDataBase::MILITIA_BRIGADE);
	const int mountain = indexOf(CSubUnitDataBase::BERGSJAEGER_BRIGADE);
	const int marine = indexOf(CSubUnitDataBase::MARINE_BRIGADE);
	const int paratrooper = indexOf(CSubUnitDataBase::PARATROOPER_BRIGADE);

	int garrisons = 0;
	int mountains = 0;
	int marines = 0;
	int paratroopers = 0;
	int narrow = 0;
	CFixedPoint softness;
	CFixedPoint speed;
	for (const CSubUnit* subUnit : *this)
	{
		const CSubUnitDefinition& type = subUnit->GetDefinition();
		const int index = type.GetIndex();
		// A single headquarters brigade settles the class wherever it stands in the list, so the
		// counts gathered so far no longer matter.
		if (index == hq)
			return 0;
		// Police, garrison and militia brigades share one count, as all three lead to class 5.
		if (index == police || index == garrison || index == militia)
			++garrisons;
		if (index == mountain)
			++mountains;
		if (index == marine)
			++marines;
		if (index == paratrooper)
			++paratroopers;
		if (type.GetCombatWidth() < ONE)
			++narrow;
		softness += type.GetSoftness();
		speed += type.GetMaximumSpeed();
	}
	const CFixedPoint count = CountOf(GetSize());
	// From here the order of the tests is the order of precedence. A mean softness below 0.5 gives
	// class 3 even when the unit holds garrison, mountain, marine or paratrooper brigades.
	if (softness / count < CFixedPoint::FromRaw(500))
		return 3;
	// One brigade of a kind is enough. A unit with one garrison and three mountain brigades is
	// class 5, because garrisons are asked first.
	if (garrisons > 0)
		return 5;
	if (mountains > 0)
		return 6;
	if (marines > 0)
		return 7;
	if (paratroopers > 0)
		return 8;
	// The speed is a mean, not the slowest: speeds of 4 and 8 give 6, which is enough for class 4.
	if (speed / count >= CFixedPoint(6))
		return 4;
	// Class 2 needs fewer than half of the sub-units to be narrower than 1: with four sub-units,
	// one narrow gives 2 < 4 and class 2, while two give 4 < 4, which fails, and class 1.
	return narrow * 2 < GetSize() ? 2 : 1;
}

// ---------------------------------------------------------------------------------------
// The combined definition and the ratings

void CUnit::RecalculateCombinedDefinition()
{
	// This comes before the early return, so the change is marked even for a unit without a
	// combined definition.
	MarkHourInputsChangedBelow();
	CSubUnitDefinition* combined = GetCombinedDefinition();
	if (combined == nullptr)
		return;
	m_RadioStrength = ZERO;
	const CSubUnitDefinition* null = CSubUnitDataBase::GetInstance().FindByKey(combined->GetKey());
	// The combined definition starts again from the type stored under its own key, or from the
	// null definition. Without this reset each call would add the sub-units on top of the previous
	// result.
	combined->CopyFrom(null != nullptr ? *null : GetNullSubUnitDefinition());
	const bool army = IsArmy();
	for (CSubUnit* subUnit : *this)
	{
		// The sub-unit's own definition is brought up to date before it is read for the sums
		// below.
		subUnit->UpdateDefinition(true);
		const CSubUnitDefinition& type = subUnit->GetDefinition();
		// Speed and range are taken before Add runs, because the minimum rule needs the values so
		// far; the two SetStatistic calls then overwrite whatever Add left in them.
		const CFixedPoint speed = combined->GetMaximumSpeed();
		const CFixedPoint range = combined->GetRange();
		// In an army a sub-unit without combat width adds its statistics only while it is combat
		// ready; navies and air units add all of theirs. A sub-unit left out here still limits
		// speed and range below.
		if (!army || type.GetCombatWidth().GetRaw() > 0 || subUnit->IsCombatReady())
			combined->Add(type);
		// The slowest sub-unit sets the pace and the shortest range the reach; a value of
		// 0 counts as none yet, so a later sub-unit's value replaces it.
		combined->SetStatistic(STAT_MAXIMUM_SPEED, UnitValues::MinimumValueRule(speed, type.GetMaximumSpeed()));
		combined->SetStatistic(STAT_RANGE, UnitValues::MinimumValueRule(range, type.GetRange()));
	}
	if (HasSubUnits())
	{
		// The divisor is the full size of the unit, including sub-units whose statistics were left
		// out above.
		combined->DivideAverages(CountOf(GetSize()));
		// The radio strength is the lead sub-unit's alone, neither a sum nor a mean; an empty unit
		// keeps the 0 set above.
		m_RadioStrength = GetHead()->GetData()->GetDefinition().GetRadioStrength();
	}
	ForgetArmyTermBelow();
	// The map counter takes the two ratings once the display side gives units counters;
	// without a graphics owner there is none.
}

// -1 stands for no rating. The army, navy and air versions give the same value below visibility
// level 7, so callers must treat it apart from a rating of 0.
int CUnit::GetAttackRating() const
{
	return -1;
}

int CUnit::GetDefenceRating() const
{
	return -1;
}

int CArmy::GetAttackRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	const CSubUnitDefinition& combined = GetCombined();
	// Soft attack 20 and hard attack 7 give 27 / 6 = 4.5, which rounds to the even 4.
	return UnitValues::Rating(combined.GetSoftAttack() + combined.GetHardAttack(), 6);
}

int CArmy::GetDefenceRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	const CSubUnitDefinition& combined = GetCombined();
	// Toughness 100 and defensiveness 60 give 160 / 16 = 10, which the rating caps at 9.
	return UnitValues::Rating(combined.GetToughness() + combined.GetDefensiveness(), 16);
}

int CNavy::GetAttackRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	return UnitValues::Rating(GetCombined().GetSeaAttack(), 25);
}

int CNavy::GetDefenceRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	return UnitValues::Rating(GetCombined().GetSeaDefence(), 25);
}

int CAir::GetAttackRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	// An air attack of 35 gives 35 / 10 = 3.5, which rounds to the even 4.
	return UnitValues::Rating(GetCombined().GetAirAttack(), 10);
}

int CAir::GetDefenceRating() const
{
	if (GetVisibilityLevel() < 7)
		return -1;
	return UnitValues::Rating(GetCombined().GetAirDefence(), 10);
}

CFixedPoint CUnit::GetTransportWeight() const
{
	// The fraction is dropped, not rounded: 12.9 counts as 12. GetTransportCapability cuts its
	// value the same way, so both sides of a comparison are whole numbers.
	return CFixedPoint(GetCombined().GetTransportWeight().GetTruncated());
}

CFixedPoint CUnit::GetTransportCapability() const
{
	return CFixedPoint(GetCombined().GetTransportCapability().GetTruncated());
}

CFixedPoint CUnit::GetSoftness() const
{
	return GetCombined().GetSoftness();
}

// ---------------------------------------------------------------------------------------
// Organisation

CFixedPoint CUnit::GetBaseOrganisation() const
{
	if (!HasSubUnits())
		return ZERO;
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		sum += subUnit->GetDefinition().GetDefaultOrganisation();
	// The mean is cut to thousandths before the modifier is applied; a unit without an owner
	// country gets this bare mean.
	const CFixedPoint mean = sum / CountOf(GetSize());
	const CCountry* owner = GetOwner().GetCountry();
	if (owner == nullptr)
		return mean;
	const int modifier = IsArmy() ? MODIFIER_LAND_ORGANISATION : IsNavy() ? MODIFIER_NAVAL_ORGANISATION
	                                                                     : MODIFIER_AIR_ORGANISATION;
	// The modifier is a share on top of 1: a mean of 60 with a modifier of 0.1 gives 66.
	return mean * (ONE + GetUnitEnvironment().GetGlobalModifier(*owner).GetValue(modifier));
}

bool CUnit::HasCombatReadySubUnit() const
{
	// One ready sub-unit is enough for the general unit; CArmy judges by means instead.
	for (const CSubUnit* subUnit : *this)
		if (subUnit->IsCombatReady())
			return true;
	return false;
}

// An army is judged as a whole over the sub-units that have combat width. Support without width
// neither helps nor harms, and an army made only of such sub-units is not ready.
bool CArmy::HasCombatReadySubUnit() const
{
	int count = 0;
	CFixedPoint strength;
	CFixedPoint organisation;
	for (const CSubUnit* subUnit : *this)
	{
		if (subUnit->GetDefinition().GetCombatWidth().GetRaw() <= 0)
			continue;
		++count;
		strength += subUnit->GetStrength();
		organisation += subUnit->GetOrganisation();
	}
	if (count == 0)
		return false;
	// FromRaw(100) is 0.1, not 100: the mean strength must reach 0.1 and the mean organisation 1.
	// A strong sub-unit can carry a spent one, as strengths of 0.15 and 0.05 still average 0.1.
	return strength / CountOf(count) >= CFixedPoint::FromRaw(100) && organisation / CountOf(count) >= ONE;
}

CCountry* CUnit::GetHomeCountry() const
{
	// An expeditionary owner goes before the owner; the officer ratio is taken from the country
	// found here.
	return (GetExpeditionaryOwner().IsNull() ? GetOwner() : GetExpeditionaryOwner()).GetCountry();
}

CFixedPoint CUnit::GetHomeOfficerRatio() const
{
	const CCountry* home = GetHomeCountry();
	// Without a home country the ratio is 1, which leaves the regain rate unchanged and adds
	// nothing to the attack delay.
	return home != nullptr ? GetUnitEnvironment().GetOfficerRatio(*home) : ONE;
}

void CUnit::RegainOrganisation()
{
	if (IsInAnyCombat())
		return;
	const CArmy* army = AsArmy();
	// An army aboard a fleet regains nothing while the fleet's province has a sea template; in
	// another province it goes on regaining.
	if (army != nullptr && army->GetCarryingFleet() != nullptr)
	{
		const CProvince* sea = army->GetCarryingFleet()->GetLocationProvince();
		if (ProvinceLand::HasSeaTemplate(sea))
			return;
	}
	// The rate and the terms belong to the unit, so they are worked out once, before the walk.
	const CFixedPoint rate = GetOrganisationRegainRate();
	SUnitOrganisationTerms terms;
	CSubUnit::ReadOrganisationTerms(*this, terms);
	bool moving = false;
	const auto regain = [&](CSubUnit* subUnit) {
		const CFixedPoint before = subUnit->GetOrganisation();
		const CFixedPoint maximum = subUnit->RegainOrganisation(rate, terms);
		const CFixedPoint after = subUnit->GetOrganisation();
		// A sub-unit counts as moving only if its organisation changed and still lies strictly
		// between 0 and its maximum. One that has just reached either end does not, so
		// m_RegainMoving is false when no sub-unit is partway.
		moving |= after != before && after.GetRaw() > 0 && after < maximum;
	};
	// The hints of the last regain, while they hold the whole list, spare the walk over
	// the list's nodes; else new ones are taken first.
	if (HintsHoldWholeList())
		VisitSubUnitsFromHints(regain);
	else
	{
		RememberSubUnits();
		VisitSubUnitsQuickly(regain);
	}
	m_RegainMoving = moving;
}

// Gives the raw thousandths, with -1 for a location without a land template, so that a caller can
// tell "does not apply" from an infrastructure of 0.
int32_t CUnit::GetRegainInfrastructureRaw() const
{
	const CProvince* location = GetLocationProvince();
	if (ProvinceLand::HasLandTemplate(location))
		return location->GetInfrastructure().GetRaw();
	return -1;
}

CFixedPoint CUnit::GetOrganisationRegainRate() const
{
	CFixedPoint factor = GetSuppliesRatio();
	// On land the supplies count by the roads (at least 0.01 there; -1 elsewhere).
	if (const int32_t infrastructure = GetRegainInfrastructureRaw(); infrastructure >= 0)
		factor = factor * CFixedPoint::FromRaw(infrastructure);
	// Supplies of 0.8, infrastructure of 0.5 and an officer ratio of 1.2 give 0.8 x 0.5 x 1.2 =
	// 0.48.
	CFixedPoint rate = factor * GetHomeOfficerRatio();
	if (!IsArmy() && GetUnitBase() != nullptr)
	{
		// The base's load is counted in sub-units over its listed units, not in units: two units
		// of five weigh 10.
		int based = 0;
		for (const CUnit* unit : GetUnitBase()->GetUnits())
			if (unit != nullptr)
				based += unit->GetSize();
		const CProvince* baseProvince = GetUnitBase()->GetProvince();
		// Without a province or an air base the capacity stays 0, and the lower limit below then
		// sets the share.
		CFixedPoint capacity;
		if (baseProvince != nullptr)
		{
			if (IsNavy())
				capacity = baseProvince->GetNavalBaseCapacity();
			else if (baseProvince->GetAirBase() != nullptr)
				capacity = baseProvince->GetAirBase()->GetCurrent();
		}
		// A capacity of 6 for 10 sub-units gives a share of 0.6; for 40 it gives 0.15, raised to
		// 0.25. Spare capacity earns nothing beyond 1, and an empty count gives 1 instead of
		// dividing by 0.
		CFixedPoint share = based > 0 ? capacity / CountOf(based) : ONE;
		if (share > ONE)
			share = ONE;
		if (share < CFixedPoint::FromRaw(250))
			share = CFixedPoint::FromRaw(250);
		rate = rate * share;
	}
	const CCountry* owner = GetOwner().GetCountry();
	if (owner != nullptr)
		rate = rate * (ONE + GetUnitEnvironment().GetGlobalModifier(*owner).GetValue(MODIFIER_ORG_REGAIN));
	// Supplies of exactly 0 replace the whole product by -1, whatever the officers, the base and
	// the modifier gave. The test stands last so that none of those factors scales the -1.
	if (GetSuppliesRatio().GetRaw() == 0)
		rate = -ONE;
	return rate;
}

// ---------------------------------------------------------------------------------------
// Attack delay and the strength needed to push on

void CUnit::SetAttackDelay()
{
	const CFixedPoint base =
	    MilitaryDefine(WasParadropped() ? CDefines::PARATROOP_MISSION_DELAY : CDefines::UNIT_ATTACK_DELAY);
	int hours = base.GetTruncated();
	// A range below one hour leaves nothing to draw: no draw is made and the random part
	// is 0, the same on every machine.
	const int range = MilitaryDefine(CDefines::UNIT_ATTACK_DELAY_MODIFY).GetTruncated();
	// The mask clears the sign bit, as a negative draw would give a negative remainder. A range of
	// 24 adds 0 to 23 hours.
	if (range >= 1)
		hours += (GetRandomInteger(UNIT_DRAWS, DRAW_ATTACK_DELAY) & 0x7fffffff) % range;
	const CCountry* owner = GetOwner().GetCountry();
	const int reduction = owner != nullptr ? UnitValues::GetAttackDelayReduction(*owner) : 0;
	// The drawn hours are already part of hours, hence the 0 for the second argument. The officer
	// ratio is the home country's, while the reduction is the owner's.
	SetAttackDelayHours(UnitValues::AttackDelay(hours, 0, GetHomeOfficerRatio(), reduction));
}

CFixedPoint CUnit::CalculateRequiredStrengthRatio() const
{
	// An officer ratio of 1.4 gives 1 - 0.7 = 0.3. A ratio below 1 would give more than 0.5 and is
	// held there, so a lack of officers does not raise the need any further.
	CFixedPoint ratio = ONE - CFixedPoint::FromRaw(500) * GetHomeOfficerRatio();
	if (ratio > CFixedPoint::FromRaw(500))
		ratio = CFixedPoint::FromRaw(500);
	// Each point of experience takes off 0.003 and each level of leader skill 0.01: from 0.3,
	// experience 20 and skill 3 leave 0.3 - 0.06 - 0.03 = 0.21.
	ratio -= CFixedPoint::FromRaw(3) * GetAverageExperience();
	const CLeader* leader = GetLeader();
	if (leader != nullptr && leader->IsValid())
		ratio -= CFixedPoint::FromRaw(10) * CFixedPoint(leader->GetSkill());
	return ratio;
}

// ---------------------------------------------------------------------------------------
// Combat operations

CFixedPoint CUnit::GetStrengthFactor() const
{
	// Both sums in one walk over the sub-units: every firing unit asks it each round.
	CFixedPoint strength;
	CFixedPoint maximum;
	for (const CSubUnit* subUnit : *this)
	{
		strength += subUnit->GetStrength();
		maximum += subUnit->GetDefinition().GetMaxStrength();
	}
	// For an empty unit this is 0 / 0, whose quotient of raw -1 ends at the lowest factor, 0.1.
	return UnitValues::StrengthFactor(strength, maximum);
}

// Holds the two chances that a shot is avoided, with and without defence left. The owner's bonus
// raises only the defended one, and only for armies.
CUnit::SHitAvoidance CUnit::GetHitAvoidance() const
{
	SHitAvoidance avoidance;
	avoidance.m_Defended = MilitaryDefine(CDefines::BASE_CHANCE_TO_AVOID_HIT);
	if (IsArmy())
		if (const CCountry* owner = GetOwner().GetCountry())
			avoidance.m_Defended += UnitValues::GetAvoidHitBonus(*owner);
	avoidance.m_Undefended = MilitaryDefine(CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF);
	return avoidance;
}

bool CUnit::TakesHit(const CFixedPoint& capacity)
{
	// Works out the avoidance anew for this one shot; a caller with many shots can take
	// GetHitAvoidance once and pass it to the other overload.
	return TakesHit(capacity, GetHitAvoidance());
}

// Strength losses go by each sub-unit's part of the maximum strength, organisation losses in equal
// parts. With maxima of 30 and 10, a strength loss of 10 splits into 7.5 and 2.5. The losses are
// only noted as pending here.
void CUnit::DistributeLosses(const CFixedPoint& strengthLoss, const CFixedPoint& organisationLoss)
{
	const CFixedPoint maximum = SumOfMaxStrength(*this);
	if (!HasSubUnits() || maximum.GetRaw() <= 0)
		return;
	// The share is cut to thousandths: with three sub-units it is 0.333, so an organisation loss
	// of 6 takes 1.998 from each.
	const CFixedPoint organisationShare = ONE / CountOf(GetSize());
	for (CSubUnit* subUnit : *this)
		subUnit->AddPendingLosses(strengthLoss * (subUnit->GetMaxStrength() / maximum),
		                          organisationLoss * organisationShare);
}

// One sub-unit that survives its pending losses is enough for false; an empty unit gives true.
bool CUnit::IsDestroyedByPendingLosses() const
{
	for (const CSubUnit* subUnit : *this)
		if (!subUnit->IsDestroyedByPendingLosses())
			return false;
	return true;
}

void CUnit::ClearCombatModifiers()
{
	m_Combat.ClearModifiers();
}

// Falls back to the null definition, so the ratings and transport values can read a statistic
// without checking for a missing combined definition.
const CSubUnitDefinition& CUnit::GetCombined() const
{
	const CSubUnitDefinition* combined = GetCombinedDefinition();
	return combined != nullptr ? *combined : GetNullSubUnitDefinition();
}
