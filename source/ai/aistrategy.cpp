// CAIStrategy: construction, the save form, merging strategies, the recalculation with
// personality and production mix, and the war targets.

#include "ai/aistrategy.h"
#include "platform/profile.h"

#include "ai/aihardcoded.h"
#include "ai/aiscript.h"
#include "ai/kyvai.h"
#include "commands/strategyhooks.h"
#include "country/country.h"
#include "country/countrystrategy.h"
#include "diplomaticactions/diplomacyaihooks.h"
#include "effects/decision.h"
#include "effects/effectaihooks.h"
#include "files/keywords.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "technology/subunitdefinitions.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The strategy command changes a country's strategy through hooks installed while the
// program starts.
class CCountryStrategyHooks : public CStrategyHooks
{
public:
	// The goal goes into the country's working strategy, not into its event or hard one.
	// PrepareWarDecision may still refuse the target without telling the caller.
	void PrepareWar(CCountry& country, const CCountryTag& target, float value, CDecision* decision,
	                bool limited) override
	{
		country.GetAIStrategy().PrepareWarDecision(target, value, decision, limited);
	}
	void CancelWar(CCountry& country, const CCountryTag& target) override
	{
		country.GetAIStrategy().CancelPrepareWar(target);
	}
	void AddSubUnit(CCountry& country, const CSubUnitDefinition& subUnit, int count) override
	{
		country.GetAIStrategy().AddSubUnit(subUnit, count);
	}
};

CStrategyHooks& CountryStrategyHooks()
{
	// Never destroyed: a command may still run while the program's statics go at exit.
	static CCountryStrategyHooks* hooks = new CCountryStrategyHooks;
	return *hooks;
}

// The comma expression installs the hooks while the program's statics are initialised and yields
// true; the variable exists only to make that call happen. The other three flags in this part of
// the code work the same way.
[[maybe_unused]] const bool g_StrategyHooksInstalled = (SetStrategyHooks(&CountryStrategyHooks()), true);

// The countries hold the AI's strategies, and place the units from production where the
// AI's choosers propose.
class CStrategyCountryAIHooks final : public CCountryAIHooks
{
public:
	// Must stay a CAIStrategy: the accessors of CCountry further down cast to it without a check.
	std::unique_ptr<CCountryStrategy> CreateStrategy(const CCountryTag& country) const override
	{
		return std::make_unique<CAIStrategy>(country);
	}
	CUnit* ChooseBrigadeHost(CUnit* root, const CUnit* unit) const override { return CKyvAI::ChooseBrigadeHost(root, unit); }
	CUnit* ChooseParentHQ(CUnit* root, const CUnit* unit) const override { return CKyvAI::ChooseParentHQ(root, unit); }
	// The global function has to be called with its leading colons. Inside the class the plain
	// name finds this method, which would call itself without end. True is returned for a null AI
	// too, since nil has been pushed then.
	bool PushScriptAI(lua_State* L, CKyvAI* ai) const override
	{
		::PushScriptAI(L, ai);
		return true;
	}
};

// Never destroyed: a country may be made while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryAIHooksInstalled = (TInstalled<CCountryAIHooks>::Set(new CStrategyCountryAIHooks), true);

// A goal's weight: the add operations drop a record whose weight falls below 1 and the
// normalisation rounds small weights down to 0, so a record read with a negative weight
// is reported and refused.
bool IsWeightInRange(CReader& reader, int weight)
{
	// Zero is accepted; only negative weights fail, because the upper bound is the largest value
	// an int can hold.
	return IsInRange(reader, "value", weight, 0, INT32_MAX);
}

// The save keys, looked up once.
struct SStrategyKeys
{
	int initialized = GetOrAddKeywordId("initialized");
	int consolidate = GetOrAddKeywordId("consolidate");
	int isStatic = GetOrAddKeywordId("static");
	int personality = GetOrAddKeywordId("personality");
	int maxSubUnits = GetOrAddKeywordId("max_subunits");
	int landShare = GetOrAddKeywordId("land_perc");
	int airShare = GetOrAddKeywordId("air_perc");
	int navalShare = GetOrAddKeywordId("naval_perc");
	int armourBias = GetOrAddKeywordId("armor_bias");
	int conquer = GetOrAddKeywordId("conquer_prov");
	int defend = GetOrAddKeywordId("defend_prov");
	int building = GetOrAddKeywordId("building_prov");
	int threat = GetOrAddKeywordId("threat");
	int antagonize = GetOrAddKeywordId("antagonize");
	int befriend = GetOrAddKeywordId("befriend");
	int protect = GetOrAddKeywordId("protect");
	int rival = GetOrAddKeywordId("rival");
	int vassal = GetOrAddKeywordId("vassal");
	int militaryAccess = GetOrAddKeywordId("military_access");
	int theatre = GetOrAddKeywordId("area_theatre");
	int warWith = GetOrAddKeywordId("war_with");
	int military = GetOrAddKeywordId("military");
	int capital = GetOrAddKeywordId("capital");
	int diplomacy = GetOrAddKeywordId("diplomacy");
	int balanced = GetOrAddKeywordId("balanced");
	int lastEvaluation = GetOrAddKeywordId("last_evaluation");
	int theatresOutdated = GetOrAddKeywordId("theatres_outdated");
};

