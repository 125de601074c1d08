/*
 * Keeps the factions' membership and hourly progress, and reads and writes their definition and
 * save text. The shared list points to the factions it knows but owns just those made by key; a
 * group's faction is adopted and belongs to its group. Country tags met in a definition are
 * stored, then replayed by JoinDefinedMembers through the path a save uses, with the politics
 * environment doing the joining. Each hour has to begin with StartHour, before points are added,
 * because the shares divide a faction's progress by a total gathered alongside it.
 */
#include "politics/faction.h"

#include "defs/countrytag.h"
#include "defs/modifierdatabase.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "politics/ideology.h"
#include "politics/politicsenvironment.h"
#include "map/province.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// Built with an empty name, so its tag id stays -1 and its group is the null one. The IsValid
// override is what makes AddMember refuse every country.
class CNullFaction : public CFaction
{
public:
	CNullFaction() : CFaction(CString()) {}
	bool IsValid() const override { return false; }
	CString GetLocalisedName() const override
	{
		return CLocalisedText(CString("NO_FACTION")).Format(CSettings::GetTextSettings());
	}
};
}  // namespace

CFaction& GetNullFaction()
{
	static CNullFaction faction;
	return faction;
}

CString CFactionModifier::GetName() const
{
	// The name is asked of the owner at each call, since a group's faction reads its tag after
	// this modifier was built.
	return m_pOwner != nullptr ? m_pOwner->GetName() : CString();
}

// A missing group is replaced by the null group, so m_Group can be dereferenced without a test.
CFaction::CFaction(CIdeologyGroup* group) : m_Group(group != nullptr ? group : &GetNullIdeologyGroup()) {}

CFaction::CFaction(const CString& name) : m_Group(&GetNullIdeologyGroup()), m_Name(name)
{
	if (!name.IsEmpty())
		m_TagId = GetOrAddKeywordId(name);
}

CFaction::~CFaction() = default;

bool CFaction::HasMember(const CCountryTag& country) const
{
	return std::find(m_Members.begin(), m_Members.end(), country) != m_Members.end();
}

void CFaction::AddMember(const CCountryTag& country, bool atFront)
{
	// A refused country leaves the change mark alone. Refusing duplicates keeps each country in
	// the list at most once, which RemoveMember relies on as it erases a single entry.
	if (!IsValid() || country.IsNull() || HasMember(country))
		return;
	m_Members.insert(atFront ? m_Members.begin() : m_Members.end(), country);
	m_MembersChanged = true;
}

void CFaction::RemoveMember(const CCountryTag& country)
{
	const auto found = std::find(m_Members.begin(), m_Members.end(), country);
	if (found != m_Members.end())
		m_Members.erase(found);
	m_MembersChanged = true;
}

void CFaction::Reset()
{
	m_Members.clear();
	m_Hourly = CFixedPoint();
	m_MembersChanged = true;
}

const CStaticModifier* CFaction::GetInfluenceModifier() const
{
	return m_Influence.IsEmpty() ? nullptr : CStaticModifierDataBase::GetInstance().GetModifier(m_Influence);
}

CFixedPoint CFaction::GetNormalizedProgress() const
{
	CFixedPoint best = CFixedPoint::FromRaw(-1000);
	const CFactionList& factions = CFactionList::GetInstance();
	for (int index = 0; index < factions.GetCount(); ++index)
		if (const CFaction* faction = factions.GetFaction(index); faction != nullptr && faction->IsValid())
			best = std::max(best, faction->GetProgress());
	// Besides turning tiny scores into 0, this return keeps a best of zero or less from reaching
	// the division below.
	if (best < CFixedPoint::FromRaw(10))
		return CFixedPoint();
	// Multiplying first, in 64 bits, keeps the thousandths and avoids overflow: raw 12000 against
	// a best of 48000 gives 12000000 / 48000 = 250, which is 0.250.
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{m_Hourly.GetRaw()} * 1000 / best.GetRaw()));
}

CFixedPoint CFaction::GetProgressPercent() const
{
	// The share is truncated to thousandths before it becomes a percentage.
	const int64_t total = CFactionList::GetInstance().GetTotalPoints().GetRaw();
	const int64_t progress = m_Hourly.GetRaw();
	// One point out of three gives 1000 * 1000 / 3000 = 333, so the answer is 33.300 and not
	// 33.333.
	const int64_t share = total != 0 ? progress * 1000 / total : progress;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(share * 100, INT32_MIN, INT32_MAX)));
}

