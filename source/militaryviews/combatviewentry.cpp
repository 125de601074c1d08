/*
 * The rows of a battle's lists are filled, refreshed and explained here: divisions, ships, and
 * wings or bombed targets. A row's constructor looks up its gadgets, writes what stays fixed, such
 * as name and sprite, and ends with a first Update, which later calls repeat to refresh bars and
 * positions in place. The tooltips are built on demand from the current figures, with the modifier
 * block shared by divisions, ships and wings. Units, ships and wings are resolved again on each
 * use, so a row can outlive what it shows: its refresh then does nothing and its tooltip is empty.
 * Raw fixed-point values count thousandths, which the arithmetic with 1000 relies on.
 */
#include "militaryviews/combatviewentry.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatmodifier.h"
#include "country/country.h"
#include "defs/goodspool.h"
#include "defs/playertext.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/weather.h"
#include "militaryviews/unitpanelentry.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>

namespace
{
using PlayerText::Localise;
using CombatRows::SetText;

// A colour code is the byte 0xA7 and a letter. The hex escape ends here because Y is no hex digit;
// a code with a letter from A to F would need the literal split in two.
const CString COLOUR_Y("\xA7Y");
// Closes a coloured part; without it the colour would run on into the text that follows.
const CString COLOUR_W("\xA7W");
const CString COLOUR_G("\xA7G");
const CString COLOUR_R("\xA7R");
// The distance at which a ship stands at the outer edge of its row.
constexpr int FULL_DISTANCE_KM = 40;
// How far a ship's icon reaches over the edge of its row.
constexpr int SHIP_ICON_OVERLAP = 19;

// A fraction as a percentage: the value times 100.
CFixedPoint Percent(const CFixedPoint& value)
{
	// Multiplied in 64 bits and clamped, so that a huge value stops at the 32-bit limit instead of
	// wrapping round to the other sign. 0.25 is raw 250, becomes raw 25000 and prints as 25.
	const int64_t raw = int64_t{value.GetRaw()} * 100;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

CString SignColour(const CFixedPoint& value)
{
	// Only a value above zero gets the plus sign. Zero and negative values share the red branch,
	// which adds no sign of its own.
	return value > CFixedPoint() ? COLOUR_G + "+" : COLOUR_R;
}

void CombatViewEntrySetBar(CIcon* icon, const CFixedPoint& value, const CFixedPoint& maximum)
{
	// The bars' frame n + 1 is filled to n percent.
	const int frame = std::clamp(CombatRows::BarPercent(value, maximum), 0, 100) + 1;
	// The frame is set only when it differs, since this runs on each refresh for each bar. A row
	// type without this bar passes null here, which is skipped.
	if (icon != nullptr && icon->GetId() != frame)
		icon->SetId(frame);
}

// Gadgets are matched by name and not by pointer, so the tooltips need no stored pointer for the
// part that was hit. A null gadget matches no name, which leads the tooltips of divisions, ships
// and wings to their general text.
bool CombatViewEntryIsGadget(const CGuiObject* gadget, const char* name)
{
	return gadget != nullptr && gadget->GetName() == CString(name);
}

// The strength share's line: "CURR_COMB_STR", the share with 1 decimal and "%".
CString StrengthLine(const CFixedPoint& value, const CFixedPoint& maximum)
{
	// The share is worked out in thousandths and used as a raw value: 7.5 of 10 is 7500 * 1000 /
	// 10000 = 750, that is 0.750, which Percent turns into "75.0%". Unlike the bar, the text is
	// not capped at 100.
	const int64_t share = maximum.GetRaw() > 0 ? int64_t{value.GetRaw()} * 1000 / maximum.GetRaw() : -1;
	return Localise("CURR_COMB_STR") + COLOUR_Y +
	       CString(Percent(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX)))), 1) +
	       "%" + COLOUR_W + "\n";
}

