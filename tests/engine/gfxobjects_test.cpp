// The object tree, 2D and 3D placing, the sprite type and its sprites, nine-part boxes
// and the ".gfx" type table on the null back end, with the sample data of data/.

#include "core/trigtables.h"
#include "graphics/bitmapfont.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/effect.h"
#include "log/logstream.h"
#include "gui/collisionobserver.h"
#include "gui/guiobject.h"
#include "platform/input.h"
#include "objects/corneredtile.h"
#include "objects/deviceentries.h"
#include "objects/object2d.h"
#include "objects/object3d.h"
#include "objects/spritetype.h"
#include "objects/typefactory.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#ifndef ZORV_DATA
// The tests look for this folder from wherever they are started, unless the build passes a path of
// its own.
#define ZORV_DATA "data"
#endif

namespace
{
// Switches the current folder for the length of a scope, because the type files name their
// textures by relative paths. The current folder belongs to the whole process, so the destructor
// puts the old one back even when an ASSERT leaves a test early.
class CWorkingFolder
{
public:
	// The old folder is stored in the initialiser list, before the body changes it; read any
	// later, it would be the new one and nothing would be restored.
	explicit CWorkingFolder(const std::string& folder) : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(folder);
	}
	~CWorkingFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};

// The children of a node in order, checking that every previous link points back.
std::vector<CGraphicalObject*> ChildrenOf(CGraphicalObject& parent)
{
	std::vector<CGraphicalObject*> children;
	// The first child's previous link holds the parent itself, not null, so the walk starts with
	// the parent as the expected neighbour.
	CGraphicalObject* previous = &parent;
	for (CGraphicalObject* child = parent.GetFirstChild(); child; child = child->GetNext())
	{
		EXPECT_EQ(child->GetPrevious(), previous);
		EXPECT_EQ(child->GetParent(), &parent);
		children.push_back(child);
		previous = child;
		// A chain that loops would run forever, so the walk gives up after 17 children and the
		// comparison in the test fails instead.
		if (children.size() > 16)
			break;
	}
	return children;
}

// A 2D object of a fixed size (as a picture of 100 x 20).
class CSized2dObject : public C2dObject
{
public:
	// Fixes the screen at 1024 x 768; the expected matrices below are worked out from its halves,
	// 512 and 384.
	CSized2dObject() : C2dObject(1024, 768) {}
	std::pair<int16_t, int16_t> GetSize() const override { return {100, 20}; }
};

// The translation sits in the fourth row of the matrix, since points are multiplied as row vectors
// from the left.
void ExpectTranslation(const CMatrix4x4& matrix, float x, float y, float z)
{
	EXPECT_FLOAT_EQ(matrix.m[3][0], x);
	EXPECT_FLOAT_EQ(matrix.m[3][1], y);
	EXPECT_FLOAT_EQ(matrix.m[3][2], z);
}
} // namespace

TEST(GfxObjectTree, EveryAttachUnlinksFirstAndDetachJoinsTheNeighbours)
{
	CGraphicalObject parent, a, b, c, other;
	a.AttachToParent(&parent);
	// AttachToParent appends at the end of the chain, while AttachAsFirstChild puts the object in
	// front of it.
	b.AttachToParent(&parent);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&a, &b}));
	EXPECT_EQ(a.GetPrevious(), &parent);
	c.AttachAsFirstChild(&parent);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&c, &a, &b}));
	// A linked object attached again leaves its old place first: no chain holds it twice.
	a.AttachAfter(&b);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&c, &b, &a}));
	c.AttachToParent(&parent);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&b, &a, &c}));
	// Moving to another parent has to repair the chain left behind as well: b and c become
	// neighbours there.
	a.AttachToParent(&other);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&b, &c}));
	EXPECT_EQ(ChildrenOf(other), (std::vector<CGraphicalObject*>{&a}));
	// Detaching the first child makes its sibling the first; a middle one joins its
	// neighbours.
	a.AttachAfter(&b);
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&b, &a, &c}));
	a.Detach();
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&b, &c}));
	b.Detach();
	EXPECT_EQ(ChildrenOf(parent), (std::vector<CGraphicalObject*>{&c}));
	EXPECT_EQ(c.GetPrevious(), &parent);
	EXPECT_EQ(a.GetPrevious(), nullptr);
	EXPECT_EQ(a.GetNext(), nullptr);
	// Attaching to itself does nothing.
	c.AttachAsFirstChild(&c);
	// Before the call c was the last child left under parent, so a null parent here shows that the
	// unlinking still takes place and just the link to itself is refused.
	EXPECT_EQ(c.GetParent(), nullptr);
}

TEST(GfxObjectTree, DeletingAnObjectLeavesItsChildrenChainedWithoutAParent)
{
	CGraphicalObject root, first, second;
	// The count covers every live object, the three on the stack included, so the test compares
	// against this starting value and not against zero.
	const int live = CGraphicalObject::GetLiveCount();
	auto* middle = new CGraphicalObject();
	EXPECT_EQ(CGraphicalObject::GetLiveCount(), live + 1);
	middle->AttachToParent(&root);
	first.AttachToParent(middle);
	second.AttachToParent(middle);
	// The children are not deleted with their parent. The first one's previous link pointed at the
	// deleted object and has to be cleared, while the links between the two siblings stay as they
	// are.
	delete middle;
	EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);
	EXPECT_EQ(root.GetFirstChild(), nullptr);
	EXPECT_EQ(first.GetPrevious(), nullptr);
	EXPECT_EQ(first.GetParent(), nullptr);
	EXPECT_EQ(first.GetNext(), &second);
	EXPECT_EQ(second.GetPrevious(), &first);
	EXPECT_EQ(second.GetParent(), nullptr);
}

