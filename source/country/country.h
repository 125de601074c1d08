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
// ReadToken, FinishRead below). The record lies in parts, one per concern, each a class
// in a file of its own (the members at the end); the country's methods keep the names the
// rest of the game uses and forward to them, and the routines that compute derived
// fields live with the updates that own them.

#include "core/color.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrybalances.h"
#include "country/countrydiplomacy.h"
#include "country/countryeconomy.h"
#include "country/countryespionage.h"
#include "country/countryidentity.h"
#include "country/countrymilitary.h"
#include "country/countrymodifiers.h"
#include "country/countrymissions.h"
#include "country/countryscriptstate.h"
#include "country/countrypolitics.h"
#include "country/countryproduction.h"
#include "country/countryshipping.h"
#include "country/countrystanding.h"
#include "country/countrystrategystate.h"
#include "country/countrytag.h"
#include "country/countrytechnology.h"
#include "country/countrythreat.h"
#include "country/countryterritory.h"
#include "country/countrygamerecord.h"
#include "country/countrywarrecord.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/modifierkinds.h"
#include "defs/rule.h"
#include "defs/goodspool.h"
#include "files/persistent.h"
#include "map/theatre.h"
#include "politics/alignment.h"
#include "politics/ideology.h"
#include "politics/spypresence.h"
#include "politics/strategicwarfare.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>  // the used-name multiset
#include <utility>
#include <vector>

class CActiveMission;
class CCountryMission;
class CAIStrategy;
class CCountryStrategy;
class CConstruction;
class CConvoy;
class CCountryDate;
class CCountryHistory;
class CDeployment;
class CDiplomacyStatus;
struct SDiplomacyDigest;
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
class CTechnology;
class CTechStatistics;
class CBuilding;
struct CID;
class CSubUnitDefinition;
class CCombat;
class CSubUnit;
class CUnit;
class COwnerArea;
class CAlliedAreaGroup;
class CProvince;
class CRebelFaction;
class CTradeRoute;
class CWriter;
struct STooltip;
struct SCountrySavedKey;

// fraction x value / 1000 for fixed-point amounts, with a 64-bit product so that large
// amounts do not overflow; the quotient is truncated toward zero.
CFixedPoint MulFixed(const CFixedPoint& a, const CFixedPoint& b);
// a x 1000 / b with a 64-bit intermediate; 0 when b is 0.
CFixedPoint DivFixed(const CFixedPoint& a, const CFixedPoint& b);

