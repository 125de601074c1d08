// Goal scoring of CAIStrategy: what the computed strategy takes from the hard and event
// strategies, from scripted conditions and from the built-in scorers that look at every
// other country and at the routes between the country's own areas.
//
// The scores are fixed point (thousandths); a final score is added rounded to the
// nearest whole number. Countries are visited in database order; the empty tag, the
// rebels, the country itself and countries without provinces are passed over.

#include "ai/aistrategy.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "effects/activemission.h"
#include "effects/mission.h"
#include "gamestate/currentgamestate.h"
#include "map/areasearch.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"
#include "triggers/eventscope.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
CFixedPoint AIStrategyScoringFp(int thousandths)
{
	return CFixedPoint::FromRaw(thousandths);
}

// Half away from zero.
int Round(const CFixedPoint& value)
{
	// Half a unit is added before the division cuts off: 2500 gives 3, 2499 gives 2 and -2500
	// gives -3.
	const int32_t raw = value.GetRaw();
	return raw >= 0 ? (raw + 500) / 1000 : -((-raw + 500) / 1000);
}

bool IsRebels(const CCountryTag& tag)
{
	return !tag.IsNull() && tag.IsRebel();
}

bool SameIndex(const CCountryTag& a, const CCountryTag& b)
{
	return !a.IsNull() && a.GetIndex() == b.GetIndex();
}

// Null means no faction. Two countries outside any faction would thus compare equal, which is why
// the scorers test their own faction for null before taking a match as a shared one.
const CFaction* RealFaction(const CCountry& country)
{
	return country.HasFaction() ? country.GetFaction() : nullptr;
}

bool IsPuppetOf(const CCountry& country, const CCountryTag& overlord)
{
	return country.IsSubject() && SameIndex(country.GetOverlord(), overlord);
}

const CString& GroupKeyOf(const CIdeology* ideology)
{
	// The static gives the returned reference something to refer to. Countries without a ruling
	// ideology or a valid group share this key and so count as one group.
	static const CString none;
	return ideology != nullptr && ideology->GetGroup().IsValid() ? ideology->GetGroup().GetKey() : none;
}

// The per-country figures every scorer of one country reads: land regiments of every
// country, and how many of the country's provinces border each other country. Kept
// between calls, so that a recalculation allocates nothing once they have grown.
struct SScoringInputs
{
	// A country's unit list as its regiments were last counted.
	struct SUnitListKey
	{
		const CCountry* m_Country = nullptr;
		int m_Size = -1;
		uint16_t m_Changes = 0;
		bool operator==(const SUnitListKey&) const = default;
	};

	std::vector<int> m_Regiments;  // by country index
	std::vector<SUnitListKey> m_RegimentsCounted;  // by country index
	uint64_t m_RegimentsSubUnitListChanges = 0;    // of every sub-unit list, when counted
	std::vector<int> m_Borders;    // by country index: own provinces next to that country's
	std::vector<int> m_Marks;      // by country index: the last own province counted
	std::vector<char> m_CapitalBorders;  // by country index: it controls an area next to our capital's

	// Every country's regiments in its own armies. They outlive one country's scoring:
	// a country's count stands while its unit list and every sub-unit list stay as they
	// were at the count, which is all it reads (a unit's kind never changes), so that the
	// countries recalculated one after the other count the world's units once between them.
	void CountRegiments(const CCountryDataBase& countries, size_t count)
	{
		// Sub-unit lists are not tracked one by one: a change in any of them throws away every
		// count. Unit lists are tracked by country, so a change in one of those alone recounts
		// only that country.
		const uint64_t subUnitListChanges = CList<CSubUnit*>::GetAllLinkChanges();
		if (m_Regiments.size() != count || m_RegimentsSubUnitListChanges != subUnitListChanges)
		{
			m_Regiments.assign(count, 0);
			m_RegimentsCounted.assign(count, SUnitListKey{});
			m_RegimentsSubUnitListChanges = subUnitListChanges;
		}
		for (size_t index = 1; index < count; ++index)
		{
			const CCountry* country = countries.GetCountry(static_cast<int>(index));
			SUnitListKey key;
			if (country != nullptr)
				key = {country, country->GetUnitList().GetSize(), country->GetUnitList().GetLinkChanges()};
			if (m_RegimentsCounted[index] == key)
				continue;
			m_RegimentsCounted[index] = key;
			int regiments = 0;
			if (country != nullptr)
				country->ForEachOwnUnit([&](const CUnit& unit) {
					if (unit.IsArmy())
						regiments += unit.GetSubUnitCount();
				});
			m_Regiments[index] = regiments;
		}
	}