// Prints the plain organisation figure with one decimal, not a share of the maximum as the
// strength line does.
CString OrganisationLine(const CFixedPoint& organisation)
{
	return Localise("CURR_COMB_ORG") + COLOUR_Y + CString(organisation, 1) + COLOUR_W + "\n";
}

std::vector<CombatRows::SAppliedModifier> AppliedOf(const CUnit& unit)
{
	// Copies the unit's modifiers into the form ModifierBlock takes. The unit keeps the modifier's
	// type as a fixed-point value, so it is truncated to the whole type number.
	std::vector<CombatRows::SAppliedModifier> applied;
	for (const CUnit::SCombatModifier& modifier : unit.GetCombatModifiers())
		applied.push_back({modifier.m_Value.GetTruncated(), modifier.m_Attack, modifier.m_Defence});
	return applied;
}

// The summed organisation of the unit's sub-units over their count.
CFixedPoint AverageOrganisation(const CUnit& unit)
{
	// Summed in 64 bits, because the raw values of many sub-units together could pass the 32-bit
	// range; their average fits again.
	int64_t sum = 0;
	int count = 0;
	for (const CSubUnit* sub : unit)
		if (sub != nullptr)
		{
			sum += sub->GetOrganisation().GetRaw();
			++count;
		}
	// Null entries are neither summed nor counted. A unit without sub-units gives 0 instead of a
	// division by zero.
	return CFixedPoint::FromRaw(static_cast<int32_t>(count > 0 ? sum / count : 0));
}

// Averages over the same non-null sub-units as AverageOrganisation, so the two can be set against
// each other in one bar. With no sub-units both are 0, and BarPercent then gives an empty bar.
CFixedPoint MaxOrganisation(const CUnit& unit)
{
	int64_t sum = 0;
	int count = 0;
	for (const CSubUnit* sub : unit)
		if (sub != nullptr)
		{
			sum += sub->GetMaxOrganisation().GetRaw();
			++count;
		}
	return CFixedPoint::FromRaw(static_cast<int32_t>(count > 0 ? sum / count : 0));
}
}  // namespace

// The shared pieces -----------------------------------------------------------------------------

void CombatRows::SetText(TWindow* window, const char* name, const CString& text)
{
	// Rows without a window come through here too, so callers need not check for one.
	if (window == nullptr)
		return;
	// An instant text box is looked for first and written only when its text changes; a plain text
	// box is written on each call. A name that is neither kind of box is passed over silently.
	if (CInstantTextBox* box = window->GetInstantTextBox(CString(name)))
	{
		if (!(box->GetText() == text))
			box->SetText(text);
	}
	else if (CTextBox* plain = window->GetTextBox(CString(name)))
		plain->SetText(text);
}

// Gives whole percent, rounded down twice: 2 of 3 is 2000 * 1000 / 3000 = 666, then 66. A maximum
// of zero or less gives 0. A negative value gives a negative result, so a caller that needs a
// frame number has to clamp it.
int CombatRows::BarPercent(const CFixedPoint& value, const CFixedPoint& maximum)
{
	int64_t current = value.GetRaw();
	int64_t top = maximum.GetRaw();
	if (top <= 0)
		return 0;
	// A value above its maximum becomes its own maximum, so the bar reads 100 and not more.
	if (current > top)
		top = current;
	const int64_t ratio = current * 1000 / top;
	return static_cast<int>(ratio * 100 / 1000);
}

int CombatRows::WidthStripFrame(const CFixedPoint& width)
{
	for (int frame = 1; frame < 5; ++frame)
		if (width < CFixedPoint(2 * frame))
			return frame;
	return 5;
}

