// What the player is told of a combat: the start report, the battle-over message, the
// battle's name, and the texts that describe a side (its countries, a summary of its
// units, a list of its units or sub-units) and a coloured value.

#include "combat/combat.h"

#include "combat/combatenvironment.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "rebels/rebelfaction.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitdisplay.h"

#include <string>

namespace
{
// Turns the state of a combat into localised text and hands it to the player as messages. Small
// helpers join names and shorten them, the side texts are built on these from lists of units, and
// the two message methods collect the results as named tokens for Post. Both message methods start
// from the local player's tag, which decides what counts as the own side, and post nothing when
// the player is on neither side. The only combat field set here is m_Started; everything else is
// read when the text is built.
CCountryTag CombatTextsLocalTag()
{
	return GetCombatEnvironment().GetPlayerTag();
}

// A, B and C: ", " between entries, " AND " before the last.
CString JoinList(const std::vector<CString>& entries)
{
	CString text;
	for (size_t index = 0; index < entries.size(); ++index)
	{
		// Two entries give "A AND B" with no comma; one entry gets no separator, and an empty list
		// gives an empty text.
		if (index > 0)
			text += index + 1 == entries.size() ? CString(" ") + PlayerText::Localise("AND") + " " : CString(", ");
		text += entries[index];
	}
	return text;
}

CString FirstCharacters(const CString& text, int count)
{
	if (text.GetLength() <= count)
		return text;
	return CString(text.GetStdString().substr(0, static_cast<size_t>(count)).c_str());
}

// The message with the country's values first (shared with its kept list; none without
// a country), then the tokens.
void Post(const char* type, CCountry* country, const CMessageTokens& tokens, const CCountryTag& actor, int province,
          const CCountryTag& target)
{
	// Without a message handler the message is dropped silently.
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	// The country's values must be shared before the message is moved into the handler below.
	CMessage message(handler->GetMessageType(type), tokens, actor, province, target);
	if (country != nullptr)
		message.ShareValues(country->GetSharedTextValues());
	handler->PostMessage(std::move(message));
}
}  // namespace

// Names appear in the order of first appearance, each once: units of A, B and A give A and B.
// Duplicates are found by the shown name, not the tag, so several rebel units of one faction merge
// while different factions stay apart.
CString GetUnitCountriesText(const CList<CUnit*>& units)
{
	std::vector<CString> names;
	const CCombatEnvironment& game = GetCombatEnvironment();
	for (const CUnit* unit : units)
	{
		if (unit == nullptr)
			continue;
		// The tag is the fallback: a rebel unit whose faction isn't found is shown by it.
		CString name = CString(unit->GetOwner().GetTag());
		if (unit->GetOwner().IsRebel())
			if (const CRebelFaction* faction = game.GetRebelFactionOfUnit(unit->GetId()))
				name = faction->GetName();
		bool known = false;
		for (const CString& other : names)
			known = known || other == name;
		if (!known)
			names.push_back(name);
	}
	return JoinList(names);
}

// Nothing is merged here, so each sub-unit keeps its own entry. An empty list gives an empty text,
// which PostBattleOverMessage replaces with its "NONE" text.
CString GetSubUnitListText(const std::vector<CSubUnit*>& subUnits)
{
	std::vector<CString> entries;
	for (const CSubUnit* subUnit : subUnits)
		if (subUnit != nullptr)
			entries.push_back(CString("@") + subUnit->GetOwner().GetTag() + " \xA3" + subUnit->GetDefinition().GetName() +
			                  " " + subUnit->GetName());
	return JoinList(entries);
}

CString CCombat::GetSelectableName() const
{
	return PlayerText::Localise(m_Bombing ? "BOMBING_OF" : "BATTLE_OF") + " " + SelectableNameOf(GetLocationProvince());
}

// The colour follows the sign of value times factor, while the printed number is the value alone.
// A factor of -1 thus marks a rise as bad: value 2 (raw 2000) with raw -1000 gives product -2000,
// so the "R" colour, yet the number still carries a plus.
CString CCombat::FormatColouredValue(const CString& name, const CFixedPoint& value, const CFixedPoint& factor)
{
	// Raw values count thousandths, hence the division by 1000; widening first keeps the product
	// from overflowing 32 bits. The division truncates toward zero, so raw 1 times raw 500 gives 0
	// and takes the neutral colour.
	const int64_t product = static_cast<int64_t>(value.GetRaw()) * factor.GetRaw() / 1000;
	CString text = name + ": ";
	text += product < 0 ? "\xA7R" : product > 0 ? "\xA7G" : "\xA7Y";
	if (value.GetRaw() > 0)
		text += "+";
	text += CString(value, 2);
	text += "\xA7W%";
	return text;
}