	void Fill(const CCountry& self)
	{
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		const size_t count = static_cast<size_t>(countries.GetCount());
		CountRegiments(countries, count);
		m_Borders.assign(count, 0);
		m_Marks.assign(count, 0);
		m_CapitalBorders.assign(count, 0);
		const COwnerArea* capital = self.GetCapitalArea();
		if (capital != nullptr && capital->IsValid())
			for (const SAreaNeighbour* entry : capital->GetNeighbours())
			{
				const int controller = entry->area->GetControllerTag().GetIndex();
				if (controller >= 0 && static_cast<size_t>(controller) < count)
					m_CapitalBorders[static_cast<size_t>(controller)] = 1;
			}
		const CCurrentGameState* state = GetCurrentGameState();
		if (state == nullptr)
			return;
		for (int id : self.GetOwnedProvinces())
		{
			const CProvince* province = state->GetProvince(id);
			const CProvinceTemplate* provinceTemplate = province != nullptr ? province->GetTemplate() : nullptr;
			if (provinceTemplate == nullptr)
				continue;
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* neighbour = state->GetProvince(adjacency.province);
				if (neighbour == nullptr)
					continue;
				const int owner = neighbour->GetOwner().GetIndex();
				// The mark makes each own province count once per neighbouring country. If own
				// province 12 touches three provinces of country 7, the first sets m_Marks[7] to
				// 12 and adds 1, and the other two find the mark and are passed over. It works
				// because a province's adjacencies are finished before the next province starts.
				if (owner <= 0 || static_cast<size_t>(owner) >= count || owner == self.GetTag().GetIndex() ||
				    m_Marks[static_cast<size_t>(owner)] == id)
					continue;
				m_Marks[static_cast<size_t>(owner)] = id;
				++m_Borders[static_cast<size_t>(owner)];
			}
		}
	}
	int Regiments(const CCountryTag& tag) const
	{
		// A negative index turns into a huge size_t, so the one comparison catches it as well as
		// an index past the end. The lookups below rely on the same.
		const size_t index = static_cast<size_t>(tag.GetIndex());
		return index < m_Regiments.size() ? m_Regiments[index] : 0;
	}
	// Whether the country controls an owner area next to our capital's area (the walk of
	// COwnerArea::BordersController, done once for every country).
	bool CapitalBorders(const CCountryTag& tag) const
	{
		const size_t index = static_cast<size_t>(tag.GetIndex());
		return index < m_CapitalBorders.size() && m_CapitalBorders[index] != 0;
	}
	int Borders(const CCountryTag& tag) const
	{
		const size_t index = static_cast<size_t>(tag.GetIndex());
		return index < m_Borders.size() ? m_Borders[index] : 0;
	}
};

// One set of buffers serves every country. A reference to it shows the figures of the country
// filled last, so it must not be kept across another Fill.
SScoringInputs& SharedInputs()
{
	static SScoringInputs inputs;
	return inputs;
}

// The country whose figures a CalcGoals holds filled for its scorers; null outside one.
const CCountry*& HeldFor()
{
	static const CCountry* held = nullptr;
	return held;
}

// The figures for the country: those CalcGoals filled for it, else filled afresh (a
// scorer called on its own).
SScoringInputs& Inputs(const CCountry& self)
{
	SScoringInputs& inputs = SharedInputs();
	if (HeldFor() != &self)
		inputs.Fill(self);
	return inputs;
}