CString CFaction::GetLocalisedName() const
{
	return CLocalisedText(m_Name).Format(CSettings::GetTextSettings());
}

CFixedPoint CFaction::GetTotalMapPoints()
{
	return CFactionList::GetInstance().GetTotalPoints();
}

CString CFaction::GetProgressDescription() const
{
	const auto decimals = [](const CFixedPoint& value, int places) {
		return CString(static_cast<double>(value.GetRaw()) / 1000.0, places);
	};
	CLocalisedText text(CString("FACTION_PROGRESS_DESC"));
	text.AddStringArgument(CString("PERCENT"), decimals(GetProgressPercent(), 2));
	text.AddStringArgument(CString("OUR"), decimals(m_Hourly, 0));
	text.AddStringArgument(CString("TOTAL"), decimals(GetTotalMapPoints(), 0));
	text.AddStringArgument(CString("WHO"), GetLocalisedName());
	return text.Format(CSettings::GetTextSettings());
}

CString CFaction::GetEffectsDescription() const
{
	CString text = m_Rules.GetDescription();
	text += "\n";
	text += m_Modifier.GetDescription();
	return text;
}

void CFactionList::StartHour()
{
	for (CFaction* faction : m_Factions)
		if (faction != nullptr)
			faction->SetProgress(CFixedPoint());
	m_TotalPoints = CFixedPoint();
}

void CFaction::Write(CWriter& writer) const
{
	writer.WriteFixedPoint(GetOrAddKeywordId("progress"), m_Hourly);
	const int country = GetOrAddKeywordId("country");
	for (const CCountryTag& member : m_Members)
		writer.WriteString(country, CString(member.GetTag()));
}

void CFaction::ReadMember(const CString& text)
{
	// The ideologies are read before the country list: the definition's tags wait for it
	// (JoinDefinedMembers).
	if (m_ReadingDefinition)
	{
		m_DefinedMembers.push_back(text);
		return;
	}
	const CCountryTag tag = FindCountryTag(text);
	if (tag.IsNull() || tag.GetCountry() == nullptr)
		return;
	CPoliticsEnvironment& environment = GetPoliticsEnvironment();
	if (environment.GetCountryFaction(tag) == this)
	{
		// A member already (its own file or save named the faction): it moves to the
		// place this list gives it, so that the order, and the leader, are the list's.
		RemoveMember(tag);
		// AddMember refuses a country already listed, so the removal has to come first. With
		// members GER, ITA and a list naming ITA then GER, the first statement leaves GER, ITA and
		// the second turns it into ITA, GER.
		AddMember(tag);
		return;
	}
	environment.JoinFaction(tag, this);
}

void CFaction::JoinDefinedMembers()
{
	const bool definition = m_ReadingDefinition;
	// The flag must be off during the loop, or ReadMember would append to the very vector being
	// walked. The texts are kept afterwards, so they can be joined again for a later country list.
	m_ReadingDefinition = false;
	for (const CString& text : m_DefinedMembers)
		ReadMember(text);
	m_ReadingDefinition = definition;
}

void CFaction::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "tag"))
	{
		if (reader.ReadString(m_Name))
			m_TagId = m_Name.IsEmpty() ? -1 : GetOrAddKeywordId(m_Name);
	}
	else if (reader.IsKey(key, "icon"))
		reader.ReadInt(m_Icon);
	else if (reader.IsKey(key, "country"))
	{
		CString text;
		if (reader.ReadString(text))
			ReadMember(text);
	}
	else if (reader.IsKey(key, "modifier"))
		reader.ReadObject(m_Modifier);
	else if (reader.IsKey(key, "rule"))
		reader.ReadObject(m_Rules);
	else if (reader.IsKey(key, "progress"))
		reader.ReadFixedPoint(m_Hourly);
	else if (reader.IsKey(key, "neutrality"))
	{
		CFixedPoint neutrality;
		// Integer division drops the fraction and negatives become 0: 10.750 is stored as 10, -3
		// as 0.
		if (reader.ReadFixedPoint(neutrality))
			m_Neutrality = std::max(0, neutrality.GetRaw() / 1000);
	}
	else if (reader.IsKey(key, "influence"))
		reader.ReadString(m_Influence);
	else
		CPersistent::ReadToken(reader, key);
}

