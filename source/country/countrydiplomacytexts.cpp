// The diplomacy screen's texts about a country: the summary of its standing toward the
// world (wars, truces, faction, influence, pacts, vassals, guarantees, embargoes,
// access, debts, mission) and the explanation of its drift toward the factions.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrymission.h"
#include "country/listtexts.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "messages/messagetext.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>

namespace
{
CString FormatText(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

// The names keep the order of the tags, so a caller sets the order shown by the order in which it
// fills the list.
CString NamesOf(const std::vector<CCountryTag>& tags)
{
	std::vector<CString> names;
	for (const CCountryTag& tag : tags)
		names.push_back(tag.GetName());
	return JoinListTexts(names);
}

CString ListLine(const char* key, const std::vector<CCountryTag>& tags)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument("LIST", NamesOf(tags));
	return FormatText(text);
}

// A value with two decimals, its sign only when negative.
CString TwoDecimals(const CFixedPoint& value)
{
	// The raw value counts thousandths: raw 1500 becomes 1.5 and is written 1.50.
	return CString(static_cast<float>(value.GetRaw()) / 1000.0f, 2);
}

CString FactionName(const CFaction& faction)
{
	return FormatText(CLocalisedText(faction.GetName()));
}
}  // namespace

// Works in two steps: one pass over the countries sorts their tags into lists, then the lists
// become lines in a fixed order, so the order of the lines does not depend on which country was
// met first. An empty list gives no line.
std::vector<CString> CCountry::GetRelationSummaryLines() const
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	std::vector<CCountryTag> nap, influencedBy, influencing, allied, embargoed, embargoing, overlordOf, vassalOf, casusBelli,
		guaranteedBy, guaranteeing, truce, debt, givesAccess, hasAccess;
	std::vector<const CWar*> wars;
	for (int index = 1; index < database.GetCount(); ++index)
	{
		const CCountry* other = database.GetCountry(index);
		if (other == nullptr || !other->Exists())
			continue;
		const CCountryTag tag = other->GetTag();
		const CDiplomacyStatus* ours = GetRelation(index);
		// The status is kept from both sides. Each may be null on its own, so the two are tested
		// apart.
		const CDiplomacyStatus* theirs = other->GetRelation(GetTag().GetIndex());
		if (ours != nullptr)
		{
			if (ours->HasNap())
				nap.push_back(tag);
			if (ours->IsBeingInfluenced())
				influencedBy.push_back(tag);
			if (ours->IsInfluencing())
				influencing.push_back(tag);
			if (ours->HasAlliance())
				allied.push_back(tag);
			// Several enemies can share one war, and each of their statuses leads to it. The
			// search keeps the war once, so a war against three countries gives one line and not
			// three.
			if (const CWar* war = ours->GetWar(); war != nullptr && std::find(wars.begin(), wars.end(), war) == wars.end())
				wars.push_back(war);
			// One embargo flag serves both directions; being the first party tells that this
			// country imposes it.
			if (ours->HasEmbargo())
				(ours->IsEmbargoFirstParty() ? embargoing : embargoed).push_back(tag);
			if (ours->IsOverlord())
				overlordOf.push_back(tag);
			if (ours->IsVassal())
				vassalOf.push_back(tag);
			if (ours->HasCasusBelli())
				casusBelli.push_back(tag);
			if (ours->IsGuaranteed())
				guaranteedBy.push_back(tag);
			if (ours->IsGuaranting())
				guaranteeing.push_back(tag);
			if (ours->HasTruce())
				truce.push_back(tag);
			if (ours->HasMilitaryAccess())
				hasAccess.push_back(tag);
		}
		if (theirs != nullptr)
		{
			// Debts and given access are read from the other country's status: its access toward
			// this country is access this country gives, while the access in our own status is
			// access we have.
			if (theirs->AllowDebts())
				debt.push_back(tag);
			if (theirs->HasMilitaryAccess())
				givesAccess.push_back(tag);
		}
	}

	std::vector<CString> lines;
	// One line per war, naming its other side in the war's order (its leader first).
	for (const CWar* war : wars)
	{
		// The side this country is not on. Members that no longer exist are left out below, and a
		// side with nobody left gives no line.
		const std::vector<CCountryTag>& side = war->IsAttacker(GetTag()) ? war->GetDefenders() : war->GetAttackers();
		std::vector<CCountryTag> present;
		for (const CCountryTag& tag : side)
			if (const CCountry* member = tag.GetCountry(); member != nullptr && member->Exists())
				present.push_back(tag);
		if (!present.empty())
			lines.push_back(ListLine("ATWARWITH", present));
	}
	if (!truce.empty())
		lines.push_back(ListLine("TRUCEWITH", truce));
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsValidFaction(GetFaction()))
	{
		CLocalisedText text{CString("FACTION_MEMBER_OF")};
		text.AddStringArgument("NAME", GetTag().GetName());
		text.AddStringArgument("FACTION", FormatText(CLocalisedText(environment.GetFactionKey(GetFaction()))));
		lines.push_back(FormatText(text));
	}
	if (!influencedBy.empty())
		lines.push_back(ListLine("INFLUENCEFROM", influencedBy));
	if (!influencing.empty())
	{
		// This line names factions instead of countries, so it cannot go through ListLine; the
		// tags are copied into the list type that FormatFactionsOfTags is called with.
		CList<CCountryTag> tags;
		for (const CCountryTag& tag : influencing)
			tags.AddTail(tag);
		CLocalisedText text{CString("ALIGNINGTOWARDS")};
		text.AddStringArgument("LIST", FormatFactionsOfTags(tags, CList<CCountryTag>()));
		lines.push_back(FormatText(text));
	}
	// The rows stand in the order shown. They point to the lists filled above, so a new kind of
	// relation needs both a row here and a push in the loop.
	const std::pair<const char*, const std::vector<CCountryTag>*> LISTS[] = {
		{"NAPWITH", &nap},           {"ALLIEDWITH", &allied},           {"LEADVASSAL", &overlordOf},
		{"AMVASSAL", &vassalOf},     {"HASCBON", &casusBelli},          {"GUARANTEED", &guaranteedBy},
		{"GUARANTING", &guaranteeing}, {"CD_ISEMBARGOED", &embargoed},  {"CD_ISEMBARGOING", &embargoing},
		{"CD_GIVESACCESS", &givesAccess}, {"CD_HASACCESS", &hasAccess}, {"CD_DEBT", &debt},
	};
	for (const auto& [key, tags] : LISTS)
		if (!tags->empty())
			lines.push_back(ListLine(key, *tags));
	if (m_Missions.GetActive().IsActive())
		lines.push_back(FormatText(CLocalisedText(CString("ON_MISSION"))) + "'" +
		                FormatText(CLocalisedText(m_Missions.GetActive().GetName())) + "'");
	return lines;
}