// Fills the figures once for the scorers of one CalcGoals, which read them while nothing
// of the game changes, and lets them go at its end.
class CHeldInputs
{
public:
	explicit CHeldInputs(const CCountry& self)
	{
		SharedInputs().Fill(self);
		HeldFor() = &self;
	}
	// Runs on every way out of CalcGoals. It goes back to null, not to an earlier holder, so two
	// of these must not overlap.
	~CHeldInputs() { HeldFor() = nullptr; }
	CHeldInputs(const CHeldInputs&) = delete;
	CHeldInputs& operator=(const CHeldInputs&) = delete;
};

// The provinces of the conquest goals by their owner's index: how many, and the sum of
// their values (a wrapping fixed-point sum, the same in any order). One walk of the goals
// in place of one for every other country.
struct SClaimsByOwner
{
	std::vector<CFixedPoint> m_Sums;
	std::vector<int> m_Counts;

	void Fill(const CList<CProvinceValue*>& goals, const CCurrentGameState* state)
	{
		const size_t count = static_cast<size_t>(CCountryDataBase::GetInstance().GetCount());
		m_Sums.assign(count, CFixedPoint());
		m_Counts.assign(count, 0);
		if (state == nullptr)
			return;
		for (const CProvinceValue* record : goals)
		{
			const CProvince* province = state->GetProvince(record->GetProvinceId());
			if (province == nullptr || province->GetOwner().IsNull())
				continue;
			const size_t owner = static_cast<size_t>(province->GetOwner().GetIndex());
			if (owner >= count)
				continue;
			m_Sums[owner] += CFixedPoint(record->GetValue());
			++m_Counts[owner];
		}
	}
	CFixedPoint Sum(const CCountryTag& tag) const
	{
		const size_t index = static_cast<size_t>(tag.GetIndex());
		return index < m_Sums.size() ? m_Sums[index] : CFixedPoint();
	}
	bool Any(const CCountryTag& tag) const
	{
		const size_t index = static_cast<size_t>(tag.GetIndex());
		return index < m_Counts.size() && m_Counts[index] > 0;
	}
};

SClaimsByOwner& Claims(const CList<CProvinceValue*>& goals, const CCurrentGameState* state)
{
	static SClaimsByOwner claims;
	claims.Fill(goals, state);
	return claims;
}

// The relation flags about cores: the other country holds one of ours; we hold one of
// theirs.
bool HoldsOurCore(const CCountry& self, const CCountryTag& other)
{
	const CDiplomacyStatus* relation = self.GetRelation(other.GetIndex());
	return relation != nullptr && relation->HoldsCores();
}

// The same flag as above, read from the other side: the relation is the other country's towards
// us. A missing relation counts as no core held.
bool HoldsTheirCore(const CCountry& self, const CCountry& other)
{
	const CDiplomacyStatus* relation = other.GetRelation(self.GetTag().GetIndex());
	return relation != nullptr && relation->HoldsCores();
}

bool CapitalAdjacent(const CCountry& self, const CCountryTag& other)
{
	const CProvince* capital = self.GetActingCapitalLocation();
	return capital != nullptr && capital->HasAdjacentOwnedBy(other);
}

bool IsHistoricalFriend(const CCountry& self, const CCountryTag& other)
{
	for (const CCountryTag& tag : self.GetHistoricalFriends())
		if (SameIndex(tag, other))
			return true;
	return false;
}

bool IsAIControlled(const CCountryTag& tag)
{
	return GetCountryEnvironment().IsAIControlled(tag);
}

// Calls visit(tag, country) for every other country that owns a province, in database
// order.
template <class Visit>
void ForEachOtherCountry(const CCountryTag& self, Visit&& visit)
{
	// The visiting order reaches into the results: the goal tables keep equal values in order of
	// arrival, so of two new countries with the same score the one with the lower index stands in
	// front and outlasts the other in a trim.
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CCountry* country = countries.GetCountry(index);
		if (country == nullptr || index == self.GetIndex())
			continue;
		const CCountryTag tag = country->GetTag();
		if (tag.IsNull() || IsRebels(tag) || country->GetNumberOfOwnedProvinces() == 0)
			continue;
		visit(tag, *country);
	}
}
}  // namespace