const SStrategyKeys& Keys()
{
	// Built at the first call, not during static initialisation. The ids are run-time values, so
	// they cannot serve as case labels and ReadToken compares them one by one.
	static const SStrategyKeys keys;
	return keys;
}

int PersonalityKeyword(int32_t personality)
{
	// The words chosen here must stay those that ReadPersonality recognises, or a saved
	// personality would come back as balanced.
	const SStrategyKeys& keys = Keys();
	switch (personality)
	{
	case CAIStrategy::PERSONALITY_MILITARIST: return keys.military;
	case CAIStrategy::PERSONALITY_INDUSTRIALIST: return keys.capital;
	case CAIStrategy::PERSONALITY_DIPLOMAT: return keys.diplomacy;
	default: return keys.balanced;
	}
}

int32_t ReadPersonality(CReader& reader)
{
	CString text;
	// A missing value or a block in its place is skipped, so that the reader goes on at the next
	// key. An unknown word also ends as balanced.
	if (!reader.HasValue() || reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		reader.SkipBlock();
		return CAIStrategy::PERSONALITY_BALANCED;
	}
	text = reader.GetValue().GetString();
	if (text.CompareNoCase("military") == 0)
		return CAIStrategy::PERSONALITY_MILITARIST;
	if (text.CompareNoCase("capital") == 0)
		return CAIStrategy::PERSONALITY_INDUSTRIALIST;
	if (text.CompareNoCase("diplomacy") == 0)
		return CAIStrategy::PERSONALITY_DIPLOMAT;
	return CAIStrategy::PERSONALITY_BALANCED;
}

bool SameCountry(const CCountryTag& a, const CCountryTag& b)
{
	// A null first tag matches nothing, not even another null tag.
	return !a.IsNull() && a.GetIndex() == b.GetIndex();
}

bool InSameFaction(const CCountry& a, const CCountry& b)
{
	// Both must have a faction, otherwise two countries without one would compare as equal.
	return a.HasFaction() && b.HasFaction() && a.GetFaction() == b.GetFaction();
}

bool IsRebelTag(const CCountryTag& tag)
{
	return !tag.IsNull() && std::strcmp(tag.GetTag(), "REB") == 0;
}

CFixedPoint Fp(int thousandths)
{
	// Takes thousandths: Fp(400) is 0.4 and Fp(1000) is 1, while CFixedPoint(25) elsewhere is a
	// whole 25.
	return CFixedPoint::FromRaw(thousandths);
}

// The diplomatic actions' news for the strategies: installed with the strategies, which
// every country owns, so that the hooks are in place wherever a war can be declared.
class CStrategyDiplomacyHooks final : public CDiplomacyAIHooks
{
public:
	void WarDeclared(CCountry& actor, const CCountryTag& target) override
	{
		// IsPreparingWarWith answers false once the target counts as an enemy, so the goal is
		// dropped here only if the news comes before that.
		CAIStrategy& strategy = actor.GetAIStrategy();
		if (strategy.IsPreparingWarWith(target))
			strategy.CancelPrepareWar(target);
	}
	void PeaceMade(CCountry& country, const CKyvDate& today) override
	{
		// Recalculate clears with Clear(false), which leaves the theatres standing, so their
		// rebuild is asked for separately.
		country.GetAIStrategy().Recalculate(today);
		country.GetAIStrategy().CalcTheatres(true);
	}
};

[[maybe_unused]] const bool g_DiplomacyHooksInstalled = (SetDiplomacyAIHooks(new CStrategyDiplomacyHooks), true);

// What the effects ask of the strategies, installed with them likewise.
class CStrategyEffectHooks final : public CEffectAIHooks
{
public:
	// Made without a tag, this strategy is a mere container of goals: GetCountry gives null, and
	// Recalculate would only note the date.
	std::unique_ptr<CPersistent> MakeStrategy() const override { return std::make_unique<CAIStrategy>(); }
	void AddEventStrategy(CCountry& country, const CPersistent& strategy) override
	{
		// The cast relies on the strategy having come from MakeStrategy. The data goes into the
		// event strategy because Recalculate empties the goals of the working one; the
		// recalculation that follows lets the country react at once and not at its next scheduled
		// date.
		country.GetAIEventStrategy().AddStrategyData(static_cast<const CAIStrategy&>(strategy));
		country.GetAIStrategy().Recalculate(CCountry::GetToday());
	}
	void SetStrategyStatic(CCountry& country, bool isStatic) override { country.GetAIStrategy().SetStatic(isStatic); }
	void GetRivals(const CCountry& country, std::vector<CCountryTag>& rivals) const override
	{
		Collect(country.GetAIStrategy().GetRivals(), rivals);
	}
	void GetThreats(const CCountry& country, std::vector<CCountryTag>& threats) const override
	{
		Collect(country.GetAIStrategy().GetThreats(), threats);
	}

private:
	static void Collect(const CList<CCountryValue*>& values, std::vector<CCountryTag>& tags)
	{
		// Tags are copied out, so the caller's list does not depend on records that a later
		// recalculation deletes.
		tags.clear();
		for (const CCountryValue* value : values)
			tags.push_back(value->GetCountry());
	}
};

