// The unit avatars with the sample data's types (interface/unitavatars.gfx) on the null
// back end: the parts made by rank, the counters' texts and states, facing, equipment
// with its fallbacks, country colours, showing and hiding, picking modes, an avatar
// whose model type does not exist, and hanging on a province of a drawn map.

#include "markers/zorvavatar.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "graphics/animationsystem.h"
#include "graphics/cameraview.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/provinceobject.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "markers/flagtexturemap.h"
#include "objects/emfxactorobject.h"
#include "objects/emfxactortype.h"

#include "../../common/currentfolder.h"
#include "../terrain/terrainfixturemap.h"
#include "../../engine/graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

#ifndef ZORV_DATA
// The build normally passes the folder of the sample data as a string literal; without it the path
// is relative to the folder the test starts in.
#define ZORV_DATA "data"
#endif

namespace
{
// Puts the null back end, the sample data's graphics types and the animation system in place, so a
// test can build avatars from real type names without a window. The two groups stand in for a
// map's model and counter groups, and their sizes show whether an avatar cleans up after itself.
class UnitAvatars : public CNullGraphicsTest
{
protected:
	// The order matters: the definition files are named relative to the data folder, so that
	// folder is entered first. The settings learn the device before the graphics object takes
	// both, and the animation system exists before the types that load actors.
	void SetUp() override
	{
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		m_Settings.SetSize(1024, 768);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = MakeNullDirect3D(SNullProfile());
		ASSERT_TRUE(m_Settings.DetectHardware(*m_pDirect3D, nullptr));
		// m_pGraphics takes over the object, so m_pKyv is a borrowed pointer to the same one, kept
		// for the calls that need the derived class. It must not be deleted or used after the base
		// fixture's teardown.
		m_pKyv = new CKyvGraphics(nullptr, &m_Settings, m_pDirect3D);
		m_pGraphics.reset(m_pKyv);
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pKyv->ReadDefinitionFile(CString("interface/core.gfx"));
		m_pKyv->ReadDefinitionFile(CString("interface/unitavatars.gfx"));
		m_pKyv->LoadAllTypes();
	}
	// The reverse of the setup: the graphics go while the animation system still exists, the log
	// file is removed once the system that was given it has gone, and the data folder is left
	// last.
	void TearDown() override
	{
		CNullGraphicsTest::TearDown();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		m_pFolder.reset();
	}

	// The avatar refers to the fixture's groups, graphics and owner, so it must be gone before
	// TearDown runs; the tests hold it in a local variable. The default turn of 0.2 is the factor
	// for the idle pose.
	std::unique_ptr<CZorvAvatar> Make(const char* model = "GenericInfantry", int rank = 1, float turn = 0.2f)
	{
		return std::make_unique<CZorvAvatar>(model, rank, m_pKyv, &m_Models, &m_Counters, &m_Owner, turn);
	}
	static const CString& TypeName(const CGraphicalObject* object)
	{
		// Null, an object that is not a 3d one and an object without a type all give this empty
		// name, so a comparison fails with a readable message instead of crashing. It is static
		// because the function returns a reference.
		static const CString none;
		const auto* visible = dynamic_cast<const C3dVisibleObject*>(object);
		return visible && visible->Get3dType() ? visible->Get3dType()->GetName() : none;
	}
	// The angle about y of an object's local matrix.
	static float Facing(const CGraphicalObject& object)
	{
		const CMatrix4x4& local = object.GetLocalMatrix();
		// A turn by t puts cos t in m[0][0] and -sin t in m[0][2], hence the minus sign: for 0.7
		// these are about 0.765 and -0.644, and the result is 0.7 again. The result lies between
		// -pi and pi, and an even positive scale cancels out.
		return std::atan2(-local.m[0][2], local.m[0][0]);
	}

