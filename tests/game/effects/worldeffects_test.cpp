// The effects that change the world when carried out: the diplomatic effects between
// two countries, the province effects, and the vassal effects, each run on a small world
// with a live register of relations.

#include "../triggers/triggertesthelpers.h"

#include "../../common/logcapture.h"
#include "../modifier_test_helpers.h"
#include "../../common/memorysource.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "triggers/eventscope.h"
#include "effects/scripteffect.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"
#include "gamestate/currentgamestate.h"

#include <memory>
#include <string>

namespace
{
// The game date the effects date their relations with.
class CEffectDateEnvironment : public CCountryEnvironment
{
public:
	// The object registers itself on construction and puts a null environment back on destruction,
	// so the date it gives is in force exactly as long as the fixture that holds it. Copying is
	// deleted because the registered pointer names this one object.
	CEffectDateEnvironment() { SetCountryEnvironment(this); }
	~CEffectDateEnvironment() override { SetCountryEnvironment(nullptr); }
	CEffectDateEnvironment(const CEffectDateEnvironment&) = delete;
	CEffectDateEnvironment& operator=(const CEffectDateEnvironment&) = delete;
	CKyvDate GetCurrentDate() const override { return m_Date; }
	// Tests assign this between two runs to move the calendar. GetCurrentDate reads it at each
	// call, so the next effect carried out sees the new date.
	CKyvDate m_Date{"1936.1.1"};
};

// Each test writes effect statements as script text, hands them to Run with a scope country and
// perhaps a province, and then reads the result from three places: the relation register, the
// directed statuses between countries, and the provinces. Register and statuses are checked side
// by side because a relation lives in the register while the statuses only link to it.
class WorldEffects : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		ModifierTest::ResetModifierDefinitions();
		// The limits here are the numbers the tests count on: industry stops at level 5, and only
		// naval_base asks for a port.
		CMemorySource buildings("industry = { max_level = 5 }\nnaval_base = { max_level = 10 port = yes naval_capacity = 1.0 }\n",
		                        false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		CTriggerWorld::SetUp();
		// The active register is remembered and replaced by the fixture's own empty one, so
		// CountRelations sees nothing but what the test itself made.
		m_pPrevious = CDiplomacy::GetActive();
		CDiplomacy::SetActive(&m_Diplomacy);
		CWarList::GetInstance().Clear();
		// Provinces that have no building entries yet are reset now that the building types are
		// loaded. Province 0 is left out, since it stands for no province.
		for (auto& province : m_Provinces)
			if (province->GetId() != 0 && province->GetBuildingCount() == 0)
			{
				// The owner is read before the reset and set again after it, so the ownership the
				// tests rely on survives. An unowned province stays unowned.
				const CCountryTag owner = province->GetOwner();
				province->Reset();
				if (!owner.IsNull())
					province->SetOwner(owner);
			}
	}
	void TearDown() override
	{
		// The order matters: wars go first, then the links in the statuses, then the register.
		// Clearing the register earlier would leave statuses pointing at relations it no longer
		// holds.
		CWarList::GetInstance().Clear();
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			// The two loops visit each ordered pair, because the status of A towards B is a
			// different object from that of B towards A. A pair without a status gives null and is
			// skipped.
			for (int other = 0; other < CCountryDataBase::GetInstance().GetCount(); ++other)
				if (CDiplomacyStatus* status = country->GetRelation(other))
				{
					status->ClearCasusBelli();
					status->SetAlliance(nullptr);
					status->SetGuarantee(nullptr);
					status->SetNap(nullptr);
					status->SetVassalRelation(nullptr);
				}
		}
		m_Diplomacy.Clear();
		// The game state that a later test starts from keeps its own diplomacy active.
		CDiplomacy::SetActive(m_pPrevious);
		CTriggerWorld::TearDown();
		// The building types are taken back after the base teardown, by loading an empty text
		// under the same file name.
		CMemorySource none("", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(none.Reader());
	}