// The order of the steps matters. The merged strategies and the steered goals go in first, so that
// the conquest goals are in place when the scorers sum them up as claims.
void CAIStrategy::CalcGoals()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	AddStrategy(country->GetAIHardStrategy());
	AddStrategy(country->GetAIEventStrategy());

	// The goals of the mission and of the faction's aims count for a computer country,
	// and for a player's country whose player lets the computer steer production. The
	// setting is the one stored for the player who holds the country, the same on every
	// machine.
	bool steered = IsAIControlled(m_Tag);
	if (!steered)
		if (const CCurrentGameState* state = GetCurrentGameState())
			for (const CHuman& player : state->GetPlayers())
				if (SameIndex(player.GetTag(), m_Tag))
				{
					steered = player.GetSetting(CHuman::_PRODUCTION_) == 1;
					break;
				}
	if (steered)
	{
		const CActiveMission& mission = country->GetActiveMission();
		if (mission.IsActive() && mission.GetMission() != nullptr)
			mission.GetMission()->GetSuccess().AddAIGoalsIn(*this, mission.GetScope(), 600);
		CCurrentGameState* state = GetCurrentGameState();
		const CFaction* faction = RealFaction(*country);
		if (faction != nullptr && state != nullptr && state->HasVictoryConditionManager())
			if (const auto* conditions = state->GetVictoryConditionManager().FindConditions(faction))
				for (const CVictoryCondition* condition : *conditions)
				{
					CEventScope scope(0);
					scope._Country = m_Tag;
					condition->GetTrigger().AddAIGoalsIn(*this, scope, 200);
				}
	}

	// Runs ahead of the m_Static test, so a static strategy gets its access goals too, while the
	// scorers below are left out for it.
	CalcMilitaryAccess();
	if (m_Static)
		return;
	const CHeldInputs held(*country);
	CalcThreats();
	// Each table is scaled once its scorer has finished. Threats must be scaled before
	// CalcFriendship, which uses their values as weights; rivals come out of CalcAntagonism and
	// vassals out of CalcFriendship.
	NormaliseValues(m_Threat, NORMALISED_CEILING);
	CalcAntagonism();
	NormaliseValues(m_Antagonize, NORMALISED_CEILING);
	NormaliseValues(m_Rival, NORMALISED_CEILING);
	CalcFriendship();
	NormaliseValues(m_Befriend, NORMALISED_CEILING);
	NormaliseValues(m_Vassal, NORMALISED_CEILING);
	CalcProtection();
	NormaliseValues(m_Protect, NORMALISED_CEILING);
}