	std::unique_ptr<CCurrentFolder> m_pFolder;
	CKyvGraphics* m_pKyv = nullptr;
	// The process number keeps test processes that run side by side from sharing one log file.
	std::string m_KitLog = "/tmp/zorv_avatars_" + std::to_string(getpid()) + "_EMFXLog.log";
	std::unique_ptr<CAnimationSystem> m_pKit;
	CObjectGroup m_Models;
	CObjectGroup m_Counters;
	// The tests compare its address and never its value.
	int m_Owner = 0;
};

TEST_F(UnitAvatars, PartsAreMadeHiddenAndTheBadgeFollowsTheRank)
{
	struct SCase
	{
		int rank;
		const char* badge;
	};
	// The badge's number is one above the rank, and it starts at rank 2: rank 2 gives "Rank3",
	// rank 5 gives "Rank6", while 0 and 1 have no badge at all.
	const SCase cases[] = {{0, ""}, {1, ""}, {2, "Rank3"}, {3, "Rank4"}, {5, "Rank6"}};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.rank);
		EXPECT_EQ(CZorvAvatar::GetBadgeTypeName(entry.rank), CString(entry.badge));
		auto avatar = Make("GenericInfantry", entry.rank);
		ASSERT_NE(avatar->GetModel(), nullptr);
		EXPECT_EQ(TypeName(avatar->GetModel()), CString("GenericInfantry"));
		ASSERT_NE(avatar->GetFarCounter(), nullptr);
		ASSERT_NE(avatar->GetCloseCounter(), nullptr);
		EXPECT_EQ(TypeName(avatar->GetFarCounter()), CString("unit_counter"));
		EXPECT_EQ(TypeName(avatar->GetCloseCounter()), CString("unit_counter_close"));
		// The model and the far counter hang under the avatar; the close counter in no group.
		EXPECT_EQ(avatar->GetModel()->GetParent(), avatar.get());
		EXPECT_EQ(avatar->GetFarCounter()->GetParent(), avatar.get());
		EXPECT_EQ(avatar->GetAnimationName(), CString("idle"));
		EXPECT_TRUE(avatar->IsIdle());
		EXPECT_FALSE(avatar->GetModel()->IsVisible());
		EXPECT_FALSE(avatar->GetFarCounter()->IsVisible());
		EXPECT_FALSE(avatar->GetCloseCounter()->IsVisible());
		EXPECT_EQ(avatar->GetOwnerList(), &m_Owner);
		// The first character is zero for a case without a badge, which then has to have no badge
		// object rather than a hidden one.
		if (*entry.badge)
		{
			ASSERT_NE(avatar->GetBadge(), nullptr);
			EXPECT_EQ(TypeName(avatar->GetBadge()), CString(entry.badge));
			// Row 3 of the matrix holds the translation, so [3][1] is the height above the
			// avatar's origin.
			EXPECT_FLOAT_EQ(avatar->GetBadge()->GetLocalMatrix().m[3][1], CZorvAvatar::BADGE_HEIGHT);
			EXPECT_FALSE(avatar->GetBadge()->IsVisible());
		}
		else
			EXPECT_EQ(avatar->GetBadge(), nullptr);
	}
	// Every part made in a group goes with the avatar.
	EXPECT_TRUE(m_Models.GetObjects().empty());
	// Each avatar ended with its pass of the loop, so a part still listed here would have outlived
	// its avatar.
	EXPECT_TRUE(m_Counters.GetObjects().empty());
}