	// Parses the statements as one block and carries them out in order in a single scope, so a
	// later statement meets what an earlier one did. The seed is fixed at 7 to keep random draws
	// the same in each run. Province 0 means a scope without a province.
	static void Run(const std::string& statements, const char* tag, int province = 0)
	{
		CScriptEffect root;
		CMemorySource source(statements, false, "test.txt");
		root.ReadBlock(source.Reader());
		CEventScope scope(7);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		root.Execute(scope, 0);
	}
	// The status is the one "from" holds towards "to", and swapping the tags gives another object.
	// The pointer is dereferenced unchecked, so both tags must belong to countries of the small
	// world.
	static CDiplomacyStatus& Status(const char* from, const char* to)
	{
		return *Country(from).GetRelation(Tag(to).GetIndex());
	}
	// Counts relation objects and not links: an alliance seen from both partners' statuses is
	// still one entry here.
	int CountRelations(int kind) const
	{
		int count = 0;
		for (const CRelation* relation : m_Diplomacy.GetRelations())
			if (relation->GetType() == kind)
				++count;
		return count;
	}
	// The id is used directly as the index into the world's provinces, without a range check.
	CProvince& Province(int id) { return *m_Provinces[static_cast<size_t>(id)]; }

	CEffectDateEnvironment m_Environment;
	CDiplomacy m_Diplomacy;
	CDiplomacy* m_pPrevious = nullptr;
};
}  // namespace

// Each row gives the statements GER runs and the state expected afterwards. Two like statements
// must leave one relation, and an "end_" statement with nothing to end must leave none. The count
// and the status are both checked, so a relation that is registered but not linked, or the
// reverse, fails.
TEST_F(WorldEffects, PactsGuaranteesAndAccessAreMadeOnceAndEndOnlyWhenHeld)
{
	struct SCase
	{
		const char* m_Statements;
		int m_Guarantees;
		int m_Pacts;
		// Access has no expected count, because the test reads it from GER's status towards FRA
		// alone.
		bool m_Access;
	};
	const SCase cases[] = {
	    {"guarantee = FRA", 1, 0, false},
	    {"guarantee = FRA guarantee = FRA", 1, 0, false},
	    {"end_guarantee = FRA", 0, 0, false},
	    {"guarantee = FRA end_guarantee = FRA", 0, 0, false},
	    {"non_aggression_pact = FRA non_aggression_pact = FRA", 0, 1, false},
	    {"non_aggression_pact = FRA end_non_aggression_pact = FRA", 0, 0, false},
	    {"military_access = FRA military_access = FRA", 0, 0, true},
	    {"military_access = FRA end_military_access = FRA", 0, 0, false},
	    {"end_military_access = FRA", 0, 0, false},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.m_Statements);
		// The fixture is rebuilt by hand so that no row inherits relations from the one before.
		// Teardown comes first because the framework has already set up once, and its own teardown
		// matches the last SetUp here.
		TearDown();
		SetUp();
		Run(test.m_Statements, "GER");
		EXPECT_EQ(CountRelations(CGuarantee::GetTypeId()), test.m_Guarantees);
		EXPECT_EQ(Status("GER", "FRA").IsGuaranting(), test.m_Guarantees > 0);
		EXPECT_EQ(CountRelations(CNap::GetTypeId()), test.m_Pacts);
		EXPECT_EQ(Status("GER", "FRA").HasNap(), test.m_Pacts > 0);
		EXPECT_EQ(Status("GER", "FRA").HasMilitaryAccess(), test.m_Access);
	}
}

TEST_F(WorldEffects, ACasusBelliHeldAlreadyIsRenewedAndNeverHeldAgainstOneself)
{
	m_Environment.m_Date = CKyvDate("1936.1.1.0");
	Run("casus_belli = FRA", "GER");
	m_Environment.m_Date = CKyvDate("1936.6.1.0");
	// The first statement finds the casus belli of January and moves its start to June instead of
	// adding a second. The other one names the scope's own country and adds nothing, so the count
	// stays at 1.
	Run("casus_belli = FRA casus_belli = GER", "GER");
	// These two are assertions because the next check takes the front of the list, which must not
	// be empty.
	ASSERT_EQ(CountRelations(CCasusBelli::GetTypeId()), 1);
	ASSERT_EQ(Status("GER", "FRA").GetCasusBelliList().size(), 1U);
	EXPECT_EQ(Status("GER", "FRA").GetCasusBelliList().front()->GetStartDate(), CKyvDate("1936.6.1.0"));
	EXPECT_FALSE(Status("FRA", "GER").HasCasusBelli());

	// "add_casus_belli" gives the target one against the scope's country.
	Run("add_casus_belli = ENG", "GER");
	EXPECT_TRUE(Status("ENG", "GER").HasCasusBelli());
	EXPECT_FALSE(Status("GER", "ENG").HasCasusBelli());
}