[[maybe_unused]] const bool g_EffectHooksInstalled = (SetEffectAIHooks(new CStrategyEffectHooks), true);

}  // namespace

// Construction --------------------------------------------------------------------------

CAIStrategy::CAIStrategy()
{
	// One counter for each sub-unit definition, so the definitions must be loaded before the first
	// strategy is made. A negative count is raised to 0, since the cast would turn it into a huge
	// size.
	m_WantedSubUnits.assign(static_cast<size_t>(std::max(0, CSubUnitDataBase::GetInstance().GetCount())), 0);
}

CAIStrategy::CAIStrategy(const CCountryTag& tag) : CAIStrategy()
{
	m_Tag = tag;
}

CAIStrategy::~CAIStrategy()
{
	// The lists hold plain pointers, so the records and theatres have to be deleted by hand.
	Clear(true);
}

CCountry* CAIStrategy::GetCountry() const
{
	// Resolved at each call and null for a strategy without a tag; the methods below that need a
	// country test for it.
	return m_Tag.IsNull() ? nullptr : m_Tag.GetCountry();
}

// The country holds its strategies as the base it knows; every one of them is made by the
// hooks above.
const CAIStrategy& CCountry::GetAIStrategy() const
{
	return static_cast<const CAIStrategy&>(m_StrategyState.GetStrategy());
}

CAIStrategy& CCountry::GetAIStrategy()
{
	return static_cast<CAIStrategy&>(m_StrategyState.GetStrategy());
}

CAIStrategy& CCountry::GetAIEventStrategy()
{
	return static_cast<CAIStrategy&>(m_StrategyState.GetEventStrategy());
}

const CAIStrategy& CCountry::GetAIEventStrategy() const
{
	return static_cast<const CAIStrategy&>(m_StrategyState.GetEventStrategy());
}

const CAIStrategy& CCountry::GetAIHardStrategy() const
{
	return static_cast<const CAIStrategy&>(m_StrategyState.GetHardStrategy());
}

CAIStrategy& CCountry::GetAIHardStrategy()
{
	return static_cast<CAIStrategy&>(m_StrategyState.GetHardStrategy());
}

// Persistence ---------------------------------------------------------------------------

void CAIStrategy::Write(CWriter& writer) const
{
	const SStrategyKeys& keys = Keys();
	writer.WriteBool(keys.initialized, m_Initialized);
	writer.WriteBool(keys.consolidate, m_Consolidate);
	writer.WriteBool(keys.isStatic, m_Static);
	writer.WriteKeyword(keys.personality, PersonalityKeyword(m_Personality));
	writer.WriteInt(keys.maxSubUnits, m_MaxSubUnits);
	writer.WriteFixedPoint(keys.landShare, m_LandShare);
	writer.WriteFixedPoint(keys.airShare, m_AirShare);
	writer.WriteFixedPoint(keys.navalShare, m_NavalShare);
	writer.WriteFixedPoint(keys.armourBias, m_ArmourBias);
	// When the country last worked its strategy out, and whether its theatres wait for a
	// rebuild: a loaded game goes on from them as the game that saved would have.
	if (!(m_LastEvaluation == CKyvDate()))
		writer.WriteString(keys.lastEvaluation, m_LastEvaluation.ToString());
	// The theatres as they stand, with the rebuild mark, so that a loaded game writes the
	// block it read. A country that lost every province it controlled keeps its theatres
	// (and their planners go on) until its next rebuild; a rebuild then would give none.
	const bool theatresSaved = GetCountry() != nullptr;
	// The mark is written only along with theatres. Without them ReadBlock marks the theatres as
	// outdated by itself.
	if (theatresSaved && !m_Theatres.IsEmpty())
		writer.WriteBool(keys.theatresOutdated, m_TheatresOutdated);
	for (const CProvinceValue* record : m_Conquer)
		writer.WriteKeyedObject(keys.conquer, *record);
	for (const CProvinceValue* record : m_Defend)
		writer.WriteKeyedObject(keys.defend, *record);
	for (const CStringIntInt* record : m_Buildings)
		writer.WriteKeyedObject(keys.building, *record);
	// These seven tables share one record type and one loop. A new table needs its line here and
	// also in ReadToken, Clear and AddStrategy, or it will be lost in saving, clearing or merging.
	const std::pair<int, const CCountryValueTable*> tables[] = {
	    {keys.threat, &m_Threat},   {keys.antagonize, &m_Antagonize}, {keys.befriend, &m_Befriend},
	    {keys.protect, &m_Protect}, {keys.rival, &m_Rival},           {keys.vassal, &m_Vassal},
	    {keys.militaryAccess, &m_MilitaryAccess}};
	for (const auto& [key, table] : tables)
		for (const CCountryValue* record : table->GetList())
			writer.WriteKeyedObject(key, *record);
	if (theatresSaved)
		for (const CTheatre* theatre : m_Theatres)
			writer.WriteKeyedObject(keys.theatre, *theatre);
	for (const CCountryWarTargetValue* record : m_WarTargets)
		writer.WriteKeyedObject(keys.warWith, *record);
}