// Lines alternate between two colour codes, W for the first, third and so on, Y for those between.
// Each ends with a line break, and a country with no lines gets an empty text.
CString CCountry::GetRelationSummaryText() const
{
	CString text;
	bool white = true;
	for (const CString& line : GetRelationSummaryLines())
	{
		// The W and Y end the hex escape because they are not hex digits. A colour letter from A
		// to F would be read as part of the escape, so the literal would have to be split there.
		text += white ? "\xA7W" : "\xA7Y";
		text += line;
		text += "\n";
		white = !white;
	}
	return text;
}

// Builds the header and the body apart: the header takes the drift vector and one sentence per
// faction, the body the breakdown of each faction's pull.
STooltip CCountry::GetDriftTooltip() const
{
	STooltip result;
	const CString tag = GetTagString();

	// 1. The drift vector.
	// The pulls of this moment, worked out on a copy: the tooltip changes nothing.
	CAlignment pulls = m_Politics.GetAlignment();
	const CAlignment::SPoint vector = pulls.ComputePulls(*this);
	// Only a value above zero needs a sign added: raw 500 gives +0.50, raw -500 brings its own
	// minus, and zero stays bare.
	const auto signedValue = [](const CFixedPoint& value) {
		return CString(value.GetRaw() > 0 ? "+" : "") + TwoDecimals(value);
	};
	result.header = CString("(") + signedValue(vector.x) + " / " + signedValue(vector.y) + ")\n";

	// 2. A country in a faction only says so.
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsValidFaction(GetFaction()))
	{
		CLocalisedText aligned{CString("DIP_ALIGNED_DRIFT")};
		aligned.AddStringArgument("NAME", tag);
		aligned.AddStringArgument("FACTION", FormatText(CLocalisedText(environment.GetFactionKey(GetFaction()))));
		// Replaces the vector line written above instead of adding to it, and the body stays
		// empty.
		result.header = FormatText(aligned);
	}
	else
	{
		// 3. One entry per faction with members, the strongest pull first (equal pulls in
		// the order of the faction list).
		struct SEntry
		{
			STooltip text;
			CString name;
			CFixedPoint total;
		};
		std::list<SEntry> entries;
		const CFactionList& factions = CFactionList::GetInstance();
		for (int index = 0; index < factions.GetCount(); ++index)
		{
			const CFaction* faction = factions.GetFaction(index);
			if (faction == nullptr || !faction->IsValid() || faction->GetNumberOfMembers() == 0)
				continue;
			const CIdeologyGroup& group = faction->GetIdeologyGroup();
			// Revanchism, threat and repulsion start at zero, so beyond the limit below they
			// neither change the total nor get a line.
			struct
			{
				CFixedPoint relations, ideology, proximity, revanchism, threat, repulsion, influence;
			} parts{CAlignment::GetRelationsPull(group, *this), CAlignment::GetIdeologyPull(group, *this),
			        CAlignment::GetProximityPull(group, *this), CFixedPoint(), CFixedPoint(), CFixedPoint(),
			        CAlignment::GetInfluencePull(group, *this)};
			// The pushes act only within 200 of the pole.
			if (m_Politics.GetAlignment().GetDistanceFrom(group).GetTruncated() < 40000)
			{
				parts.revanchism = CAlignment::GetRevanchismPull(group, *this);
				parts.threat = CAlignment::GetThreatPull(group, *this);
				parts.repulsion = CAlignment::GetRepulsionPull(group, *this);
			}
			SEntry entry;
			entry.name = FactionName(*faction);
			// Four parts pull toward the faction and three push away: influence 0.50, ideology
			// 1.00 and relations 0.25 with a threat of 0.75 make 1.00. The total can be negative.
			entry.total = parts.influence + parts.ideology + parts.relations + parts.proximity - parts.revanchism - parts.threat -
			              parts.repulsion;
			CLocalisedText instant{CString("FACTION_DRIFT_INSTANT")};
			instant.AddStringArgument("VAL", TwoDecimals(entry.total));
			instant.AddStringArgument("FACTION", entry.name);
			instant.AddStringArgument("NAME", tag);
			entry.text.header = FormatText(instant) + "\n";
			entry.text.text = CString("(") + entry.name + ")\n";
			// Holds the entry by reference, so every call must come before the entry is moved into
			// the list. A part of zero gets no line. The pushes are written with the sign they
			// have, not with the minus the total gives them.
			const auto addLine = [&entry](const char* key, const CFixedPoint& value, bool withFaction, const CString& country) {
				if (value.GetRaw() == 0)
					return;
				CLocalisedText line{CString(key)};
				line.AddStringArgument("VAL", TwoDecimals(value));
				if (withFaction)
				{
					line.AddStringArgument("FACTION", entry.name);
					line.AddStringArgument("COUNTRY", country);
				}
				entry.text.text += FormatText(line) + "\n";
			};
			addLine("FACTION_DRIFT_RELATIONS", parts.relations, false, tag);
			addLine("FACTION_DRIFT_PROXIMITY", parts.proximity, false, tag);
			addLine("FACTION_DRIFT_IDEOLOGY", parts.ideology, false, tag);
			addLine("FACTION_DRIFT_REVANCH_NEW", parts.revanchism, true, tag);
			addLine("FACTION_DRIFT_THREAT", parts.threat, false, tag);
			addLine("FACTION_DRIFT_REPULSION", parts.repulsion, false, tag);
			addLine("FACTION_DRIFT_INFLUENCE", parts.influence, false, tag);
			// After the last entry whose total is at least this one's.
			auto at = entries.end();
			// Steps back only past strictly smaller totals, which keeps equal ones in faction
			// order: a new 2 among 3, 2, 1 passes the 1 and lands behind the earlier 2.
			while (at != entries.begin() && std::prev(at)->total < entry.total)
				--at;
			entries.insert(at, std::move(entry));
		}
		// 4. The strongest pull heads the list.
		if (!entries.empty())
		{
			// Which entry leads is known only once all factions are in, so its sentence is
			// rewritten here. Its body text stays as it was.
			SEntry& top = entries.front();
			CLocalisedText topLine{CString("FACTION_DRIFT_TOP_INSTANT")};
			topLine.AddStringArgument("NAME", tag);
			topLine.AddStringArgument("VAL", TwoDecimals(top.total));
			topLine.AddStringArgument("FACTION", top.name);
			top.text.header = FormatText(topLine) + "\n";
		}
		// 5. The entries in order.
		for (const SEntry& entry : entries)
		{
			// All faction sentences follow the vector line in the header, while the breakdowns
			// gather in the body in the same order.
			result.header += entry.text.header;
			result.text += entry.text.text;
		}
	}

	// 6. Never an empty header.
	if (result.header.IsEmpty())
	{
		// The vector line is never empty, so this serves only a country in a faction whose aligned
		// text came out empty.
		CLocalisedText none{CString("NO_DRIFT")};
		none.AddStringArgument("NAME", tag);
		result.header = FormatText(none);
	}
	return result;
}