TEST(GfxObjectTree, WorldMatricesFollowTheParentsDepthFirst)
{
	CGraphicalObject root, a, aa, b;
	// The root has no parent to derive its world matrix from, so the world matrix is set directly;
	// the others get local matrices and wait for an update.
	root.SetMatrix(CMatrix4x4::Translation(10.0f, 0.0f, 0.0f));
	a.AttachToParent(&root);
	aa.AttachToParent(&a);
	b.AttachToParent(&root);
	a.SetLocalMatrix(CMatrix4x4::Translation(1.0f, 2.0f, 0.0f));
	aa.SetLocalMatrix(CMatrix4x4::Translation(0.0f, 0.0f, 3.0f));
	b.SetLocalMatrix(CMatrix4x4::Translation(5.0f, 0.0f, 0.0f));
	// A root keeps its world matrix.
	root.UpdateWorldMatrix();
	ExpectTranslation(root.GetMatrix(), 10.0f, 0.0f, 0.0f);
	// The parent of a later sibling is found past an earlier sibling with children.
	b.UpdateWorldMatrix();
	ExpectTranslation(b.GetMatrix(), 15.0f, 0.0f, 0.0f);
	// Updating b leaves the subtree of its sibling alone: aa still has the world matrix it was
	// created with.
	ExpectTranslation(aa.GetMatrix(), 0.0f, 0.0f, 0.0f);
	a.UpdateWorldMatrix();
	ExpectTranslation(a.GetMatrix(), 11.0f, 2.0f, 0.0f);
	// The offsets add up along the path root, a, aa: x is 10 + 1 + 0, y is 0 + 2 + 0 and z is 0 +
	// 0 + 3.
	ExpectTranslation(aa.GetMatrix(), 11.0f, 2.0f, 3.0f);
	// The whole subtree follows a moved parent.
	root.SetMatrix(CMatrix4x4::Translation(0.0f, 100.0f, 0.0f));
	// Setting the root's matrix does not reach the children by itself; this call picks up the new
	// parent matrix and carries it on to aa, giving y = 100 + 2.
	a.UpdateWorldMatrix();
	ExpectTranslation(aa.GetMatrix(), 1.0f, 102.0f, 3.0f);
}

TEST(GfxObjectTree, ColoursAndTheBaseValues)
{
	C3dVisibleObject object(nullptr);
	// An alpha below 1 is what turns blending on. The second argument is a separate flag, which
	// GetColorFlag hands back.
	object.SetColor(CColor(1.0f, 1.0f, 1.0f, 0.5f), true);
	EXPECT_TRUE(object.IsAlphaBlended());
	object.SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), false);
	EXPECT_FALSE(object.IsAlphaBlended());
	EXPECT_FALSE(object.GetColorFlag());
	CGraphicalObject plain;
	EXPECT_EQ(plain.GetId(), -1);
	EXPECT_EQ(plain.GetUserIndex(), -1);
	EXPECT_EQ(plain.GetScale(), 1.0f);
	// The base class answers -1, which differs from the 0 that the 3D object below gives for a
	// miss.
	EXPECT_EQ(plain.HitTest(0, 0, CMatrix4x4::Identity(), CVector3{}, nullptr, false), -1.0f);
	// A 3D object without a type: no hit, no parts.
	EXPECT_EQ(object.HitTest(0, 0, CMatrix4x4::Identity(), CVector3{0, 0, 1}, nullptr, false), 0.0f);
	EXPECT_EQ(object.GetMeshParts(), nullptr);
}

TEST(Gfx3dObjects, LocalMatricesFromPositionsRotationsAndScales)
{
	C3dObject object;
	object.SetTransform(0.0f, 0.0f, 0.0f, CVector3{1.0f, 2.0f, 3.0f});
	EXPECT_EQ(object.GetLocalMatrix(), CMatrix4x4::Translation(1.0f, 2.0f, 3.0f));
	// SetPosition3d adds to the translation already there and does not replace it: x goes 1, 2, 3
	// over the two equal calls, with y and z kept.
	object.SetPosition3d(CVector3{1.0f, 0.0f, 0.0f});
	object.SetPosition3d(CVector3{1.0f, 0.0f, 0.0f});
	ExpectTranslation(object.GetLocalMatrix(), 3.0f, 2.0f, 3.0f);
	// SetScale multiplies into the local matrix, so two calls with 2 leave 4 on the diagonal,
	// while GetScale reports the last factor, 2.
	object.SetScale(2.0f);
	object.SetScale(2.0f);
	EXPECT_FLOAT_EQ(object.GetLocalMatrix().m[0][0], 4.0f);
	EXPECT_FLOAT_EQ(object.GetLocalMatrix().m[2][2], 4.0f);
	EXPECT_EQ(object.GetScale(), 2.0f);
	// About y the scale stays; about x it is dropped; the translation survives both.
	object.SetRotationB(0.0f);
	// The rotation rebuilds the upper part of the matrix from the stored scale of 2, so the 4
	// built up by the two calls above is gone.
	EXPECT_FLOAT_EQ(object.GetLocalMatrix().m[1][1], 2.0f);
	ExpectTranslation(object.GetLocalMatrix(), 3.0f, 2.0f, 3.0f);
	object.SetRotationA(static_cast<float>(M_PI / 2));
	EXPECT_FLOAT_EQ(object.GetLocalMatrix().m[0][0], 1.0f);
	// A quarter turn about x puts the sine, 1, into row 1 and its negative into row 2. The
	// tolerance is there because the cosine and sine of a rounded angle are not exact.
	EXPECT_NEAR(object.GetLocalMatrix().m[1][2], 1.0f, 1e-6f);
	EXPECT_NEAR(object.GetLocalMatrix().m[2][1], -1.0f, 1e-6f);
	ExpectTranslation(object.GetLocalMatrix(), 3.0f, 2.0f, 3.0f);
}

TEST(Gfx2dObjects, ScreenPositionsAreCentredWithTheOriginAtTheBottomLeft)
{
	CSized2dObject object;
	object.SetScreenPosition({10, 30});
	// Half the screen is taken off and y is turned round: x = 10 - 512 = -502, and y = 384 - 30 -
	// 20 = 334, where 20 is the object's height, because the matrix places the bottom edge.
	ExpectTranslation(object.GetMatrix(), -502.0f, 334.0f, -1.0f);
	EXPECT_EQ(object.GetCenter(), (std::pair<float, float>{10.0f, 30.0f}));
	CSized2dObject relative;
	const std::pair<int, int> point{10, 30};
	relative.SetPosition(&point);
	// SetPosition writes the same numbers into the local matrix, where SetScreenPosition above was
	// checked on the world matrix. GetScreenPosition turns them back into pixels from the top
	// left.
	ExpectTranslation(relative.GetLocalMatrix(), -502.0f, 334.0f, -1.0f);
	EXPECT_EQ(relative.GetScreenPosition(), (std::pair<int, int>{10, 30}));
	// Moving up the screen by 5 pixels.
	const std::pair<int, int> up{0, 5};
	relative.Move(&up);
	// Screen y grows downwards, so moving up by 5 takes 30 to 25.
	EXPECT_EQ(relative.GetScreenPosition(), (std::pair<int, int>{10, 25}));
	// Under a parent the world follows the parent's.
	CGraphicalObject parent;
	parent.SetMatrix(CMatrix4x4::Translation(0.0f, -100.0f, 0.0f));
	relative.AttachToParent(&parent);
	relative.SetPosition(&point);
	// The local y of 334 plus the parent's -100 gives 234; SetPosition has brought the world
	// matrix up to date without a separate call.
	ExpectTranslation(relative.GetMatrix(), -502.0f, 234.0f, -1.0f);
	relative.Detach();
}