CString CombatRows::ModifierBlock(const CFixedPoint& attack, const CFixedPoint& defence,
                                  const std::vector<SAppliedModifier>& applied)
{
	// The totals are multipliers, so an unchanged attack of 1 prints as 100.00%, while the lines
	// below print bonuses, where 0.15 prints as +15.00%.
	CString text = Localise("BATTLE_ATTACKMOD") + ": " + COLOUR_Y + CString(Percent(attack), 2) + COLOUR_W + "%\n";
	text += Localise("BATTLE_DEFENDMOD") + ": " + COLOUR_Y + CString(Percent(defence), 2) + COLOUR_W + "%\n";
	for (const SAppliedModifier& modifier : applied)
	{
		// A temporary modifier is made only to get the display name that belongs to this type and
		// its values.
		text += CCombatModifier(modifier.m_Type, modifier.m_Attack, modifier.m_Defence).GetName() + ": ";
		// Equal attack and defence bonuses are printed once; otherwise both appear as
		// attack/defence, each with its own sign and colour.
		if (modifier.m_Attack == modifier.m_Defence)
			text += SignColour(modifier.m_Attack) + CString(Percent(modifier.m_Attack), 2) + COLOUR_W + "%\n";
		else
			text += SignColour(modifier.m_Attack) + CString(Percent(modifier.m_Attack), 2) + COLOUR_W + "%/" +
			        SignColour(modifier.m_Defence) + CString(Percent(modifier.m_Defence), 2) + COLOUR_W + "%\n";
	}
	return text;
}

CString CombatRows::UnitModifierBlock(const CUnit& unit)
{
	// A unit already holds its two multipliers, so they are shown as stored and not worked out
	// again from the list.
	return ModifierBlock(unit.GetAttackMultiplier(), unit.GetDefenceMultiplier(), AppliedOf(unit));
}

CString CombatRows::SubUnitModifierBlock(const CSubUnit& subUnit)
{
	// A sub-unit's totals are built here from its modifiers: both start at 1, and
	// CCombatModifier::Apply adds one bonus after the other. Without modifiers the block therefore
	// shows 100.00% twice.
	std::vector<SAppliedModifier> applied;
	CFixedPoint attack(1);
	CFixedPoint defence(1);
	for (const CSubUnit::SCombatModifier& modifier : subUnit.GetCombatModifiers())
	{
		applied.push_back({modifier.m_Kind, modifier.m_AttackBonus, modifier.m_DefenceBonus});
		attack = CCombatModifier::Apply(attack, modifier.m_AttackBonus);
		defence = CCombatModifier::Apply(defence, modifier.m_DefenceBonus);
	}
	return ModifierBlock(attack, defence, applied);
}

// At distance 0 a ship stands at the inner edge, the attacker's right and the defender's left, and
// moves outwards as the distance grows. With a row of 200, an icon of 60 and a distance of 10, the
// share is 0.25 of the 140 free pixels, so the offset is 35: x is 200 - 35 - 60 + 19 = 124 for the
// attacker and 35 - 19 = 16 for the defender.
int CombatRows::ShipIconX(bool attacker, const CFixedPoint& distance, int rowX, int rowWidth, int iconWidth)
{
	CFixedPoint share = distance / CFixedPoint(FULL_DISTANCE_KM);
	// Ships beyond the full distance stay at the outer end of the row instead of leaving it.
	if (share > CFixedPoint(1))
		share = CFixedPoint(1);
	const int free = rowWidth - iconWidth;
	const int offset = static_cast<int>(int64_t{share.GetRaw()} * free / 1000);
	return attacker ? rowX + rowWidth - offset - iconWidth + SHIP_ICON_OVERLAP : rowX + offset - SHIP_ICON_OVERLAP;
}

// CUnitOption -----------------------------------------------------------------------------------