class CCountry : public CPersistent
{
public:
	// Goods pools, by declaration position (0-based: the pools numbered 1 to 23 in
	// declaration order sit at indices 0 to 22).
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
		// The three daily pools after the stock, emptied every day with the usage pools
		// and never saved: the supplies that can be moved today (the units' daily need
		// record, cut to the acting capital's throughput at the end of the day), the goods
		// needed today (the provinces' supply demand, the units' needs at the capital and
		// in the deployment queue; the supply slider reads it) and the goods received
		// from other countries (an exile's hand-over, other income).
		POOL_MOVABLE_SUPPLIES = 20,
		POOL_NEEDED_TODAY = 21,
		POOL_RECEIVED = 22,
		GOODS_POOL_COUNT = 23,
	};
	static_assert(GOODS_POOL_COUNT == CCountryEconomy::POOL_COUNT, "the economy part keeps one goods pool per pool name");
	static constexpr int PRODUCTION_SLIDER_COUNT = 5;
	static constexpr int LEADERSHIP_SLIDER_COUNT = 4;
	static constexpr int MIN_TEMPLATE_SLOTS = 12;

	// Only the country database creates countries.
	explicit CCountry(const CCountryTag& tag);
	~CCountry() override;
	CCountry(const CCountry&) = delete;
	CCountry& operator=(const CCountry&) = delete;

	// Area groups ------------------------------------------------------------------------
	// The access groups the country's areas belong to, each kept as the serial number
	// the group carries; a key is held at most once. Remove answers whether it was there.
	CList<int>::CNode* AddToIdSet(int key);
	bool RemoveFromIdSet(int key);
	const CList<int>& GetIdSet() const { return m_Territory.GetIdSet(); }
	// The allied groups the country's areas belong to, each at most once.
	CList<CAlliedAreaGroup*>::CNode* AddAlliedAreaGroup(CAlliedAreaGroup* group);
	bool RemoveAlliedAreaGroup(CAlliedAreaGroup* group);
	const CList<CAlliedAreaGroup*>& GetAlliedAreaGroups() const { return m_Territory.GetAlliedAreaGroups(); }

	// Friends, allies, enemies and movement rights (countryfriendship.cpp) ----------------
	// These run inside path searches and per-province loops: plain comparisons of tag
	// indexes and relation flags, no allocation.
	// A friend on the map: the own tag, the overlord bloc, the same faction, an alliance
	// or a war fought together; with countAccess also this country's military access
	// through the other one.
	bool IsFriend(const CCountryTag& tag, bool countAccess) const;
	// In the same overlord bloc (never the empty tag or the rebels).
	bool IsAlliedWith(const CCountryTag& tag) const;
	// In the same overlord bloc or fighting a war together (never the empty tag or the rebels).
	bool IsFriendlyTo(const CCountryTag& tag) const;
	// Another country at war with this one, or either side is the rebels.
	bool IsEnemy(const CCountryTag& tag) const;
	// Whether this country's units may enter the province (false for a null province).
	bool CanMoveInto(const CProvince* province) const;
	// Whether the country's units can walk from one province to the other through owner
	// areas they may enter (with safe, through no enemy's area either). The third
	// argument is not used.
	bool CanReachOverLand(const CProvince* start, const CProvince* goal, int unused, bool safe) const;
	// Trade needs convoys unless the country borders this one, or the two acting
	// capitals share a continent or lie in bordering owner areas.
	bool NeedConvoyToTradeWith(const CCountryTag& tag) const;
	// The tags of every country IsFriendlyTo holds for, this one included, in database
	// order; the list is new and the caller's.
	CList<CCountryTag>* GetFriendlyCountries() const;
	// Some neighbour in a faction is at war with the faction's leader (a limited war
	// only, with limitedOnly).
	bool IsNeighbourToFactionHostile(const CFaction* faction, bool limitedOnly) const;
	// Some neighbour belongs to that very faction.
	bool HasNeighborInFaction(const CFaction* faction) const;
	// Both acting capitals exist and lie on one continent.
	bool GetAreActingCapitalsOnSameContinent(const CCountry& other) const;
	// In a valid faction.
	bool HasFaction() const;
	// In a valid faction whose first member is this country.
	bool IsFactionLeader() const;
	// The country has an overlord (IsPuppet and HasOverlord answer the same).
	bool IsSubject() const { return m_Standing.HasOverlord(); }
	bool HasOverlord() const { return m_Standing.HasOverlord(); }
	// Makes the tag the overlord (the empty tag: none).
	void SetOverlord(const CCountryTag& overlord);

	// Province and unit lists (countrylists.cpp) ----------------------------------------
	// Each add appends a value only when it is not in the list yet and answers its node;
	// each remove takes the first node with the value out (only marking it while the list
	// is being walked); both do nothing otherwise.
	CList<int>::CNode* AddOwnedProvince(int province);
	void RemoveOwnedProvince(int province);
	CList<int>::CNode* AddControlledProvince(int province);
	void RemoveControlledProvince(int province);
	CList<int>::CNode* AddCoreProvince(int province);
	void RemoveCoreProvince(int province);
	// Both also ask the screen to refresh every country.
	CList<int>::CNode* AddRadarProvince(int province);
	void RemoveRadarProvince(int province);
	const CList<int>& GetRadarProvinces() const { return m_Territory.GetRadarProvinces(); }
	int GetNumberOfOwnedProvinces() const { return m_Territory.GetOwnedProvinces().GetSize(); }
	int GetNumberOfControlledProvinces() const { return m_Territory.GetControlledProvinces().GetSize(); }
	CList<CUnit*>::CNode* AddToSecondUnitList(CUnit* unit);
	void RemoveFromSecondUnitList(CUnit* unit);
	void RemoveUnit(CUnit* unit);
	void RemoveLeader(CLeader* leader);
	CList<COwnerArea*>& GetOwnerAreas() { return m_Territory.GetOwnerAreas(); }
	const CList<COwnerArea*>& GetOwnerAreas() const { return m_Territory.GetOwnerAreas(); }
	void AddOwnerArea(COwnerArea* area) { m_Territory.GetOwnerAreas().AddTail(area); }
	void RemoveOwnerArea(COwnerArea* area);
	void RemoveResearch(int technology);
	// Appends without a presence test; the queue owns the entry.
	void AddDeployment(CDeployment* deployment);
	void RemoveDeployment(CDeployment* deployment);
	CList<CConstruction*>::CNode* AddConstruction(CConstruction* construction);
	void RemoveConstruction(CConstruction* construction);
	CList<int>& GetAirBases() { return m_Territory.GetAirBases(); }
	CList<int>& GetNavalBases() { return m_Territory.GetNavalBases(); }
	// The owner area of the acting capital province; null without one.
	COwnerArea* GetCapitalArea() const;
	// 1.000 + the country's reinforcement bonus.
	CFixedPoint CalculateReinforcementMultiplier() const;
	bool IsSliderLocked(int slider) const;
	void SetSliderLocked(int slider, bool locked);
	// Recounts the sub-units (x 1000) of the own units, of the units faction members lent
	// to this country and of the waiting unit deployments, the officers they need and
	// the land brigades.
	void RecountUnits();
	// The officers the units need as a recount would count them now. The units change
	// within an hour after its recount (built, lost, lent in other countries' steps), so
	// the count the next hour reads can differ: a save keeps it where it does.
	int CountOfficersNeeded() const;
	// last_rebel_acceptance = today.
	void SetLastRebelAcceptance();
	const CKyvDate& GetLastRebelAcceptance() const { return m_Politics.GetLastRebelAcceptance(); }
	// Lifts the fog of war over a country for some months (a second call for the same
	// country moves the end instead of adding a record).
	void RemoveFogOfWar(const CCountryTag& target, int months);
	bool IsFogOfWarRemoved(int targetIndex) const;
	// Deletes the records whose end has come (monthly).
	void ExpireFogOfWarRemovals();
	// "ministers = { id id ... }" of the possible ministers, as a save writes it.
	void WriteAvailableMinisters(CWriter& writer) const;

	// Accessors of the script interface and the other subsystems (countryaccessors.cpp) --
	CFlags& GetFlags() { return m_ScriptState.GetFlags(); }
	CVariables& GetVariables() { return m_ScriptState.GetVariables(); }
	const CRule& GetRules() const { return m_Modifiers.GetRules(); }
	CKyvAI* GetAI() const { return m_StrategyState.GetAI(); }
	bool HasAI() const { return m_StrategyState.HasAI(); }
	void SetAI(CKyvAI* ai) { m_StrategyState.SetAI(ai); }
	CKyvIdler* GetIdler() const { return m_Identity.GetIdler(); }
	bool HasIdler() const { return m_Identity.GetIdler() != nullptr; }
	// Defined by the history, which makes it (countryhistory.cpp).
	CCountryHistory& GetHistory();
	// Both the capital and the acting capital; an id outside the game state's provinces
	// stores 0 (countrygovernment.cpp).
	void SetCapitals(int province);
	int GetNumOfAirfields() const { return m_Territory.GetAirBases().GetSize(); }
	// Owned ports with a naval base (the capital's area or not).
	int GetTotalNumOfPorts() const { return m_Territory.GetPortCount(); }
	int GetProvinceValueTotal() const { return m_Territory.GetProvinceWeight(); }
	// The sum of the war values (CProvince::GetValue) of the provinces the country owns,
	// as they stand now.
	int GetTotalProvinceValue() const;
	// Owned provinces the rebels control.
	int GetNumOfRevolts() const { return m_Territory.GetRebelHeld()[0]; }
	// Fleets in combat; army combats against an enemy; other army combats; air units
	// on bombing missions.
	int GetTotalSeaBattles() const { return m_WarRecord.GetNaviesInCombat(); }
	int GetTotalOffensives() const { return m_WarRecord.GetHostileGroundCombats(); }
	int GetTotalDefensives() const { return m_WarRecord.GetHomeGroundCombats(); }
	int GetTotalWeBomb() const { return m_WarRecord.GetAirStrikeMissions(); }
	CFixedPoint GetProvinceVictoryPoints() const { return m_Territory.GetProvinceVictoryPoints(); }
	CFixedPoint GetOffmapVictoryPoints() const { return m_Territory.GetOffmapVictoryPoints(); }
	// Every controlled province adds its points each hour.
	void AddProvinceVictoryPoints(const CFixedPoint& points) { m_Territory.SetProvinceVictoryPoints(m_Territory.GetProvinceVictoryPoints() + points); }
	void SetProvinceVictoryPoints(const CFixedPoint& points) { m_Territory.SetProvinceVictoryPoints(points); }
	void SetOffmapVictoryPoints(const CFixedPoint& points) { m_Territory.SetOffmapVictoryPoints(points); }
	// The relation toward every country, by tag index.
	const std::vector<CDiplomacyStatus*>& GetDiplomacy() const { return m_Diplomacy.GetRelations(); }
	int GetNumOfVassals() const { return m_Standing.GetVassalCount(); }
	const CList<CCountryTag>& GetCurrentAtWarWith() const { return m_Standing.GetAtWarWith(); }
	const CList<CCountryTag>& GetWarnings() const { return m_Standing.GetWarnings(); }
	// The sum of the built levels of a building type in the owned cores; 0 for an index
	// outside the building types.
	CFixedPoint GetTotalCoreBuildingLevels(int buildingType) const;
	CIdeologyData& AccessIdeologyOrganization() { return m_Politics.GetOrganization(); }
	CIdeologyData& AccessIdeologyPopularity() { return m_Politics.GetPopularity(); }
	// The minister of every government position, by position index.
	const std::vector<CMinister*>& GetMinisters() const { return m_Politics.GetMinisters(); }
	CFixedPoint GetNationalUnity() const { return m_Politics.GetNationalUnity(); }
	// The stock of nuclear bombs, 1.000 a bomb: an armed nuclear strike takes one, a
	// strike destroyed before it hits gives it back.
	CFixedPoint GetNukes() const { return m_Military.GetNukes(); }
	void AddNukes(const CFixedPoint& amount) { m_Military.AddNukes(amount); }
	const CKyvDate& GetLastElection() const { return m_Politics.GetLastElection(); }
	void SetLastElection(const CKyvDate& date) { m_Politics.SetLastElection(date); }
	const CAlignment& GetAlignment() const { return m_Politics.GetAlignment(); }
	CAlignment& GetAlignment() { return m_Politics.GetAlignment(); }
	// The position on the political map (Lua's GetAlignmentCord).
	const CAlignment::SPoint& GetAlignmentCord() const { return m_Politics.GetAlignment().GetPosition(); }
	void SetAlignmentPosition(const CAlignment::SPoint& position) { m_Politics.GetAlignment().SetPosition(position); }
	// The effects, which make the mission, define these (activemission.cpp).
	CActiveMission& GetActiveMission();
	const CActiveMission& GetActiveMission() const;
	// The last mission cancel + 43800 hours (five years).
	CKyvDate GetLastMissionCancelPlusFiveYears() const;
	int GetSpiesCaught() const { return m_Espionage.GetSpiesCaught(); }
	void SetSpiesCaught(int count) { m_Espionage.SetSpiesCaught(count); }
	CFixedPoint GetDiplomaticInfluence() const { return m_Diplomacy.GetInfluence(); }
	// The IC slider (0 consumer goods, 1 production, 2 supply, 3 reinforcement, 4
	// upgrade) and leadership slider (0 NCO, 1 diplomacy, 2 espionage, 3 research) of an
	// index; null outside.
	const CDistributionSetting* GetProductionDistributionAt(int index) const;
	const CDistributionSetting* GetLeadershipDistributionAt(int index) const;
	// The leader list, best first.
	const CList<CLeader*>& GetLeaders() const { return m_Military.GetActiveLeaders(); }
	CList<CConvoy*>& GetConvoys() { return m_Shipping.GetConvoys(); }
	const CList<CConstruction*>& GetConstructionsConst() const { return m_Production.GetConstructions(); }
	bool HasConstruction() const { return m_Production.HasConstruction(); }
	CList<CDeployment*>& GetDeploymentQueue() { return m_Military.GetDeploymentQueue(); }
	// The daily update empties the day's trade pools (convoyed in and out, traded away and
	// for, with and without allied supply, debts paid and received) and usage pools (from
	// subjects, usage, to, back and the last three daily pools).
	void ResetDailyTradePools();
	void ResetDailyUsagePools();


	// The provinces at the capital and acting capital ids; null without a map or a province there.
	CProvince* GetCapitalLocation() const;
	CProvince* GetActingCapitalLocation() const;
	// Moves the seat of government when the country no longer controls it: to its faction
	// leader's when it controls nothing, else to the best province it owns and controls,
	// else to the best province it controls (countrygovernment.cpp).
	void RecalculateActingCapital();
	// The stock in use: the acting capital province's pool, or the country's own for a
	// government in exile (and for a country without an acting capital province).
	CGoodsPool& GetPool();
	// The share of the country's home ports that are closed (countryblockade.cpp): stored
	// for GetBlockadeRatio and answered in thousandths.
	int UpdateBlockadeRatio();

	// Supply source search (countrysupplysource.cpp) --------------------------------------
	// The province id the province's supplies come from, searched over owner areas from
	// the province's own through friendly ones; 0 when none. The search marks the areas it
	// enters, so that none is entered twice; it allocates nothing.
	int FindSupplySource(const CProvince* province) const;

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
	// nothing for the null country and the rebels. Answers 0. For a game just loaded
	// (loaded) only the derived lists and counts are made: the pact balances, the
	// strategy's evaluation, the highest threat and the supporters stand as the save
	// holds them, and so do the neighbours where the save holds them.
	int Recalculate(bool loaded = false);
	// Whether the neighbours, their order and the border shares are those the owned
	// provinces give now (a save holds them where not).
	bool AreNeighboursCurrent() const;
	const CList<CCountryTag>& GetNeighbours() const { return m_Standing.GetNeighbours(); }
	const CList<CCountryTag>& GetAllies() const { return m_Standing.GetAllies(); }
	// The countries that support this one: their units count as allied help in its
	// strategic warfare. The recalculation makes them the countries that fight a war
	// together with it; saved only when not empty.
	const CList<CCountryTag>& GetSupporters() const { return m_Standing.GetSupporters(); }
	// Adds a supporter; false (and nothing added) for the empty tag, the country itself
	// or a tag already listed.
	bool AddSupporter(const CCountryTag& tag);
	// False when the tag was not listed.
	bool RemoveSupporter(const CCountryTag& tag) { return m_Standing.GetSupporters().Remove(tag); }
	bool IsSupporter(const CCountryTag& tag) const { return m_Standing.GetSupporters().Contains(tag); }
	const CList<CCountryTag>& GetVassals() const { return m_Standing.GetVassals(); }
	const CList<CCountryTag>& GetFriends() const { return m_Standing.GetFriends(); }
	const CList<CCountryTag>& GetSpyingOnUs() const { return m_Standing.GetSpyingOnUs(); }
	bool IsNeighbour(int index) const;
	int GetBorderLength(int index) const;
	int GetNumOfPorts() const { return m_Territory.GetConnectedPorts(); }
	int GetNumOfAllies() const { return m_Standing.GetAllyCount(); }
	const CList<CCountryTag>& GetWarPartners() const { return m_Standing.GetWarPartners(); }
	const CList<CCountryTag>& GetGuarantors() const { return m_Standing.GetGuarantors(); }
	const CList<CCountryTag>& GetContinentalWarAllies() const { return m_Standing.GetContinentalWarAllies(); }
	const std::vector<int>& GetCoreBuildingLevels() const { return m_Territory.GetCoreBuildingLevels(); }

	// Modifiers --------------------------------------------------------------------------
	void RecalculateModifiers();
	// Whether the national modifier is what a recalculation would give now. A running game
	// recalculates it at set points of the day, so between two recalculations it may lag
	// behind what it adds up; a save writes such a sum ("modifier_sum") so that its load
	// goes on from the same values.
	bool IsModifierSumCurrent() const;
	// The start of a loaded game: the sum the save held, else a recalculation.
	void StartModifiers();
	// days < 0: never expires.
	void AddTimedModifier(const CString& name, int days);
	void RemoveTimedModifier(const CStaticModifier* modifier) { m_Modifiers.RemoveTimedModifier(modifier); }
	bool HasStaticModifier(const CStaticModifier* modifier) const { return m_Modifiers.HasTimedModifier(modifier); }
	// A timed modifier of that static modifier that has not expired by the date.
	bool HasActiveTimedModifier(const CStaticModifier* modifier, const CKyvDate& now) const
	{
		return m_Modifiers.HasActiveTimedModifier(modifier, now);
	}
	void SetMobilized(bool on);
	// Leaves the current faction (nothing without one); record adds a history entry.
	void LeaveFaction(bool record);
	// Leaves the current faction and joins another (an invalid one: none). The
	// modifiers and rules are not recalculated here.
	void JoinFaction(CFaction* faction);
	// What the country file gave becomes what a new game starts with: the relations, the
	// faction, the idle transports and escorts, the neutrality, the national unity and the
	// parties' popularity and organisation (the reset puts them back), the manpower (a new
	// game's start puts it in place of the ceiling) and the research list (a new
	// game's start puts it back: a loaded game takes its list from the save).
	void KeepAsStart();
	// An agreement toward another country that a relation block of the country file
	// gives besides the status's own values (country/countrydiplomacy.h).
	using SStartingAgreement = ::SStartingAgreement;
	// The agreements the last read of the country gave (a country file, or a save from
	// before the relations were saved apart); the reset forgets them.
	const std::vector<SStartingAgreement>& GetReadAgreements() const { return m_Diplomacy.GetReadAgreements(); }
	// A new game: the agreements of the country file become relations of the running
	// game's register (each once for the pair), started on that date.
	void ApplyStartingAgreements(const CKyvDate& start);
	// A loaded save from before the relations were saved apart: the agreements its
	// relation blocks gave that no relation of the register holds become relations.
	void ApplyReadAgreements(const CKyvDate& date);
	// Every "war = yes" agreement the countries' relation blocks gave (in their order)
	// that no active war covers becomes a war of the war list: the country listed first
	// attacks, on the date given.
	static void LinkReadWars(const std::vector<CCountry*>& countries, const CKyvDate& date);
	// Reads a relation block toward the tag: the status takes its own keys, the
	// agreements are noted.
	void ReadRelationBlock(CReader& reader, const CCountryTag& target, CDiplomacyStatus& status);
	// The rules of the country's faction, or the defaults without one: the same as
	// UpdateRulesFromFaction, under the name the older callers use.
	void UpdateRules();
	CFaction* GetFaction() const { return m_Diplomacy.GetFaction(); }
	void SetFaction(CFaction* faction) { m_Diplomacy.SetFaction(faction); }
	const CModifier& GetGlobalModifier() const { return m_Modifiers.GetGlobalModifier(); }
	CFixedPoint GetModifierValue(const char* name) const;

	// Accessors -------------------------------------------------------------------------
	const CCountryTag& GetTag() const { return m_Identity.GetTag(); }
	CString GetTagString() const { return CString(m_Identity.GetTag().GetTag()); }
	int GetCapital() const { return m_Territory.GetActingCapital(); }
	int GetCapitalId() const { return m_Territory.GetCapital(); }
	// The capital; an id below 0 or not below the game state's province count stores 0.
	// record adds a dated "capital" entry to the history (holding the id as given).
	void SetCapital(int province, bool record = false);
	// The acting capital, checked the same way; no history entry.
	void SetActingCapital(int province);
	bool IsAtWar() const { return m_Standing.IsAtWar(); }
	void SetAtWar(bool atWar) { m_Standing.SetAtWar(atWar); }
	const CCountryTag& GetOverlord() const { return m_Standing.GetOverlord(); }
	bool IsPuppet() const { return m_Standing.HasOverlord(); }
	bool IsMajor() const { return m_Standing.IsNamedMajor() || m_Economy.GetMaxIC() > 100; }
	int GetNumberOfFreeSpies() const { return m_Espionage.GetSpies().GetTruncated(); }
	bool HasColor() const { return m_Identity.HasColor(); }
	const CColor& GetColor(int slot = 0) const { return m_Identity.GetColor(slot); }
	void SetColor(int slot, const CColor& color) { m_Identity.SetColor(slot, color); }
	bool IsGovernmentInExile() const { return m_Standing.IsGovernmentInExile(); }
	bool IsMobilized() const { return m_Standing.IsMobilized(); }
	CFixedPoint GetNeutrality() const { return m_Politics.GetNeutrality(); }
	void SetNeutrality(const CFixedPoint& value) { m_Politics.SetNeutrality(value); }
	CFixedPoint GetWarExhaustion() const { return m_Politics.GetWarExhaustion(); }
	void SetWarExhaustion(const CFixedPoint& value) { m_Politics.SetWarExhaustion(value); }
	CFixedPoint GetDissent() const { return m_Politics.GetDissent(); }
	// Battles fought with a winner, by combat kind (1 land, 2 naval, 3 air).
	int GetBattlesFought(int kind) const { return m_WarRecord.GetBattlesFought(kind); }
	void AddBattleFought(int kind) { m_WarRecord.AddBattleFought(kind); }
	// The combats going on and the battles fought.
	CCountryWarRecord& GetWarRecord() { return m_WarRecord; }
	const CCountryWarRecord& GetWarRecord() const { return m_WarRecord; }
	// What the country did over the game, in the counts the game report reads.
	CCountryGameRecord& GetGameRecord() { return m_GameRecord; }
	const CCountryGameRecord& GetGameRecord() const { return m_GameRecord; }
	void AddGameCount(int count, int amount = 1) { m_GameRecord.AddCount(count, amount); }
	// Stores dissent, a negative value as 0.
	void SetDissent(const CFixedPoint& value) { m_Politics.SetDissent(value < CFixedPoint() ? CFixedPoint() : value); }
	CFixedPoint GetTotalLeadership() const { return m_Economy.GetTotalLeadership(); }
	const CCountryTag& GetHighestThreat() const { return m_Standing.GetHighestThreat(); }
	void SetHighestThreat(const CCountryTag& tag) { m_Standing.SetHighestThreat(tag); }
	CGoodsPool& GetGoodsPool(int index) { return m_Economy.GetGoodsPools()[index]; }
	const CGoodsPool& GetGoodsPool(int index) const { return m_Economy.GetGoodsPools()[index]; }
	CGraphicalCultureType* GetGraphicalCulture() const { return m_Identity.GetGraphicalCulture(); }
	const CGovernment* GetGovernment() const { return m_Politics.GetGovernment(); }
	const CIdeology* GetRulingIdeology() const { return m_Politics.GetRulingIdeology(); }
	bool HasElections() const { return m_Politics.HasElections(); }
	// The government, the ruling ideology, the ministers and laws, the elections, the
	// parties and national unity, the neutrality, dissent and war exhaustion, and the
	// alignment.
	CCountryPolitics& GetPolitics() { return m_Politics; }
	const CCountryPolitics& GetPolitics() const { return m_Politics; }
	const CLaw* GetLaw(int group) const;
	const CMinister* GetMinister(int position) const;
	CFixedPoint GetCategorySkill(int category) const { return m_Technology.GetCategorySkill(category); }
	void SetCategorySkill(int category, const CFixedPoint& value) { m_Technology.SetCategorySkill(category, value); }
	const CCountryTag& GetTechnologyLicensor(int category) const { return m_Technology.GetLicensor(category); }
	const std::vector<std::pair<CCountryTag, int>>& GetGrantedShares() const { return m_Technology.GetGrantedShares(); }
	const std::vector<CDistributionSetting*>& GetDistribution() const { return m_Economy.GetProductionDistribution(); }
	const std::vector<CDistributionSetting*>& GetLeadershipDistribution() const { return m_Economy.GetLeadershipDistribution(); }
	const std::vector<CDivisionTemplate*>& GetDefaultTemplates() const { return m_Military.GetDefaultTemplates(); }
	const std::vector<CDivisionTemplate*>& GetSavedTemplates() const { return m_Military.GetSavedTemplates(); }
	// The research list: technology indexes of the technology list, in research order.
	const CList<int>& GetResearch() const { return m_Technology.GetResearch(); }
	// Appends a technology unless the list holds it already.
	void AddResearch(int technology) { m_Technology.AddResearch(technology); }
	// The research list for the commands that reorder it.
	CList<int>& AccessResearch() { return m_Technology.GetResearch(); }
	CList<CUnit*>& GetUnits() { return m_Military.GetUnits(); }
	const CList<CUnit*>& GetUnits() const { return m_Military.GetUnits(); }
	// A loaded game's unit list in the order the save gave (once every unit is read).
	void ApplySavedUnitOrder();
	// The lent units in the order a load gives them: by their holders' indices, then as
	// each holder's unit list has them; units that no holder's list holds follow in the
	// lent list's order. Sets allFound to whether every holder's list holds its units.
	std::vector<CUnit*> GetLentUnitsInLoadOrder(bool& allFound) const;
	// A loaded game's lent units in the order the save gave (lent_order), or else in the
	// order above; once every country's unit list has its saved order.
	void ApplySavedLentOrder();
	// The used names as the saving game held them, once every unit is read: those of the
	// units, sub-units and military constructions, then the save's additions and releases
	// (names_in_use, names_released; a save without them gives the units' names alone).
	void ApplySavedUsedNames();
	// The owned and controlled province lists in the order the saving game held them (the
	// order their provinces came to the country), where the save gives it (owned_order,
	// controlled_order) for the same provinces as the lists read; else as read.
	void ApplySavedProvinceOrder();
	// Calls visit(CUnit&) for each of the country's own units. While the hourly
	// roster's array stands for the list as it is now and holds every unit, the array is
	// walked with the units' memory asked for a few units ahead (a walk over the list
	// waits on every node and then on every unit); else the list, in its order.
	template <class Visit>
	void ForEachOwnUnit(Visit&& visit) const
	{
		ForEachOwnUnit(visit, [](const CUnit* unit) { __builtin_prefetch(unit); });
	}
	// The same, with ahead(const CUnit*) asking for the memory that visit will read of a
	// unit a few places further on (on the array walk only).
	template <class Visit, class Ahead>
	void ForEachOwnUnit(Visit&& visit, Ahead&& ahead) const;
	// The same list with its totals (the scripts' GetUnits).
	CUnitList& GetUnitList() { return m_Military.GetUnits(); }
	const CUnitList& GetUnitList() const { return m_Military.GetUnits(); }
	// The first step of the hourly update: every unit's hourly step, in list order.
	void RunUnitsHourly();
	CList<CUnit*>& GetLentUnits() { return m_Military.GetLentUnits(); }
	CList<CConstruction*>& GetConstructions() { return m_Production.GetConstructions(); }
	// The country's strategy as the base the country knows.
	CCountryStrategy& GetStrategy() { return m_StrategyState.GetStrategy(); }
	// The country AI's strategies; the AI, which makes them, defines these (aistrategy.cpp).
	const CAIStrategy& GetAIStrategy() const;
	CAIStrategy& GetAIStrategy();
	// The strategy data events and decisions gave the country ("add_ai_strategy").
	CAIStrategy& GetAIEventStrategy();
	const CAIStrategy& GetAIEventStrategy() const;
	// The strategy of the country's data ("ai_hard_strategy").
	const CAIStrategy& GetAIHardStrategy() const;
	CAIStrategy& GetAIHardStrategy();
	// Whether scripts fixed the country's AI strategy ("fixed_ai_strategy").
	bool IsFixedAIStrategy() const { return m_StrategyState.IsFixedStrategy(); }
	void SetFixedAIStrategy(bool fixed) { m_StrategyState.SetFixedStrategy(fixed); }
	void AddUnit(CUnit* unit);
	// A unit that passes to the country from another in play (lent, given back, handed
	// over, taken from an annexed country) joins it as AddUnit adds it; when another unit
	// of the country bears its name already, it takes the country's next free name of its
	// kind (countrynaming.cpp), so that no two of the country's units share a name. The
	// units a save or an order of battle gives keep their names: they join through AddUnit.
	void ReceiveUnit(CUnit* unit);
	CList<int>& GetOwnedProvinces() { return m_Territory.GetOwnedProvinces(); }
	const CList<int>& GetOwnedProvinces() const { return m_Territory.GetOwnedProvinces(); }
	CList<int>& GetControlledProvinces() { return m_Territory.GetControlledProvinces(); }
	// A caller may change the list through it: the alignment counts the lost cores again.
	CList<int>& GetCoreProvinces()
	{
		m_Politics.GetAlignment().NoteCoresMoved();
		return m_Territory.GetCoreProvinces();
	}
	const CList<int>& GetCoreProvinces() const { return m_Territory.GetCoreProvinces(); }
	bool Exists() const { return !m_Territory.GetOwnedProvinces().IsEmpty(); }
	CDiplomacyStatus* GetRelation(int index) const;
	// The threat and bonds of the relation toward the country of that index, kept side by
	// side for every relation (GetRelation(index)->GetDigest()); null where GetRelation is.
	SDiplomacyDigest* GetRelationDigest(int index) const;
	CSpyPresence* GetSpyPresence(int index) const;
	// The per-country tables by country index (entries may be null).
	const std::vector<CSpyPresence*>& GetSpyPresences() const { return m_Espionage.GetPresences(); }
	// The presences in country index order, one after the other (GetSpyPresence(i) is
	// GetSpyPresenceBlock() + i for every i below GetSpyPresenceCount()).
	CSpyPresence* GetSpyPresenceBlock() { return m_Espionage.GetPresenceBlock().data(); }
	int GetSpyPresenceCount() const { return static_cast<int>(m_Espionage.GetPresenceBlock().size()); }
	// The spies' presences in every country, the spies to place and those caught, and the
	// dated removals of the fog of war.
	CCountryEspionage& AccessEspionage() { return m_Espionage; }
	const CCountryEspionage& GetEspionage() const { return m_Espionage; }
	// The units, the leaders, the division templates, the names for new sub-units, the
	// officers and the nuclear weapons.
	const CCountryMilitary& GetMilitary() const { return m_Military; }
	CCountryMilitary& AccessMilitary() { return m_Military; }
	// The goods pools, the sliders, the IC, the manpower, the leadership to divide, the
	// blockade of the ports.
	const CCountryEconomy& GetEconomy() const { return m_Economy; }
	CCountryEconomy& AccessEconomy() { return m_Economy; }
	// The provinces owned, controlled and cored, the capitals, the areas and bases, and
	// the figures summed over the provinces.
	const CCountryTerritory& GetTerritory() const { return m_Territory; }
	CCountryTerritory& AccessTerritory() { return m_Territory; }
	// The overlord, the war, mobilisation, surrender and exile, and the lists of the
	// countries this one stands with or against.
	const CCountryStanding& GetStanding() const { return m_Standing; }
	CCountryStanding& AccessStanding() { return m_Standing; }
	// The computer player and its strategies.
	const CCountryStrategyState& GetStrategyState() const { return m_StrategyState; }
	CCountryStrategyState& AccessStrategyState() { return m_StrategyState; }
	// The mission in progress and what the country remembers of the missions before.
	const CCountryMissions& GetMissions() const { return m_Missions; }
	CCountryMissions& AccessMissions() { return m_Missions; }
	// The flags, variables and decisions that events and scripts set.
	const CCountryScriptState& GetScriptState() const { return m_ScriptState; }
	CCountryScriptState& AccessScriptState() { return m_ScriptState; }
	// The tag, the colours, the graphical culture, the screen controller, the message
	// values, the history and the order-of-battle file.
	const CCountryIdentity& GetIdentity() const { return m_Identity; }
	CCountryIdentity& AccessIdentity() { return m_Identity; }
	// The research state and list, and what the country has by technology category.
	const CCountryTechnology& GetTechnology() const { return m_Technology; }
	CCountryTechnology& AccessTechnology() { return m_Technology; }
	// The national modifier, the rules, the timed and triggered modifiers, and the scaled
	// copies of static modifiers.
	const CCountryModifiers& GetModifierState() const { return m_Modifiers; }
	CCountryModifiers& AccessModifierState() { return m_Modifiers; }
	int GetRelationCount() const { return static_cast<int>(m_Diplomacy.GetRelations().size()); }
	const CList<CTimedModifier*>& GetTimedModifiers() const { return m_Modifiers.GetTimedModifiers(); }
	CList<CModifier*>& GetTriggeredModifiers() { return m_Modifiers.GetTriggeredModifiers(); }
	const std::vector<int>& GetCategoryDecay() const { return m_Technology.GetCategoryDecay(); }
	const std::vector<int>& GetSliderLocks() const { return m_Economy.GetSliderLocks(); }
	const CList<CCountryTag>& GetHistoricalFriends() const { return m_Standing.GetHistoricalFriends(); }
	CList<CCountryTag>& AccessHistoricalFriends() { return m_Standing.GetHistoricalFriends(); }
	// The officers ratio that the country's history sets ("officers_ratio").
	const CFixedPoint& GetHistoryOfficersRatio() const { return m_Military.GetHistoryOfficersRatio(); }
	void SetHistoryOfficersRatio(const CFixedPoint& ratio) { m_Military.SetHistoryOfficersRatio(ratio); }
	const CList<CMinister*>& GetPossibleMinisters() const { return m_Politics.GetPossibleMinisters(); }
	CList<CMinister*>& AccessPossibleMinisters() { return m_Politics.GetPossibleMinisters(); }
	const CList<CMinister*>& GetHistoricalMinisters() const { return m_Politics.GetHistoricalMinisters(); }
	const CList<CString>& GetUnitNames(int subUnitType) const;
	CFixedPoint GetManpower() const { return m_Economy.GetManpower(); }
	CFixedPoint GetProjectedManpower() const { return m_Economy.GetProjectedManpower(); }

	// Gives the country its tables toward every country of the database (run once the
	// whole list is known).
	void BuildCountryTables(const std::vector<CCountryTag>& tags);

	// Theatres of the country: the computed strategy's ("ai"), which builds them, keeps
	// them with the borders and saves them.
	CTheatreList& GetTheatres();
	const CTheatreList& GetTheatres() const;
	// At the start of a game: a country without theatres has them built by its strategy;
	// theatres read from a save get their derived lists back.
	void SetUpTheatres();
	// Reads an "ai_theatre" block of an older save, where the theatres stood beside the
	// strategy; false for any other key.
	bool ReadTheatreToken(CReader& reader, int key);

	// Economy and the daily country steps: manpower, IC and goods, convoys, blockade -------
	// The goods pools of the daily economy beyond the named ones above, by position.
	static constexpr int POOL_TOTAL_PRODUCED = 0;
	static constexpr int POOL_DEBTS_PAID = 6;
	static constexpr int POOL_DEBTS_RECEIVED = 7;
	static constexpr int POOL_CONVERSION_OUTPUT = 10;
	static constexpr int POOL_CONVERSION_INPUT = 11;
	static constexpr int POOL_FROM_SUBJECTS = 12;
	static constexpr int POOL_TO_OVERLORD = 13;
	static constexpr int POOL_RESOURCE_NEED = 15;
	static constexpr int POOL_OTHER_INCOME = POOL_RECEIVED;
	// The country's own daily steps (countryupdate.cpp), run by the game state's daily and
	// monthly updates for every country that owns a province.
	void DailyUpdate();
	void MonthlyUpdate();
	// The day's supply demand of the provinces the country controls: every one with
	// troops in it, or with a naval base that got no supplies through today, adds its
	// supply weight (CProvince::GetWeight) times its supply tax (the need factor) to the
	// supplies needed today.
	void AddProvinceSupplyDemand();
	// The proposals made to this country whose answer time ended (the proposal record no
	// longer waits for them) leave its list: on every machine, whoever plays it, as the
	// computer's answers drop them on the host.
	void DropUnanswerableProposals();
	// Ministers of the history whose first day in office is today become possible
	// ministers (once).
	void AddMinistersStartingOn(const CKyvDate& today);
	// Every production slider runs over the day's IC, then every leadership slider over
	// the leadership points, in slider order.
	void ApplyDistributionSliders();
	// An exile's supplies and fuel go to the pool of the province it sits in, booked as
	// goods received by the country that controls it.
	void HandExileGoodsToSeat();
	// The supplies that can be moved today are no more than the acting capital passes on
	// (its supply throughput).
	void CutMovableSuppliesToThroughput();
	// The day's step of the relations toward every country that owns land, in index
	// order: each status's expiry check (CDiplomacyStatus::DailyCheck), which ends the
	// influences, aligns, guarantees and pacts that ran out and the alliances that gave
	// way to a shared faction.
	void UpdateRelationsDaily();
	// The day's work of the country's spies: every presence with a level above 0 in a
	// country that owns land runs its mission, in index order; then the home presence
	// sweeps for foreign spies unless its own mission already did.
	void UpdateSpyPresences();
	// The figures a save does not carry, made again before a game's first hour, new or
	// loaded: the national modifiers (a new game's only: a loaded game's come from
	// StartModifiers), the IC (without the resource limit), the manpower gain and available
	// manpower, and the blockade ratio.
	void RefreshEconomy(bool newGame = true);
	// Manpower (countrymanpower.cpp). The gain: effective manpower of the controlled
	// provinces plus global_manpower, x (1 + technology bonus) x MAX_MANPOWER, at least 1.
	void UpdateManpowerGain();
	CFixedPoint GetManpowerGain() const { return m_Economy.GetManpowerGain(); }
	// The maximum manpower: the gain above (0 before its first computation).
	CFixedPoint GetMaxManpower() const { return m_Economy.GetManpowerGain(); }
	// Stores the gain unless it is negative.
	void SetManpowerGain(const CFixedPoint& value);
	// A twelfth of a year's manpower from the controlled provinces.
	CFixedPoint GetMonthlyManpowerGain() const;
	// The day's share of the monthly gain, added to manpower when it is at least 0.001.
	void AddDailyManpower();
	// The manpower new units may still use (kept as projected_manpower); may be negative.
	void UpdateAvailableManpower();
	CFixedPoint GetAvailableManpower() const { return m_Economy.GetProjectedManpower(); }
	// The owned provinces' base manpower under this country's control, whole men.
	int GetOwnedControlledManpower() const;
	// The country's own skill in a technology category, shared or not; setting and adding
	// keep it within 0 to 99.000 (adding starts from GetAbility, so a shared skill added to
	// becomes the country's own).
	CFixedPoint GetOwnAbility(int category) const { return GetCategorySkill(category); }
	void SetAbility(int category, const CFixedPoint& value);
	void AddAbility(int category, const CFixedPoint& delta);
	// The combat bonus the difficulty gives a human player (x COMBAT_DIFFICULTY_IMPACT);
	// 0 for a country the computer plays.
	CFixedPoint GetDifficultyCombatBonus() const;
	// 1 - controlled victory points / owned ones, 0 to 1.000.
	CFixedPoint GetVictoryPointLossRatio() const;
	// Adders that never leave a negative result.
	void AddWarExhaustion(const CFixedPoint& amount);
	void AddDiploInfluence(const CFixedPoint& amount);
	// Closed home ports over home ports, 0 to 1.000, as the monthly update left it.
	CFixedPoint GetBlockadeRatio() const { return m_Economy.GetBlockadeRatio(); }
	// The same share under the name the conditions use.
	CFixedPoint GetBlockadePenalty() const { return m_Economy.GetBlockadeRatio(); }
	// Of the owned core provinces, the share another country controls; 0 when it owns none.
	CFixedPoint GetLostNational() const;
	// Of the IC of the owned provinces, the share in provinces it also controls; 0 when
	// that IC is 0 or below.
	CFixedPoint GetLostIC() const;
	// Daily goods figures (countryeconomy.cpp), each for one goods category.
	CFixedPoint GetDailyIncome(int goods) const;
	CFixedPoint GetDailyExpense(int goods) const;
	CFixedPoint GetDailyNeed(int goods) const;
	CFixedPoint GetDailyBalance(int goods) const { return GetDailyIncome(goods) - GetDailyExpense(goods); }
	CFixedPoint GetDailySuppliesBalance() const;
	// The running averages of the daily supply and money balances (the monthly midpoint
	// of the lowest and highest balance seen).
	CFixedPoint GetSupplyBalanceAverage() const { return m_Balances.GetSupplyAverage(); }
	CFixedPoint GetMoneyBalanceAverage() const { return m_Balances.GetMoneyAverage(); }
	// The computer's daily expense estimate of the goods, in whole units: the larger of the
	// daily expense and, for metal, energy and rare materials, what the full industry
	// (maximum IC x (1 + the IC modifiers)) burns, twice that for energy, half for rare
	// materials.
	float AICalculateExpense(int goods) const;
	// Manpower is left beyond what the units need to reach full strength.
	bool HasExtraManpowerLeft() const;
	CFixedPoint GetDailyFuelBalance() const;
	// 0.100 + the technology conversion bonus: crude oil made from a unit of energy.
	CFixedPoint GetEnergyToOilRate() const;
	// Industrial capacity from the controlled provinces; with limit, surplus energy turns
	// into crude oil and the IC is cut to what the stock's resources can run.
	void CalculateIC(bool limitByResources);
	// The IC figures stand as a load would work them out (a recalculation without the
	// resource limit, none for the rebels and a country without land): the save holds
	// them only when they do not.
	bool AreICFiguresCurrent() const;
	// What the industry at that IC burns a day: metal, twice as much energy, half as much
	// rare materials.
	void SetResourceNeed(int ic);
	// IC after the resource limit (available_ic), before it (max_ic), the provinces' sum
	// (ic_work_a), the owned cores' IC in the acting capital's area, and the IC the
	// resources lack (negative or 0).
	int GetIC() const { return m_Economy.GetAvailableIC(); }
	int GetMaximumIC() const { return m_Economy.GetMaxIC(); }
	// The same two figures under the names the politics code uses: the IC before the
	// resource limit, and the IC the sliders share out.
	int GetMaxIC() const { return m_Economy.GetMaxIC(); }
	int GetTotalIC() const { return m_Economy.GetAvailableIC(); }
	// The map distance between the two countries' acting capitals, as a whole number of
	// map units (0 when either has none).
	CFixedPoint GetDiplomaticDistance(const CCountry& other) const;
	int GetBaseIC() const { return m_Economy.GetBaseIC(); }
	CFixedPoint GetConnectedIC() const { return m_Economy.GetConnectedIC(); }
	CFixedPoint GetICShortfall() const { return m_Economy.GetICShortfall(); }
	// The IC the stock's metal, energy and rare materials can run for a day, never below 0.
	CFixedPoint GetResourcesForIC();
	bool HasResourcesForIC(const CFixedPoint& amount);
	// Takes metal a, energy 2a and rare materials a/2 from the stock; they become usage.
	void ConsumeResourcesForIC(const CFixedPoint& amount);
	// The day's resources: free base resources, the controlled provinces' production (into
	// the stock where connected to the acting capital, else to the area's shipping port),
	// then a subject's surplus to its overlord.
	void CollectDailyResources();
	// A subject keeps 2000 of each resource in its stock and sends the rest to its overlord.
	void SendSurplusToOverlord();
	// Refines crude oil into fuel up to half the IC, shared out over the owned core
	// provinces of the acting capital's area by their IC.
	void RefineCrudeOil();
	// The fraction of IC that consumer goods need, 0.010 to 0.990.
	CFixedPoint GetConsumerGoodsNeed() const;
	// Widens the kept lowest and highest daily balances of supplies and money.
	void TrackDailyBalances();
	// The tooltip of a goods category's daily change: the net change, then one line per
	// source and sink that moved it today ("" outside 0 to 6).
	CString GetGoodsChangeTooltip(int goods) const;
	// Convoy ships (countryconvoys.cpp). Takes transports and escorts back from convoys
	// that cannot run or matter least and hands them to the others, supply convoys first;
	// the sums of idle and assigned ships do not change.
	void DistributeConvoyShips();
	// What a convoy bound for the province should bring of supplies and fuel.
	void GetConvoySupplyNeed(const CProvince& destination, CFixedPoint& supplies, CFixedPoint& fuel) const;
	// The statistics of the last distribution: idle plus assigned transports, the desired
	// transports of the convoys that took part, and assigned plus desired.
	int GetTotalConvoyTransports() const { return m_Shipping.GetTotalConvoyTransports(); }
	int GetNeededConvoyTransports() const { return m_Shipping.GetNeededConvoyTransports(); }
	int GetConvoyTransportCount() const { return m_Shipping.GetTransportsInUse(); }
	int GetIdleTransports() const { return m_Shipping.GetIdleTransports(); }
	int GetIdleEscorts() const { return m_Shipping.GetIdleEscorts(); }
	// Finished convoy constructions hand their ships to the idle pools.
	void AddTransports(int count) { m_Shipping.AddTransports(count); }
	void AddEscorts(int count) { m_Shipping.AddEscorts(count); }
	// Whether new units get the best free leader (on by default).
	bool IsAutoAssigningLeaders() const { return m_Military.IsAutoAssigningLeaders(); }
	void SetAutoAssigningLeaders(bool on) { m_Military.SetAutoAssigningLeaders(on); }
	// The automatic convoy handling a player switches on and off.
	bool IsAutoSupplyingConvoys() const { return m_Shipping.IsAutoSupplying(); }
	void SetAutoSupplyingConvoys(bool on) { m_Shipping.SetAutoSupplying(on); }
	bool IsAutoResourcingConvoys() const { return m_Shipping.IsAutoResourcing(); }
	void SetAutoResourcingConvoys(bool on) { m_Shipping.SetAutoResourcing(on); }
	bool IsAutoMaintainingConvoys() const { return m_Shipping.IsAutoMaintaining(); }
	void SetAutoMaintainingConvoys(bool on) { m_Shipping.SetAutoMaintaining(on); }
	// The transports and escorts assigned to the country's convoys.
	int GetAssignedTransports() const { return m_Shipping.GetAssignedTransports(); }
	int GetAssignedEscorts() const { return m_Shipping.GetAssignedEscorts(); }
	// The convoys and their ships.
	CCountryShipping& GetShipping() { return m_Shipping; }
	const CCountryShipping& GetShipping() const { return m_Shipping; }
	// Sea passages (countryblockade.cpp): whether enemy-held straits keep this country's
	// fleets from getting between two sea provinces (a port counts as its sea zone).
	bool IsSeaPassageOpen(const CProvince* from, const CProvince* to) const;
	bool IsSeaPassageOpenBetweenAreas(const COwnerArea* from, const COwnerArea* to) const;
	bool IsSeaPassageOpenFromAny(const CList<int>& provinces, const CProvince* to) const;

	// Capital, leaders, government, tag; units; build costs; naming; order of battle ------
	// (countrygovernment.cpp, countryunits.cpp, countrybuildcosts.cpp, countrynaming.cpp,
	// countryoob.cpp)
	// The acting capital alone, checked as SetActingCapital.
	void SetActingCapitalId(int province) { SetActingCapital(province); }
	// The province id of the first "capital" entry of the history; the capital without one.
	int GetHistoryCapital() const;
	// Puts a leader into the leader list by skill (best first; among equal skills after
	// the older ones); record adds a dated "leader" entry with its id.
	void AddLeader(CLeader* leader, bool record);
	// Appends every historical leader with a rank to the leader list, unsorted.
	void ActivateHistoricalLeaders();
	// Leaders of the list of a type (0 land, 1 sea, 2 air).
	int CountLeadersOfType(int type) const;
	// record adds a dated "government" entry and has the AI strategy recalculated.
	void SetGovernment(CGovernment* government, bool record);
	// record adds a dated "ideology" entry.
	void SetRulingIdeology(CIdeology* ideology, bool record);
	// Takes over the other history's entries; the other is left empty, so that no entry
	// is held by two countries.
	void CopyHistoryFrom(CCountryHistory& other);
	// Hands everything the country has (units, constructions, convoys, owned and
	// controlled provinces with the dates history gave them, cores) to another tag, which
	// becomes the country's own.
	void ChangeTag(const CCountryTag& tag);

	// The most brigades one division may hold: BRIGADES_IN_DIVISION plus the technology
	// bonus, whole brigades only.
	int GetMaxBrigadesPerDivision() const;
	// Two or more idle divisions, fleets or air groups in one place (and, for divisions,
	// no more brigades than a division holds).
	bool CanMergeUnits(const CList<CUnit*>& units) const;
	// Exactly two idle units in one place, not under a computer agent, that are not two
	// single-brigade units.
	bool CanReorganizeUnits(const CList<CUnit*>& units) const;
	// The manpower a sub-unit of the type costs (reserve: with the reserve penalty).
	CFixedPoint GetBuildCostMP(const CSubUnitDefinition& type, bool reserve) const;
	CFixedPoint GetConvoyBuildCost() const;
	CFixedPoint GetConvoyBuildTime() const;
	CFixedPoint GetEscortBuildCost() const;
	CFixedPoint GetEscortBuildTime() const;
	// After a war, peace or faction change: units standing where the country may no
	// longer go are stranded, and the AI strategy is recalculated.
	void OnWarSituationChanged();
	// Moves every unit below the unit, at every depth, to the country of the tag, keeping
	// the chain of command and the names.
	static void TransferChildUnits(CUnit* unit, const CCountryTag& tag);

	// Practical experience in a technology category as a cost reduction (at most 0.990).
	CFixedPoint GetPracticalReduction(int category) const;
	// IC, days and manpower of a unit or building to be built.
	CFixedPoint GetBuildCostIC(const CSubUnitDefinition& type, int levelSum, bool reserve) const;
	int GetBuildTime(const CSubUnitDefinition& type, int levelSum) const;
	CFixedPoint GetBuildCost(const CBuilding& building) const;
	int GetBuildingBuildTime(const CBuilding& building) const;
	// Whether the country may queue another level of the building in the province: the
	// type is available, the country controls the province, built and queued levels stay
	// below the type's max_level, a port where one is needed, none of the buildings that
	// forbid it and all of those it needs.
	bool IsBuildingAllowed(const CBuilding& building, const CProvince& province) const;
	// The same, with the levels of the building this country has queued in the province
	// counted already (a caller that judges many buildings walks the queue once).
	bool IsBuildingAllowedWithQueued(const CBuilding& building, const CProvince& province, int queuedLevels) const;
	CFixedPoint GetTemplateManpowerCost(const std::vector<const CSubUnitDefinition*>& types, bool reserve, float factor) const;

	// A name for a new unit of the type and command level at the province (may be null)
	// that no unit of the country holds now; the used names are not changed.
	CString GenerateUnitName(const CSubUnitDefinition& type, int level, const CProvince* location);
	// One holder more, or every holder less, of a name.
	void AddNameEntry(const CString& name);
	void RemoveNameEntry(const CString& name);
	bool IsNameUsed(const CString& name) const;
	// The next free name of a sub-unit type's name list, moving the type's cursor
	// (countrynaming.cpp); null when the list has none.
	const CString* FindFreeListedName(int index);
	// The position where the next search of a type's name list starts.
	int GetUnitNameCounter(int subUnitType) const;
	void SetUnitNameCounter(int subUnitType, int position);
	// The country's name of a technology's model at a level (0: not researched), and of
	// the level itself.
	CString GetModelName(const CTechnology& technology, int level) const;
	CString GetTechnologyLevelName(const CTechnology& technology, int level) const;
	CString GetTechnologyName(const CTechnology& technology, int level) const;

	// The order-of-battle file the history names ("oob"); empty for none.
	const CString& GetOOBFile() const { return m_Identity.GetOOBFile(); }
	void SetOOBFile(const CString& file) { m_Identity.SetOOBFile(file); }
	// Reads the order-of-battle file from the history folder's "units" folder into the
	// country (nothing without a file name, without provinces unless the rebels, or for
	// a file that does not exist). A name with ".." or an absolute path is refused with
	// an Error line.
	void LoadOOB();
	// LoadOOB for every country of the database, in database order (a new game's start).
	static void LoadAllOOBs();
	// Ends the active mission as cancelled today: its name becomes the last mission and
	// the last cancelled one, which is not chosen again for five years.
	void CancelMission();
	// Empties the country's message placeholders (key, value pairs).
	void ClearMessageTokens() { m_Identity.GetTextValues().Clear(); }
	const CString& GetLastMissionName() const { return m_Missions.GetLast(); }
	const CKyvDate& GetLastMissionCancel() const { return m_Missions.GetLastCancel(); }

	// Diplomacy and politics: actions and options, relations, threat, laws and ministers, surrender, texts
	// A new action of a kind addressed from this country to the target with a value; the
	// shared null action for a keyword that names no action.
	CDiplomaticAction* CreateDiplomaticActionTo(int keyword, const CCountryTag& target, int value) const;
	CList<CDiplomaticAction*>& GetPendingDiplomaticActions() { return m_Diplomacy.GetPendingActions(); }
	// The statuses toward the other countries, the pending actions, the diplomatic
	// influence, the faction and the agreements the country file gave.
	CCountryDiplomacy& AccessDiplomacy() { return m_Diplomacy; }
	// Appends an action to the pending list (no action, as the null action's copy is, is
	// ignored).
	void QueueDiplomaticAction(std::unique_ptr<CDiplomaticAction> action);
	// Deletes every pending action and empties the list.
	void ClearPendingDiplomaticActions();
	// A trade proposal not posted yet waits in the pending list.
	bool HasIncomingTradeOffer() const;
	// A peace proposal from the country of that tag index waits in the pending list.
	bool HasPendingPeaceOfferFrom(int tagIndex) const;
	// The pending list takes over the given actions; pending actions the given list does
	// not hold are deleted (an empty list clears everything).
	void ReplacePendingDiplomaticActions(CList<CDiplomaticAction*>& actions);
	// The options of the diplomacy screen toward the target, one new action each, in the
	// screen's order; the list is emptied first and its actions are the caller's.
	void GetPossibleDiplomaticActions(CList<CDiplomaticAction*>& actions, const CCountryTag& target) const;
	// Whether the non-aggression pact with the target may be broken today.
	bool CanBreakNAPWith(const CCountryTag& target) const;
	// The technology category index this country shares with the other one; -1 for none.
	int GetSharedTechnologyWith(const CCountry& other) const;
	// Threat this country spreads: by distance to each other country's acting capital, or
	// as a flood over the province graph from the origin that reaches each country once.
	// factor is +1.000 to add and -1.000 to take threat back.
	void SpreadThreat(const CFixedPoint& amount, const CFixedPoint& factor, const CProvince* origin);
	void SpreadThreatFrom(const CFixedPoint& amount, const CFixedPoint& factor, const CProvince* origin);
	// The starting threat of a new game, spread from the acting capital (nothing when 0).
	void SpreadStartingThreat();
	// Every country of the game state spreads its starting threat, in game-state order
	// (the start of a new game, not of a loaded one).
	static void SpreadAllStartingThreats();
	// The threat the country's history gives at the start, which a new game spreads.
	CFixedPoint GetStartingThreat() const { return m_Threat.GetStartingThreat(); }
	void SetStartingThreat(const CFixedPoint& threat) { m_Threat.SetStartingThreat(threat); }
	// Neutrality less the threat of the country threatening this one most (not clamped).
	CFixedPoint GetEffectiveNeutrality() const;
	// Changes neutrality (never below 0); record adds a dated "neutrality" history entry.
	void AddNeutrality(const CFixedPoint& amount, bool record);
	// The neutrality below which this country may declare war on the target.
	CFixedPoint GetMaxNeutralityForWarWith(const CCountryTag& target) const;
	// Changes national unity, scaled by the unity effect modifier, within 1.000 .. 100.000.
	void AddNationalUnity(const CFixedPoint& amount);
	// Both capitals lie on the same continent (two missing ones count as the same).
	bool AreCapitalsOnSameContinent(const CCountry& other) const;
	// The relation value toward the tag changes by delta, and the other side takes the
	// same (clamped) value.
	void AddRelationValue(const CCountryTag& tag, const CFixedPoint& delta);
	// A casus belli against the tag (nothing against the own tag).
	void AddCasusBelliAgainst(const CCountryTag& tag);
	// The monthly drift of the relation toward the tag.
	CFixedPoint GetRelationTrend(const CCountryTag& tag) const;
	// A diplomat sent on the date arrives seven days later; one is under way until then.
	void SendDiplomat(int tagIndex, const CKyvDate& date);
	bool HasDiplomatEnroute(const CCountryTag& tag) const;
	CKyvDate GetDiplomatDate(int tagIndex) const;
	// The ally list holds the tag.
	bool CalculateIsAllied(const CCountryTag& tag) const;
	// Governments in exile that still own land, whose capital this country controls and
	// that are not its enemies; rebuilt on every call.
	const CList<CCountryTag>& GetPossibleLiberations();
	bool MayLiberateCountries();
	// At war with the tag, which controls nothing while this country holds its capital.
	bool IsVictoriousOver(const CCountryTag& tag) const;
	// The percentage of the owned provinces (those on the capital's continent only, where
	// rebels do not count, with sameContinentOnly) that another country controls; 0 for
	// the empty tag and the rebels, -0.001 without provinces.
	CFixedPoint GetOccupiedShare(bool sameContinentOnly) const;
	// The diplomacy screen's explanations: the relation drift toward the country line by
	// line (or that it is capped), and the neutrality for war with it.
	CString GetRelationChangeTooltip(const CCountryTag& other) const;
	CString GetWarNeutralityTooltip(const CCountryTag& other) const;
	// One explained line: a colour by sign, the amount (a year's drift: twelve times the
	// monthly amount; the value line: the amount itself) with 2 decimals, and the text.
	static CString FormatRelationLine(const CFixedPoint& amount, const char* key);
	static CString FormatValueLine(const CFixedPoint& amount, const char* key);
	// Dead countries whose capital this country owns and whose cores it holds; rebuilt.
	const CList<CCountryTag>& UpdatePossibleVassals();
	bool CanCreatePuppet();
	// How badly the war goes for the home land (0 at peace; +0.100 without the capital).
	CFixedPoint CalcDesperation() const;
	// 0 .. 1.000; the country surrenders at 1.000.
	CFixedPoint GetSurrenderLevel() const;
	// Sets the surrendered flag and fires "on_surrender" with the winning enemy as target.
	void Surrender();
	// The daily test: surrenders once, at war, owning land, at the full surrender level.
	bool CheckSurrender();
	bool HasSurrendered() const { return m_Standing.HasSurrendered(); }
	CCountryTag FindSurrenderWinnerForTest() const { return FindSurrenderWinner(); }
	// The surrender headline and the surrender or exile details.
	CString GetSurrenderTitle() const;
	CString GetSurrenderStatusText() const;
	// The law of a law group and the minister of a position (null changes nothing).
	void SetLaw(int group, CLaw* law);
	void SetMinister(int position, CMinister* minister);
	// Fills the positions from 1 on from the possible ministers (with refillAll every
	// position, else only empty ones; with respectGovernment only the positions the
	// government fills): the ruling ideology first, then its group, then anyone eligible.
	void AssignMinisters(bool refillAll, bool respectGovernment);
	// What adopting the law costs in money: 0 for a country no player plays, else the
	// law's cost x the day's money of the base IC (30 x base IC, not below 0, x
	// "IC_TO_MONEY" x (1 + the money modifier)).
	CFixedPoint GetLawChangeCost(const CLaw& law) const;
	// One entry per government position from the second on: the position's key and
	// "MINISTER_MESSAGE_ENTRY" with the position's name (TITLE) and its holder's (NAME).
	// Kept between calls and made again only when a holder, the government, the tag, the
	// text settings or the texts changed.
	const SMessageTokenList& FillMinisterTextValues();
	// After a change of laws, ministers or policies: the country's modifiers again (which
	// drops the timed modifiers that ran out), from which its sub-units' maximums follow.
	void UpdateSubUnitValues();
	// The manpower gain of the controlled provinces again (at least 1.000).
	void RecalculateManpowerBase();
	// The monthly drift of party popularity toward organisation, then both rescaled.
	void UpdatePartyPopularity();
	// The politics view's tooltip of a party: the ruling party's support, the dissent its
	// ministers cause, its distance from its organisation.
	CString GetPartyTooltip(const CIdeology& ideology) const;
	// The top bar's national unity tooltip: the value, then the month's changes from
	// strategic warfare and modifiers when there are any.
	CString GetNationalUnityTooltip() const;
	CStrategicWarfare& GetStrategicWarfare() { return m_WarRecord.GetStrategicWarfare(); }
	const CStrategicWarfare& GetStrategicWarfare() const { return m_WarRecord.GetStrategicWarfare(); }

	// The rule set becomes the faction's (its switches merged in and the faction's set
	// recorded as their source); outside a faction every switch is off and nothing is
	// recorded (countryrelations.cpp).
	void UpdateRulesFromFaction();
	// The IC share of an IC slider (0 to 4): IC x the slider's value, worked out with the
	// slider's 64-bit precision; 0 for any other index (countryeconomy.cpp).
	CFixedPoint GetICPart(int slider) const;

	// Country routines: hourly/daily/monthly steps, capital and war status, texts, triggered modifiers, missions, elections, exile, ending influence
	// The hourly step (countryupdate.cpp): units, AI strategy and trade AI spread over the
	// day by tag index, the exile's seat of government, the acting capital.
	void HourlyUpdate();
	// The hours of the day (0 .. 23) of the country's full strategy evaluation and of its
	// trade AI step.
	static int GetStrategyHour(int tagIndex) { return tagIndex % 24; }
	static int GetTradeHour(int tagIndex) { return (tagIndex + 19) % 24; }
	// The hour of the day of a game date.
	static int GetHourOfDay(const CKyvDate& date);
	// A day's national unity drift h (thousandths) damped by the distance from 50: moving
	// away from 50 outside 49 .. 51, it is divided by the whole square root of the
	// distance in whole points.
	static int64_t DampNationalUnityDrift(const CFixedPoint& nationalUnity, int64_t drift);
	// The day's share of a monthly manpower in a month of that many days (truncated).
	static CFixedPoint GetDailyManpowerShare(const CFixedPoint& monthly, int monthLength);
	// The monthly research decay of a skill: base decay (negative) x (1 + category decay
	// modifier in thousandths), less the share x (thousandths) the reinforcement and
	// upgrade sliders take; never raises the skill.
	static CFixedPoint DecaySkill(const CFixedPoint& skill, const CFixedPoint& baseDecay, int categoryDecay, int64_t sliderShare);
	// The capital is this country's own province, else the strongest owned province (a
	// core counts a hundred times) becomes it; a real country without one is logged.
	void EnsureCapital();
	// at_war and at_war_with from the relations; a country entering a war mobilises, a
	// computer-run one at peace demobilises (not in the call made at start).
	void UpdateWarStatus(bool starting);
	// The overlord from the relations (the last one in tag order); answers true.
	bool UpdateOverlord();
	// COUNTRY, MONARCHTITLE, TITLE and one entry per government position from 1, kept as
	// the ministers' entries are.
	const SMessageTokenList& FillTextValues();
	// The same values as the list messages share (CMessage::ShareValues): the same list
	// while they stay as they are, a new one when they are made again.
	std::shared_ptr<const CMessageTokens> GetSharedTextValues();
	// Appends the ministers' entries to the message placeholders (GetTextValues).
	SMessageTokenList& AddMinisterTextValues();
	// The name a unit shows in messages and views: the country's name for a unit of its
	// first sub-unit's type and its command level at the province (which may be null);
	// empty for a unit without sub-units.
	CString GetUnitName(const CUnit& unit, const CProvince* province);
	// The title of the government's ruler (the government key + "_ruler").
	CString GetGovernmentName() const;
	// The triggered modifiers that apply now; gains and losses are told to the local
	// player ("TRIGMOD", "TRIGMODLOST").
	void UpdateTriggeredModifiers();
	// The daily mission step: success, abort, or a new mission.
	void UpdateMission();
	// The mission cancelled last, excluded for 43,800 hours from its cancel date.
	CString GetExcludedMission() const;
	// The government holds elections and the next one (last + interval months; at once
	// after none) is not after today.
	bool IsElectionDue() const;
	// A new ruling party from the popularity drawn with the election randomness; the
	// local player's country gets the results ("ELECTIONRESULTS").
	void HoldElection(bool notify);
	// The whole-number factor (x1000) of one ideology's popularity for a random draw:
	// 1.000 + (draw mod N) / 100, never below 0, with N the randomness in hundredths;
	// 1.000 when N is 0.
	static int GetElectionFactor(const CFixedPoint& randomness, int draw);
	// The party name of an ideology for this country (ideology + "_" + tag, else the
	// ideology's own name).
	CString GetPartyName(const CIdeology* ideology) const;
	// Enters or leaves exile, with its one-time consequences.
	void SetGovernmentInExile(bool exile);
	// This country stops influencing or aligning the target, and says so.
	void StopInfluence(CCountry& target);
	void StopAligning(CCountry& target);
	// The daily influence upkeep: influences beyond the points are stopped.
	void PayInfluenceUpkeep();

	// New game, factions, annexation, peace, decisions and the diplomacy screen's texts --
	// A new game's starting state (countrynewgame.cpp): the history's decisions taken,
	// the ministers in office at the start date, the last-war dates and war exhaustion,
	// the stock from the IC, diplomatic influence, the starting relation and spies toward
	// every country, the manpower pool, the last election and the ministers appointed.
	void InitForNewGame();
	// Each law group set to the first allowed law before the current one, and research
	// points for the years since the defines' start date spent on the cheapest levels.
	void ApplyStartingLawsAndResearch();
	// The research points a new game gives: 3.650 x the elapsed years x the core
	// provinces' base leadership (at most 5.000); 0 or less means none.
	CFixedPoint GetStartingResearchPoints() const;
	// Spends research points on levels, the cheapest first (the first of equal costs): not
	// the theory folder's technologies, not what the country may not research, not a
	// level past the one of the years before the current one; a level due this year or
	// later competes at twice its cost. Each level costs its research cost / 100 and is
	// set without a history entry; the last may take the points below 0.
	void SpendStartingResearch(CFixedPoint points);
	// The stock a new game puts in the acting capital's pool for a number of months of
	// war (0 at peace): crude oil, metal, energy, rare materials and money, by goods index.
	CGoodsPool GetNewGameStock(int monthsOfWar) const;
	// The starting relation toward a country as the AI script gives it (whole points);
	// 25 when the script fails or gives no number.
	int GenerateStartingRelation(const CCountryTag& other) const;
	// Every country of a new game, in database order: the history's statements, the
	// starting laws and research, then the new-game state (never for a loaded game).
	static void SetUpAllForNewGame();
	// Months from one date to a later one, as calendar months (countrynewgame.cpp).
	static int MonthsBetween(const CKyvDate& from, const CKyvDate& to);
	// Today: the environment's date, or the running game's when the environment gives none.
	static CKyvDate GetToday();

	// Moves the country into a faction (countryfactions.cpp): out of the old one, last in
	// the new one's members, with a history entry when record, into the new leader's wars
	// when joinWars. A null faction is refused before anything changes; joining the
	// faction the country is in is refused; an invalid faction takes the country out.
	void JoinFaction(CFaction* faction, bool recordHistory, bool joinWars);

	// The country takes over the target completely (countryannex.cpp); with surrender the
	// target's war partners at war with this country occupy the provinces next to them and
	// may take its units. A country never annexes itself.
	void Annex(const CCountryTag& target, bool surrender);

	// The occupied provinces of this country that go to the enemy's side at peace, each
	// listed once, with the receiver marked on the province; empty when not at war with it.
	std::vector<int> CollectPeaceHandover(const CCountryTag& enemy);

	// The decisions the history took (countrydecisions.cpp): appended in order (a name may
	// repeat); a removal takes out the first node with exactly that name.
	void AddDecision(const CString& name);
	void RemoveDecision(const CString& name);
	const CList<CString>& GetDecisionNames() const { return m_ScriptState.GetDecisionNames(); }

	// The diplomacy screen's texts (countrydiplomacytexts.cpp): the lines summing up the
	// country's standing toward the world, and them joined in alternating colours.
	std::vector<CString> GetRelationSummaryLines() const;
	CString GetRelationSummaryText() const;
	// The explanation of the country's drift toward the factions.
	STooltip GetDriftTooltip() const;

	// Trade, convoys, units coming home, sub-unit names, influence upkeep and colour -----
	// The day's trade (countrytrade.cpp): every route this country runs moves its goods,
	// scaled by its convoy's efficiency; a convoy that cannot sail or a party that cannot
	// pay switches the route off with a text naming the party at fault.
	void ExecuteTrade();
	// The day's trade AI step: the automated player's pending trade offers are answered,
	// then the AI script "ForeignMinister_ManageTrade" proposes trades.
	void ManageTrade();
	// Every trade route of every relation entry, in country order (refilled each call).
	const std::vector<CTradeRoute*>& AIGetTradeRoutes();
	// The daily slider step of the AI script "BalanceProductionSliders" (computer-run
	// countries, and the player's when production is automated).
	void RunProductionSliderScript();
	// Convoys made and removed for the country (countryautoconvoys.cpp).
	void CreateConvoy(int referenceId, CProvince& start, CProvince& end, bool supply);
	void UpdateSupplyConvoys();
	void UpdateResourceConvoys();
	// Units coming home (countryexpeditionary.cpp). The daily steps: the first expired
	// expeditionary force goes home (after every unit's daily step), and the units
	// waiting in the deployment queue take their supplies.
	void UpdateExpeditionaryForces();
	void UpdateDeploymentQueue();
	// Hands a borrowed unit back to the country that lent it.
	void ReturnExpeditionaryForce(CUnit* unit);
	// A unit that lost its place goes home with a tenth of its strength, or is destroyed
	// when it has none.
	void ShatterUnit(CUnit* unit);
	// Places a queued unit at the target's location (or the nearest place it can go) and
	// puts it below the target, merging a lone brigade into it.
	void DeployFromQueue(CDeployment* entry, CUnit* target, bool autoParent);
	// The name of a new sub-unit (countrynaming.cpp): the next free name of the type's
	// list for ships and air groups, else the first free numbered name ("REGIMENT_NAME"
	// for land types, with the home province; "SUBUNIT_NAME" for the rest). With rebels,
	// a name is free when none of the faction's armies holds it. The last argument has no
	// effect. The name is not recorded as used.
	CString GenerateSubUnitName(const CSubUnitDefinition& type, const CProvince* home, const CRebelFaction* rebels,
	                            int unused = 0);
	// The countries this country influences, and what that costs a day (countrycolor.cpp).
	int CalculateNumberOfActiveInfluences() const;
	CFixedPoint GetInfluenceUpkeep() const;
	// Writes the map colour into the country file's top-level "color = { r g b }"
	// statement, through a temporary file renamed over the original; false, with an
	// error line and the file untouched, when that fails.
	bool SaveColorToFile() const;
	// The same for a path given (the country file's path by default).
	bool SaveColorToFile(const CString& path) const;

	// Peace, sea distance, convoy stock and national unity (countryrest.cpp) ------------
	// Every controlled province that the tag owns goes back under the tag's control (in
	// the list's order, as a change in the running game without capture losses); then the
	// access and allied groups are rebuilt. An accepted peace runs it for every pair of
	// enemies.
	void ReturnProvincesOwnedBy(const CCountryTag& tag);
	// The distance from one province to another for this country's ships, the land legs to
	// and from the naval bases included; UNREACHABLE_SEA_DISTANCE when there is no way.
	// Two provinces of one owner area are measured over land alone.
	CFixedPoint GetSeaDistance(const CProvince* from, const CProvince* to) const;
	static constexpr int UNREACHABLE_SEA_DISTANCE = 2000;
	// With no idle transports in stock the country gets half its maximum IC of them.
	void EnsureConvoyCount();
	// Stores national unity within 1.000 .. 100.000.
	void SetNationalUnity(const CFixedPoint& value);

	// Officers of the units (sub-units) -------------------------------------------------
	CFixedPoint GetOfficers() const { return m_Military.GetOfficers(); }
	// Stores the officers, a negative value as 0.
	void SetOfficers(const CFixedPoint& officers) { m_Military.SetOfficers(officers < CFixedPoint() ? CFixedPoint() : officers); }
	int GetOfficersNeeded() const { return m_Military.GetOfficersNeeded(); }
	// The officers in stock over the officers needed, at most MAX_OFFICER_RATIO (officers
	// beyond it add nothing); 1.000 when none are needed.
	static constexpr int MAX_OFFICER_RATIO = 2;
	CFixedPoint GetOfficerRatio() const;
	// Adds to the manpower (a negative amount takes away); it does not go below 0.
	void ChangeManpower(const CFixedPoint& amount);
	// A technology statistic of the country by the keyword id of its file key
	// ("reinforce_chance", "maximum_attrition" ...): the sum over the researched levels,
	// 0 until research adds them, and 0 for a keyword that is no statistic. Not saved:
	// research gives them again.
	CFixedPoint GetTechStatistic(int keyword) const;
	void SetTechStatistic(int keyword, const CFixedPoint& value);
	// The country's sums of the technology statistics.
	const CTechStatistics& GetTechStatistics() const;
	CTechStatistics& AccessTechStatistics();
	// The technology value of a combat event (its chance in the country's battles), and
	// of an order kind (0 to 32): its efficiency and its reduction modifier.
	CFixedPoint GetCombatEventModifier(int eventIndex) const;
	CFixedPoint GetOrderKindEfficiency(int orderKind) const;
	CFixedPoint GetOrderKindReductionModifier(int orderKind) const;

	// Leaders (the leaders history loader) ------------------------------------------------
	// Every leader of the country, active or not, in the order the history made them. The
	// country owns them.
	const CList<CLeader*>& GetAllLeaders() const { return m_Military.GetAllLeaders(); }
	// Takes ownership of the leader; a null leader is ignored.
	void AddToAllLeaders(CLeader* leader)
	{
		if (leader != nullptr)
			m_Military.GetAllLeaders().AddTail(leader);
	}
	// Gives up the leader (not deleted); false when it was not listed.
	bool RemoveFromAllLeaders(CLeader* leader) { return m_Military.GetAllLeaders().Remove(leader); }

	// Officers (the game state's unit removal) ----------------------------------------
	// The officers in stock and the officers the brigades need.
	const CFixedPoint& GetOfficerPool() const { return m_Military.GetOfficers(); }
	void SetOfficerPool(const CFixedPoint& officers) { m_Military.SetOfficers(officers); }
	void SetOfficersNeeded(int officers) { m_Military.SetOfficersNeeded(officers); }
	// After a load's recount: the officers needed as the save counted them, when it did.
	void TakeUpSavedOfficersNeeded() { m_Military.TakeUpSavedOfficersNeeded(); }

	// Convoy raids (the temporary ships of a raided convoy) ------------------------------
	// The country's level in a technology (0 for none or one never researched).
	int GetTechnologyLevel(const CTechnology* technology) const;
	// The research levels themselves (a released country takes its oppressor's).
	CTechnologyStatus& GetTechnologyStatus() { return m_Technology.GetStatus(); }

	// Unit supply records (the units' daily draw) ---------------------------------------
	// Goods pools the daily supply draw books into, for statistics only: the needs of
	// the units supplied through the country's provinces, and the needs and the amounts
	// drawn of the units standing at its acting capital. The first two empty every day
	// with the usage pools.
	static constexpr int POOL_UNIT_NEED = POOL_MOVABLE_SUPPLIES;
	static constexpr int POOL_UNIT_CAPITAL_NEED = POOL_NEEDED_TODAY;
	static constexpr int POOL_UNIT_CAPITAL_DRAWN = 14;

	// Country operations on units and the military (sub-unit transfers, templates, warnings) -------
	// (countryunitops.cpp)
	// Keeps the screen controller and hands it to every unit of the country; a screen that
	// owns the units' map graphics is their graphics owner (none for any other screen).
	void SetIdler(CKyvIdler* idler);
	// Whether the sub-unit may move into the target unit (with sameProvince, only from a
	// unit in the target's province). A headquarters keeps its first sub-unit.
	bool CanTransferSubUnit(const CSubUnit& subUnit, const CUnit& target, bool sameProvince) const;
	// A division of these types: 2 up to the division size, every type buildable and
	// available to the country.
	bool IsValidDivisionTemplate(const std::vector<const CSubUnitDefinition*>& types) const;
	// The pride of the fleet: the first flagged ship of the first navy holding one; null
	// when none.
	CSubUnit* GetPrideShip() const;
	// The dissent that naming a new pride ship costs: the base, less for a better
	// equipped new ship, halved for a bigger hull; 0 when either ship is missing.
	static CFixedPoint GetPrideRedesignationDissent(const CSubUnit* oldShip, const CSubUnit* newShip);
	// The type as the country builds it today: each component at the country's level of
	// its technology, copied into output.
	void BuildCurrentModel(const CSubUnitDefinition& type, CSubUnitDefinition& output) const;
	// Counts of units including what the production queue still builds (queued entries
	// count once military constructions carry their brigades).
	int CountRegimentsInclQueued() const;
	int CountWarShipsInclQueued() const;
	int CountTransportsInclQueued() const;
	// True without enemies, or when the enemies' war ships are fewer than 3 or below 0.9
	// times the country's own.
	bool HasNavalSuperiority() const;
	// Whether a landing in the area may succeed: the defenders against the own force
	// (below 0: every army brigade not already there) and the transports to carry it.
	bool CanInvadeArea(const COwnerArea* area, int ownForce) const;
	// The manpower the country's units still need: each brigade of a unit that may
	// reinforce holds back its build manpower x (missing share + 0.250).
	CFixedPoint GetUnitManpowerNeeds() const;
	// Over the reserve brigades: build manpower x missing share.
	CFixedPoint GetReserveReinforcementNeed() const;
	// Asks the session to give the country a new leader of the type (0 land, 1 sea, 2
	// air); nothing without a screen controller holding a session.
	void PostCreateLeaderCommand(int type);

	// Country operations on the economy, politics and texts (IC shares, debts, titles) ----------
	// The day's debt payments (the last step of CollectDailyResources): toward each
	// country in database order, the payment the relation keeps is paid from the stock's
	// money to the creditor's stock when this country is at peace and has more money than
	// that; otherwise the kept payment is dropped and worked out again the next day. What
	// is paid comes off the debt, the last payment being what is left of it.
	void PayDebts();
	// The IC a day of every construction in the production queue.
	CFixedPoint GetUsedIC() const;
	// The production queue (countryproduction.cpp). One day's work with the IC the
	// production slider gives it (15 fraction bits): the queue is funded from its front,
	// each construction paying its resources; finished ones leave the queue. Answers
	// the IC used.
	CFixedPoint64 AdvanceProductionQueue(const CFixedPoint64& ic);
	// What a build command does: count levels of the building in the province (0: a
	// capital building placed later from the deployment queue), added to the last
	// queued construction of the same building there when there is one. Refused (false)
	// for a province the country may not build in, and for no province with a building
	// that cannot wait in the deployment queue.
	bool ConstructBuilding(const CID& id, const CBuilding& building, int province, int count);
	// What a convoy command does: size items of transports or escorts at the country's
	// build cost and time.
	void ConstructConvoy(const CID& id, bool escort, int size);
	// The IC an IC slider leaves unused: the production slider's share less the used IC,
	// the reinforcement and upgrade sliders' shares less what their last runs needed,
	// never below 0; 0 for consumer goods, supply and a slider outside 0 to 4.
	CFixedPoint GetFreeSliderIC(int slider) const;
	// The free IC of the five sliders, in whole IC.
	int GetAvailableIC() const;
	// The top bar's tooltip of dissent: the day's change from the consumer-goods share
	// (red above 0.001, yellow at it, green below), the "dissent" modifier's value and, with
	// dissent, what it does to the country.
	CString GetDissentTooltip() const;
	// The government's name as the country shows it (a subject's own form when the texts
	// have one) and the ruler's title (the government's "_ruler" text, a subject's
	// "_ruler_vassal" text when there is one). Both are empty without a government.
	CString GetGovernmentTitle() const;
	CString GetRulerTitle() const;

	// Country routines (daily step working state) -----------------------------------------