TEST(Gfx2dObjects, TheRectangleTestIncludesBothEdges)
{
	C2dObject object(1024, 768);
	object.SetSize(100, 20);
	// The test points count y downwards from the centre, opposite to the matrix, so 334 here
	// matches -334 in the cases. The rectangle runs from -502 to -402 in x and from -334 to -314
	// in y, and one unit past either end misses.
	object.SetMatrix(CMatrix4x4::Translation(-502.0f, 334.0f, -1.0f));
	struct SCase
	{
		float x, y;
		float hit;
	};
	for (const SCase& test : {SCase{-502, -334, 1}, SCase{-402, -314, 1}, SCase{-401, -314, 0}, SCase{-402, -313, 0},
	                          SCase{-503, -320, 0}})
		EXPECT_EQ(object.HitTest(test.x, test.y, CMatrix4x4::Identity(), CVector3{}, nullptr, false), test.hit)
		    << test.x << "," << test.y;
}

// Gives each test a fresh graphics object on the null device, with helpers that build a sheet in
// memory or load the sample types.
class GfxSprites : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }

	// A texture of 4 frames of 64 x 64: frame 1 has a transparent last column and a
	// transparent texel at (5, 5); the other frames are opaque.
	CTexture* MakeSheet()
	{
		CTexture* texture = nullptr;
		EXPECT_EQ(m_pGraphics->GetDevice()->CreateTexture(256, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
		          D3D_OK);
		// The texels lie row after row, 256 to a row, with alpha in the top byte: (5, 5) is
		// element 5 * 256 + 5 = 1285.
		std::vector<uint32_t>& pixels = texture->GetLevelPixels(0);
		for (size_t i = 0; i < pixels.size(); ++i)
			pixels[i] = 0xFF808080u;
		// Column 63 is the last one of frame 1, and column 64 already belongs to frame 2.
		for (int y = 0; y < 64; ++y)
			pixels[size_t(y) * 256 + 63] = 0x00808080u;
		pixels[size_t(5) * 256 + 5] = 0x00FFFFFFu;
		// The fixture keeps the reference made by CreateTexture and gives it back in TearDown, so
		// a test must not release the sheet itself.
		m_Textures.push_back(texture);
		return texture;
	}
	void TearDown() override
	{
		// The textures go back before the base class tears down its own part.
		for (CTexture* texture : m_Textures)
			SafeRelease(texture);
		CNullGraphicsTest::TearDown();
	}
	void ReadData()
	{
		// The folder has to stay switched until LoadAllTypes is done, as the loading follows
		// relative paths too. The order of the files in the directory is unspecified, so no test
		// may rely on it.
		CWorkingFolder folder(ZORV_DATA);
		for (const auto& entry : std::filesystem::directory_iterator("interface"))
			if (entry.path().extension() == ".gfx")
				m_pGraphics->ReadDefinitionFile(entry.path().string().c_str());
		m_pGraphics->LoadAllTypes();
	}
	std::vector<CTexture*> m_Textures;
};

TEST_F(GfxSprites, TypesLoadWithTheirScreens)
{
	ReadData();
	struct SCase
	{
		const char* name;
		// The three flags are the expected loaded state after the first load, after the change to
		// the game and after the way back to the front end.
		bool atStart;
		bool inGame;
		bool inFrontEnd;
	};
	const SCase cases[] = {
	    {"GFX_ingame_button", false, true, false},   {"GFX_any_screen_button", true, true, true},
	    {"GFX_frontend_button", false, false, true}, {"GFX_frontend_box", false, false, true},
	    {"GFX_icon_flag", true, true, true},
	};
	// A missing type counts as a failure of its own and then as not loaded, so the remaining cases
	// still run without following a null pointer.
	auto loaded = [&](const char* name) {
		CObjectType* type = m_pGraphics->GetSpriteType(name);
		EXPECT_NE(type, nullptr) << name;
		return type && type->IsLoaded();
	};
	for (const SCase& test : cases)
		EXPECT_EQ(loaded(test.name), test.atStart) << test.name;
	CWorkingFolder folder(ZORV_DATA);
	// A change of screen unloads the old phase first and then loads the new one. Types bound to no
	// phase pass through both steps untouched.
	m_pGraphics->UnloadTypes(LOAD_TYPE_FRONTEND);
	m_pGraphics->LoadTypes(LOAD_TYPE_INGAME);
	for (const SCase& test : cases)
		EXPECT_EQ(loaded(test.name), test.inGame) << test.name;
	// False means there was nothing to do, because the type was already loaded by LoadTypes above.
	EXPECT_FALSE(m_pGraphics->GetSpriteType("GFX_ingame_button")->LoadForPhase(*m_pGraphics, LOAD_TYPE_INGAME));
	m_pGraphics->UnloadTypes(LOAD_TYPE_INGAME);
	m_pGraphics->LoadTypes(LOAD_TYPE_FRONTEND);
	for (const SCase& test : cases)
		EXPECT_EQ(loaded(test.name), test.inFrontEnd) << test.name;
	// LOAD_TYPE_NONE is what keeps this button loaded through both changes of screen.
	EXPECT_EQ(m_pGraphics->GetSpriteType("GFX_any_screen_button")->GetLoadType(), LOAD_TYPE_NONE);
	EXPECT_STREQ(m_pGraphics->GetSpriteType("GFX_frontend_box")->GetKindName(), "corneredTileSpriteType");
}

TEST_F(GfxSprites, TheFrameRectangleOfFourFramesOnAWideTexture)
{
	// The size is packed into one number, width in the low 16 bits and height in the high 16. Four
	// frames on 256 texels make each frame 64 wide.
	CSpriteType type(m_pGraphics.get(), MakeSheet(), 4, 256u | (64u << 16));
	struct SCase
	{
		int x, y;
		float scale;
		bool hit;
	};
	// The start is included and the end is not: at position 10 the frame covers 10 to 73, and 74
	// misses. At scale 2 it covers 128 pixels, so 137 is the last hit and 138 misses. The boxes
	// further down include their far edge.
	const SCase cases[] = {{9, 20, 1, false},  {10, 20, 1, true},  {73, 20, 1, true},    {74, 20, 1, false},
	                       {20, 9, 1, false},  {20, 10, 1, true},  {20, 73, 1, true},    {20, 74, 1, false},
	                       {137, 137, 2, true}, {138, 20, 2, false}, {20, 138, 2, false}};
	for (const SCase& test : cases)
		EXPECT_EQ(type.HitTestFrame(test.x, test.y, 10, 10, test.scale), test.hit)
		    << test.x << "," << test.y << " scale " << test.scale;
}