TEST_F(WorldEffects, RelationAndThreatStayWithinTheirBounds)
{
	// Raw values are thousandths, so these are 180 and -30. The two directions start apart to show
	// which one the effect builds on: FRA's 180 + 50 = 230 is cut to 200 and written to both
	// sides, whereas GER's own -30 would have given 20.
	Status("FRA", "GER").SetValue(CFixedPoint::FromRaw(180000));
	Status("GER", "FRA").SetValue(CFixedPoint::FromRaw(-30000));
	Run("relation = { who = FRA value = 50 }", "GER");
	EXPECT_EQ(Status("FRA", "GER").GetValue().GetRaw(), 200000);
	EXPECT_EQ(Status("GER", "FRA").GetValue().GetRaw(), 200000);

	// From 200 the change leads to -250, which is cut to -200 on both sides.
	Run("relation = { who = FRA value = -450 }", "GER");
	EXPECT_EQ(Status("FRA", "GER").GetValue().GetRaw(), -200000);
	EXPECT_EQ(Status("GER", "FRA").GetValue().GetRaw(), -200000);

	// Threat is kept in the target's status towards the scope country only: 3 + 10 = 13, then 13 -
	// 20 = -7 is raised to 0. GER's status towards FRA is still 0 at the end.
	Status("FRA", "GER").SetThreat(CFixedPoint::FromRaw(3000));
	Run("threat = { who = FRA value = 10 }", "GER");
	EXPECT_EQ(Status("FRA", "GER").GetThreat().GetRaw(), 13000);
	Run("threat = { who = FRA value = -20 }", "GER");
	EXPECT_EQ(Status("FRA", "GER").GetThreat().GetRaw(), 0);
	EXPECT_EQ(Status("GER", "FRA").GetThreat().GetRaw(), 0);
}

TEST_F(WorldEffects, WarIsNotDeclaredOnAnEnemyAndEndWarTakesTheTargetAndItsVassalsOut)
{
	// A war on REB is never started, so the list of active wars stays empty.
	Run("war = REB", "GER");
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());

	CWar* war = CWarList::GetInstance().StartWar(Tag("FRA"), Tag("GER"), CKyvDate("1936.1.1.0"), false);
	// With ENG as a second attacker the war goes on after FRA leaves it, which lets the checks
	// below still ask this war about its members.
	war->AddAttacker(Tag("ENG"), false, false);
	ASSERT_TRUE(Country("GER").IsEnemy(Tag("FRA")));
	Run("war = FRA", "GER");
	EXPECT_EQ(CWarList::GetInstance().GetActiveWars().size(), 1U);

	// A country outside the war: nothing happens.
	Run("end_war = SOV", "GER");
	EXPECT_TRUE(war->IsAttacker(Tag("FRA")));

	// Only the named country leaves. ENG remains an attacker, and GER's status no longer shows a
	// war with FRA.
	Run("end_war = FRA", "GER");
	EXPECT_FALSE(war->IsPartOfWar(Tag("FRA")));
	EXPECT_TRUE(war->IsAttacker(Tag("ENG")));
	EXPECT_FALSE(Status("GER", "FRA").HasWar());
}