TEST_F(UnitAvatars, EverySpriteKindOfTheSampleUnitsHasAFigureOfItsOwn)
{
	// The kinds the units folder names; a kind without a "Generic" figure would fall back
	// to the infantry with an error line on every start.
	std::set<std::string> kinds;
	// Takes the word after "sprite = ", with exactly one space on either side of the sign: "sprite
	// = Infantry" gives "Infantry". The text is searched raw, so an entry in a commented line
	// counts as well.
	const std::regex sprite("\\bsprite = ([A-Za-z_]+)");
	for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(ZORV_DATA) / "units"))
	{
		if (file.path().extension() != ".txt")
			continue;
		std::ifstream in(file.path(), std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), {});
		// The iterator refers to both the text and the expression, so both have to outlive the
		// loop. The set folds kinds that several units share.
		for (std::sregex_iterator at(text.begin(), text.end(), sprite), end; at != end; ++at)
			kinds.insert((*at)[1].str());
	}
	// Guards against a test that passes on nothing: if the folder or the spelling of the entries
	// changed, the loop below would have no kinds to check.
	ASSERT_GT(kinds.size(), 20u);
	for (const std::string& kind : kinds)
	{
		SCOPED_TRACE(kind);
		const std::string name = "Generic" + kind;
		auto avatar = Make(name.c_str());
		ASSERT_NE(avatar->GetModel(), nullptr) << "no figure loaded";
		// Comparing the name is what catches a fallback. A model made from the infantry's type is
		// not null, but it would be called "GenericInfantry" here.
		EXPECT_EQ(TypeName(avatar->GetModel()), CString(name.c_str()));
		const auto* visible = dynamic_cast<const C3dVisibleObject*>(avatar->GetModel());
		ASSERT_NE(visible, nullptr);
		const auto* type = dynamic_cast<const CEmfxActorType*>(visible->Get3dType());
		ASSERT_NE(type, nullptr);
		ASSERT_FALSE(type->GetSubMeshes().empty());
		// A negative index means that the first sub-mesh has no texture loaded, which the null
		// back end would not show in any other way.
		EXPECT_GE(type->GetSubMeshes().front()->textures[0], 0) << "the figure's texture did not load";
	}
}

TEST_F(UnitAvatars, CounterTextsOrdersStatesAndArrowsReachBothCounters)
{
	auto avatar = Make();
	// These references point into the avatar and hold only as long as it lives.
	CCounterObject& far = *avatar->GetFarCounter();
	CCounterObject& close = *avatar->GetCloseCounter();
	struct SText
	{
		int a, b;
		const char* text;
	};
	// A negative strength is unknown and shows as "?", on either side of the dash. Zero is a known
	// value and stays "0".
	for (const SText& entry : {SText{-1, 5, "? - 5"}, SText{12, -3, "12 - ?"}, SText{7, 0, "7 - 0"}})
	{
		avatar->SetCounterStrengthText(entry.a, entry.b);
		EXPECT_EQ(far.GetText1(), CString(entry.text));
		EXPECT_EQ(close.GetText1(), CString(entry.text));
	}
	// A name is cut to eight characters: nine letters lose the last one, and the eight below pass
	// unchanged, which pins the limit from both sides.
	avatar->SetCounterName("Abcdefghi");
	EXPECT_EQ(close.GetText2(), CString("Abcdefgh"));
	avatar->SetCounterName("Abcdefgh");
	EXPECT_EQ(close.GetText2(), CString("Abcdefgh"));
	// The name goes to the second text, so the strengths set last in the loop are still in the
	// first.
	EXPECT_EQ(far.GetText1(), CString("7 - 0"));

	avatar->SetCloseCounterOrder(3);
	EXPECT_EQ(close.GetOrder(), 3);
	avatar->SetCounterState(2);
	EXPECT_EQ(far.GetState(), 2);
	EXPECT_EQ(close.GetState(), 2);
	avatar->SetCounterArrows(true);
	EXPECT_TRUE(far.GetShowArrow());
	EXPECT_TRUE(close.GetShowArrow());
	// Switches off the far counter alone; the close one keeps its own enabled state.
	avatar->EnableFarCounter(false);
	EXPECT_FALSE(far.IsEnabled());
	EXPECT_TRUE(close.IsEnabled());
}