CUnitOption::CUnitOption(CUnit* unit, bool attacker, CGui* gui)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_Unit(unit), m_Attacker(attacker)
{
	// Without a window the row still keeps its unit and side, and only the gadget work is left
	// out.
	TWindow* row = GetRowWindow();
	if (row == nullptr || unit == nullptr)
		return;
	// The bars must be looked up before the Update below, which writes through these pointers.
	m_pStrength = row->GetIcon(CString("str_bar"));
	m_pOrganisation = row->GetIcon(CString("org_bar"));
	if (CIcon* counter = row->GetIcon(CString("counter_type")))
		counter->SetSpriteType(CString("GFX_counter_") + unit->GetVisibleTypeName());
	// Counter, width strip and name are set only here; Update does not touch them, so a change to
	// them shows only once the row is built again.
	if (CIcon* strip = row->GetIcon(CString("unit_cw_strip")))
		strip->SetId(CombatRows::WidthStripFrame(unit->GetCombined().GetCombatWidth()));
	SetText(row, "name", unit->GetName());
	Update();
	GetRow()->SetTooltipGroup(CString("army_option"));
}

void CUnitOption::Update()
{
	// The unit may be gone by now; the row then keeps what it showed last.
	const CUnit* unit = m_Unit.Resolve();
	if (unit == nullptr)
		return;
	CombatViewEntrySetBar(m_pStrength, unit->GetStrength(), unit->GetMaxStrength());
	CombatViewEntrySetBar(m_pOrganisation, AverageOrganisation(*unit), MaxOrganisation(*unit));
	if (const CProvince* place = unit->GetLocationProvince())
		SetText(GetRowWindow(), "location", place->GetSelectableName());
}

// The two bars and the width strip have lines of their own; anything else in the row gets the
// leader's line followed by the modifiers.
CString CUnitOption::GetTooltip(const CGuiObject* gadget) const
{
	const CUnit* unit = m_Unit.Resolve();
	if (unit == nullptr)
		return CString();
	if (CombatViewEntryIsGadget(gadget, "str_bar"))
		return StrengthLine(unit->GetStrength(), unit->GetMaxStrength());
	if (CombatViewEntryIsGadget(gadget, "org_bar"))
		return OrganisationLine(AverageOrganisation(*unit));
	if (CombatViewEntryIsGadget(gadget, "unit_cw_strip"))
		return Localise("UNIT_COMBAT_WIDTH") + ": " + COLOUR_Y + CString(unit->GetCombined().GetCombatWidth(), 1) +
		       COLOUR_W + "\n";
	CString text;
	if (unit->HasLeader() && unit->GetLeader() != nullptr)
	{
		CLocalisedText info(CString("LEADER_COMMAND_INFO"));
		info.AddStringArgument(CString("NAME"), unit->GetLeader()->GetName());
		info.AddIntArgument(CString("SKILL"), unit->GetLeader()->GetSkill());
		text = PlayerText::Localise(info);
	}
	else
		text = Localise(unit->GetSubUnitCount() == 1 ? "NO_LEADER_FOR_THIS_2" : "NO_LEADER_FOR_THIS_1") + "\n";
	return text + CombatRows::UnitModifierBlock(*unit);
}

// The chance depends on the side the unit fights on, hence the side kept from construction. A
// chance of 0.05 prints as "5.00%".
CString CUnitOption::GetReserveTooltip() const
{
	const CUnit* unit = m_Unit.Resolve();
	if (unit == nullptr)
		return CString();
	return Localise("BATTLE_REINFORCE_CHANCE") + ": " + COLOUR_Y + CString(Percent(unit->GetReinforceChance(m_Attacker)), 2) +
	       COLOUR_W + "%\n";
}

// CShipOption -----------------------------------------------------------------------------------

