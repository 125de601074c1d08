#pragma once
// CCountry: the state of one nation for the whole game: its tag, capital, government
// and ministers, laws, ideology support, economy (goods pools, production and
// leadership sliders), research, units and leaders, diplomacy toward every other
// country, espionage, AI strategies, flags and variables, and the lists that the
// periodic updates keep current.
//
// Every country of the country list is one CCountry, created once by the country
// database and never copied; index 0 is the null country. A country reads and writes
// one block of the token format, in its country file and in save games (Write,
// ReadToken, FinishRead below). The fields keep the names the rest of the game uses for
// them; the routines that compute derived fields live with the updates that own them.

#include "ai/aistrategy.h"
#include "core/color.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/modifierkinds.h"
#include "defs/rule.h"
#include "effects/activemission.h"
#include "economy/goodspool.h"
#include "files/persistent.h"
#include "history/countryhistory.h"
#include "politics/alignment.h"
#include "politics/ideology.h"
#include "politics/strategicwarfare.h"
#include "text/kyvdate.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CConstruction;
class CConvoy;
class CCountryDate;
class CDeployment;
class CDiplomacyStatus;
class CDiplomaticAction;
class CDistributionSetting;
class CDivisionTemplate;
class CFaction;
class CGovernment;
class CGraphicalCultureType;
class CIdeology;
class CKyvAI;
class CKyvIdler;
class CLaw;
class CLeader;
class CMinister;
class CSpyPresence;
class CTechnologyStatus;
class CUnit;
class COwnerArea;
class CAreaGroup;

// fraction x value / 1000 for fixed-point amounts, with a 64-bit product so that large
// amounts do not overflow; the quotient is truncated toward zero.
CFixedPoint MulFixed(const CFixedPoint& a, const CFixedPoint& b);
// a x 1000 / b with a 64-bit intermediate; 0 when b is 0.
CFixedPoint DivFixed(const CFixedPoint& a, const CFixedPoint& b);
// The static modifier a spy mission adds to its target country; null for a mission
// that adds none.
const char* GetSpyMissionModifierName(int mission);

class CCountry : public CPersistent
{
public:
	// Goods pools, by declaration position (0-based).
	enum EGoodsPool : int
	{
		POOL_1 = 0,
		POOL_HOME = 1,
		POOL_CONVOYED_IN = 2,
		POOL_CONVOYED_OUT = 3,
		POOL_TRADED_AWAY = 4,
		POOL_TRADED_AWAY_SANS_ALLIED = 5,
		POOL_TRADED_FOR = 8,
		POOL_TRADED_FOR_SANS_ALLIED = 9,
		POOL_USAGE = 16,
		POOL_TO = 17,
		POOL_BACK = 18,
		POOL_POOL = 19,
		GOODS_POOL_COUNT = 23,
	};
	static constexpr int PRODUCTION_SLIDER_COUNT = 5;
	static constexpr int LEADERSHIP_SLIDER_COUNT = 4;
	static constexpr int MIN_TEMPLATE_SLOTS = 12;

	// Only the country database creates countries.
	explicit CCountry(const CCountryTag& tag);
	~CCountry() override;
	CCountry(const CCountry&) = delete;
	CCountry& operator=(const CCountry&) = delete;

	// The set of integer keys.
	CList<int>::CNode* AddToIdSet(int key);
	bool RemoveFromIdSet(int key);
	CList<CAreaGroup*>::CNode* AddAlliedAreaGroup(CAreaGroup* group);
	bool RemoveAlliedAreaGroup(CAreaGroup* group);

	// Persistence -------------------------------------------------------------------------
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	// Reset and division templates -------------------------------------------------------
	// Back to the empty state from which a save or the history sets the country up.
	void Reset();
	// Working copies of the default templates, padded to 12 slots; answers the count.
	int RebuildTemplateSlots();
	// name = { ... } entries up to "}" or the end, each a new template appended.
	static void ReadDivisionTemplates(std::vector<CDivisionTemplate*>& templates, CReader& reader);