// While idle, the model's angle is the requested angle minus the turn factor times pi. With the
// factor 0.2 that is 0.62831855 less, so 0 gives -0.628 and 0.7 gives about 0.072. Any other
// animation takes the angle as it is.
TEST_F(UnitAvatars, TheIdleModelStandsTurnedByItsFactorAndOtherAnimationsFaceTheAngle)
{
	auto avatar = Make("GenericInfantry", 1, 0.2f);
	// Made idle and turned to 0.
	EXPECT_FLOAT_EQ(Facing(*avatar->GetModel()), -0.62831855f);
	EXPECT_TRUE(avatar->SetAnimation("attack"));
	EXPECT_FALSE(avatar->IsIdle());
	avatar->SetRotationB(0.7f);
	EXPECT_NEAR(Facing(*avatar->GetModel()), 0.7f, 1e-6f);
	// "idle" by its exact name only.
	EXPECT_TRUE(avatar->SetAnimation("idle "));
	EXPECT_FALSE(avatar->IsIdle());
	EXPECT_TRUE(avatar->SetAnimation("idle"));
	// The angle is given again after the switch back, so this check does not depend on
	// SetAnimation turning the model by itself.
	avatar->SetRotationB(0.7f);
	EXPECT_NEAR(Facing(*avatar->GetModel()), 0.7f - 0.62831855f, 1e-6f);
}

TEST_F(UnitAvatars, EquipmentFallsBackToTheGenericTypeAndReplacesThePlacesPiece)
{
	auto avatar = Make();
	// Counts what the first avatar has put in the group, so the sums below need not know how many
	// objects a bare avatar adds.
	const size_t before = m_Models.GetObjects().size();
	// No "german_gfxGun1": the generic gun, on the model's gun node.
	avatar->AttachGun("german_gfx", "Gun1");
	auto* gun = dynamic_cast<CEMFXActorObject*>(avatar->GetAttachment(CZorvAvatar::GUN_PLACE));
	ASSERT_NE(gun, nullptr);
	EXPECT_EQ(TypeName(gun), CString("GenericGun1"));
	EXPECT_TRUE(gun->IsAttachedToBone());
	EXPECT_EQ(avatar->GetAttachment(CZorvAvatar::HELMET_PLACE), nullptr);
	// The culture's own model wins where it exists.
	auto german = Make("german_gfxInfantry");
	EXPECT_EQ(TypeName(german->GetModel()), CString("german_gfxInfantry"));

	// Re-equipping: the old piece goes first (the second avatar added its model).
	avatar->AttachGun("", "Gun2");
	EXPECT_EQ(TypeName(avatar->GetAttachment(CZorvAvatar::GUN_PLACE)), CString("GenericGun2"));
	avatar->AttachHelmet("german_gfx", "Helmet1");
	// The place says which piece a later call replaces, and the node says where on the model it
	// hangs. A gun type can therefore sit in the pistol's place beside the real gun.
	avatar->AttachEquipment("german_gfx", "Gun3", CZorvAvatar::PISTOL_PLACE, CZorvAvatar::PISTOL_NODE);
	// One for the second avatar's model and three for gun, helmet and pistol. Had the first gun
	// stayed when the second came, there would be four pieces.
	EXPECT_EQ(m_Models.GetObjects().size(), before + 1 + 3);
	// A piece that no type makes leaves its place empty.
	avatar->AttachGun("german_gfx", "Gun9");
	EXPECT_EQ(avatar->GetAttachment(CZorvAvatar::GUN_PLACE), nullptr);
	// The old gun is gone although nothing took its place, which leaves the helmet and the pistol.
	EXPECT_EQ(m_Models.GetObjects().size(), before + 1 + 2);

	avatar->Show();
	EXPECT_TRUE(avatar->GetAttachment(CZorvAvatar::HELMET_PLACE)->IsVisible());
	EXPECT_TRUE(avatar->GetModel()->IsVisible());
	EXPECT_TRUE(avatar->GetFarCounter()->IsVisible());
	EXPECT_TRUE(avatar->GetCloseCounter()->IsVisible());
	avatar->Hide();
	EXPECT_FALSE(avatar->GetAttachment(CZorvAvatar::PISTOL_PLACE)->IsVisible());
	EXPECT_FALSE(avatar->GetModel()->IsVisible());
	EXPECT_FALSE(avatar->GetCloseCounter()->IsVisible());
	avatar.reset();
	german.reset();
	EXPECT_TRUE(m_Models.GetObjects().empty());
}