TEST_F(GfxSprites, TransparentTexelsMissAndLargeSpritesReadInsideTheirFrame)
{
	CSpriteType type(m_pGraphics.get(), MakeSheet(), 4, 256u | (64u << 16));
	// Unlike the plain 2D object above, a sprite's hit test takes pixels from the top left of the
	// screen, the same coordinates as SetScreenPosition.
	CSprite sprite(&type, 1024, 768);
	sprite.SetScreenPosition({100, 100});
	struct SCase
	{
		float scale;
		int dx, dy;
		bool check;
		bool hit;
	};
	// The offset from the sprite's corner is divided by the scale before the texel is read, so 127
	// at scale 2 means column 63. Read undivided, column 127 lies in the opaque second frame and
	// the test would wrongly hit.
	const SCase cases[] = {
	    {1, 5, 5, false, true},     // without the check the rectangle alone decides
	    {1, 5, 5, true, false},     // the transparent texel
	    {1, 6, 5, true, true},      // its opaque neighbour
	    {1, 63, 20, true, false},   // the frame's transparent last column
	    {2, 10, 10, true, false},   // (5, 5) drawn twice as large
	    {2, 124, 20, true, true},   // column 62
	    {2, 127, 20, true, false},  // column 63, not the next frame's column 127
	};
	for (const SCase& test : cases)
	{
		sprite.SetScale(test.scale);
		// The position is entered again after the scale, so that each case starts with the corner
		// at (100, 100).
		sprite.SetScreenPosition({100, 100});
		type.SetTransparencyCheck(test.check);
		EXPECT_EQ(sprite.HitTest(100.0f + test.dx, 100.0f + test.dy, CMatrix4x4::Identity(), CVector3{}, nullptr,
		                         false),
		          test.hit ? 1.0f : 0.0f)
		    << test.scale << " " << test.dx << "," << test.dy;
	}
	// Every texel transparent: the picture never takes a click.
	type.SetSkipFlag();
	sprite.SetScale(1.0f);
	sprite.SetScreenPosition({100, 100});
	// The texel under this point is opaque and the check is still on from the last case, so the
	// miss comes from the skip flag alone.
	EXPECT_EQ(sprite.HitTest(120, 120, CMatrix4x4::Identity(), CVector3{}, nullptr, false), 0.0f);
}

TEST_F(GfxSprites, ATransparencyCheckReadFromTheFileWinsOverCode)
{
	CWorkingFolder folder(ZORV_DATA);
	// Reading the file already enters the types under their names; nothing has to be loaded to ask
	// for their settings.
	m_pGraphics->ReadDefinitionFile("interface/frontend.gfx");
	auto* badge = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_frontend_badge"));
	auto* button = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_any_screen_button"));
	ASSERT_NE(badge, nullptr);
	ASSERT_NE(button, nullptr);
	badge->SetTransparencyCheck(true);
	button->SetTransparencyCheck(true);
	// The call above asked for true, but the value given in the file stands. The button's block
	// leaves the setting open, so there the call takes effect.
	EXPECT_FALSE(badge->HasTransparencyCheck());
	EXPECT_TRUE(button->HasTransparencyCheck());
	EXPECT_EQ(button->GetEffectFile(), "gfx/FX/buttonstate.fx");
	EXPECT_EQ(button->GetFrameCount(), 4);
}

TEST_F(GfxSprites, ShownSpritesHoldOneTextureReferenceEach)
{
	// The folder stays switched to the end of the test, because the texture is taken up by Show
	// and again by the last Show after it was given back.
	CWorkingFolder folder(ZORV_DATA);
	m_pGraphics->ReadDefinitionFile("interface/frontend.gfx");
	auto* type = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_frontend_button"));
	ASSERT_NE(type, nullptr);
	CSprite first(type, 1024, 768), second(type, 1024, 768);
	EXPECT_FALSE(first.IsVisible());
	first.Show();
	// A second Show on a visible sprite must not count again: two sprites stand for two
	// references, however often each is shown. The same holds for Hide below.
	first.Show();
	second.Show();
	// The slot is read while the sprites are shown, as it turns to -1 once the last one is hidden.
	const int slot = type->GetTextureIndex();
	ASSERT_GE(slot, 0);
	EXPECT_EQ(type->GetRefCount(), 2);
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(slot), 2);
	EXPECT_EQ(type->GetTextureSize(), (std::pair<int, int>{256, 64}));
	// The sprite reports the size of one frame, 256 / 4 = 64, not that of the whole texture.
	EXPECT_EQ(first.GetSize(), (std::pair<int16_t, int16_t>{64, 64}));
	first.Hide();
	first.Hide();
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(slot), 1);
	second.Hide();
	EXPECT_EQ(type->GetTextureIndex(), -1);
	EXPECT_EQ(type->GetTextureSize(), (std::pair<int, int>{0, 0}));
	// A release without a reference changes nothing.
	type->Release();
	// If the count went below zero here, the next Show would bring it to 0 instead of 1 and the
	// texture would be lost while in use.
	EXPECT_EQ(type->GetRefCount(), 0);
	second.Show();
	// The slot is asked for anew, since the texture need not come back to the one it had before.
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(type->GetTextureIndex()), 1);
	second.Hide();
}