void CAIStrategy::CalcThreats()
{
	const CCountry* self = GetCountry();
	if (self == nullptr || self->GetNumberOfOwnedProvinces() == 0)
		return;
	const SScoringInputs& inputs = Inputs(*self);
	const int ownProvinces = self->GetNumberOfOwnedProvinces();
	// The added 1 keeps the divisor above zero for a country without regiments: 9 regiments
	// against our 4 give 5 over 2.5, a strength of 2.
	const CFixedPoint own = CFixedPoint(inputs.Regiments(m_Tag) + 1) / CFixedPoint(2);
	const CFaction* ourFaction = RealFaction(*self);
	const CFixedPoint reach = CFixedPoint(std::min(28 * ownProvinces, 1200));

	ForEachOtherCountry(m_Tag, [&](const CCountryTag& tag, const CCountry& other) {
		const CFaction* theirFaction = RealFaction(other);
		if ((ourFaction != nullptr && theirFaction == ourFaction) || IsPuppetOf(other, m_Tag))
			return;
		const int theirProvinces = other.GetNumberOfOwnedProvinces();
		const CFixedPoint theirs = CFixedPoint(inputs.Regiments(tag) + 1) / CFixedPoint(2);
		const CFixedPoint strength = theirs / own;
		const CFixedPoint size = CFixedPoint(ownProvinces) / CFixedPoint(theirProvinces);
		// Passed over only when both hold: we own more than three times their provinces and their
		// strength is below 0.5. With 40 provinces to their 10, a strength of 0.4 drops them and
		// 0.5 keeps them.
		if (!(size <= CFixedPoint(3) || strength >= AIStrategyScoringFp(500)))
			return;

		CFixedPoint score;
		if (HoldsTheirCore(*self, other))
			score += CFixedPoint(100);
		if (theirFaction != nullptr && theirFaction != ourFaction)
		{
			// In the fascist and communist groups a faction's leader scores twice what a member
			// does. A democratic faction counts only if we are in a faction ourselves, and other
			// groups add nothing.
			const CString& group = theirFaction->GetIdeologyGroup().GetKey();
			const bool leads = SameIndex(theirFaction->GetFactionLeader(), tag);
			if (group == "fascism")
				score += CFixedPoint(leads ? 400 : 200);
			else if (group == "communism")
				score += CFixedPoint(leads ? 200 : 100);
			else if (group == "democracy" && ourFaction != nullptr)
				score += CFixedPoint(ourFaction->GetIdeologyGroup().GetKey() == "fascism" ? 300 : 200);
		}
		// A country down to a single province fears larger ones: 50 for each of their provinces,
		// up to 200 at four.
		if (ownProvinces == 1 && theirProvinces > 1)
			score += CFixedPoint(std::min(theirProvinces, 4) * 50);
		if (IsAIControlled(tag) && other.GetAIStrategy().IsMilitarist())
			score = score * AIStrategyScoringFp(1500);
		const bool neighbour = other.IsNeighbour(m_Tag.GetIndex());
		if (neighbour)
		{
			// With 4 border provinces this starts at 200. An area of theirs next to our capital's
			// makes it 300, and a province of theirs touching the capital itself as well makes it
			// 450.
			CFixedPoint border = CFixedPoint(25 * inputs.Borders(tag) + 100);
			if (inputs.CapitalBorders(tag))
				border = border * AIStrategyScoringFp(1500);
			if (CapitalAdjacent(*self, tag))
				border = border * AIStrategyScoringFp(1500);
			score += border;
		}
		score = score * std::min(strength, CFixedPoint(4));
		if (!neighbour)
		{
			// Starts at zero, which wipes out the score of a distant country unless it is within
			// reach and ahead of us in both provinces and regiments. At a reach of 1200 and a
			// distance of 300 it keeps three quarters.
			CFixedPoint nearness;
			const CFixedPoint distance = self->GetDiplomaticDistance(other);
			if (distance <= reach && theirProvinces > ownProvinces && theirs > own && reach > CFixedPoint())
				nearness = (reach - distance) / reach;
			score = score * nearness;
		}
		if (score > CFixedPoint(1))
			AddThreat(tag, Round(score));
	});
}