// A record read for a country, province or building already held replaces the held one,
// so that reading a block again (a save over the data it was started from) gives the
// block's lists and not a doubled list.
void CAIStrategy::ReadCountryRecord(CReader& reader, CCountryValueTable& table)
{
	auto* record = new CCountryValue;
	// The object is read in full before it is judged, so a refused record still leaves the reader
	// behind its block.
	reader.ReadObject(*record);
	if (record->GetCountry().IsNull() || !IsWeightInRange(reader, record->GetValue()))
	{
		delete record;  // names no country of the game, or weighs nothing
		return;
	}
	if (CCountryValue* held = table.Find(record->GetCountry()))
	{
		// Unlinked before it is deleted, so that the table never points to a dead record, and
		// before the insertion, so that it holds one record for a country.
		table.Unlink(held);
		delete held;
	}
	table.Insert(record);
}

namespace
{
template <class TRecord, class Same>
void InsertReadRecord(CReader& reader, CList<TRecord*>& list, TRecord* record, Same same)
{
	// The function owns the record from the call on: it either lands in the list or is deleted
	// here.
	if (!IsWeightInRange(reader, record->GetValue()))
	{
		delete record;
		return;
	}
	for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && same(*node->GetData(), *record))
		{
			delete node->GetData();
			list.RemoveNode(node);
			break;
		}
	// The list falls by weight. With 90, 50, 50, 20 held, a new 50 goes behind the second 50, and
	// a 95 finds no predecessor and goes to the head. Equal weights thus keep the order in which
	// they are read, and a saved list comes back in its old order.
	typename CList<TRecord*>::CNode* after = nullptr;
	for (auto* node = list.GetHead(); node != nullptr && node->GetData()->GetValue() >= record->GetValue();
	     node = node->GetNext())
		after = node;
	list.InsertAfter(after, record);
}
}  // namespace

void CAIStrategy::ReadToken(CReader& reader, int key)
{
	const SStrategyKeys& keys = Keys();
	if (key == keys.initialized)
		reader.ReadBool(m_Initialized);
	else if (key == keys.consolidate)
		reader.ReadBool(m_Consolidate);
	else if (key == keys.isStatic)
		reader.ReadBool(m_Static);
	else if (key == keys.personality)
		m_Personality = ReadPersonality(reader);
	else if (key == keys.maxSubUnits)
	{
		// The range is applied only when a number was really read.
		if (reader.ReadInt(m_MaxSubUnits))
			m_MaxSubUnits = ClampToRange(reader, m_MaxSubUnits, 0, INT32_MAX);
	}
	// The shares of the production mix and the armour bias are fractions of 1.
	else if (key == keys.landShare)
		ReadFixedPointInRange(reader, m_LandShare, 0.0, 1.0);
	else if (key == keys.airShare)
		ReadFixedPointInRange(reader, m_AirShare, 0.0, 1.0);
	else if (key == keys.navalShare)
		ReadFixedPointInRange(reader, m_NavalShare, 0.0, 1.0);
	else if (key == keys.armourBias)
		ReadFixedPointInRange(reader, m_ArmourBias, 0.0, 1.0);
	else if (key == keys.lastEvaluation)
	{
		CString text;
		if (reader.ReadString(text))
			m_LastEvaluation.Parse(text);
	}
	else if (key == keys.theatresOutdated)
	{
		// The mark is only noted here, because it may stand before the theatres in the block;
		// ReadBlock decides when everything has been read.
		bool outdated = false;
		if (reader.ReadBool(outdated))
			m_OutdatedRead = outdated ? 1 : 0;
	}
	else if (key == keys.conquer || key == keys.defend)
	{
		auto* record = new CProvinceValue;
		reader.ReadObject(*record);
		InsertReadRecord(reader, key == keys.conquer ? m_Conquer : m_Defend, record,
		                 [](const CProvinceValue& a, const CProvinceValue& b) { return a.GetProvinceId() == b.GetProvinceId(); });
	}
	else if (key == keys.building)
	{
		auto* record = new CStringIntInt;
		reader.ReadObject(*record);
		// Both the province and the building key must match, so one province can hold goals for
		// several buildings.
		InsertReadRecord(reader, m_Buildings, record, [](const CStringIntInt& a, const CStringIntInt& b) {
			return a.GetId() == b.GetId() && a.GetKey() == b.GetKey();
		});
	}
	else if (key == keys.threat)
		ReadCountryRecord(reader, m_Threat);
	else if (key == keys.antagonize)
		ReadCountryRecord(reader, m_Antagonize);
	else if (key == keys.befriend)
		ReadCountryRecord(reader, m_Befriend);
	else if (key == keys.protect)
		ReadCountryRecord(reader, m_Protect);
	else if (key == keys.rival)
		ReadCountryRecord(reader, m_Rival);
	else if (key == keys.vassal)
		ReadCountryRecord(reader, m_Vassal);
	else if (key == keys.militaryAccess)
		ReadCountryRecord(reader, m_MilitaryAccess);
	else if (key == keys.theatre)
	{
		// The theatre is made for the strategy's own tag, so that tag has to be set before the
		// block is read.
		auto* theatre = new CTheatre(m_Tag);
		reader.ReadObject(*theatre);
		// A theatre read again under an id the strategy holds replaces the held one.
		for (auto* node = m_Theatres.GetHead(); node != nullptr; node = node->GetNext())
			if (!node->IsRemoved() && !theatre->GetId().IsNull() && node->GetData()->GetId() == theatre->GetId())
			{
				// A theatre without an id never replaces another; it is simply added.
				delete node->GetData();
				m_Theatres.RemoveNode(node);
				break;
			}
		theatre->SetId(theatre->GetId());
		m_Theatres.AddTail(theatre);
	}
	else if (key == keys.warWith)
	{
		auto* record = new CCountryWarTargetValue;
		reader.ReadObject(*record);
		// Unlike the other records, a war target's value is not tested for its range; only a
		// country the game does not know is refused.
		if (record->GetCountry().IsNull())
		{
			delete record;
			return;
		}
		// A target held already keeps its place in the planning order.
		for (auto* node = m_WarTargets.GetHead(); node != nullptr; node = node->GetNext())
			if (!node->IsRemoved() && SameCountry(node->GetData()->GetCountry(), record->GetCountry()))
			{
				delete node->GetData();
				// The new record goes in behind the old node before that node is removed, since
				// the node marks the place to keep.
				m_WarTargets.InsertAfter(node, record);
				m_WarTargets.RemoveNode(node);
				return;
			}
		m_WarTargets.AddTail(record);
	}
	else
		reader.SkipBlock();  // unknown keys are passed over with their values
}

