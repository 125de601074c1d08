/*
 * Shows a unit's supply, movement and status figures in one row and explains them in tooltips.
 * Refresh reads the unit anew and writes each gadget; GetTooltip picks its answer by the gadget's
 * type name and uses the same helpers, so that row and tooltip agree on the supply source and the
 * percentages. Fixed-point values are compared and multiplied through their raw form, which counts
 * thousandths. The row keeps a plain pointer to the unit and never looks it up again, so the unit
 * must outlive the row's use of it.
 */
#include "militaryviews/unitstatusentry.h"

#include "country/country.h"
#include "defs/countrytag.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/window.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "text/kyvdate.h"
#include "text/localisedtext.h"
#include "units/order.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitenvironment.h"
#include "units/unittexts.h"
#include "units/unitvaluesdetail.h"

#include <string>

namespace
{
CString Whole(const CFixedPoint& value)
{
	return CString(value, 0);
}

// Zero when the defines are not loaded, so callers can add to the result without a test.
CFixedPoint Define(CDefines::EMilitary key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetMilitaryValue(key) : CFixedPoint();
}

CIcon* Icon(TWindow* row, const char* name)
{
	return row != nullptr ? row->GetIcon(CString(name)) : nullptr;
}

void SetFrame(CIcon* icon, int frame)
{
	if (icon != nullptr && icon->GetId() != frame)
		icon->SetId(frame);
}

// The getter is passed in so that one null test serves range, combat width and speed alike. A unit
// without a combined definition counts as zero in each.
CFixedPoint CombinedValue(const CUnit& unit, CFixedPoint (CSubUnitDefinition::*value)() const)
{
	const CSubUnitDefinition* combined = unit.GetCombinedDefinition();
	return combined != nullptr ? (combined->*value)() : CFixedPoint();
}
}  // namespace

void AddArrivalArguments(CLocalisedText& text, const CUnit& unit)
{
	// Both arguments are added even for a standing unit, as empty strings. The path's head is read
	// only while the unit moves.
	const bool moving = unit.IsMoving();
	text.AddStringArgument(CString("DATE"), moving ? unit.GetArrivalDate().ToDisplayString() : CString());
	const CProvince* next =
	    moving && GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetProvince(unit.GetPath().GetHeadData()) : nullptr;
	text.AddStringArgument(CString("PROV"), next != nullptr ? next->GetSelectableName() : CString());
}

CUnitStatusEntry::CUnitStatusEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
	if (TWindow* row = GetRowWindow())
		if (TButton* location = row->GetButton(CString("unit_location_button")))
			location->Attach(&m_LocationGlue);
	Refresh();
}

CUnitStatusEntry::~CUnitStatusEntry()
{
	// The glue is a member and dies with the entry, so it must leave the button first. If the GUI
	// has already let the row go, there is no button left to detach from.
	if (TWindow* row = GetLiveRowWindow())
		if (TButton* location = row->GetButton(CString("unit_location_button")))
			location->Detach(&m_LocationGlue);
}

int CUnitStatusEntry::GetCombatWidthFrame(const CFixedPoint& width)
{
	// The bounds are in thousandths and leave no gap: 1.999 is raw 1999 and gives frame 1, 2.000
	// is raw 2000 and gives frame 2.
	const int64_t raw = width.GetRaw();
	if (raw <= 1999)
		return 1;
	if (raw <= 3999)
		return 2;
	if (raw <= 5999)
		return 3;
	if (raw <= 7999)
		return 4;
	return 5;
}

int CUnitStatusEntry::GetPercent(const CFixedPoint& fraction)
{
	// The product is taken in 64 bits, as a large fraction times 100000 would overflow 32. For
	// 0.755 it is 755 * 100000 = 75500000, and the two divisions leave 75.
	return static_cast<int>(static_cast<int64_t>(fraction.GetRaw()) * 100000 / 1000 / 1000);
}

bool CUnitStatusEntry::IsCombinedArms(const CFixedPoint& softness)
{
	return softness.GetRaw() >= 330 && softness.GetRaw() <= 670;
}