TEST_F(GfxSprites, TheStateAndTheFramePickTheTechniqueAndTheOffset)
{
	C2dObject* sprite = nullptr;
	{
		CWorkingFolder folder(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile("interface/frontend.gfx");
		m_pGraphics->LoadTypes(LOAD_TYPE_FRONTEND);
		// The graphics object holds the sprite and draws it in Render2d, so the test takes it out
		// again with RemoveObject at the end.
		sprite = m_pGraphics->CreateSprite("GFX_frontend_button", nullptr, false, "");
	}
	ASSERT_NE(sprite, nullptr);
	sprite->SetScreenPosition({100, 100});
	struct SCase
	{
		int state;
		int16_t frame;
		const char* technique;
		float offset;
	};
	// With frame -1 the state picks the picture: the offset is (state - 1) / 4, wrapped to the
	// four frames. State 7 gives 6, wrapped to 2, so 0.5; state 0 gives -1, wrapped to 3, so 0.75.
	// A given frame wins and counts from 1: 2 gives 0.25, 4 gives 0.75, and 0 stays at 0. States
	// outside 1 to 4 use the technique "up".
	const SCase cases[] = {
	    {1, -1, "up", 0.0f},   {2, -1, "down", 0.25f}, {3, -1, "over", 0.5f}, {4, -1, "disable", 0.75f},
	    {0, -1, "up", 0.75f},  {7, -1, "up", 0.5f},    {3, 0, "over", 0.0f},  {1, 2, "up", 0.25f},
	    {4, 4, "disable", 0.75f},
	};
	Backend().EnableDrawLog(true);
	for (const SCase& test : cases)
	{
		sprite->SetState(test.state);
		// The id doubles as the frame number; -1, its value on a new object, leaves the choice to
		// the state.
		sprite->SetId(test.frame);
		// The log is emptied for each case, so exactly one draw must follow and entry 0 belongs to
		// this state.
		Backend().ClearDrawLog();
		m_pGraphics->Render2d(true);
		ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
		const SNullDraw& draw = Backend().GetDrawLog()[0];
		EXPECT_EQ(draw.technique, test.technique) << test.state << " " << test.frame;
		// Starts at a value no case expects, so a draw that never set the parameter fails the
		// comparison.
		float offset = -1.0f;
		for (const auto& parameter : draw.effectFloats)
			if (parameter.first == "vXOffset")
				offset = parameter.second;
		EXPECT_FLOAT_EQ(offset, test.offset) << test.state << " " << test.frame;
		EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLESTRIP);
	}
	// The quad was built once for the scale, not once per draw.
	auto* type = static_cast<CSprite*>(sprite)->GetType();
	const int builds = CSpriteType::GetQuadBuildCount();
	m_pGraphics->Render2d(true);
	EXPECT_EQ(CSpriteType::GetQuadBuildCount(), builds);
	EXPECT_FLOAT_EQ(type->GetFrameU(), 0.25f);
	m_pGraphics->RemoveObject(sprite, false);
}

// A sprite's corners reach the device already placed on the screen, and the effect's
// matrix is the screen's projection alone, the same for every sprite: where each corner
// lands is where the quad under the sprite's world matrix and that projection lands.
TEST_F(GfxSprites, SpritesDrawTheirCornersPlacedUnderTheProjectionAlone)
{
	C2dObject* sprites[2] = {};
	{
		CWorkingFolder folder(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile("interface/frontend.gfx");
		m_pGraphics->LoadTypes(LOAD_TYPE_FRONTEND);
		// Both sprites share one type, and with it one quad, so a difference in their corners can
		// come only from their placing.
		for (C2dObject*& sprite : sprites)
			sprite = m_pGraphics->CreateSprite("GFX_frontend_button", nullptr, false, "");
	}
	ASSERT_NE(sprites[0], nullptr);
	ASSERT_NE(sprites[1], nullptr);
	sprites[0]->SetScreenPosition({100, 100});
	sprites[1]->SetScreenPosition({700, 500});
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->Render2d(true);
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	// The effect keeps the last matrix it was given. Read after both draws, it would hold the
	// second sprite's placing if sprites still set a matrix of their own.
	CEffect* effect = sprites[0]->GetEffect();
	ASSERT_NE(effect, nullptr);
	CMatrix4x4 matrix;
	ASSERT_EQ(effect->GetMatrix(effect->GetParameterByName(0, "WorldViewProjectionMatrix"), matrix), D3D_OK);
	const CMatrix4x4 projection = CMatrix4x4::OrthoRH(1024.0f, 768.0f, 0.0f, 1.0f);
	EXPECT_EQ(matrix, projection);
	const CPrimitivesContainer& quad = static_cast<CSprite*>(sprites[0])->GetType()->GetQuad();
	ASSERT_NE(quad.GetVertexBuffer(), nullptr);
	const auto* corners = reinterpret_cast<const CSpriteType::SQuadVertex*>(quad.GetVertexBuffer()->GetData());
	for (int i = 0; i < 2; ++i)
	{
		ASSERT_EQ(draws[i].primitiveType, D3DPT_TRIANGLESTRIP);
		ASSERT_EQ(draws[i].vertices.size(), 4 * sizeof(CSpriteType::SQuadVertex));
		const auto* placed = reinterpret_cast<const CSpriteType::SQuadVertex*>(draws[i].vertices.data());
		CMatrix4x4 world = sprites[i]->GetMatrix();
		// Set to 1 so that the expected w stays 1, whatever the sprite's matrix carries in that
		// corner.
		world.m[3][3] = 1.0f;
		CMatrix4x4 worldViewProjection;
		// The result is the middle argument: world on the left, projection on the right.
		CMatrix4x4::Multiply(world, worldViewProjection, projection);
		for (int v = 0; v < 4; ++v)
		{
			const CVector4 expected =
			    CMatrix4x4::TransformRow(CVector4{corners[v].x, corners[v].y, corners[v].z, 1.0f}, worldViewProjection);
			const CVector4 drawn =
			    CMatrix4x4::TransformRow(CVector4{placed[v].x, placed[v].y, placed[v].z, 1.0f}, matrix);
			// The two ways multiply in a different order and round differently, so positions are
			// compared with a tolerance. The texture coordinates are copied unchanged and must
			// match exactly.
			EXPECT_NEAR(drawn.x, expected.x, 1e-5f) << i << " " << v;
			EXPECT_NEAR(drawn.y, expected.y, 1e-5f) << i << " " << v;
			EXPECT_NEAR(drawn.w, expected.w, 1e-5f) << i << " " << v;
			EXPECT_EQ(placed[v].u, corners[v].u);
			EXPECT_EQ(placed[v].v, corners[v].v);
		}
	}
	// The two sprites stand apart on the screen: the first corner of each moved with it.
	const auto* first = reinterpret_cast<const CSpriteType::SQuadVertex*>(draws[0].vertices.data());
	const auto* second = reinterpret_cast<const CSpriteType::SQuadVertex*>(draws[1].vertices.data());
	// The placed corners are still in pixels, before the projection, so the distance is simply 700
	// - 100 = 600.
	EXPECT_FLOAT_EQ(second->x - first->x, 600.0f);
	for (C2dObject* sprite : sprites)
		m_pGraphics->RemoveObject(sprite, false);
}

TEST_F(GfxSprites, BadTypeBlocksAreReportedAndTheRestIsRead)
{
	// The capture has to start before the file is read, or the messages from the reading would be
	// missed.
	CCapturedLog log;
	{
		CWorkingFolder folder(ZORV_DATA);
		// The types come from the fixtures, while the relative texture names in them are looked up
		// from the data folder.
		m_pGraphics->ReadDefinitionFile((std::string(ZORV_FIXTURES) + "/interface/sprites_bad.gfx").c_str());
		m_pGraphics->LoadAllTypes();
	}
	auto* unknown = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_unknown_key"));
	ASSERT_NE(unknown, nullptr);
	// The values around the unknown key are intact: the reader reports the key once and goes on
	// with the block.
	EXPECT_EQ(unknown->GetTextureFile(), "gfx/interface/button_states.tga");
	EXPECT_EQ(unknown->GetFrameCount(), 4);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: shininess"), 1);
	EXPECT_EQ(m_pGraphics->GetSpriteType("GFX_no_frames")->GetKindName(), std::string("spriteType"));
	// A type that names no frame count gets 1, which also keeps a division of the texture's width
	// by the count valid.
	EXPECT_EQ(static_cast<C2dObjectType*>(m_pGraphics->GetSpriteType("GFX_no_frames"))->GetFrameCount(), 1);
	EXPECT_EQ(static_cast<C2dObjectType*>(m_pGraphics->GetSpriteType("GFX_box_no_frames"))->GetFrameCount(), 1);
	const std::vector<std::string> errors = log.Lines(LOG_MORVANDELL_ERROR);
	EXPECT_NE(std::find(errors.begin(), errors.end(),
	                    "Error initialising texture: gfx/interface/nothing_here.tga for spritetype GFX_lost\n"),
	          errors.end());
	// The lost picture draws nothing and never hits.
	auto* lost = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_lost"));
	ASSERT_NE(lost, nullptr);
	EXPECT_EQ(lost->GetTexture(), nullptr);
	// Without a texture each point counts as transparent, so the hit test needs no special case
	// for a lost picture.
	EXPECT_TRUE(lost->IsTransparentAt(0, 0, 1));
}

TEST_F(GfxSprites, LaterWorkEntersItsOwnKeywords)
{
	// There is one factory for the whole process, so what this test registers outlives it unless
	// it is replaced at the end.
	CGraphicsTypeFactory& factory = CGraphicsTypeFactory::GetInstance();
	EXPECT_TRUE(factory.IsRegistered("spritetype"));
	EXPECT_FALSE(factory.IsRegistered("testOnlyType"));
	factory.Register("testOnlyType", [](CGraphics&, const char*) -> CObjectType* { return new CPlaceholderType("x"); });
	CWorkingFolder folder(ZORV_FIXTURES);
	const std::string path = (std::filesystem::temp_directory_path() / "zorv_testonly.gfx").string();
	{
		// The inner scope closes the file, and so writes it out, before it is read back.
		std::ofstream file(path);
		file << "objectTypes = { testOnlyType = { name = \"Made\" whatever = 3 } }\n";
	}
	m_pGraphics->ReadDefinitionFile(path.c_str());
	std::filesystem::remove(path);
	// The type is found under the name from the file, "Made", not under the "x" its creator passes
	// to the constructor.
	EXPECT_NE(dynamic_cast<CPlaceholderType*>(m_pGraphics->FindObjectType("Made")), nullptr);
	// Puts a placeholder in place of the test's own creator, so that later tests do not run it.
	factory.RegisterPlaceholder("testOnlyType");
}

class GfxTiles : public GfxSprites
{
protected:
	// A texture of the given width and height entered under a name.
	void AddTexture(const char* name, int width, int height)
	{
		CTexture* texture = nullptr;
		ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8,
		                                                  D3DPOOL_MANAGED, &texture),
		          D3D_OK);
		// The texture goes to the handler and not into m_Textures, so TearDown does not release it
		// a second time.
		m_pGraphics->GetTextureHandler().AddTexture(name, texture, {width, height});
	}
	std::unique_ptr<CCorneredTileSpriteType> MakeType(const char* texture, int border, int width, int height)
	{
		// Builds a box type the way the engine does, from text: the block is written to a
		// temporary file, read, loaded and then sized. The caller has to call Unload.
		auto type = std::make_unique<CCorneredTileSpriteType>(m_pGraphics.get());
		const std::string path = (std::filesystem::temp_directory_path() / "zorv_tiles.gfx").string();
		{
			std::ofstream file(path);
			file << "textureFile = \"" << texture << "\" borderSize = { x = " << border << " y = " << border << " }\n";
		}
		{
			// The reader gets a scope of its own so that the file is closed before it is removed;
			// some platforms refuse to delete an open file.
			CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
			type->ReadBlock(reader);
		}
		std::filesystem::remove(path);
		// Load comes after ReadBlock because the texture's name is known only from the block.
		type->Load(*m_pGraphics);
		type->SetSize(width, height);
		return type;
	}
};