CShipOption::CShipOption(CSubUnit* ship, bool attacker, CGui* gui)
    : CStandardlistboxItem(gui, nullptr, CString(attacker ? "ship_l_option" : "ship_r_option")), m_Attacker(attacker)
{
	TWindow* row = GetRowWindow();
	if (ship == nullptr)
		return;
	// Id and name are taken before the window check, so that a row without a window still knows
	// its ship.
	m_Ship = ship->GetId();
	m_Name = ship->GetName();
	if (row == nullptr)
		return;
	m_pStrength = row->GetIcon(CString("str_bar"));
	m_pOrganisation = row->GetIcon(CString("org_bar"));
	m_pShip = row->GetIcon(CString("ship_icon"));
	SetText(row, "name", m_Name);
	if (m_pShip != nullptr)
	{
		m_pShip->SetSpriteType(CString("GFX_navalcombat_") + (attacker ? "l_" : "r_") + ship->GetDefinition().GetKey());
		// The height comes from the layout and is remembered before the first Update, which moves
		// the icon sideways only and passes this height back each time.
		m_ShipY = m_pShip->GetPosition().second;
	}
	Update();
	GetRow()->SetTooltipGroup(CString("navy_option"));
}

CSubUnit* CShipOption::Resolve() const
{
	// The ship is held by id and looked up afresh. The cast gives null if the object found is not
	// a sub-unit.
	return m_Ship.IsNull() ? nullptr : dynamic_cast<CSubUnit*>(FindObjectById(m_Ship));
}

void CShipOption::Update()
{
	const CSubUnit* ship = Resolve();
	TWindow* row = GetRowWindow();
	if (ship == nullptr || row == nullptr)
		return;
	CombatViewEntrySetBar(m_pStrength, ship->GetStrength(), ship->GetMaxStrength());
	CombatViewEntrySetBar(m_pOrganisation, ship->GetOrganisation(), ship->GetMaxOrganisation());
	if (m_pShip == nullptr)
		return;
	// The icon stands in the row's own frame: the row's left edge is 0.
	const int x = CombatRows::ShipIconX(m_Attacker, ship->GetCurrentDistance(), 0, row->GetSize().first,
	                                    m_pShip->GetGraphicSize().first);
	// Moved only when the place changed, as the distance often stays the same between refreshes.
	if (m_pShip->GetPosition().first != x)
		m_pShip->SetScreenPosition(x, m_ShipY);
	// The frame depends on the side and on whether the ship has a target at the moment.
	const int frame = CombatRows::ShipIconFrame(m_Attacker, !ship->GetCombatTargetId().IsNull());
	if (m_pShip->GetId() != frame)
		m_pShip->SetId(frame);
}

// Outside the two bars the text is put together in order: target and distance, effective
// positioning while the fleet is in combat, firing range with the weather's effect, then the
// modifiers.
CString CShipOption::GetTooltip(const CGuiObject* gadget) const
{
	const CSubUnit* ship = Resolve();
	if (ship == nullptr)
		return CString();
	if (CombatViewEntryIsGadget(gadget, "str_bar"))
		return StrengthLine(ship->GetStrength(), ship->GetMaxStrength());
	if (CombatViewEntryIsGadget(gadget, "org_bar"))
		return OrganisationLine(ship->GetOrganisation());
	CString text("==>");
	if (const CSubUnit* target = ship->GetCombatTarget())
	{
		// The target's name is green when the ship's owner counts the target's owner as an enemy,
		// and red otherwise, also when the ship's owner has no country.
		const CCountry* owner = ship->GetOwner().GetCountry();
		const bool enemy = owner != nullptr && owner->IsEnemy(target->GetOwner());
		text += (enemy ? COLOUR_G : COLOUR_R) + target->GetName() + COLOUR_W;
	}
	else
		text += "<> ";
	text += CString(" (") + CString(ship->GetCurrentDistance(), 0) + "km)\n";
	const CUnit* fleet = ship->GetUnit();
	if (fleet != nullptr && fleet->IsInCombat())
	{
		// Only the first combat in the fleet's list is looked at, and it is checked to exist
		// before it is read.
		const CCombat* combat = fleet->GetCombatList().GetHeadData();
		if (combat != nullptr && CCombat::Exists(combat))
		{
			// The side is found through the ship's owner; whoever is not among the attacker's
			// countries is taken as a defender.
			const CCombatant& side = combat->GetAttacker().HasCountry(ship->GetOwner()) ? combat->GetAttacker()
			                                                                          : combat->GetDefender();
			// Stays 0 when the side is not a naval one. The side's value and the ship's own
			// statistic are added as fractions before the conversion: 0.5 and 0.2 give "70.0%".
			CFixedPoint positioning;
			if (const auto* naval = dynamic_cast<const CNavalCombatant*>(&side))
				positioning = naval->GetPositioning();
			// The owner's positioning bonus is 0: no research or modifier raises it yet.
			const CFixedPoint effective =
			    Percent(positioning + ship->GetDefinition().GetStatistic(STAT_POSITIONING));
			text += Localise("EFF_POS") + " : " + COLOUR_Y + CString(effective, 1) + "%" + COLOUR_W + "\n";
		}
	}
	if (fleet != nullptr)
	{
		// The weather's modifier follows the range in brackets only when it is not zero: -0.1 adds
		// a red "(-10%)".
		text += Localise("BATTLE_FIRINGRANGE") + CString(ship->GetFiringDistance(), 1) + "km";
		if (const CProvince* place = fleet->GetLocationProvince())
			if (const CFixedPoint modifier = place->GetWeather().GetFiringRangeModifier(); modifier != CFixedPoint())
				text += CString("(") + (modifier < CFixedPoint() ? COLOUR_R : COLOUR_G) + CString(Percent(modifier), 0) +
				        "%" + COLOUR_W + ")";
		text += "\n";
	}
	return text + CombatRows::SubUnitModifierBlock(*ship);
}