TEST_F(WorldEffects, CreateVassalEndsTheVassalsWarsAndTiesAndBindsItAtFullRelation)
{
	// FRA needs a second province, so that the test can tell the one that passes to GER from the
	// one that stays.
	Own(4, "FRA");
	Province(3).SetController(Tag("FRA"));
	CWarList::GetInstance().StartWar(Tag("GER"), Tag("FRA"), CKyvDate("1936.1.1.0"), false);
	// A relation made by hand takes the same steps as the guarantee below: set the parties and
	// date, add it to the register, then apply it so that the statuses link to it. The test does
	// not delete it afterwards.
	auto* alliance = new CAlliance();
	alliance->Set(Tag("FRA"), Tag("ENG"), CKyvDate("1936.1.1.0"));
	m_Diplomacy.AddRelation(alliance);
	alliance->Apply();
	auto* guarantee = new CGuarantee();
	guarantee->Set(Tag("ENG"), Tag("FRA"), CKyvDate("1936.1.1.0"));
	m_Diplomacy.AddRelation(guarantee);
	guarantee->Apply();
	// Without this check the later expectation that the war has ended could hold merely because
	// none had begun.
	ASSERT_TRUE(Status("GER", "FRA").HasWar());

	Run("create_vassal = FRA", "GER");
	EXPECT_FALSE(Status("GER", "FRA").HasWar());
	for (const CWar* war : CWarList::GetInstance().GetActiveWars())
		EXPECT_FALSE(war->IsPartOfWar(Tag("FRA")));
	EXPECT_EQ(Status("GER", "FRA").GetValue().GetRaw(), 200000);
	EXPECT_EQ(Status("FRA", "GER").GetValue().GetRaw(), 200000);
	EXPECT_EQ(CountRelations(CAlliance::GetTypeId()), 0);
	// The guarantee leaves the register with its links.
	EXPECT_EQ(CountRelations(CGuarantee::GetTypeId()), 0);
	// Looking at the status as well shows that no link to the removed guarantee is left behind.
	EXPECT_EQ(Status("ENG", "FRA").GetGuarantee(), nullptr);
	EXPECT_EQ(CountRelations(CVassal::GetTypeId()), 1);
	EXPECT_TRUE(Status("GER", "FRA").IsOverlord());
	// The province that is GER's core passes to GER; the other stays French.
	EXPECT_EQ(Province(3).GetOwner(), Tag("GER"));
	EXPECT_EQ(Province(4).GetOwner(), Tag("FRA"));

	// A country without land is never made a vassal.
	Run("create_vassal = SOV", "GER");
	EXPECT_EQ(CountRelations(CVassal::GetTypeId()), 1);
}

TEST_F(WorldEffects, ReleaseVassalOfNoCandidateDoesNothing)
{
	// Neither form finds a country to release: "random" has no candidate to pick, and SOV is not
	// one. No vassal relation arises and GER keeps its land.
	Run("release_vassal = random release_vassal = SOV", "GER");
	EXPECT_EQ(CountRelations(CVassal::GetTypeId()), 0);
	EXPECT_EQ(Province(1).GetOwner(), Tag("GER"));
}

TEST_F(WorldEffects, CoresGoToTheScopesProvinceOrCountry)
{
	// A province id in a country scope gives the scope country's core.
	Run("add_core = 2", "FRA");
	EXPECT_TRUE(Province(2).IsCore(Tag("FRA")));
	// A tag in a province scope gives that tag's core to the scope province; twice is once.
	Run("add_core = ENG add_core = ENG", "GER", 6);
	EXPECT_TRUE(Province(6).IsCore(Tag("ENG")));
	EXPECT_EQ(Province(6).GetCores().GetSize(), 1);
	// Removing a core that is not one changes nothing and reports nothing.
	CCapturedLog log;
	Run("remove_core = SOV", "GER", 6);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	Run("remove_core = ENG", "GER", 6);
	EXPECT_FALSE(Province(6).IsCore(Tag("ENG")));
}

TEST_F(WorldEffects, ProvinceValuesBuildingsAndModifiers)
{
	// The change is added to the current value and the sum is held at 0 from below: 3 - 10 = -7
	// becomes 0. The next run therefore starts from 0 and ends at 2.5.
	Province(2).SetRevoltRisk(CFixedPoint::FromRaw(3000));
	Run("revolt_risk = -10", "GER", 2);
	EXPECT_EQ(Province(2).GetRevoltRiskValue().GetRaw(), 0);
	Run("revolt_risk = 2.5", "GER", 2);
	EXPECT_EQ(Province(2).GetRevoltRiskValue().GetRaw(), 2500);

	const CBuilding& industry = *CBuildingDataBase::GetInstance().FindBuilding("industry");
	ASSERT_NE(Province(2).GetBuilding(industry), nullptr);
	// The level starts at 1, so "industry = 2" must give 3, which shows that the number is added
	// and not set. Both the current level and the maximum rise.
	Province(2).SetBuildingLevel(industry, CFixedPoint::FromRaw(1000), true);
	Run("industry = 2", "GER", 2);
	EXPECT_EQ(Province(2).GetBuilding(industry)->GetCurrent().GetRaw(), 3000);
	EXPECT_EQ(Province(2).GetBuilding(industry)->GetMax().GetRaw(), 3000);
	// Levels stay within 0 and max_level.
	Run("industry = 9", "GER", 2);
	EXPECT_EQ(Province(2).GetBuilding(industry)->GetCurrent().GetRaw(), 5000);
	Run("industry = -20", "GER", 2);
	EXPECT_EQ(Province(2).GetBuilding(industry)->GetCurrent().GetRaw(), 0);
	// Without a province nothing is built.
	Run("industry = 2", "GER", 0);
	// Province 0 may have no entry for the building at all, and that counts as level 0.
	EXPECT_EQ(Province(0).GetBuilding(industry) ? Province(0).GetBuilding(industry)->GetCurrent().GetRaw() : 0, 0);

	CCapturedLog log;
	Run("naval_base = 1", "GER", 2);
	EXPECT_EQ(log.Count(LOG_ERROR, "Attempt to build naval base in 2. The province has no port!"), 1);

	Run("change_province_name = Neustadt", "GER", 2);
	EXPECT_EQ(std::string(Province(2).GetSelectableName().GetCharPtr()), "Neustadt");
}