TEST_F(GfxTiles, BoxesOfEverySizeAreCoveredWithoutStretchedCorners)
{
	AddTexture("tile32", 32, 32);
	AddTexture("tile16", 16, 16);
	struct SCase
	{
		const char* texture;
		int border;
		int width, height;
		int quads;
	};
	// With nx and ny pieces between the corners, a box takes 4 + 2 * nx + 2 * ny + nx * ny quads.
	// For 56 x 56 with borders of 8, 40 pixels remain and the middle part of the texture is 32 -
	// 16 = 16 texels, so three pieces a side and 25 quads.
	const SCase cases[] = {
	    {"tile32", 8, 4, 4, 4},              // smaller than its borders: the corners only
	    {"tile32", 8, 16, 16, 4},            // exactly two borders: no edges
	    {"tile32", 8, 48, 16, 4 + 2 * 2},    // one whole piece and one shorter along x
	    {"tile32", 8, 56, 56, 4 + 4 * 3 + 9}, // 40 = 16 + 16 + 8 inside: three pieces a side
	    {"tile16", 8, 100, 50, 4 + 2 + 2 + 1}, // no texels between the borders: one seam piece
	    {"tile32", 8, 1616, 1616, 4 + 4 * 100 + 100 * 100}, // far more than 20000 vertices
	    // A middle part of 2 texels over the largest box: at most 256 pieces a side,
	    // each 32 pixels long, instead of 4089 of 2 (16.7 million quads).
	    {"tile16", 7, 8192, 8192, 4 + 4 * 256 + 256 * 256},
	};
	for (const SCase& test : cases)
	{
		auto type = MakeType(test.texture, test.border, test.width, test.height);
		type->BuildGeometry(1);
		// Each quad is stored as two separate triangles, so it takes six vertices.
		EXPECT_EQ(type->GetVertexCount(), test.quads * 6) << test.width << "x" << test.height;
		// Every vertex lies in the box (the top corners start a row higher).
		float right = 0.0f, bottom = 0.0f;
		for (int i = 0; i < type->GetVertexCount(); ++i)
		{
			// The vertices are shifted by half a pixel, as Direct3D 9 needs to line texels up with
			// pixels; adding 0.5 gives back the whole numbers. Y runs downwards into the negative.
			right = std::max(right, type->GetVertices()[size_t(i)].x + 0.5f);
			bottom = std::min(bottom, type->GetVertices()[size_t(i)].y + 0.5f);
		}
		// Corners are not shrunk: a box of 4 with a border of 8 still comes out 8 wide and 8 high.
		EXPECT_FLOAT_EQ(right, float(std::max(test.width, test.border)));
		EXPECT_FLOAT_EQ(bottom, -float(std::max(test.height, test.border)));
		type->Unload(*m_pGraphics);
	}
}