void CAIStrategy::ReadBlock(CReader& reader)
{
	// Everything held is dropped first, so the block replaces the strategy and does not add to it.
	Clear(true);
	m_Initialized = false;
	m_Static = false;
	m_Consolidate = false;
	m_Personality = PERSONALITY_NONE;
	// -1 stands for "no mark in the block". Theatres without a mark, or with a mark of no, are
	// kept as they are; a mark of yes asks for a rebuild, and so does a block without theatres
	// whatever its mark says.
	m_OutdatedRead = -1;
	CPersistent::ReadBlock(reader);
	// Theatres read with the block stand as saved, unless the block says they waited for a
	// rebuild; without any they are still to be made.
	m_TheatresOutdated = m_Theatres.IsEmpty() || m_OutdatedRead == 1;
}

// Clearing and merging ------------------------------------------------------------------

void CAIStrategy::Clear(bool all)
{
	// War targets and theatres survive a Clear(false), which is how Recalculate can run again and
	// again without ending a planned war. Personality, the flags and the date of the last
	// evaluation are left alone in both cases; Reset deals with them.
	m_Conquer.RemoveAndDeleteAll();
	m_Defend.RemoveAndDeleteAll();
	m_Buildings.RemoveAndDeleteAll();
	for (CCountryValueTable* table :
	     {&m_Threat, &m_Antagonize, &m_Befriend, &m_Protect, &m_Rival, &m_Vassal, &m_MilitaryAccess})
		table->Clear();
	// Filled with zeros and not emptied: the table keeps its length, so indices by sub-unit
	// definition stay valid.
	std::fill(m_WantedSubUnits.begin(), m_WantedSubUnits.end(), 0);
	m_MaxSubUnits = 0;
	m_LandShare = CFixedPoint();
	m_AirShare = CFixedPoint();
	m_NavalShare = CFixedPoint();
	m_ArmourBias = CFixedPoint();
	if (all)
	{
		m_WarTargets.RemoveAndDeleteAll();
		m_Theatres.RemoveAndDeleteAll();
		m_TheatresOutdated = true;
	}
}

void CAIStrategy::Reset()
{
	// Goes back to the state of a new strategy, but the tag stays, so the strategy still belongs
	// to its country.
	Clear(true);
	m_LastEvaluation = CKyvDate();
	m_Initialized = false;
	m_Static = false;
	m_Consolidate = false;
	m_Personality = PERSONALITY_NONE;
}

void CAIStrategy::AddStrategy(const CAIStrategy& other)
{
	// Records are added through the Add methods and not copied by pointer, because each strategy
	// deletes its own records. War targets, theatres, the production mix and the wanted sub-units
	// are not carried over.
	for (const CProvinceValue* record : other.m_Conquer)
		AddConquerProvince(record->GetProvinceId(), record->GetValue());
	for (const CProvinceValue* record : other.m_Defend)
		AddDefendProvince(record->GetProvinceId(), record->GetValue());
	for (const CStringIntInt* record : other.m_Buildings)
		AddBuildingProvince(record->GetKey(), record->GetId(), record->GetValue());
	for (const CCountryValue* record : other.m_Threat.GetList())
		AddCountryValue(m_Threat, record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_Antagonize.GetList())
		AddAntagonize(record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_Befriend.GetList())
		AddBefriend(record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_Protect.GetList())
		AddProtect(record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_Rival.GetList())
		AddRival(record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_Vassal.GetList())
		AddVassal(record->GetCountry(), record->GetValue());
	for (const CCountryValue* record : other.m_MilitaryAccess.GetList())
		AddMilitaryAccess(record->GetCountry(), record->GetValue());
}