	// Technology sharing and leadership --------------------------------------------------
	void GrantTechnologyShare(int category, CCountry* recipient);
	void SetTechnologyLicensor(int category, CCountry* licensor);
	void RevokeTechnologySharesTo(CCountry* recipient);
	void ClearTechnologyLicensor(int category, CCountry* sharer);
	void ValidateTechnologyShares();
	// Recomputes total_leadership and answers the leadership paid for shares.
	CFixedPoint UpdateLeadership();
	// The skill in a category: the licensor's when one shares it, else the country's own.
	CFixedPoint GetAbility(int category) const;

	// Derived state ----------------------------------------------------------------------
	// Rebuilds the lists, counters and ratios derived from relations and provinces;
	// nothing for the null country and the rebels. Answers 0.
	int Recalculate();
	const CList<CCountryTag>& GetNeighbours() const { return m_neighbours; }
	const CList<CCountryTag>& GetAllies() const { return m_allies; }
	const CList<CCountryTag>& GetVassals() const { return m_vassals; }
	const CList<CCountryTag>& GetFriends() const { return m_friends; }
	const CList<CCountryTag>& GetSpyingOnUs() const { return m_spying_on_us; }
	bool IsNeighbour(int index) const;
	int GetBorderLength(int index) const;
	int GetNumOfPorts() const { return m_connected_ports; }
	int GetNumOfAllies() const { return m_ally_count; }
	const CList<CCountryTag>& GetWarPartners() const { return m_war_partners; }
	const CList<CCountryTag>& GetGuarantors() const { return m_guarantors; }
	const CList<CCountryTag>& GetContinentalWarAllies() const { return m_continental_war_allies; }
	const std::vector<int>& GetCoreBuildingLevels() const { return m_core_building_levels; }
	// Recounts the sub-units of the own units and of the units faction members lent to
	// this country, the land sub-units and the officers they need.
	void RecountSubUnits();

	// Modifiers --------------------------------------------------------------------------
	void RecalculateModifiers();
	// days < 0: never expires.
	void AddTimedModifier(const CString& name, int days);
	void RemoveTimedModifier(const CStaticModifier* modifier);
	bool HasStaticModifier(const CStaticModifier* modifier) const;
	void SetMobilized(bool on);
	// Leaves the current faction (nothing without one); record adds a history entry.
	void LeaveFaction(bool record);
	// The rules of the country's faction, or the defaults without one.
	void UpdateRules();
	CFaction* GetFaction() const { return m_faction; }
	void SetFaction(CFaction* faction) { m_faction = faction; }
	const CModifier& GetGlobalModifier() const { return m_global_modifier; }
	CFixedPoint GetModifierValue(const char* name) const;