void CAIStrategy::CalcAntagonism()
{
	const CCountry* self = GetCountry();
	if (self == nullptr || self->GetNumberOfOwnedProvinces() == 0)
		return;
	const SScoringInputs& inputs = Inputs(*self);
	const int ownProvinces = self->GetNumberOfOwnedProvinces();
	const CFixedPoint own = CFixedPoint(inputs.Regiments(m_Tag) + 1);
	const CFaction* ourFaction = RealFaction(*self);
	const CFixedPoint reach = CFixedPoint(std::min(28 * ownProvinces, 1200));
	const CIdeology* ourIdeology = self->GetRulingIdeology();
	const SClaimsByOwner& claims = Claims(m_Conquer, GetCurrentGameState());

	ForEachOtherCountry(m_Tag, [&](const CCountryTag& tag, const CCountry& other) {
		const CFaction* theirFaction = RealFaction(other);
		if ((ourFaction != nullptr && theirFaction == ourFaction) || IsPuppetOf(other, m_Tag))
			return;
		const CFixedPoint claim = claims.Sum(tag);
		const bool holdsOurCore = HoldsOurCore(*self, tag);
		const bool oldFriend = IsHistoricalFriend(*self, tag) && !holdsOurCore && GetAntagonism(tag) < 1;
		if (!other.IsSubject() && claim > CFixedPoint())
		{
			if (!oldFriend)
			{
				// For an independent country the claims alone are the score: goals of 200 and 150
				// on its provinces give 350. The return skips the general score and the rivalry
				// too, so such a country gets no rival points here.
				AddAntagonize(tag, Round(claim));
				return;
			}
		}
		const int theirProvinces = other.GetNumberOfOwnedProvinces();
		// Small countries weigh heavier: with 2 provinces the factor is 3, so a claim of 150
		// counts 450, and the product stops at 800.
		const CFixedPoint factor = theirProvinces <= 6 ? CFixedPoint(6) / CFixedPoint(theirProvinces) : CFixedPoint(1);
		CFixedPoint score = std::min(claim * factor, CFixedPoint(800));
		// Mean of the regiment and province ratios. Their 20 regiments to our 9 and their 10
		// provinces to our 20 give (2.1 + 0.5) / 2 = 1.3.
		const CFixedPoint balance =
		    (CFixedPoint(inputs.Regiments(tag) + 1) / own + CFixedPoint(theirProvinces) / CFixedPoint(ownProvinces)) /
		    CFixedPoint(2);
		const bool comparable = balance >= AIStrategyScoringFp(340) && balance <= CFixedPoint(3);
		const bool neighbour = other.IsNeighbour(m_Tag.GetIndex());
		const bool capitalBorders = inputs.CapitalBorders(tag);
		if (neighbour && IsMilitarist())
		{
			CFixedPoint border = CFixedPoint(100 * inputs.Borders(tag) + 25);
			if (capitalBorders)
				border = border * AIStrategyScoringFp(1250);
			if (CapitalAdjacent(*self, tag))
				border = border * AIStrategyScoringFp(1250);
			score += border;
		}
		if (holdsOurCore)
			score += CFixedPoint(50);
		// Our own overlord draws more the weaker it is: at a balance of 1.1 this adds 300, and
		// just below 2 little more than 30.
		if (IsPuppetOf(*self, tag) && balance < CFixedPoint(2))
			score += CFixedPoint(300) * (AIStrategyScoringFp(2100) - balance);
		// Clears what has been gathered so far; the ideology and faction terms below still apply
		// to an old friend, so the line must stay between the two.
		if (oldFriend)
			score = CFixedPoint();
		const CDiplomacyStatus* relation = self->GetRelation(tag.GetIndex());
		const CIdeology* theirIdeology = other.GetRulingIdeology();
		if (relation != nullptr && relation->HasAlliance())
			score -= CFixedPoint(400);
		else if (ourIdeology != nullptr && ourIdeology == theirIdeology)
			score -= CFixedPoint(IsMilitarist() ? 200 : (IsDiplomat() ? 400 : 300));
		if (GroupKeyOf(ourIdeology) != GroupKeyOf(theirIdeology))
		{
			score += CFixedPoint(50);
			if (capitalBorders || (neighbour && IsMilitarist()))
				score += CFixedPoint(150);
		}
		// Members of our own faction have left already, so this is another one: it adds 400 if we
		// are in a faction and takes 400 off if we are in none.
		if (theirFaction != nullptr)
			score += CFixedPoint(ourFaction != nullptr ? 400 : -400);
		if (score > CFixedPoint())
		{
			// Smaller countries draw extra, in proportion to how much smaller they are: at a
			// quarter of our provinces a balanced country adds 56.25, a militarist 75 and the
			// others 37.5. It applies only to a score already above zero.
			const CFixedPoint ratio = CFixedPoint(theirProvinces) / CFixedPoint(ownProvinces);
			if (ratio < CFixedPoint(1))
				score += CFixedPoint(100) * (CFixedPoint(1) - ratio) *
				         (IsBalanced() ? AIStrategyScoringFp(750) : (IsMilitarist() ? AIStrategyScoringFp(1000) : AIStrategyScoringFp(500)));
			if (score >= CFixedPoint(1))
				AddAntagonize(tag, Round(score));
		}

		CFixedPoint rivalry;
		if (comparable)
		{
			const CFixedPoint distance = self->GetDiplomaticDistance(other);
			// A neighbour starts at a flat 100. Others get half of what is left of the reach: at
			// 1200 and a distance of 800 that is 200.
			if (neighbour)
				rivalry = CFixedPoint(100);
			else if (distance < reach)
				rivalry = (reach - distance) / CFixedPoint(2);
		}
		if (rivalry > CFixedPoint())
		{
			if (self->IsEnemy(tag))
				rivalry += CFixedPoint(50);
			if (holdsOurCore)
				rivalry += CFixedPoint(50);
			if (IsIndustrialist() && other.GetAIStrategy().IsIndustrialist())
				rivalry += CFixedPoint(100);
			rivalry += CFixedPoint(25);
			// Rivalry peaks between equals and falls off to both sides: 125 becomes 100 at a
			// balance of 0.8 and also at 1.25.
			const CFixedPoint k = std::max(std::min(balance, CFixedPoint(3)), AIStrategyScoringFp(340));
			rivalry = balance < CFixedPoint(1) ? rivalry * k : rivalry / k;
			if (rivalry >= CFixedPoint(1))
				AddRival(tag, Round(rivalry));
		}
	});
}