void CAIStrategy::AddStrategyData(const CAIStrategy& data)
{
	AddStrategy(data);
	// Data that names no personality leaves the present one standing.
	if (data.m_Personality != PERSONALITY_NONE)
		m_Personality = data.m_Personality;
}

// Recalculation -------------------------------------------------------------------------

void CAIStrategy::Recalculate(const CKyvDate& today)
{
	CProfileSample sample("CAIStrategy::Recalculate()");
	// The date of the last recalculation asked for: the country's schedule counts from it
	// also when there is nothing to compute.
	m_LastEvaluation = today;
	const CCountry* country = GetCountry();
	// These tests come before Clear, so a country without provinces or a valid capital area keeps
	// its last goals and is not left with an emptied strategy.
	if (country == nullptr || IsRebelTag(m_Tag) || country->GetNumberOfOwnedProvinces() == 0)
		return;
	const COwnerArea* capitalArea = country->GetCapitalArea();
	if (capitalArea == nullptr || !capitalArea->IsValid())
		return;
	// The old results go first, since the steps below start from cleared lists and shares. The
	// strategy counts as initialised only after a full run.
	Clear(false);
	CalcPersonality();
	CalcProductionMix();
	CalcMaxSubUnits();
	CalcGoals();
	m_Initialized = true;
}

void CAIStrategy::CalcPersonality()
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CAIStrategy& events = country->GetAIEventStrategy();
	const CAIStrategy& hard = country->GetAIHardStrategy();
	// An event's personality goes before the hard one, and balanced stands in when neither is set.
	if (events.GetPersonality() != PERSONALITY_NONE)
		m_Personality = events.GetPersonality();
	else if (hard.GetPersonality() != PERSONALITY_NONE)
		m_Personality = hard.GetPersonality();
	else
		m_Personality = PERSONALITY_BALANCED;
	// Only a static strategy keeps the choice made above; for the others it is worked out anew
	// from the ideologies and overwritten.
	if (m_Static)
		return;

	const CGovernment* government = country->GetGovernment();
	const CIdeology* ruling = country->GetRulingIdeology();
	// The empty list is static because a reference is bound to it that is used until the loop
	// below ends.
	static const std::vector<CIdeology*> none;
	const std::vector<CIdeology*>& ideologies = government != nullptr ? government->GetAllowedIdeologies() : none;
	const int n = std::max<int>(1, static_cast<int>(ideologies.size()));
	const CFixedPoint one = Fp(1000);
	CFixedPoint militarist, industrialist, diplomat;
	for (const CIdeology* ideology : ideologies)
	{
		if (ideology == nullptr)
			continue;
		// The ruling ideology counts double. With four allowed ideologies it weighs 2 / 4 = 0.5
		// and each of the others 0.25, so the weights add up to 1.25; the division by the total
		// further down evens that out.
		const CFixedPoint w = (ideology == ruling ? Fp(2000) : one) / CFixedPoint(n);
		const CFixedPoint x = ideology->GetGroup().GetPositionX();
		const CFixedPoint y = ideology->GetGroup().GetPositionY();
		// The lean counts only for a positive y. At x = -100, y = 100 it is 0.33 * 200 = 66 and
		// the militarist part 50 + 66 = 116; at x = 100, y = 100 it is 0.5 * 200 = 100 and the
		// part 150.
		CFixedPoint lean;
		if (y > CFixedPoint())
			lean = x < CFixedPoint() ? Fp(330) * (y - x) : Fp(500) * (y + x);
		militarist += w * (y / CFixedPoint(2) + lean);
		// A negative x counts in full, so x = -100 gives 100. With x at 0 or above only a negative
		// y gives anything, and that may be below zero: x = 60, y = -100 gives -20. Otherwise the
		// value stays 0.
		CFixedPoint trade;
		if (x < CFixedPoint())
			trade = -x;
		else if (y < CFixedPoint())
			trade = (y + x) / CFixedPoint(2);
		industrialist += w * trade;
		// The thousandths are cut off, so -37.9 counts as 37. The diplomat part grows toward the
		// middle of x and toward a low y: x = 0, y = -100 gives 100 + 50 = 150, x = -100, y = 100
		// gives 50 - 50 = 0.
		const int wholeX = std::abs(x.GetRaw() / 1000);
		diplomat += w * (CFixedPoint(200 - wholeX) / CFixedPoint(2) - y / CFixedPoint(2));
	}
	// The parts can be negative or all zero. Raising the total to at least 1 keeps the divisions
	// below from a zero or negative divisor.
	CFixedPoint total = militarist + industrialist + diplomat;
	if (total < one)
		total = one;
	// A personality needs 0.4 of the total, and the order of the tests settles ties: parts of 45,
	// 45 and 10 make a militarist though the diplomat reaches 0.45 as well. Parts of 35, 35 and 30
	// leave the country balanced.
	const CFixedPoint threshold = Fp(400);
	m_Personality = PERSONALITY_BALANCED;
	if (militarist / total >= threshold)
		m_Personality = PERSONALITY_MILITARIST;
	else if (diplomat / total >= threshold)
		m_Personality = PERSONALITY_DIPLOMAT;
	else if (industrialist / total >= threshold)
		m_Personality = PERSONALITY_INDUSTRIALIST;
}