	// Accessors -------------------------------------------------------------------------
	const CCountryTag& GetTag() const { return m_tag; }
	CString GetTagString() const { return CString(m_tag.GetTag()); }
	int GetCapital() const { return m_acting_capital; }
	int GetCapitalId() const { return m_capital; }
	void SetCapital(int province) { m_capital = province; }
	void SetActingCapital(int province) { m_acting_capital = province; }
	bool IsAtWar() const { return m_at_war; }
	void SetAtWar(bool atWar) { m_at_war = atWar; }
	const CCountryTag& GetOverlord() const { return m_overlord; }
	bool IsPuppet() const { return m_has_overlord; }
	bool IsMajor() const { return m_major || m_max_ic > 100; }
	int GetNumberOfFreeSpies() const { return m_spies.GetTruncated(); }
	bool HasColor() const { return m_has_color; }
	const CColor& GetColor(int slot = 0) const { return m_colors[slot >= 0 && slot < 3 ? slot : 0]; }
	void SetColor(int slot, const CColor& color);
	bool IsGovernmentInExile() const { return m_government_in_exile; }
	bool IsMobilized() const { return m_mobilized; }
	CFixedPoint GetNeutrality() const { return m_neutrality; }
	void SetNeutrality(const CFixedPoint& value) { m_neutrality = value; }
	CFixedPoint GetWarExhaustion() const { return m_war_exhaustion; }
	void SetWarExhaustion(const CFixedPoint& value) { m_war_exhaustion = value; }
	CFixedPoint GetDissent() const { return m_dissent; }
	void SetDissent(const CFixedPoint& value) { m_dissent = value; }
	CFixedPoint GetTotalLeadership() const { return m_total_leadership; }
	const CCountryTag& GetHighestThreat() const { return m_highest_threat; }
	void SetHighestThreat(const CCountryTag& tag) { m_highest_threat = tag; }
	CGoodsPool& GetGoodsPool(int index) { return m_goods_pools[index]; }
	const CGoodsPool& GetGoodsPool(int index) const { return m_goods_pools[index]; }
	CGraphicalCultureType* GetGraphicalCulture() const { return m_graphical_culture; }
	const CGovernment* GetGovernment() const { return m_government; }
	const CIdeology* GetRulingIdeology() const { return m_ruling_ideology; }
	bool HasElections() const { return !m_no_elections; }
	const CLaw* GetLaw(int group) const;
	const CMinister* GetMinister(int position) const;
	CFixedPoint GetCategorySkill(int category) const;
	void SetCategorySkill(int category, const CFixedPoint& value);
	const CCountryTag& GetTechnologyLicensor(int category) const;
	const std::vector<std::pair<CCountryTag, int>>& GetGrantedShares() const { return m_granted_shares; }
	const std::vector<CDistributionSetting*>& GetProductionDistribution() const { return m_production_distribution; }
	const std::vector<CDistributionSetting*>& GetLeadershipDistribution() const { return m_leadership_distribution; }
	const std::vector<CDivisionTemplate*>& GetDefaultTemplates() const { return m_default_templates; }
	const std::vector<CDivisionTemplate*>& GetSavedTemplates() const { return m_saved_templates; }
	// The research list: technology indexes of the technology list, in research order.
	const CList<int>& GetResearch() const { return m_research; }
	// Appends a technology unless the list holds it already.
	void AddResearch(int technology);
	CList<CUnit*>& GetUnits() { return m_units; }
	CList<CUnit*>& GetLentUnits() { return m_lent_units; }
	CList<CConstruction*>& GetConstructions() { return m_constructions; }
	const CAIStrategy& GetAIStrategy() const { return m_ai_strategy; }
	void AddUnit(CUnit* unit);
	CList<int>& GetOwnedProvinces() { return m_owned_provinces; }
	CList<int>& GetControlledProvinces() { return m_controlled_provinces; }
	CList<int>& GetCoreProvinces() { return m_core_provinces; }
	bool Exists() const { return !m_owned_provinces.IsEmpty(); }
	CDiplomacyStatus* GetRelation(int index) const;
	CSpyPresence* GetSpyPresence(int index) const;
	int GetRelationCount() const { return static_cast<int>(m_relations.size()); }
	const CList<CTimedModifier*>& GetTimedModifiers() const { return m_timed_modifiers; }
	CList<CModifier*>& GetTriggeredModifiers() { return m_triggered_modifiers; }
	const std::vector<int>& GetCategoryDecay() const { return m_category_decay; }
	const std::vector<int>& GetSliderLocks() const { return m_slider_locks; }
	const CList<CCountryTag>& GetHistoricalFriends() const { return m_historical_friends; }
	const CList<CMinister*>& GetPossibleMinisters() const { return m_possible_ministers; }
	const CList<CMinister*>& GetHistoricalMinisters() const { return m_historical_ministers; }
	const CList<CString>& GetUnitNames(int subUnitType) const;
	CFixedPoint GetManpower() const { return m_manpower; }
	CFixedPoint GetProjectedManpower() const { return m_projected_manpower; }

	// Gives the country its tables toward every country of the database (run once the
	// whole list is known).
	void BuildCountryTables(const std::vector<CCountryTag>& tags);

private:
	friend class CCountryTestAccess;