TEST_F(UnitAvatars, TheCountrysColoursAndFlagCellGoToTheModel)
{
	auto avatar = Make();
	// The empty tag changes nothing.
	const CColor before = avatar->GetModel()->GetColors()[0];
	avatar->SetCountry(CCountryTag(), true);
	EXPECT_EQ(avatar->GetModel()->GetColors()[0].GetRed(), before.GetRed());

	const CCountryTag tag = CCountryDataBase::GetInstance().FindTag("GER");
	ASSERT_FALSE(tag.IsNull());
	CCountry* country = tag.GetCountry();
	ASSERT_NE(country, nullptr);
	// The country lives in the shared database, so its colours are kept here and put back at the
	// end for the tests that follow.
	const CColor saved[2] = {country->GetColor(0), country->GetColor(1)};
	country->SetColor(0, CColor(0.25f, 0.5f, 0.75f, 1.0f));
	country->SetColor(1, CColor(0.5f, 0.0f, 1.0f, 1.0f));
	avatar->SetCountry(tag, false);
	// The two checks read components that differ between the colours: blue is 0.75 in the first
	// and 1 in the second, red 0.25 and 0.5. Swapped colours would fail.
	EXPECT_FLOAT_EQ(avatar->GetModel()->GetColors()[0].GetBlue(), 0.75f);
	EXPECT_FLOAT_EQ(avatar->GetModel()->GetColors()[1].GetRed(), 0.5f);
	EXPECT_FALSE(avatar->GetModel()->HasFlagMapRect());

	// With the flag: the atlas's grid and the country's cell.
	CFlagTextureMap atlas(128, 64);
	avatar->SetCountry(tag, true, &atlas);
	ASSERT_TRUE(avatar->GetModel()->HasFlagMapRect());
	const CVector4 rect = avatar->GetModel()->GetFlagMapRect();
	// The cell is found by the country's index, and its origin fills x and y of the rectangle; z
	// and w carry the grid's columns and rows.
	const auto [u, v] = atlas.GetCellOrigin(tag.GetIndex());
	EXPECT_FLOAT_EQ(rect.x, u);
	EXPECT_FLOAT_EQ(rect.y, v);
	EXPECT_FLOAT_EQ(rect.z, float(atlas.GetGridSize().first));
	EXPECT_FLOAT_EQ(rect.w, float(atlas.GetGridSize().second));
	country->SetColor(0, saved[0]);
	country->SetColor(1, saved[1]);
}