void CAIStrategy::CalcFriendship()
{
	const CCountry* self = GetCountry();
	if (self == nullptr || self->GetNumberOfOwnedProvinces() == 0)
		return;
	const SScoringInputs& inputs = Inputs(*self);
	const int ownProvinces = self->GetNumberOfOwnedProvinces();
	const CFaction* ourFaction = RealFaction(*self);
	const CIdeology* ourIdeology = self->GetRulingIdeology();
	const SClaimsByOwner& claims = Claims(m_Conquer, GetCurrentGameState());

	ForEachOtherCountry(m_Tag, [&](const CCountryTag& tag, const CCountry& other) {
		const bool ourPuppet = IsPuppetOf(other, m_Tag);
		if (other.IsSubject() && !ourPuppet)
			return;
		const int theirProvinces = other.GetNumberOfOwnedProvinces();
		const bool neighbour = other.IsNeighbour(m_Tag.GetIndex());
		// A neighbour somewhat larger than us still counts as small: at 10 provinces of ours it
		// must have fewer than 15, at 5 fewer than 8, as 7.5 rounds up.
		const bool small = neighbour && theirProvinces < Round(AIStrategyScoringFp(1500) * CFixedPoint(ownProvinces));
		const bool holdsOurCore = HoldsOurCore(*self, tag);
		if (neighbour && !(IsHistoricalFriend(*self, tag) && GetAntagonism(tag) <= 0 && !holdsOurCore))
		{
			// A neighbour whose provinces we have conquest goals on is no friend, with three
			// exceptions: an old friend without antagonism or a core of ours, our own puppet, and,
			// for a diplomat, a small country.
			if (claims.Any(tag) && !ourPuppet && !(IsDiplomat() && small))
				return;
		}
		const int threat = GetThreat(tag);
		CFixedPoint score;
		for (const CCountryValue* record : m_Threat.GetList())
		{
			const CCountryTag& fear = record->GetCountry();
			const CCountry* feared = fear.IsNull() ? nullptr : fear.GetCountry();
			// Only a third country that borders them and threatens us at least as much as they do
			// makes for a shared fear. The province test also keeps the division below from
			// meeting a zero.
			if (feared == nullptr || feared->GetNumberOfOwnedProvinces() == 0 || SameIndex(fear, tag) ||
			    !other.IsNeighbour(fear.GetIndex()) || record->GetValue() < threat)
				continue;
			// Half the sum of two ratios, regiments and provinces, at most 4. With 9 regiments to
			// the feared country's 19 and 10 provinces to its 20 it is 0.5, so a threat of 200
			// adds 100.
			const CFixedPoint m = std::min(
			    AIStrategyScoringFp(500) * (CFixedPoint(inputs.Regiments(tag) + 1) / CFixedPoint(inputs.Regiments(fear) + 1) +
			               CFixedPoint(theirProvinces) / CFixedPoint(feared->GetNumberOfOwnedProvinces())),
			    CFixedPoint(4));
			score += CFixedPoint(record->GetValue()) * m;
		}
		const CIdeology* theirIdeology = other.GetRulingIdeology();
		if (ourIdeology != nullptr && ourIdeology == theirIdeology)
			score += CFixedPoint(100);
		else if (ourIdeology != nullptr && theirIdeology != nullptr && ourIdeology->IsSameGroup(*theirIdeology))
			score += CFixedPoint(50);
		else
			score -= CFixedPoint(100);
		if (small)
		{
			// Can be negative, since small reaches above our own size: 20 provinces to 12 give 80,
			// but 10 to 12 give -20. The vassal goal needs it positive; a puppet's score takes it
			// either way.
			const int v = (ownProvinces - theirProvinces) * 10;
			if (IsDiplomat() && v > 0)
				AddVassal(tag, v);
			if (ourPuppet)
				score += CFixedPoint(v);
		}
		if (IsDiplomat())
			score += CFixedPoint(threat / 2);
		if (ourFaction != nullptr)
		{
			const CFaction* theirFaction = RealFaction(other);
			if (theirFaction == ourFaction)
				score += CFixedPoint(600);
			else if (theirFaction != nullptr)
				score -= CFixedPoint(200);
		}
		if (IsHistoricalFriend(*self, tag) && GetAntagonism(tag) < 1 && !holdsOurCore)
			score += CFixedPoint(400);
		if (score >= CFixedPoint(1))
			AddBefriend(tag, Round(score));
	});
}