TEST_F(WorldEffects, AProvinceOutsideTheMapIsProvinceZeroWithAnErrorLine)
{
	CCapturedLog log;
	// The id 99 lies beyond the small world. The statement is still carried out, on province 0,
	// after exactly one error line.
	Run("add_core = 99", "FRA");
	EXPECT_EQ(log.Count(LOG_ERROR, "province 99"), 1);
	EXPECT_TRUE(Province(0).IsCore(Tag("FRA")));
}

TEST_F(WorldEffects, SecessionNeedsTheScopeCountryToOwnTheProvince)
{
	// GER owns province 2, so FRA cannot give it away. When GER itself runs the statement, owner
	// and controller change together, while change_controller afterwards moves the controller
	// alone.
	Run("secede_province = ENG", "FRA", 2);
	EXPECT_EQ(Province(2).GetOwner(), Tag("GER"));
	Run("secede_province = ENG", "GER", 2);
	EXPECT_EQ(Province(2).GetOwner(), Tag("ENG"));
	EXPECT_EQ(Province(2).GetController(), Tag("ENG"));
	Run("change_controller = FRA", "ENG", 2);
	EXPECT_EQ(Province(2).GetController(), Tag("FRA"));
	EXPECT_EQ(Province(2).GetOwner(), Tag("ENG"));
}

TEST_F(WorldEffects, ProvinceModifiersAreHeldOnceAndFogOfWarLiftsForTheThisCountry)
{
	CMemorySource modifiers("blockade = { }\n", false, "static_modifiers.txt");
	CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
	const CStaticModifier* blockade = CStaticModifierDataBase::GetInstance().GetModifier(CString("blockade"));
	ASSERT_NE(blockade, nullptr);
	// The second statement does not extend the first: 30 days from 1936.1.1 end on 1936.1.31,
	// whereas 60 days would end on 1936.3.1.
	Run("add_province_modifier = { name = blockade duration = 30 } "
	    "add_province_modifier = { name = blockade duration = 60 }",
	    "GER", 2);
	ASSERT_EQ(Province(2).GetTimedModifiers().GetSize(), 1);
	EXPECT_EQ(Province(2).GetTimedModifiers().GetHeadData()->GetDate(), CKyvDate("1936.1.31"));
	// The modifier is taken off the province before the definitions are cleared, because a timed
	// modifier is built on a pointer to its definition.
	Run("remove_province_modifier = blockade", "GER", 2);
	EXPECT_FALSE(Province(2).HasTimedModifier(blockade));
	CStaticModifierDataBase::GetInstance().Clear();

	// In a province scope the province's owner lifts its fog for the THIS country.
	Run("remove_fow = 3 remove_fow = 3", "FRA", 2);
	EXPECT_TRUE(Country("GER").IsFogOfWarRemoved(Tag("FRA").GetIndex()));
	EXPECT_FALSE(Country("FRA").IsFogOfWarRemoved(Tag("GER").GetIndex()));
}

TEST_F(WorldEffects, ReleaseGivesTheTargetItsCoresThatTheScopeCountryOwns)
{
	// Province 3 is FRA's; 2 becomes an ENG core that GER owns; 6 is GER's and no ENG core.
	Province(2).AddCore(Tag("ENG"));
	Run("release = ENG", "GER");
	EXPECT_EQ(Province(2).GetOwner(), Tag("ENG"));
	EXPECT_EQ(Province(6).GetOwner(), Tag("GER"));
	EXPECT_EQ(Province(3).GetOwner(), Tag("FRA"));
	// Unlike release_vassal, a plain release leaves no tie between the two countries.
	EXPECT_EQ(CountRelations(CVassal::GetTypeId()), 0);
}