// CWingOption -----------------------------------------------------------------------------------

CWingOption::CWingOption(const CID& wing, CProvince* province, CProvinceBuilding* building, int production, int pool,
                         CGui* gui)
    : CStandardlistboxItem(gui, nullptr, CString("wing_option")), m_Wing(wing), m_pBuilding(building),
      m_Production(production), m_Pool(pool), m_pProvince(province)
{
	// One row type serves four kinds of entry, tried in this order: a wing, a building, a goods
	// pool, a production. The first that applies names the row. For pool and production, a value
	// below NO_GOODS is a real goods category.
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	m_pStrength = row->GetIcon(CString("str_bar"));
	m_pOrganisation = row->GetIcon(CString("org_bar"));
	CIcon* counter = row->GetIcon(CString("counter_type"));
	CIcon* produce = row->GetIcon(CString("produce"));
	CIcon* poolIcon = row->GetIcon(CString("pool"));
	if (const CSubUnit* subUnit = Resolve())
	{
		SetText(row, "name", subUnit->GetName());
		if (counter != nullptr)
			counter->SetSpriteType(CString("GFX_counter_") + subUnit->GetDefinition().GetKey());
	}
	else if (m_pBuilding != nullptr && m_pBuilding->GetBuilding() != nullptr)
	{
		SetText(row, "name", m_pBuilding->GetBuilding()->GetName());
		if (counter != nullptr)
			counter->SetSpriteType(CString("icon_build_") + m_pBuilding->GetBuilding()->GetKey());
	}
	else if (m_Pool < NO_GOODS)
	{
		SetText(row, "name", GetGoodsCategoryName(m_Pool));
		// Categories count from 0 and frames from 1, so category 0 shows frame 1.
		if (poolIcon != nullptr)
			poolIcon->SetId(m_Pool + 1);
	}
	else if (m_Production < NO_GOODS)
	{
		SetText(row, "name", GetGoodsCategoryName(m_Production));
		if (produce != nullptr)
			produce->SetId(m_Production + 1);
	}
	// The first refresh also hides the gadgets that this kind of entry does not use.
	Update();
	GetRow()->SetTooltipGroup(CString("wing_option"));
}

CSubUnit* CWingOption::Resolve() const
{
	return m_Wing.IsNull() ? nullptr : dynamic_cast<CSubUnit*>(FindObjectById(m_Wing));
}