// A maximum up to 20 selects the short form: one entry per line, names cut, ending at the maximum.
// A larger one selects the running form with commas and "AND", where the maximum no longer limits
// anything.
CString CCombat::GetUnitListText(const CList<CUnit*>& units, int maximum) const
{
	CString text;
	const bool shortForm = maximum <= 20;
	int entries = 0;
	// Used by the running form only. For three armies it starts at 2: after the first entry it
	// drops to 1 and adds a comma, after the second to 0 and adds "AND", after the third to -1 and
	// adds nothing.
	int counter = units.GetSize() - 1;
	const auto separate = [&text, &counter]() {
		--counter;
		if (counter > 0)
			text += ", ";
		else if (counter == 0)
			text += CString(" ") + PlayerText::Localise("AND") + " ";
	};
	// Returns false once the list has ended.
	const auto entry = [&](const CCountryTag& owner, const CString& typeName, const CString& name) {
		text += CString("@") + owner.GetTag() + " \xA3" + typeName + " ";
		if (shortForm)
		{
			text += FirstCharacters(name, 20);
			// Entries are counted in the short form only. The false returned here makes the loops
			// below return the text at once.
			if (++entries == maximum)
			{
				text += PlayerText::Localise("AND_MORE");
				return false;
			}
			text += "\n";
			return true;
		}
		text += name;
		separate();
		return true;
	};
	for (const CUnit* unit : units)
	{
		if (unit == nullptr)
			continue;
		// An army is one entry under its own name; any other unit is listed by its sub-units.
		if (unit->IsArmy())
		{
			if (!entry(unit->GetOwner(), unit->GetVisibleTypeName(), unit->GetName()))
				return text;
			continue;
		}
		for (const CSubUnit* subUnit : *unit)
			if (!entry(subUnit->GetOwner(), subUnit->GetDefinition().GetName(),
			           shortForm ? subUnit->GetName() : unit->GetName()))
				return text;
	}
	return text;
}

// Counts every kind of unit in the list, but shows only the figures that belong to the kind of the
// first unit.
CString CCombat::GetUnitsSummary(const CList<CUnit*>& units, bool withList) const
{
	// Must come before the head unit is read below to choose the text.
	if (units.IsEmpty())
		return CString();
	CString text;
	if (withList)
		text += GetUnitListText(units, 999999);
	int count = 0;
	int brigades = 0;
	CFixedPoint men;
	int capital = 0, submarines = 0, transports = 0, screens = 0, rockets = 0, bombers = 0, fighters = 0;
	for (const CUnit* unit : units)
	{
		if (unit == nullptr)
			continue;
		if (unit->IsArmy())
		{
			++count;
			brigades += unit->GetSubUnitCount();
			men += unit->GetStrength();
			continue;
		}
		for (const CSubUnit* subUnit : *unit)
		{
			const CSubUnitDefinition& type = subUnit->GetDefinition();
			// The order of the tests decides: a ship that is neither capital, submarine nor
			// transport counts as a screen, and a wing that is neither rocket nor bomber as a
			// fighter. The chosen counter itself is incremented.
			if (subUnit->IsShip())
				++(type.IsCapital() ? capital : type.IsSub() ? submarines : type.IsTransport() ? transports : screens);
			else if (subUnit->IsWing())
				++(type.IsRocket() ? rockets : type.IsBomber() ? bombers : fighters);
		}
	}
	const CUnit* first = units.GetHeadData();
	CLocalisedText summary(CString(first->IsNavy() ? "UNIT_ATTACK_INFO_NAVY"
	                               : first->IsArmy() ? "UNIT_ATTACK_INFO_ARMY"
	                                                 : "UNIT_ATTACK_INFO_AIR"));
	// These branches must test the kinds in the same order as the key above, so that the arguments
	// match the chosen text.
	if (first->IsNavy())
	{
		summary.AddIntArgument("CAP", capital);
		summary.AddIntArgument("SCR", screens);
		summary.AddIntArgument("TRA", transports);
		summary.AddIntArgument("SUB", submarines);
	}
	else if (first->IsArmy())
	{
		// The strengths summed are hundreds of men: 3.0 is 300 men.
		summary.AddStringArgument("MEN", FormatAbbreviatedNumber(men));
		summary.AddIntArgument("UNIT", count);
		summary.AddIntArgument("BRIG", brigades);
	}
	else if (first->IsAir())
	{
		summary.AddIntArgument("FIG", fighters);
		summary.AddIntArgument("BOM", bombers);
		summary.AddIntArgument("ROC", rockets);
	}
	else
		return text;
	// The break is added even without a list, so the summary then begins with an empty line.
	text += "\n";
	text += PlayerText::Localise(summary);
	return text;
}