TEST_F(UnitAvatars, PickingUsesTheFarCounterInCounterModeAndAnEmptyAvatarPicksNothing)
{
	auto avatar = Make();
	const CMatrix4x4 view = CMatrix4x4::Identity();
	const CVector3 down{0.0f, -1.0f, 0.0f};
	// In counter mode a hidden far counter picks nothing.
	avatar->SetCounterMode(true);
	// -1 is the answer for a miss. The avatar was never shown, so its counters are still hidden.
	EXPECT_FLOAT_EQ(avatar->HitTest(10, 10, view, down, nullptr, false), -1.0f);
	// With "alwaysCounters" a hidden close counter picks nothing either.
	avatar->SetCounterMode(false);
	// The options are shared by the whole process, so the old value is read first and restored
	// after the check.
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const bool always = options.GetAlwaysCounters();
	options.SetAlwaysCounters(true);
	EXPECT_FLOAT_EQ(avatar->HitTest(10, 10, view, down, nullptr, false), -1.0f);
	options.SetAlwaysCounters(always);

	// No such model type: nothing is made and every operation does nothing.
	auto empty = Make("NoSuchModel", 5);
	EXPECT_EQ(empty->GetModel(), nullptr);
	// Rank 5 would normally bring a badge, so its absence shows that a missing model stops the
	// other parts too.
	EXPECT_EQ(empty->GetBadge(), nullptr);
	EXPECT_EQ(empty->GetFarCounter(), nullptr);
	EXPECT_EQ(empty->GetCloseCounter(), nullptr);
	EXPECT_FALSE(empty->SetAnimation("idle"));
	// These calls have no result to compare; the test is that they return with all the parts being
	// null.
	empty->SetCounterStrengthText(1, 2);
	empty->SetCounterName("Name");
	empty->SetCounterArrows(true);
	empty->SetCountry(CCountryDataBase::GetInstance().FindTag("GER"), true);
	empty->SetRotationB(1.0f);
	empty->AttachGun("", "Gun1");
	empty->Show();
	EXPECT_FLOAT_EQ(empty->HitTest(10, 10, view, down, nullptr, false), -1.0f);
	EXPECT_FALSE(empty->TestModelBounds(m_pKyv->GetDefaultCamera().GetCamera()));
}
// On a drawn map: the avatar and its equipment hang on the province's map object, raised
// by 1; detaching forgets the province.
TEST(UnitAvatarsOnTheMap, AttachingHangsTheAvatarAndItsEquipmentOnTheProvince)
{
	// The left half of the map is one province and the right half the other, split at column 50.
	TerrainTest::CFixtureMap fixture(TerrainTest::DrawnMap(100, 50, [](int x, int) { return x < 50 ? 'a' : 'b'; }));
	CGraphicalMap& map = fixture.Build();
	const std::string log = "/tmp/zorv_avatarsmap_" + std::to_string(getpid()) + "_EMFXLog.log";
	auto kit = std::make_unique<CAnimationSystem>(CString(log.c_str()));
	CKyvGraphics& graphics = *fixture.Graphics().Get();
	graphics.ReadDefinitionFile(CString("interface/unitavatars.gfx"));
	graphics.LoadAllTypes();
	{
		// The inner block ends the avatar before the animation system is reset below, and while
		// the map's groups it hangs in still exist.
		CZorvAvatar avatar("GenericInfantry", 1, &graphics, &map.GetGroup(1), &map.GetGroup(2), nullptr, 0.2f);
		avatar.AttachHelmet("", "Helmet1");
		ASSERT_NE(avatar.GetAttachment(CZorvAvatar::HELMET_PLACE), nullptr);
		const CGraphicalObject* province = map.GetProvinceObject(1)->GetMapObject();
		ASSERT_NE(province, nullptr);
		avatar.AttachToProvince(&map, 1);
		EXPECT_EQ(avatar.GetProvinceIndex(), 1);
		EXPECT_EQ(avatar.GetParent(), province);
		// The equipment becomes a sibling of the avatar under the province, not its child, so it
		// has to be attached along with it.
		EXPECT_EQ(avatar.GetAttachment(CZorvAvatar::HELMET_PLACE)->GetParent(), province);
		EXPECT_FLOAT_EQ(avatar.GetLocalMatrix().m[3][1], 1.0f);
		// A province without a record takes nothing.
		avatar.AttachToProvince(&map, 999);
		EXPECT_EQ(avatar.GetParent(), province);
		avatar.Detach();
		// Index 0 stands for no province.
		EXPECT_EQ(avatar.GetProvinceIndex(), 0);
		EXPECT_EQ(avatar.GetParent(), nullptr);
	}
	kit.reset();
	std::filesystem::remove(log);
}
}  // namespace