void CAIStrategy::CalcProductionMix()
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// These are starting values. The land share is worked out again at the end as what air and
	// navy leave over.
	CFixedPoint land = Fp(1000), air = Fp(50), naval, armour = Fp(250);

	const COwnerArea* capitalArea = country->GetCapitalArea();
	int all = 0, overseas = 0, ports = 0;
	for (const COwnerArea* area : country->GetOwnerAreas())
	{
		all += area->GetProvinceCount();
		// An area without a naval base still counts in the sum of all provinces, but neither as a
		// port nor as overseas. The capital's area can count as a port, never as overseas.
		if (area->LacksNavalBase())
			continue;
		++ports;
		if (area != capitalArea)
			overseas += area->GetProvinceCount();
	}
	// With 25 of 100 provinces overseas the ratio is 0.25 and the naval share 0.4 * 0.25 + 0.1 =
	// 0.2. It runs from 0.1 to 0.5, and the test for zero covers a country without provinces.
	const CFixedPoint ratio = all > 0 ? CFixedPoint(overseas) / CFixedPoint(all) : CFixedPoint();
	naval = Fp(400) * ratio + Fp(100);

	// Below 50 IC a country at war builds for land alone; at peace it keeps its air share and
	// halves the naval one, 0.2 becoming 0.1.
	if (country->GetIC() < 50)
	{
		if (country->IsAtWar())
		{
			naval = CFixedPoint();
			air = CFixedPoint();
		}
		else
			naval = naval * Fp(500);
	}
	// This comes before the country rules, which may set the air share again: the USA and ENG
	// branches assign 0.1 whatever was decided here.
	const CFixedPoint desperation = country->CalcDesperation();
	if (desperation > Fp(100))
		air = CFixedPoint();

	// The historical rules of the great powers; a tag or province the game lacks never
	// matches.
	using namespace AIHardCoded;
	const SProvinces& provinces = Provinces();
	const CCountryTag GER = Tag(TAG_GER), ENG = Tag(TAG_ENG), SOV = Tag(TAG_SOV), USA = Tag(TAG_USA);
	const auto is = [&](ETag slot) { return AIHardCoded::Is(m_Tag, slot); };
	const auto friendly = [&](const CCountryTag& tag) { return !tag.IsNull() && country->IsFriend(tag, false); };
	const auto ownerIs = [](int provinceId, const CCountryTag& tag) {
		const CProvince* province = AIHardCoded::FindProvince(provinceId);
		return province != nullptr && SameCountry(province->GetOwner(), tag);
	};
	const auto ownerFriendly = [&](int provinceId) {
		const CProvince* province = AIHardCoded::FindProvince(provinceId);
		return province != nullptr && !province->GetOwner().IsNull() && country->IsFriend(province->GetOwner(), false);
	};
	// Stays null without a faction, and the rule for GER below then does not apply, as it asks for
	// GER to lead its own faction.
	const CCountry* leader = nullptr;
	if (country->HasFaction())
		leader = country->GetFaction()->GetFactionLeader().GetCountry();

	if (is(TAG_GER) && leader != nullptr && SameCountry(leader->GetTag(), GER))
	{
		armour = Fp(330);
		if (desperation < Fp(100) &&
		    ((ownerIs(provinces.m_GermanNavyEngland, ENG) && !friendly(ENG)) ||
		     (!USA.IsNull() && country->IsEnemy(USA))))
		{
			// The naval share is set to exactly 0.4 when one of these two conditions holds;
			// otherwise it is only raised to 0.1 if it was lower.
			if (ownerIs(provinces.m_GermanNavyBaltic, GER) || friendly(SOV))
				naval = Fp(400);
			else
				naval = std::max(naval, Fp(100));
		}
	}
	else if (is(TAG_FRA) && !friendly(GER))
		naval = CFixedPoint();
	else if (is(TAG_FRA))
	{
		// France with a friendly Germany keeps its mix.
	}
	else if (is(TAG_USA) && !country->IsSubject())
	{
		air = Fp(100);
		// A minimum and not a fixed value: a larger share earned by overseas provinces is kept.
		naval = std::max(naval, Fp(250));
	}
	else if (is(TAG_JAP))
	{
		armour = Fp(50);
		naval = std::max(naval, Fp(300));
	}
	else if (is(TAG_ENG) && !country->IsSubject())
	{
		air = Fp(100);
		naval = std::max(naval, Fp(330));
	}
	else if (is(TAG_ITA) && !country->IsSubject())
		naval = std::clamp(naval, Fp(250), Fp(330));
	else if (is(TAG_SOV) && !country->IsSubject())
	{
		// Without a friendly owner of that province the navy is given up; with one the general
		// share stays.
		if (!ownerFriendly(provinces.m_SovietNavy))
			naval = CFixedPoint();
	}

	// Must follow the country rules, whose minimums would otherwise give a naval share to a
	// country without a single naval base.
	if (ports == 0)
		naval = CFixedPoint();
	// Land takes the rest, so the three shares add up to 1: air 0.1 and naval 0.33 leave 0.57. As
	// air is at most 0.1 and naval at most 0.5, land never falls below 0.4. The armour bias is no
	// part of this sum.
	land = Fp(1000) - air - naval;
	m_LandShare = land;
	m_AirShare = air;
	m_NavalShare = naval;
	m_ArmourBias = armour;
}