CString CUnitStatusEntry::GetSupplySourceText(const CUnit& unit)
{
	const CString key = PlayerText::Localise("SUPPLIED_FROM");
	const CString unknown = key + " ???";
	CCurrentGameState* state = GetCurrentGameState();
	if (unit.IsArmy())
	{
		const CProvince* location = unit.GetLocationProvince();
		// The army's source is settled in steps, each overriding the one before: the province's
		// supply source, then in arcade mode the owner's acting capital, then a carrier's base.
		// The friend test below applies to whichever is left.
		CProvince* source = location != nullptr && state != nullptr ? state->GetProvince(location->GetSupplySource()) : nullptr;
		const CCountry* owner = unit.GetOwner().GetCountry();
		if (state != nullptr && state->GetGamePlaySettings().m_Arcade > 0 && owner != nullptr)
			source = owner->GetActingCapitalLocation();
		// A carried army draws from its carrier's base; a carrying air unit wins.
		for (const CUnit* carrier : {unit.GetCarryingNavy(), unit.GetCarryingAirUnit()})
			if (carrier != nullptr && state != nullptr && carrier->GetBase() != 0)
				source = state->GetProvince(carrier->GetBase());
		// A source without a controlling country is treated like one in unfriendly hands.
		const CCountry* controller = source != nullptr ? source->GetController().GetCountry() : nullptr;
		if (controller == nullptr || !controller->IsFriend(unit.GetOwner(), true))
			return unknown;
		return key + " " + source->GetSelectableName();
	}
	// A base of 0 means that the unit has none.
	CProvince* base = state != nullptr && unit.GetBase() != 0 ? state->GetProvince(unit.GetBase()) : nullptr;
	// A wing on a carrier is supplied from the carrier fleet's base.
	if (const CUnitBase* onBoard = unit.GetUnitBase(); onBoard != nullptr && onBoard->IsCarrier())
	{
		// The cast relies on the IsCarrier test just made. The wing's own base stays in use when
		// the ship belongs to no fleet or the fleet has no base.
		const CUnit* fleet = static_cast<const CUnitBaseCarrier*>(onBoard)->GetShip().GetUnit();
		if (fleet != nullptr && fleet->GetBase() != 0 && state != nullptr)
			base = state->GetProvince(fleet->GetBase());
	}
	if (base == nullptr)
		return unknown;
	// The range is the combined definition's, in whole kilometres, and reads 0 when the unit has
	// no such definition.
	return key + " " + base->GetSelectableName() + "(" + Whole(CombinedValue(unit, &CSubUnitDefinition::GetRange)) + "km)";
}

void CUnitStatusEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CUnit* unit = m_pUnit;
	if (row == nullptr || unit == nullptr)
		return;
	const CProvince* location = unit->GetLocationProvince();
	// The attrition shown is that of the first sub-unit only. A unit without sub-units, or without
	// a province, shows "?%" instead.
	const CSubUnit* first = unit->GetSubUnitCount() > 0 ? unit->GetHeadData() : nullptr;
	SetRowText(row, "unitattrition",
	           first != nullptr && location != nullptr ? Whole(location->GetAttrition(*first)) + "%" : CString("?%"));
	SetRowText(row, "unitlocation", location != nullptr ? location->GetSelectableName() : CString());
	SetRowText(row, "unitbase", GetSupplySourceText(*unit));

	CIcon* strip = Icon(row, "unit_cw_strip");
	// The frame matters only for an army; for other units the strip is hidden and keeps its old
	// frame.
	if (unit->IsArmy())
		SetFrame(strip, GetCombatWidthFrame(CombinedValue(*unit, &CSubUnitDefinition::GetCombatWidth)));
	SetGadgetShown(strip, unit->IsArmy());

	// A bar's frame n shows n - 1 percent.
	SetFrame(Icon(row, "supply_status"), GetPercent(unit->GetSuppliesRatio()) + 1);
	SetFrame(Icon(row, "fuel_status"), GetPercent(unit->GetFuelRatio()) + 1);

	// GetSpeedModifier hands its result back through the argument.
	CFixedPoint modifier;
	unit->GetSpeedModifier(modifier);
	// Both factors are in thousandths, so one division by 1000 brings the product back to scale:
	// 6.000 at a modifier of 0.750 is 6000 * 750 / 1000 = 4500, or 4.500. The product needs 64
	// bits.
	const CFixedPoint speed = CFixedPoint::FromRaw(static_cast<int32_t>(
	    static_cast<int64_t>(CombinedValue(*unit, &CSubUnitDefinition::GetMaximumSpeed).GetRaw()) * modifier.GetRaw() / 1000));
	SetRowText(row, "speed", Whole(speed) + PlayerText::Localise("KPH"));

	CIcon* distance = Icon(row, "unitstatus_distance");
	// Frame 2 marks an army out of its headquarters' range. An army with no superior has no range
	// to leave and keeps frame 1.
	if (unit->IsArmy())
		SetFrame(distance, unit->GetParent() != nullptr && unit->IsOutOfHQRange() ? 2 : 1);
	SetGadgetShown(distance, unit->IsArmy());
	SetGadgetShown(Icon(row, "unitstatus_moving"), unit->IsMoving());
	SetGadgetShown(Icon(row, "unitstatus_combinedarms"), IsCombinedArms(unit->GetSoftness()));
	SetGadgetShown(Icon(row, "unitstatus_nuke"), unit->GetOrder() != nullptr && unit->GetOrder()->IsNuclear());
	// Any dig-in above zero shows the icon, from 0.001 on. The attack delay below follows the same
	// rule.
	SetGadgetShown(Icon(row, "unitstatus_dugin"), unit->GetDigIn().GetRaw() >= 1);
	// The weight is cut to a whole number. Other units get an empty text, since this box is
	// cleared and not hidden.
	SetRowText(row, "unit_weight",
	           unit->IsArmy() ? CString(std::to_string(unit->GetTransportWeight().GetTruncated()).c_str()) : CString());
	SetGadgetShown(Icon(row, "unitstatus_delay"), unit->GetAttackDelayHours().GetRaw() >= 1);
}