void CAIStrategy::CalcProtection()
{
	const CCountry* self = GetCountry();
	if (self == nullptr || self->GetNumberOfOwnedProvinces() < 10)
		return;
	const SScoringInputs& inputs = Inputs(*self);
	const int ownProvinces = self->GetNumberOfOwnedProvinces();
	const CFixedPoint own = CFixedPoint(std::max(inputs.Regiments(m_Tag), 1));

	ForEachOtherCountry(m_Tag, [&](const CCountryTag& tag, const CCountry& other) {
		const CFixedPoint size = CFixedPoint(other.GetNumberOfOwnedProvinces()) / CFixedPoint(ownProvinces);
		const CFixedPoint balance = (CFixedPoint(inputs.Regiments(tag)) / own + size) / CFixedPoint(2);
		CFixedPoint score;
		// Each of the two reasons gives 25, so 50 at most; with the 10 for a single-province
		// country the score tops out at 60.
		if (balance < AIStrategyScoringFp(660) && self->IsNeighbour(tag.GetIndex()))
		{
			if (HoldsOurCore(*self, tag))
				score += CFixedPoint(25);
			if (size <= AIStrategyScoringFp(200))
				score += CFixedPoint(25);
		}
		if (score > CFixedPoint())
		{
			if (other.GetNumberOfOwnedProvinces() == 1)
				score += CFixedPoint(10);
			if (score >= CFixedPoint(1))
				AddProtect(tag, Round(score));
		}
	});
}

void CAIStrategy::CalcMilitaryAccess()
{
	const CCountry* self = GetCountry();
	if (self == nullptr)
		return;
	COwnerArea* capital = self->GetCapitalArea();
	if (capital == nullptr || !capital->IsValid() || self->GetOwnerAreas().GetSize() < 2)
		return;
	const CMilAccessAreaCostCallback cost(m_Tag);
	CList<COwnerArea*> path;
	for (COwnerArea* area : self->GetOwnerAreas())
	{
		if (area == capital)
			continue;
		// One end without a naval base is enough for the extra 200, which goes to every country
		// newly scored on that route.
		const int extra = capital->LacksNavalBase() || area->LacksNavalBase() ? 200 : 0;
		path.RemoveAll();
		if (!FindAreaPath(capital, area, cost, path))
			continue;
		for (const COwnerArea* step : path)
		{
			const CCountryTag controller = step->GetControllerTag();
			if (controller.IsNull() || IsRebels(controller) || SameIndex(controller, m_Tag))
				continue;
			// The owner of the first province stands for the whole area: if someone else controls
			// it, the area counts as occupied and gives no access goal.
			if (step->GetProvinces().IsEmpty() || !SameIndex(step->GetProvinces().GetHeadData()->GetOwner(), controller))
				continue;
			// A country that already has a score is left alone, so several areas or routes through
			// it do not add up.
			if (GetAccessScore(controller) != 0)
				continue;
			// A neighbour's area of 12 provinces on a route with the extra gives 12 + 100 + 50 +
			// 200 = 362.
			AddMilitaryAccess(controller, step->GetProvinceCount() + 100 +
			                                  (self->IsNeighbour(controller.GetIndex()) ? 50 : 0) + extra);
		}
	}
}