private:
	// Makes the kept message values again when what they are made from changed.
	SCountryTextValues& RefreshTextValues();
	// The effective manpower of the controlled provinces, summed.
	CFixedPoint ControlledProvincesManpower() const;
	// The spread amount of a threat: scaled by the threat impact, halved outside factions.
	int64_t GetThreatSpreadAmount(const CFixedPoint& amount) const;
	// The divisor of a threat spread by distance from origin toward a seat of government:
	// the distance in hundreds less 800, at least 1 (raw thousandths).
	static int64_t GetThreatDivisor(const CProvince& origin, int seat);
	// The enemy with the best claim on this country's surrender; the empty tag for none.
	CCountryTag FindSurrenderWinner() const;

	friend class CCountryTestAccess;

	// The default-key statement: a tag, a category, a law group, a position, or an error.
	void ReadDefaultKey(CReader& reader, int key);
	// The keys of the country's block, one row each with its reader and writer, in
	// writing order, and the row of a key read (any case); null for another key.
	static const std::vector<SCountrySavedKey>& SavedKeys();
	static const SCountrySavedKey* FindSavedKey(const CString& key);
	void ReadMinisters(CReader& reader);
	void ReadSliderList(CReader& reader, std::vector<CDistributionSetting*>& sliders);
	void ReadUnitNames(CReader& reader);
	void ReadActiveLeaders(CReader& reader);
	// A production queue block of a save, the country's own and queued.
	void ReadConstruction(CReader& reader, CConstruction* construction);
	void ReadSharedTechnologies(CReader& reader);
	template <class TRead>
	void ReadCountryList(CReader& reader, TRead read);
	void WriteUnits(CWriter& writer) const;
	void ResetSliders();
	// The reset's steps that join parts: the templates, the leaders and the units (which
	// the game deletes); the factions, the relations and the overlord they name.
	void ResetMilitary();
	void ResetDiplomacy();
	void DeleteTemplates(std::vector<CDivisionTemplate*>& templates);
	void AddModifier(const CModifier* modifier);
	// The national modifier's sum built into total; with apply, what goes with a
	// recalculation too (the category decay, expired timed modifiers deleted, the scaled
	// copies kept for the tooltips).
	void BuildModifierSum(CModifier& total, bool apply);
	// The used names against those that reading the units, sub-units and military
	// constructions enters, in text order: names used that none of them bears, and names
	// one of them bears that are not used (another holder's going freed them).
	void DiffUsedNames(std::vector<std::string>& inUse, std::vector<std::string>& released) const;
	// The unit counters and the units' daily usage of the recalculation.
	void CountUnits();
	// The phases of the recalculation, in order, over the record of what they share.
	struct SRecalculation;
	void ClearRecalculatedFigures(SRecalculation& pass);
	void SumOwnedProvinces(SRecalculation& pass);
	void CountCoreConstructions(SRecalculation& pass);
	void ListControlledBases(SRecalculation& pass);
	void MarkCoreHoldersAndSpies(SRecalculation& pass);
	void ListRelations(SRecalculation& pass);
	void AddFactionAllies(SRecalculation& pass);
	void ListContinentalWarAllies(SRecalculation& pass);
	void FinishRecalculatedRatios(SRecalculation& pass);
	// A game just loaded: the neighbours the save holds in place of those worked out.
	void TakeUpSavedNeighbours();
	// The phases of the daily update, in order, over the record of what they share.
	struct SDailyUpdate;
	void RefreshDailyModifiers();
	void DriftNationalUnity(const SDailyUpdate& day);
	void AddDailyManpowerAndStaff(const SDailyUpdate& day);
	void RunConvoysDaily(const SDailyUpdate& day);
	void ExpirePreparedActions(const SDailyUpdate& day);
	void RunDailyEconomy(const SDailyUpdate& day);
	void RunDailyAutomation(const SDailyUpdate& day);
	void UpdateStrategyMissionAndAlignment(const SDailyUpdate& day);
	void RunSpiesBalancesAndRevolts(const SDailyUpdate& day);
	void HoldElectionsAndCheckSurrender(const SDailyUpdate& day);
	// The phases of a new game's start, in order, over the record of what they share.
	struct SNewGameStart;
	void AddMinistersInOffice(const SNewGameStart& start);
	void StartLastWarDates(const SNewGameStart& start);
	void StartWarExhaustion(SNewGameStart& start);
	void AddStartingStock(const SNewGameStart& start);
	void StartRelationsAndSpies(const SNewGameStart& start);
	void StartManpower(const SNewGameStart& start);
	// The overlord is the first country this one's relations name it the vassal of.
	void LinkOverlord();
	// The agreements become relations of the running game's register, started on the
	// date, each once for the pair.
	void ApplyAgreements(const std::vector<SStartingAgreement>& agreements, const CKyvDate& start);

	// Working lists of the recalculation, kept to spare allocations on every call.
	std::vector<const CCombat*> m_seen_combats;
	std::vector<CCountryTag> m_faction_members;
	// Visits every unit this country lent to another member of its faction, which holds it
	// now (members: a working list). A lent unit's officers and sub-units count for its
	// lender, not for its holder.
	template <class Visit>
	void ForEachUnitLentToMembers(std::vector<CCountryTag>& members, Visit&& visit) const;
	// Whether a unit of the unit list counts for this country's officers and sub-units:
	// every one but the expeditionary forces it holds for another country.
	bool CountsAsOwnForce(const CUnit& unit) const;

	// The parts of the record, one per concern.
	// The convoys, the idle ships and the automatic convoy switches.
	CCountryShipping m_Shipping;
	// The running averages of the daily supply and money balances.
	CCountryBalances m_Balances;
	// The combats going on, the battles fought and the strategic warfare.
	CCountryWarRecord m_WarRecord;
	CCountryGameRecord m_GameRecord;
	// The government, the ruling ideology, the ministers and laws, the elections, the
	// parties and national unity, the neutrality, dissent and war exhaustion, and the
	// alignment.
	CCountryPolitics m_Politics;
	// The statuses toward the other countries, the pending actions, the diplomatic
	// influence, the faction and the agreements the country file gave.
	CCountryDiplomacy m_Diplomacy;
	// The spies' presences in every country, the spies to place and those caught, and the
	// dated removals of the fog of war.
	CCountryEspionage m_Espionage;
	// The units, the leaders, the division templates, the names for new sub-units, the
	// officers and the nuclear weapons.
	CCountryMilitary m_Military;
	// The goods pools, the sliders, the IC, the manpower, the leadership, the blockade.
	CCountryEconomy m_Economy;
	// The provinces owned, controlled and cored, the capitals, the areas and bases, and
	// the figures summed over the provinces.
	CCountryTerritory m_Territory;
	// The overlord, the war, mobilisation, surrender and exile, and the lists of the
	// countries this one stands with or against.
	CCountryStanding m_Standing;
	// The computer player and its strategies.
	CCountryStrategyState m_StrategyState;
	// The mission in progress and the missions before.
	CCountryMissions m_Missions;
	// The flags, variables and decisions that events and scripts set.
	CCountryScriptState m_ScriptState;
	// The tag, the colours, the graphical culture, the screen controller, the message
	// values, the history and the order-of-battle file.
	CCountryIdentity m_Identity;
	// The research state and list, and the standing, decay, licensors and granted shares
	// by technology category.
	CCountryTechnology m_Technology;
	// The national modifier, the rules, the timed and triggered modifiers, and the scaled
	// copies of static modifiers.
	CCountryModifiers m_Modifiers;
	// The production queue.
	CCountryProduction m_Production;
	// The starting threat and what the last threat spread by distance reached.
	CCountryThreat m_Threat;
};

template <class Visit, class Ahead>
void CCountry::ForEachOwnUnit(Visit&& visit, Ahead&& ahead) const
{
	const std::vector<CUnit*>* listed = m_Military.GetUnitsRoster().GetUnitsIfCurrent(m_Military.GetUnits());
	if (listed != nullptr && std::find(listed->begin(), listed->end(), nullptr) == listed->end())
	{
		constexpr size_t AHEAD = 8;
		const size_t count = listed->size();
		for (size_t at = 0; at < count; ++at)
		{
			if (at + AHEAD < count)
				ahead((*listed)[at + AHEAD]);
			visit(*(*listed)[at]);
		}
		return;
	}
	for (CUnit* unit : m_Military.GetUnits())
		if (unit != nullptr)
			visit(*unit);
}