void CUnitStatusEntry::Show()
{
	CUnitViewBaseEntry::Show();
	Refresh();
}

bool CUnitStatusEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}

void CUnitStatusEntry::OnLocationClicked()
{
	if (GetHost() != nullptr && m_pUnit != nullptr && m_pUnit->GetLocationProvince() != nullptr)
		GetHost()->CenterOnProvince(m_pUnit->GetLocationProvince());
}

CString CUnitStatusEntry::GetDistanceTooltip(const CUnit& unit) const
{
	CString text;
	if (unit.GetParent() != nullptr && unit.IsOutOfHQRange())
		text += PlayerText::Localise("UW_DIS_OUT_OF_RANGE") + "\n";
	// Levels above LEVEL_CORPS get no radio line.
	if (unit.GetCommandLevel() <= CUnit::LEVEL_CORPS)
	{
		CLocalisedText radio(CString("UW_EFFECTIVE_RADIO_STRENGTH"));
		radio.AddStringArgument(CString("HQ"), GetCommandLevelName(unit.GetCommandLevel()));
		radio.AddStringArgument(CString("DISTANCE"), Whole(unit.GetRadioRange()));
		text += PlayerText::Localise(radio) + "\n";
	}
	// Climbs the chain of command to the unit without a superior. Both pointers move up together,
	// so each line describes one link between neighbours, such as corps to army, and not the
	// distance from this unit to the top.
	const CUnit* lower = &unit;
	for (const CUnit* hq = unit.GetParent(); hq != nullptr; lower = hq, hq = hq->GetParent())
	{
		const int64_t factor = lower->GetLinkFactor(*hq).GetRaw();
		// A negative link factor is red, 0 to 0.999 yellow, and 1.000 or more green.
		const char* colour = factor < 0 ? "\xa7R" : factor < 1000 ? "\xa7Y" : "\xa7G";
		const CProvince* from = lower->GetLocationProvince();
		const CProvince* to = hq->GetLocationProvince();
		// The distance reads 0 when either end of the link has no province.
		const int miles = from != nullptr && to != nullptr ? from->GetDistanceTo(*to) : 0;
		CLocalisedText line(CString("UW_DIST_TO"));
		line.AddStringArgument(CString("LOCATION"), to != nullptr ? to->GetSelectableName() : CString());
		line.AddStringArgument(CString("HQ"), GetCommandLevelName(hq->GetCommandLevel()));
		line.AddStringArgument(CString("NAME"), hq->GetName());
		line.AddStringArgument(CString("LOWER"), lower->GetName());
		line.AddStringArgument(CString("DISTANCE"), CString(colour) + CString(std::to_string(miles).c_str()));
		text += PlayerText::Localise(line) + "\n";
	}
	return text;
}

CString CUnitStatusEntry::GetSpeedTooltip(const CUnit& unit) const
{
	// These are the sub-units' own maximum speeds, without the unit's speed modifier. They can
	// therefore all differ from the speed in the row.
	CString text = PlayerText::Localise("UW_SPEED") + "\n";
	for (const CSubUnit* sub : unit)
		if (sub != nullptr)
			text += CString("\xa3") + sub->GetDefinition().GetKey() + " " + sub->GetName() + " - " +
			        Whole(sub->GetDefinition().GetMaximumSpeed()) + PlayerText::Localise("KPH") + "\n";
	return text;
}

void CUnitStatusEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	const CUnit* unit = m_pUnit;
	TWindow* row = GetRowWindow();
	if (unit == nullptr || gadget == nullptr || row == nullptr)
		return;
	// The names must match the gadget names in the interface files. A gadget with no branch here
	// leaves the tooltip as it came in.
	const CString name = gadget->GetTypeName();
	const CProvince* location = unit->GetLocationProvince();
	if (name == "unitattrition")
	{
		// Needs the same sub-unit and province as the row's text; where that reads "?%", no
		// tooltip is given.
		if (unit->GetSubUnitCount() > 0 && location != nullptr)
			tooltip.header = location->GetAttritionText(*unit->GetHeadData());
	}
	else if (name == "unitlocation")
		tooltip.header = PlayerText::Localise("UW_LOC_IRO");
	else if (name == "unitbase")
	{
		tooltip.header = PlayerText::Localise(unit->IsArmy() ? "UW_SUPPLIES_FROM" : "UW_BASED_FROM");
		tooltip.text = GetSupplySourceText(*unit);
	}
	else if (name == "unit_weight")
		tooltip.header = PlayerText::Localise("TRANSPORT_WEIGHT");
	else if (name == "unit_cw_strip")
		tooltip.header += PlayerText::Localise("UNIT_COMBAT_WIDTH") + ": \xa7Y" +
		                  CString(CombinedValue(*unit, &CSubUnitDefinition::GetCombatWidth), 1) + "\xa7W\n";
	else if (name == "unitstatus_delay")
	{
		const int hours = unit->GetAttackDelayHours().GetTruncated();
		CLocalisedText text(CString(unit->IsOrderOfType("strategic_redeployment") ? "UW_STRATDEPLOYMENT_DELAY" : "UW_ATTACK_DELAY"));
		text.AddIntArgument(CString("HOURS"), hours);
		// A copy of the current date is moved on by the remaining hours, so the game's own date is
		// untouched.
		CKyvDate until = GetUnitEnvironment().GetCurrentDate();
		until.AddHours(hours);
		text.AddStringArgument(CString("DATE"), until.ToDisplayString());
		tooltip.header = PlayerText::Localise(text);
	}
	else if (name == "unitstatus_nuke")
		tooltip.header = PlayerText::Localise("UW_CARRYING_NUKE");
	else if (name == "unitstatus_dugin")
	{
		CLocalisedText text(CString("UW_DUGIN"));
		text.AddStringArgument(CString("CURR"), Whole(unit->GetDigIn()));
		// The cap is the general value from the defines plus the owner country's bonus. Without an
		// owner country the bonus is left out.
		CFixedPoint cap = Define(CDefines::UNIT_DIGIN_CAP);
		if (const CCountry* owner = unit->GetOwner().GetCountry())
			cap += UnitValues::GetDigInCapBonus(*owner);
		text.AddStringArgument(CString("CAP"), Whole(cap));
		tooltip.header = PlayerText::Localise(text);
	}
	else if (name == "unitstatus_combinedarms")
		tooltip.header = PlayerText::Localise("BM_COMBINED_ARMS");
	else if (name == "supply_status" || name == "fuel_status")
	{
		// One branch serves both bars; the flag picks the text, the ratio and the consumption
		// together, so they cannot be mixed up.
		const bool supplies = name == "supply_status";
		CLocalisedText text(CString(supplies ? "UW_SUPPLY_STATUS" : "UW_SUPPLY_FUEL"));
		text.AddStringArgument(CString("VAL"), CString(std::to_string(GetPercent(supplies ? unit->GetSuppliesRatio()
		                                                                                  : unit->GetFuelRatio())).c_str()));
		text.AddStringArgument(CString("CON"), CString(supplies ? unit->GetSupplyConsumption() : unit->GetFuelConsumption(), 2));
		tooltip.header = PlayerText::Localise(text);
	}
	else if (name == "unitstatus_moving")
	{
		// A moving unit in combat still shows the icon, but gives no arrival estimate.
		if (!unit->IsMoving() || unit->IsInCombat())
			return;
		CLocalisedText text(CString("ESTIMATE_ARIVAL"));
		AddArrivalArguments(text, *unit);
		tooltip.header = PlayerText::Localise(text);
	}
	else if (name == "unitstatus_distance")
		tooltip.header = GetDistanceTooltip(*unit);
	else if (name == "speed")
		tooltip.header = GetSpeedTooltip(*unit);
}