TEST_F(GfxTiles, TheBoxRectangleIncludesItsEdgesAndTheStatePicksTheFrame)
{
	AddTexture("tile64", 64, 64);
	auto type = MakeType("tile64", 4, 100, 40);
	// The far edge belongs to the box: 10 + 100 = 110 hits and 111 misses.
	EXPECT_TRUE(type->HitTestFrame(110, 50, 10, 10, 1.0f));
	EXPECT_FALSE(type->HitTestFrame(111, 50, 10, 10, 1.0f));
	EXPECT_TRUE(type->HitTestFrame(10, 10, 10, 10, 5.0f));
	// A new size or state rebuilds once; the same one again does not.
	Backend().EnableDrawLog(true);
	m_pGraphics->BeginScene(false);
	// The counter is shared by all boxes in the process, so only the difference counts.
	const int builds = CCorneredTileSpriteType::GetBuildCount();
	// SetSize just marks the geometry as out of date; the first draw builds it and the second
	// reuses it.
	type->Draw(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f, 0, 0);
	type->Draw(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f, 0, 0);
	EXPECT_EQ(CCorneredTileSpriteType::GetBuildCount(), builds + 1);
	type->SetSize(100, 40);
	type->Draw(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f, 0, 0);
	EXPECT_EQ(CCorneredTileSpriteType::GetBuildCount(), builds + 1);
	m_pGraphics->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 3u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveType, D3DPT_TRIANGLELIST);
	// The box is drawn without an effect, so no technique is logged for it.
	EXPECT_TRUE(Backend().GetDrawLog()[0].technique.IsEmpty());
	type->Unload(*m_pGraphics);
}

TEST(GfxMath, TheEngineFunctionsOverTheTables)
{
	// The functions below read the sine and cosine from tables, which have to be filled first.
	BuildTrigTables();
	for (const auto& [value, expected] : std::vector<std::pair<uint32_t, uint32_t>>{
	         {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}})
		EXPECT_EQ(NextPowerOfTwo(value), expected) << value;
	EXPECT_FLOAT_EQ(CosTimes(0, 10), 10.0f);
	EXPECT_FLOAT_EQ(SinTimes(90, 10), 10.0f);
	// Angles are in degrees and wrap: 450 - 360 = 90. Negative ones are accepted as well.
	EXPECT_FLOAT_EQ(SinTimes(450, 10), 10.0f);
	EXPECT_NEAR(CosTimes(-90, 10), 0.0f, 1e-5f);
	int16_t x = 0, y = 0;
	// The point (10, 0) turned by 90 degrees is (0, 10); the last two arguments are added
	// afterwards, giving (5, 16).
	RotatePoint(x, y, 10, 0, 90, 5, 6);
	EXPECT_EQ(x, 5);
	EXPECT_EQ(y, 16);
	// The function is an approximation, hence the wide tolerance.
	EXPECT_NEAR(FastInverseSqrt(4.0f), 0.5f, 0.002f);
	EXPECT_EQ(IntSqrt(99), 9);
	EXPECT_EQ(IntSqrt(100), 10);
	EXPECT_TRUE(IsPrime(97));
	// 91 = 7 * 13, a number that passes a test by 2, 3 and 5 alone.
	EXPECT_FALSE(IsPrime(91));
	EXPECT_EQ(PrevPrime(100), 97u);
	EXPECT_EQ(PrevPrime(8), 7u);
	EXPECT_TRUE(SegmentsIntersect(0, 0, 10, 10, 0, 10, 10, 0));
	EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 10, 10, 10, 20, 0)); // they only touch at an end
	EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 10, 0, 1, 10, 11));  // parallel
	// A vertical segment has no finite slope. At x = 5 the other one is at y = 0.5, between -5 and
	// 5.
	EXPECT_TRUE(SegmentsIntersect(5, -5, 5, 5, 0, 0, 10, 1));      // a vertical one
}

TEST(GfxGlyphs, KerningPairsAreBoundedAndGlyphsOwnedByTheTable)
{
	SGlyph glyph(1, 2, 3, 4, 5, 6, 7);
	EXPECT_EQ(glyph.kerningCount, 0);
	EXPECT_TRUE(glyph.AddKerning(66, -2));
	EXPECT_TRUE(glyph.AddKerning(86, -1));
	EXPECT_EQ(glyph.kerningCount, 2);
	EXPECT_EQ(glyph.kerning[0].second, 66);
	EXPECT_EQ(glyph.kerning[1].amount, -1);
	EXPECT_EQ(glyph.GetKerning(86), -1);
	for (int i = 2; i < SGlyph::MAX_KERNING; ++i)
		EXPECT_TRUE(glyph.AddKerning(i, 1));
	// A full table refuses a further pair and keeps its count, so nothing is written past the end
	// of the array.
	EXPECT_FALSE(glyph.AddKerning(300, 1));
	EXPECT_EQ(glyph.kerningCount, SGlyph::MAX_KERNING);
	SGlyphTable table;
	EXPECT_EQ(table.GetGlyph('A'), nullptr);
	// The table takes the glyph over: the test does not delete it, DeleteAll does.
	table.SetGlyph('A', new SGlyph(0, 0, 8, 8, 0, 0, 8));
	table.SetGlyph('b', new SGlyph(8, 0, 8, 8, 0, 0, 8));
	table.DeleteAll();
	table.Clear();
	EXPECT_EQ(table.GetGlyph('b'), nullptr);
	EXPECT_TRUE(IsFontKeyCharacter('_'));
	EXPECT_FALSE(IsFontKeyCharacter('-'));
	EXPECT_FALSE(IsFontKeyCharacter('7'));
}

TEST_F(GfxSprites, TheBitmapFontMeasuresThroughItsGlyphsAndCreatesEachCacheBufferOnce)
{
	CWorkingFolder folder(ZORV_DATA);
	m_pGraphics->ReadDefinitionFile((std::string(ZORV_FIXTURES) + "/fonts/cellfont.gfx").c_str());
	auto* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(font->GetTextWidth("AV"), 16);
	EXPECT_TRUE(font->AddKerningPair('A', 'V', -2));
	EXPECT_FALSE(font->AddKerningPair(5, 'V', -2)); // no glyph below the first character
	// The pair's amount is added to the plain widths: 16 - 2 = 14.
	EXPECT_EQ(font->GetTextWidth("AV"), 14);
	EXPECT_EQ(font->CreateCacheBuffer(3), D3D_OK);
	CBuffer* buffer = font->GetCacheBuffer(3);
	ASSERT_NE(buffer, nullptr);
	EXPECT_EQ(font->CreateCacheBuffer(3), D3D_OK);
	// The second call succeeds without making a new buffer, so a pointer taken earlier remains
	// valid.
	EXPECT_EQ(font->GetCacheBuffer(3), buffer);
	// An index past the end of the cache is refused with an error code.
	EXPECT_EQ(font->CreateCacheBuffer(40), D3DERR_INVALIDCALL);
}