TEST_F(WorldEffects, AnAllianceIsMadeAsAnAcceptedOfferAndLeftOnlyWhenHeld)
{
	Run("leave_alliance = FRA", "GER");
	EXPECT_EQ(CountRelations(CAlliance::GetTypeId()), 0);
	Run("create_alliance = FRA", "GER");
	EXPECT_EQ(CountRelations(CAlliance::GetTypeId()), 1);
	// The link is looked up from the partner's side, which shows that it reaches the status of the
	// country that did not run the statement.
	EXPECT_NE(Status("FRA", "GER").GetAlliance(), nullptr);
	Run("leave_alliance = FRA", "GER");
	EXPECT_EQ(CountRelations(CAlliance::GetTypeId()), 0);
	EXPECT_EQ(Status("FRA", "GER").GetAlliance(), nullptr);
}

TEST_F(WorldEffects, DefectingRebelsCedeTheProvinceToTheCountryTheyDefectTo)
{
	CRebelType* type = CRebelTypeDataBase::GetInstance().AddType(CString("defectors"));
	type->SetDefection(true);
	auto* faction = new CRebelFaction(Tag("FRA"), &Province(3), type);
	// The id has to be set before the scope is filled in, because the scope refers to the faction
	// by id and not by pointer. The game state holds the faction once it is added.
	faction->SetId(CRebellionManager::GetInstance().NewRebelId());
	GetCurrentGameState()->AddRebelFaction(faction);
	// The scope is built here because Run has no way to pass a rebel faction.
	CEventScope scope(7);
	scope._Country = Tag("FRA");
	scope._nProvince = 3;
	scope._RebelFaction = faction->GetId();
	CScriptEffect root;
	CMemorySource source("secede_province = REB", false, "test.txt");
	root.ReadBlock(source.Reader());
	// Province 3 is FRA's, with cores of FRA and GER: the rebels defect to GER.
	root.Execute(scope, 0);
	EXPECT_EQ(Province(3).GetOwner(), Tag("GER"));

	// Without the faction nothing happens.
	scope._Country = Tag("GER");
	scope._RebelFaction = CID();
	root.Execute(scope, 0);
	EXPECT_EQ(Province(3).GetOwner(), Tag("GER"));
	// The factions are abandoned before the types are cleared, since a faction is built with a
	// pointer to its type.
	for (const std::unique_ptr<CRebelFaction>& held : GetCurrentGameState()->GetRebelFactions())
		held->Abandon();
	CRebelTypeDataBase::GetInstance().Clear();
}

TEST_F(WorldEffects, ReleaseVassalFreesTheCandidateWithItsCoresAndBindsIt)
{
	// ENG owns nothing; its capital 2 and its core 6 are GER's, GER's capital 1 is one too.
	Country("ENG").SetCapitals(2);
	for (int id : {1, 2, 6})
		Province(id).AddCore(Tag("ENG"));
	// Provinces 2 and 6 pass to ENG and 1 stays although it is an ENG core. The new vassal
	// relation has GER as overlord, and ENG's relation towards GER is raised to 200.
	Run("release_vassal = ENG", "GER");
	EXPECT_EQ(Province(2).GetOwner(), Tag("ENG"));
	EXPECT_EQ(Province(6).GetOwner(), Tag("ENG"));
	EXPECT_EQ(Province(1).GetOwner(), Tag("GER")) << "the overlord keeps its capital";
	EXPECT_EQ(CountRelations(CVassal::GetTypeId()), 1);
	EXPECT_TRUE(Status("GER", "ENG").IsOverlord());
	EXPECT_EQ(Status("ENG", "GER").GetValue().GetRaw(), 200000);
	// The capital set above is put back by hand, as this fixture's TearDown does not touch
	// capitals.
	Country("ENG").SetCapitals(0);
}

TEST_F(WorldEffects, InheritAnnexesTheTargetWhole)
{
	// With two provinces the test can see that all of FRA's land passes and not just the first
	// piece.
	Own(4, "FRA");
	Run("inherit = FRA", "GER");
	EXPECT_EQ(Province(3).GetOwner(), Tag("GER"));
	EXPECT_EQ(Province(4).GetOwner(), Tag("GER"));
	EXPECT_TRUE(Country("FRA").GetOwnedProvinces().IsEmpty());
}