CFactionList& CFactionList::GetInstance()
{
	static CFactionList list;
	return list;
}

CFaction* CFactionList::FindOrAdd(const CString& key)
{
	if (key.IsEmpty())
		return &GetNullFaction();
	CFaction* found = Find(key);
	if (found->IsValid())
		return found;
	// Held through unique_ptr, the object keeps its address when m_Owned grows, so the plain
	// pointers in m_Factions stay valid.
	m_Owned.push_back(std::make_unique<CFaction>(key));
	m_Factions.push_back(m_Owned.back().get());
	return m_Factions.back();
}

CFaction* CFactionList::Find(const CString& key) const
{
	for (CFaction* faction : m_Factions)
		if (faction->GetName().GetStdString() == key.GetStdString())
			return faction;
	return &GetNullFaction();
}

void CFactionList::Adopt(CFaction* faction)
{
	// Refusing null here matters because Find and the member loops dereference every entry
	// untested.
	if (faction != nullptr && std::find(m_Factions.begin(), m_Factions.end(), faction) == m_Factions.end())
		m_Factions.push_back(faction);
}

void CFactionList::Remove(CFaction* faction)
{
	std::erase(m_Factions, faction);
	std::erase_if(m_Owned, [faction](const std::unique_ptr<CFaction>& owned) { return owned.get() == faction; });
}

void CFactionList::ClearForNewCountries()
{
	// The plain pointers go first, while m_Owned can still tell which factions were made by key;
	// clearing it earlier would leave dangling entries.
	std::erase_if(m_Factions, [this](CFaction* faction) {
		return std::any_of(m_Owned.begin(), m_Owned.end(), [faction](const std::unique_ptr<CFaction>& owned) { return owned.get() == faction; });
	});
	m_Owned.clear();
	for (CFaction* faction : m_Factions)
	{
		faction->Reset();
		// Keeping the now empty list stops RestoreStartingMembers from bringing back countries of
		// the previous list.
		faction->KeepStartingMembers();
	}
}

void CFactionList::JoinDefinedMembers()
{
	for (CFaction* faction : m_Factions)
		faction->JoinDefinedMembers();
}

CFaction* CFactionList::GetFaction(int index) const
{
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Factions[static_cast<size_t>(index)];
}

void CFactionList::KeepStartingMembers()
{
	for (CFaction* faction : m_Factions)
		faction->KeepStartingMembers();
}

void CFactionList::RestoreStartingMembers()
{
	for (CFaction* faction : m_Factions)
		faction->RestoreStartingMembers();
}

void CFactionList::Load(CReader& reader)
{
	while (reader.ReadNext())
	{
		CFaction* faction = FindOrAdd(reader.GetKey().GetString());
		if (!reader.GetValue().Is(TOKEN_OPEN_BRACE) || !reader.EnterBlock())
			continue;
		while (reader.ReadNextInBlock())
		{
			if (reader.IsKey(reader.GetKey().GetId(), "influence"))
			{
				CString name;
				if (reader.ReadString(name))
					faction->SetInfluenceModifierName(name);
			}
			reader.SkipBlock();
		}
	}
}

bool CFactionsBlock::HasFactions()
{
	// Only the groups are walked, with the same test Write uses, so factions made by key count for
	// neither.
	for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
		if (group->GetOwnFaction() != nullptr && !group->GetOwnFaction()->GetTag().IsEmpty())
			return true;
	return false;
}

void CFactionsBlock::Write(CWriter& writer) const
{
	for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
		if (const CFaction* faction = group->GetOwnFaction(); faction != nullptr && !faction->GetTag().IsEmpty())
			writer.WriteNamedObject(faction->GetTag(), *faction);
}

void CFactionsBlock::ReadToken(CReader& reader, int key)
{
	// The first group whose faction bears the tag takes the whole block and ends the search;
	// untagged factions are passed over.
	for (CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
		if (CFaction* faction = group->GetOwnFaction(); faction != nullptr && !faction->GetTag().IsEmpty() &&
		                                                 reader.IsKey(key, faction->GetTag().GetCharPtr()))
		{
			reader.ReadObject(*faction);
			return;
		}
	CPersistent::ReadToken(reader, key);
}