// A wing row is valid while its wing can be found, a building row while its building type is
// valid. Pool and production rows have neither and stay valid. Building and province are plain
// pointers and are not looked up again, so both must outlive the row.
bool CWingOption::IsValid() const
{
	if (m_Wing.IsNull())
		return m_pBuilding == nullptr || (m_pBuilding->GetBuilding() != nullptr && m_pBuilding->GetBuilding()->IsValid());
	return Resolve() != nullptr;
}

void CWingOption::Update()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	CIcon* produce = row->GetIcon(CString("produce"));
	CIcon* poolIcon = row->GetIcon(CString("pool"));
	// The kind is decided in the same order as in the constructor, so that bar and name speak of
	// the same thing.
	if (!m_Wing.IsNull())
	{
		const CSubUnit* wing = Resolve();
		// A lost wing leaves the row as it was, until IsValid tells the owner of the row that it
		// no longer stands for anything.
		if (wing == nullptr)
			return;
		CombatViewEntrySetBar(m_pStrength, wing->GetStrength(), wing->GetMaxStrength());
		CombatViewEntrySetBar(m_pOrganisation, wing->GetOrganisation(), wing->GetMaxOrganisation());
		SetGadgetShown(produce, false);
		SetGadgetShown(poolIcon, false);
	}
	else if (m_pBuilding != nullptr)
	{
		// Targets use the strength bar for their own measure, here the building's current level
		// against its full one. They have no organisation, so that bar is hidden.
		CombatViewEntrySetBar(m_pStrength, m_pBuilding->GetCurrent(), m_pBuilding->GetMax());
		SetGadgetShown(m_pOrganisation, false);
		SetGadgetShown(produce, false);
		SetGadgetShown(poolIcon, false);
	}
	else if (m_Pool < NO_GOODS && m_pProvince != nullptr)
	{
		// A pool counts as full at 200.
		CombatViewEntrySetBar(m_pStrength, m_pProvince->GetPool().Get(m_Pool), CFixedPoint(200));
		SetGadgetShown(m_pOrganisation, false);
		SetGadgetShown(produce, false);
	}
	else if (m_Production < NO_GOODS && m_pProvince != nullptr)
	{
		// Shows what the province produces now against the most it can produce of this category.
		CombatViewEntrySetBar(m_pStrength, m_pProvince->GetCurrentProducing().Get(m_Production),
		       m_pProvince->GetMaxProducing().Get(m_Production));
		SetGadgetShown(m_pOrganisation, false);
		SetGadgetShown(poolIcon, false);
	}
}

// Only wings tell their gadgets apart. For a target the whole row gives one plain figure: a
// building at 2.5 of 5 reads "2.50/5", a pool its amount alone, a production the current and the
// highest output.
CString CWingOption::GetTooltip(const CGuiObject* gadget) const
{
	if (!m_Wing.IsNull())
	{
		const CSubUnit* wing = Resolve();
		if (wing == nullptr)
			return CString();
		if (CombatViewEntryIsGadget(gadget, "str_bar"))
			return StrengthLine(wing->GetStrength(), wing->GetMaxStrength());
		if (CombatViewEntryIsGadget(gadget, "org_bar"))
			return OrganisationLine(wing->GetOrganisation());
		return CombatRows::SubUnitModifierBlock(*wing);
	}
	if (m_pBuilding != nullptr)
		return CString(m_pBuilding->GetCurrent(), 2) + "/" + CString(m_pBuilding->GetMax(), 0);
	if (m_pProvince == nullptr)
		return CString();
	if (m_Pool < NO_GOODS)
		return CString(m_pProvince->GetPool().Get(m_Pool), 2);
	if (m_Production < NO_GOODS)
		return CString(m_pProvince->GetCurrentProducing().Get(m_Production), 2) + "/" +
		       CString(m_pProvince->GetMaxProducing().Get(m_Production), 2);
	return CString();
}