// The start report --------------------------------------------------------------------------------------

void CCombat::PostStartReport()
{
	// Set before the early returns, so a combat that is never reported still counts as started.
	m_Started = true;
	if (m_Convoy)
		return;
	const CCountryTag local = CombatTextsLocalTag();
	CCountry* country = local.GetCountry();
	const bool attacking = !local.IsNull() && IsAttacker(local);
	// A player found on both sides is treated as the attacker.
	const bool defending = !local.IsNull() && !attacking && IsDefender(local);
	if (!attacking && !defending)
		return;
	// The messages below name the first country of each side, so both must have one. A bombing may
	// lack a defender: the province's controller then takes its place.
	if (!m_Bombing && (m_pAttacker->GetCountryCount() == 0 || m_pDefender->GetCountryCount() == 0))
		return;
	const CProvince* province = GetLocationProvince();
	CMessageTokens tokens;
	tokens.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
	tokens.push_back({CString("ATTACKER"), GetUnitCountriesText(m_pAttacker->GetUnits())});
	tokens.push_back({CString("PROV"), SelectableNameOf(province)});
	tokens.push_back({CString("DEFENDER"), GetUnitCountriesText(m_pDefender->GetUnits())});
	tokens.push_back({CString("ATTUNIT"), GetUnitsSummary(m_pAttacker->GetUnits(), false)});
	const CCountryTag controller = province != nullptr ? province->GetController() : CCountryTag();
	if (m_Bombing)
	{
		// With no defending units the summary is empty and only the bombing target remains.
		tokens.push_back({CString("DEFUNIT"), GetUnitsSummary(m_pDefender->GetUnits(), false) + GetBombingTargetText()});
		tokens.push_back({CString("ORDER"), CString()});
		if (attacking)
			Post("BOMBTHEM", country, tokens, local, m_Location,
			     m_pDefender->GetCountryCount() > 0 ? m_pDefender->GetFirstCountry() : controller);
		else
			Post("BOMBUS", country, tokens, m_pAttacker->GetCountryCount() > 0 ? m_pAttacker->GetFirstCountry() : controller,
			     m_Location, local);
		return;
	}
	tokens.push_back({CString("DEFUNIT"), GetUnitsSummary(m_pDefender->GetUnits(), false)});
	tokens.push_back({CString("DEFTOTAL"), GetUnitsSummary(m_pDefender->GetUnits(), false)});
	tokens.push_back({CString("ATTTOTAL"), GetUnitsSummary(m_pAttacker->GetUnits(), false)});
	// Six is within the short form: at most six lines, with shortened names.
	tokens.push_back({CString("DEFDETAIL"), GetUnitListText(m_pDefender->GetUnits(), 6)});
	tokens.push_back({CString("ATTDETAIL"), GetUnitListText(m_pAttacker->GetUnits(), 6)});
	const char* them = m_Kind == LAND ? "ATTACKTHEM" : m_Kind == AIR ? "AIRATTACKTHEM" : "NAVALATTACKTHEM";
	const char* us = m_Kind == LAND ? "ATTACKUS" : m_Kind == AIR ? "AIRATTACKUS" : "NAVALATTACKUS";
	// The attacker is the actor and the defender the target, whichever of them is the player.
	if (attacking)
		Post(them, country, tokens, local, m_Location, m_pDefender->GetFirstCountry());
	else
		Post(us, country, tokens, m_pAttacker->GetFirstCountry(), m_Location, local);
}