void CAIStrategy::CalcMaxSubUnits()
{
	const CCountry* country = GetCountry();
	// Only whole units count: a connected IC of 37.9 gives 37 and a limit of 185. Below 1, or
	// without a country, the limit is 1 and not 0.
	const int n = country != nullptr ? country->GetConnectedIC().GetRaw() / 1000 : 0;
	m_MaxSubUnits = n > 0 ? 5 * n : 1;
}

// War targets ---------------------------------------------------------------------------

void CAIStrategy::PrepareWarDecision(const CCountryTag& target, float value, CDecision* decision, bool limited)
{
	const CCountry* country = GetCountry();
	const CCountry* other = target.IsNull() ? nullptr : target.GetCountry();
	if (country == nullptr || other == nullptr || other->GetNumberOfOwnedProvinces() == 0)
		return;
	// Neither an own subject nor a member of the same faction can become a target. IsPreparingWar
	// repeats both tests, because relations may change after the target was added.
	if (other->IsSubject() && SameCountry(other->GetOverlord(), m_Tag))
		return;
	if (InSameFaction(*country, *other))
		return;
	if (CCountryWarTargetValue* record = GetWarTarget(target))
	{
		// A second call for the same target changes only the value. The decision and the limit of
		// the first call stay, and so does its place in the list.
		record->SetValue(value);
		return;
	}
	m_WarTargets.AddTail(new CCountryWarTargetValue(target, value, decision, limited));
	// Only a neighbour as a target touches the theatres. They are marked here and not rebuilt at
	// once.
	if (country->IsNeighbour(target.GetIndex()))
		m_TheatresOutdated = true;
}

void CAIStrategy::CancelPrepareWar(const CCountryTag& target)
{
	for (auto* node = m_WarTargets.GetHead(); node != nullptr; node = node->GetNext())
	{
		CCountryWarTargetValue* record = node->GetData();
		if (node->IsRemoved() || !SameCountry(record->GetCountry(), target))
			continue;
		// The record was fetched from the node beforehand, since the node may be gone after this
		// call. Returning after one match is enough because PrepareWarDecision keeps a single
		// record for a country.
		m_WarTargets.RemoveNode(node);
		delete record;
		const CCountry* country = GetCountry();
		if (country != nullptr && country->IsNeighbour(target.GetIndex()))
			m_TheatresOutdated = true;
		return;
	}
}

bool CAIStrategy::IsPreparingWar() const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return false;
	for (const CCountryWarTargetValue* record : m_WarTargets)
	{
		const CCountry* other = record->GetCountry().IsNull() ? nullptr : record->GetCountry().GetCountry();
		if (other == nullptr)
			continue;
		// A target that has become a subject or a faction partner stays in the list but no longer
		// counts, so the answer can be false while targets are held.
		const bool puppet = other->IsSubject() && SameCountry(other->GetOverlord(), m_Tag);
		if (!puppet && !InSameFaction(*country, *other))
			return true;
	}
	return false;
}

bool CAIStrategy::IsPreparingWarWith(const CCountryTag& target) const
{
	const CCountry* country = GetCountry();
	const CCountry* other = target.IsNull() ? nullptr : target.GetCountry();
	// Stricter than a look into the list: a target that is already an enemy, owns no provinces or
	// has its government in exile gives false even though its record remains.
	if (country == nullptr || other == nullptr || country->IsEnemy(target))
		return false;
	return other->GetNumberOfOwnedProvinces() > 0 && !other->IsGovernmentInExile() && GetWarTarget(target) != nullptr;
}

float CAIStrategy::GetWarScoreWith(const CCountryTag& target) const
{
	const CCountryWarTargetValue* record = GetWarTarget(target);
	// -1 means that there is no such target. The record alone decides, so a score can come back
	// where IsPreparingWarWith says false.
	return record != nullptr ? record->GetValue() : -1.0f;
}

CCountryWarTargetValue* CAIStrategy::GetWarTarget(const CCountryTag& target) const
{
	// The record returned is the list's own and can be changed through the pointer, which is how
	// PrepareWarDecision updates a value. It stays valid only until the target is cancelled, read
	// again or cleared.
	for (CCountryWarTargetValue* record : m_WarTargets)
		if (SameCountry(record->GetCountry(), target))
			return record;
	return nullptr;
}