TEST_F(GfxSprites, ContainerRangesDrawTriangleListsWithAnotherContainersIndices)
{
	CDevice& device = *m_pGraphics->GetDevice();
	CPrimitivesContainer vertices(true, 1), indices(true, 0);
	// Each vertex takes 12 bytes, the three floats of D3DFVF_XYZ.
	vertices.CreateVertices(device, 7, 12, D3DFVF_XYZ, false, false);
	indices.CreateIndices(device, 6, true);
	EXPECT_EQ(indices.GetPrimitiveCount(), 2);
	CPrimitivesContainer empty(true, 0);
	EXPECT_EQ(empty.LockVertices(), nullptr);
	Backend().EnableDrawLog(true);
	device.BeginScene();
	// A container without vertices draws nothing, which is why five calls leave four entries in
	// the log.
	empty.Draw(device);
	vertices.DrawRange(device, 1, 2);
	// DrawRange above counts triangles, while this call counts indices: three of them from the
	// third on make one triangle.
	vertices.DrawIndexedRange(device, 3, 3, indices);
	vertices.DrawWithIndicesOf(device, indices);
	vertices.Draw(device);
	device.EndScene();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 4u);
	for (size_t i = 0; i < 3; ++i)
		EXPECT_EQ(draws[i].primitiveType, D3DPT_TRIANGLELIST) << i;
	EXPECT_EQ(draws[0].primitiveCount, 2u);
	EXPECT_EQ(draws[1].primitiveCount, 1u);
	EXPECT_EQ(draws[2].primitiveCount, 2u);
	EXPECT_EQ(draws[3].primitiveType, D3DPT_TRIANGLESTRIP);
	// A strip of 7 vertices makes 7 - 2 = 5 triangles.
	EXPECT_EQ(draws[3].primitiveCount, 5u);
}

namespace
{
// Counts the input it gets and marks the event as handled, so a test can tell from the event alone
// whether it arrived.
class CInputGuiObject : public CGuiObject
{
public:
	CInputGuiObject() : CGuiObject(nullptr, nullptr) {}
	void HandleInput(CInputEvent& event, CMouse*) override
	{
		++m_Inputs;
		event.SetHandled();
	}
	void Update(CMouse*) override {}
	void Show() override {}
	void Hide() override {}
	int m_Inputs = 0;
};

class CCountingCollisionObserver : public TCollisionObserver
{
public:
	// The limit itself is outside: 11 is in, 10 is not.
	bool ContainsPoint(float x, float) override { return x > 10.0f; }
	void OnMouseOver() override { ++m_Hits; }
	int m_Hits = 0;
};
} // namespace

TEST(GfxDeviceEntries, EntriesAreFoundByWhatTheyHold)
{
	CCountingCollisionObserver first, second;
	CGraphicalObject a, b;
	struct SCase
	{
		CGuiGraphicEntry left, right;
		bool equal;
	};
	// Two entries are equal only when both the observer and the graphic match; a difference in
	// either is enough.
	const SCase cases[] = {
	    {{&first, &a}, {&first, &a}, true},
	    {{&first, &a}, {&first, &b}, false},
	    {{&first, &a}, {&second, &a}, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(test.left == test.right, test.equal);
	// Removing one pair from a list leaves the other pair of the same observer.
	std::vector<CGuiGraphicEntry> list{{&first, &a}, {&first, &b}};
	// The erase needs a real position, which find returns only because entries compare by content
	// and not by address.
	list.erase(std::find(list.begin(), list.end(), CGuiGraphicEntry(&first, &a)));
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].GetGraphic(), &b);
	// The table of GUI objects: an entry made anew finds the one in the table.
	std::vector<CGuiObjectEntry> table{CGuiObjectEntry(&first)};
	// This entry compares by its observer, so a temporary one is enough to look up the stored one.
	EXPECT_NE(std::find(table.begin(), table.end(), CGuiObjectEntry(&first)), table.end());
	EXPECT_EQ(std::find(table.begin(), table.end(), CGuiObjectEntry(&second)), table.end());
	EXPECT_EQ(table[0].GetGraphic(), nullptr);
	const CPickEntry pick(&first, &b);
	EXPECT_EQ(pick.GetGraphic(), &b);
	EXPECT_EQ(pick.GetPickObject(), &b);
	EXPECT_TRUE(pick == CPickEntry(&first, &b));
	EXPECT_FALSE(pick == CPickEntry(&second, &b));
	// The forwarders reach the held GUI object.
	table[0].NotifyMouseOver();
	EXPECT_EQ(first.m_Hits, 1);
	EXPECT_TRUE(table[0].IsCustomWidget(11.0f, 0.0f));
	EXPECT_FALSE(table[0].IsCustomWidget(10.0f, 0.0f));
	// Input reaches a held GUI object; an observer that is none takes nothing.
	CInputGuiObject gadget;
	CInputEvent event(nullptr, 3, 1);
	// A temporary entry will do, as it only points to the gadget and does not own it.
	CGuiGraphicEntry(&gadget, &a).ForwardInput(event, nullptr);
	EXPECT_EQ(gadget.m_Inputs, 1);
	EXPECT_TRUE(event.IsHandled());
	CInputEvent other(nullptr, 3, 1);
	// The observer held here is not a CGuiObject, so the event is not passed on and stays open for
	// others.
	table[0].ForwardInput(other, nullptr);
	EXPECT_FALSE(other.IsHandled());
}

TEST_F(GfxSprites, ATypeWithoutAPictureCountsItsReferencesOnly)
{
	CCapturedLog log;
	// Made without a texture or a file name, so showing a sprite of it has nothing to load and
	// must not report an error.
	CSpriteType type(m_pGraphics.get());
	CSprite sprite(&type, 1024, 768);
	sprite.Show();
	EXPECT_EQ(type.GetRefCount(), 1);
	EXPECT_EQ(type.GetTextureIndex(), -1);
	sprite.Hide();
	EXPECT_EQ(type.GetRefCount(), 0);
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetTextureCount(), 0);
}