// The battle-over message -----------------------------------------------------------------------------------

void CCombat::PostBattleOverMessage(bool attackerLost)
{
	const CCountryTag local = CombatTextsLocalTag();
	const bool onAttacker = !local.IsNull() && IsAttacker(local);
	const bool onDefender = !local.IsNull() && IsDefender(local);
	const bool onSide = onAttacker || onDefender;
	// Only a player who is solely on the defending side has the result reversed; otherwise the
	// attacker's result is used.
	const bool localLost = (!onAttacker && onDefender) ? !attackerLost : attackerLost;
	const CCombatant& own = onAttacker || !onDefender ? *m_pAttacker : *m_pDefender;
	// Compares addresses, so the other side is whichever combatant was not chosen as own.
	const CCombatant& other = &own == m_pAttacker.get() ? *m_pDefender : *m_pAttacker;
	CMessageTokens tokens;
	const char* type = m_Kind == LAND ? "LANDBATTLEOVER" : m_Kind == AIR ? "AIRBATTLEOVER" : "NAVALBATTLEOVER";
	if (m_Kind == NAVAL)
	{
		tokens.push_back({CString("WINORLOSE"), PlayerText::Localise(localLost ? "YOU_LOST" : "YOU_WON")});
		if (onSide)
		{
			tokens.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
			tokens.push_back({CString("NAME"), GetSelectableName()});
		}
		tokens.push_back({CString("RESULT"), PlayerText::Localise(localLost ? "RESULT_LOSS" : "RESULT_WON")});
		tokens.push_back({CString("OTHER"), GetUnitCountriesText(other.GetUnits())});
		// Describes the opponent, so the triumph goes with the player's loss.
		tokens.push_back({CString("OTHERRESULT"), PlayerText::Localise(localLost ? "COMBAT_TRIUMPH" : "COMBAT_FLEE")});
		const CString ours = GetSubUnitListText(own.GetSunkShips());
		const CString theirs = GetSubUnitListText(other.GetSunkShips());
		tokens.push_back({CString("SHIPS"), ours.IsEmpty() ? PlayerText::Localise("NONE") : ours});
		tokens.push_back({CString("THEIRSHIP"), theirs.IsEmpty() ? PlayerText::Localise("NONE") : theirs});
		tokens.push_back(
		    {CString("WINNER"), PlayerText::Localise(localLost ? "COMBAT_WINNERTYPE_THEIR" : "COMBAT_WINNERTYPE_OUR")});
	}
	else
	{
		const CString exhaustion = FormatColouredValue(CString("WE"), CFixedPoint(), CFixedPoint(-1));
		tokens.push_back({CString("OUREXHAUSTION"), exhaustion});
		tokens.push_back({CString("ENEMYEXHAUSTION"), exhaustion});
		tokens.push_back({CString("WINORLOSE"), PlayerText::Localise(localLost ? "YOU_LOST" : "YOU_WON")});
		if (onSide)
		{
			tokens.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
			tokens.push_back({CString("NAME"), GetSelectableName()});
		}
		tokens.push_back({CString("USLOSS"), CString(own.GetSideLosses())});
		tokens.push_back({CString("THEIRLOST"), CString(other.GetSideLosses())});
		tokens.push_back({CString("USNUM"), CString(own.GetSideSize())});
		tokens.push_back({CString("THEIRNUM"), CString(other.GetSideSize())});
		tokens.push_back({CString("OTHER"), GetUnitCountriesText(other.GetUnits())});
		// True when own is the attacker and the attacker won, or own is the defender and the
		// attacker lost. With attackerLost true, a defender gives false != true, a win.
		const bool ownWon = (&own == m_pAttacker.get()) != attackerLost;
		tokens.push_back({CString("RESULT"), PlayerText::Localise(ownWon ? "RESULT_WON" : "RESULT_LOSS")});
		tokens.push_back({CString("OTHERRESULT"), PlayerText::Localise(ownWon ? "RESULT_LOSS" : "RESULT_WON")});
	}
	// The tokens are built in any case, but only a participant receives them.
	if (onSide)
		Post(type, local.GetCountry(), tokens, local, m_Location, m_pDefender->GetFirstCountry());
}