	// The default-key statement: a tag, a category, a law group, a position, or an error.
	void ReadDefaultKey(CReader& reader, int key);
	void ReadMinisters(CReader& reader);
	void ReadSliderList(CReader& reader, std::vector<CDistributionSetting*>& sliders);
	void ReadUnitNames(CReader& reader);
	void ReadActiveLeaders(CReader& reader);
	void ReadSharedTechnologies(CReader& reader);
	template <class TRead>
	void ReadCountryList(CReader& reader, TRead read);
	void WriteUnits(CWriter& writer) const;
	void ResetSliders();
	void DeleteTemplates(std::vector<CDivisionTemplate*>& templates);
	void AddModifier(const CModifier* modifier);
	// The unit counters and the units' daily usage of the recalculation.
	void CountUnits();

	// Working lists of the recalculation, kept to spare allocations on every call.
	std::vector<int> m_seen_combats;
	std::vector<CCountryTag> m_faction_members;

public:
	// The record, in declaration order; the names are those the game's code uses.
	CList<int> m_work_list;
	int m_reset_counter_a = 0;
	int m_reset_counter_b = 0;
	CList<std::pair<CString, CString>> m_text_values;
	std::vector<int> m_trade_routes;
	std::vector<int> m_sub_unit_entries;
	CString m_work_text;
	std::unordered_set<std::string> m_used_names;
	CFixedPoint m_nukes;
	bool m_mobilized = false;
	bool m_government_in_exile = false;
	CList<CConvoy*> m_convoys;
	int m_transports = 0;
	int m_escorts = 0;
	int m_transports_in_use = 0;
	int m_total_convoy_transports = 0;
	int m_needed_convoy_transports = 0;
	CFixedPoint m_officers;
	CFixedPoint m_brigade_count;
	int m_officers_needed = 0;
	CFaction* m_faction = nullptr;
	CAlignment m_alignment;
	CKyvDate m_next_alignment_date;
	CList<CString> m_decision_names;
	std::vector<CDivisionTemplate*> m_default_templates;
	std::vector<CDivisionTemplate*> m_saved_templates;
	CFixedPoint m_projected_manpower;
	bool m_major = false;
	CList<CMinister*> m_possible_ministers;
	CList<CMinister*> m_historical_ministers;
	CFlags m_flags;
	CVariables m_variables;
	CKyvAI* m_ai = nullptr;
	CAIStrategy m_ai_hard_strategy;
	CAIStrategy m_ai_event_strategy;
	CAIStrategy m_ai_strategy;
	std::vector<CDistributionSetting*> m_leadership_distribution;
	std::vector<CDistributionSetting*> m_production_distribution;
	int m_available_ic = 0;
	int m_max_ic = 0;
	int m_ic_work_a = 0;
	int m_ic_work_b = 0;
	std::vector<CMinister*> m_ministers;
	std::vector<CLaw*> m_laws;
	CList<int> m_research;
	CList<CTimedModifier*> m_timed_modifiers;
	CList<CModifier*> m_triggered_modifiers;
	CList<CDeployment*> m_deployment_queue;
	std::vector<CFixedPoint> m_category_skill;
	std::vector<CCountryTag> m_category_licensor;
	std::vector<std::pair<CCountryTag, int>> m_granted_shares;
	const CStaticModifier* m_attrition_modifier = nullptr;
	bool m_auto_maintain_convoy = true;
	bool m_auto_supply_convoy = true;
	bool m_auto_resource_convoy = true;
	bool m_auto_assign_leaders = true;
	bool m_surrendered = false;
	CGoodsPool m_goods_pools[GOODS_POOL_COUNT];
	CFixedPoint m_diplo_influence;
	CFixedPoint m_neutrality{50};
	int m_reset_values[6] = {};
	CKyvDate m_last_election;
	CKyvDate m_last_rebel_acceptance;
	CList<CCountryDate*> m_fog_removals;
	bool m_at_war = false;
	CFixedPoint m_war_exhaustion;
	CStaticModifier m_copied_static_modifiers[3]{CStaticModifier(CString("war_exhaustion")), CStaticModifier(CString("dissent")),
	                                             CStaticModifier(CString("neutrality"))};
	CList<CUnit*> m_units;
	CList<CUnit*> m_lent_units;
	CFixedPoint m_manpower;
	CFixedPoint m_manpower_work[2];
	CFixedPoint m_total_leadership;
	int m_victory_point_sums[2] = {};
	CColor m_color;
	bool m_has_color = false;
	CColor m_colors[3];
	CCountryTag m_tag;
	std::vector<CList<CString>> m_unit_names;
	std::vector<int> m_unit_name_counters;
	CCountryHistory m_history;
	CList<int> m_owned_provinces;
	CList<int> m_controlled_provinces;
	CList<int> m_core_provinces;
	CList<COwnerArea*> m_owner_areas;
	CList<int> m_id_set;
	CList<CAreaGroup*> m_allied_area_groups;
	CList<int> m_air_bases;
	CList<int> m_naval_bases;
	CModifier m_global_modifier;
	CRule m_rules;
	std::unique_ptr<CTechnologyStatus> m_technology;
	CGovernment* m_government = nullptr;
	CList<CLeader*> m_active_leaders;
	CList<CLeader*> m_all_leaders;
	int m_capital = 0;
	int m_acting_capital = 0;
	std::vector<CDiplomacyStatus*> m_relations;
	CActiveMission m_active_mission;
	CKyvDate m_last_mission_cancel;
	CString m_cancelled_mission;
	CString m_last_mission;
	CKyvIdler* m_idler = nullptr;
	CGraphicalCultureType* m_graphical_culture = nullptr;
	CList<CDiplomaticAction*> m_pending_diplomatic_actions;
	bool m_has_overlord = false;
	CCountryTag m_overlord;
	CList<CConstruction*> m_constructions;
	std::vector<unsigned char> m_is_neighbour;
	CList<CCountryTag> m_vassals;
	CList<CCountryTag> m_allies;
	CList<CCountryTag> m_war_partners;
	CList<CCountryTag> m_friends;
	CList<CCountryTag> m_continental_war_allies;
	CList<CCountryTag> m_guarantors;
	CList<CCountryTag> m_neighbours;
	CList<CCountryTag> m_warnings;
	CList<CCountryTag> m_at_war_with;
	CList<CCountryTag> m_spying_on_us;
	std::vector<int> m_core_building_levels;
	std::vector<int> m_border_length;
	int m_port_manpower = 0;
	int m_connected_ports = 0;
	int m_port_count = 0;
	int m_ally_count = 0;
	int m_vassal_count = 0;
	int m_province_weight = 0;
	int m_navies_in_combat = 0;
	int m_hostile_ground_combats = 0;
	int m_home_ground_combats = 0;
	int m_air_strike_missions = 0;
	int m_land_battles_fought = 0;
	int m_air_battles_fought = 0;
	int m_naval_battles_fought = 0;
	int m_subunit_tally = 0;
	std::vector<int> m_slider_locks;
	bool m_recalc_flag = false;
	CList<CCountryTag> m_historical_friends;
	CFixedPoint m_dissent;
	CFixedPoint m_national_unity;
	CIdeologyData m_organization;
	CIdeologyData m_popularity;
	bool m_no_elections = false;
	CIdeology* m_ruling_ideology = nullptr;
	bool m_ideology_flag = false;
	CList<int> m_work_list_2;
	int m_occupation_ratios[2] = {};
	int m_rebel_held[2] = {};
	std::vector<CSpyPresence*> m_spy_presence;
	CFixedPoint m_spies;
	std::vector<int> m_category_decay;
	CStrategicWarfare m_strategic_warfare;
	CFixedPoint m_prov_vp;
	CFixedPoint m_offmap_vp;
	int m_spies_caught = 0;
	CCountryTag m_highest_threat;
	CList<CCountryTag> m_possible_vassals;
	CFixedPoint m_supply_balance_min{10000};
	CFixedPoint m_supply_balance_max{-10000};
	CFixedPoint m_supply_balance_average;
	CFixedPoint m_money_balance_min{10000};
	CFixedPoint m_money_balance_max{-10000};
	CFixedPoint m_money_balance_average;
};
