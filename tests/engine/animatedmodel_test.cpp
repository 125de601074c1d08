// Animated model objects on a test animated type (frames, animation end and draws given
// by the test), particle emitters hung on frames, and the animation catalogue.
#include "graphics/animationcatalogue.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "objects/animatedmodelobject.h"
#include "objects/animatedtype.h"
#include "objects/flaretype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// An animated type whose frames, animation state and draws the test sets and reads.
class CTestAnimatedType : public CAnimatedType
{
public:
	explicit CTestAnimatedType(CGraphics* graphics, const CString& skin = CString()) : CAnimatedType(graphics)
	{
		m_DefaultSkin = skin;
	}
	// A fixed phase keeps the time offset predictable: five times 0.5 gives the 2.5 that the
	// animation time test expects.
	float GetRandomPhase() const override { return 0.5f; }
	bool IsAnimationFinished() const override { return finished; }
	int GetCurrentFrameIndex() const override { return currentFrame; }
	// Tests reach the end of the animation by setting currentFrame to 9. The finished flag is
	// separate and does not follow it.
	int GetLastFrameIndex() const override { return 9; }
	bool HasFrame(const CString& name) const override { return frames.count(name) > 0; }
	// The pointer leads into the map's own storage, so assigning a new matrix to an existing frame
	// changes what it shows. An unknown name gives null.
	const CMatrix4x4* GetFrameMatrix(const CString& name) const override
	{
		const auto found = frames.find(name);
		return found == frames.end() ? nullptr : &found->second;
	}
	void DrawWithTexture(CGraphics&, CTexture* skin) override
	{
		++draws;
		drawnSkin = skin;
		// Cleared so that a mask recorded by an earlier colour draw cannot be mistaken for part of
		// this one.
		drawnMask = nullptr;
	}
	void DrawWithColours(CGraphics&, const CColor colours[3], CTexture* skin, CTexture* mask) override
	{
		++colourDraws;
		drawnSkin = skin;
		drawnMask = mask;
		// Only the first of the three colours is kept, which is all the colour test reads.
		firstColour = colours[0];
	}

	std::map<CString, CMatrix4x4> frames;
	bool finished = false;
	int currentFrame = 0;
	int draws = 0;
	int colourDraws = 0;
	CTexture* drawnSkin = nullptr;
	CTexture* drawnMask = nullptr;
	CColor firstColour;
};

// An object hung on a frame that counts the ends of the animation it hears.
class CListeningObject : public C3dVisibleObject
{
public:
	CListeningObject() : C3dVisibleObject(nullptr) {}
	void OnAnimationEnd(int) override { ++ends; }
	int ends = 0;
};

class AnimatedModels : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		m_pType = std::make_unique<CTestAnimatedType>(m_pGraphics.get(), Skin().c_str());
	}
	void TearDown() override
	{
		// The type was built on the graphics object, so it goes before the base class tears down.
		m_pType.reset();
		CNullGraphicsTest::TearDown();
	}
	static std::string Skin() { return GraphicsFixture("checker.tga"); }
	std::unique_ptr<CAnimatedModelObject> MakeModel()
	{
		// The cast is unchecked and relies on the type creating animated model objects. The caller
		// owns the result.
		return std::unique_ptr<CAnimatedModelObject>(
		    static_cast<CAnimatedModelObject*>(m_pType->CreateInstance(*m_pGraphics)));
	}

	std::unique_ptr<CTestAnimatedType> m_pType;
};
} // namespace

TEST_F(AnimatedModels, ShownModelsHoldTheirTypeAndSkinAndHiddenOnesNeither)
{
	// The live count is shared by the whole program, so the test compares against its starting
	// value instead of zero.
	const int before = CAnimatedModelObject::GetLiveCount();
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	EXPECT_EQ(CAnimatedModelObject::GetLiveCount(), before + 1);
	EXPECT_TRUE(model->IsVisible());
	EXPECT_EQ(m_pType->GetRefCount(), 1);
	ASSERT_NE(model->GetSkinTexture(), nullptr);
	// The slot is read while the model is shown, so that the texture's count can still be looked
	// up after Hide has given the skin back.
	const int slot = model->GetSkinSlot();
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(slot), 1);
	model->Hide();
	EXPECT_EQ(m_pType->GetRefCount(), 0);
	EXPECT_EQ(model->GetSkinTexture(), nullptr);
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(slot), 0);
	// A second hide changes nothing.
	model->Hide();
	EXPECT_EQ(m_pType->GetRefCount(), 0);
	model->Show();
	// The second Show must not take another reference. Otherwise the count would be 2 and a single
	// Hide could not bring it back to 0.
	model->Show();
	EXPECT_EQ(m_pType->GetRefCount(), 1);
	EXPECT_NE(model->GetSkinTexture(), nullptr);
	model->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(m_pType->draws, 1);
	EXPECT_EQ(m_pType->drawnSkin, model->GetSkinTexture());
	// The model is destroyed while shown, so its destructor has to give back the reference on the
	// type.
	model.reset();
	EXPECT_EQ(CAnimatedModelObject::GetLiveCount(), before);
	EXPECT_EQ(m_pType->GetRefCount(), 0);
}

TEST_F(AnimatedModels, EmptySkinNameKeepsTheSkinAndAMissingColourMaskLogsNothing)
{
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	CTexture* skin = model->GetSkinTexture();
	ASSERT_NE(skin, nullptr);
	EXPECT_FALSE(model->SetName(""));
	EXPECT_EQ(model->GetName(), Skin().c_str());
	EXPECT_EQ(model->GetSkinTexture(), skin);

	// Colour mode: the skin and "<stem>_color.tga", which does not exist.
	CCapturedLog log;
	model->SetColors(CColor(1.0f, 0.0f, 0.0f, 0.5f), CColor(0.0f, 1.0f, 0.0f, 0.5f), CColor(0.0f, 0.0f, 1.0f, 0.5f));
	// Hiding and showing again makes the model fetch its textures anew in colour mode, while the
	// log is being captured.
	model->Hide();
	model->Show();
	EXPECT_TRUE(model->IsColourMode());
	// The colours went in with alpha 0.5 and read back with alpha 1.
	EXPECT_EQ(model->GetColors()[0].GetAlpha(), 1.0f);
	EXPECT_EQ(model->GetMaskTexture(), nullptr);
	model->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(m_pType->colourDraws, 1);
	EXPECT_NE(m_pType->drawnSkin, nullptr);
	EXPECT_EQ(m_pType->drawnMask, nullptr);
	EXPECT_EQ(m_pType->firstColour.GetRed(), 1.0f);
	EXPECT_TRUE(log.Lines().empty());

	// A new skin is looked up among the loaded textures.
	const CString other = GraphicsFixture("alone.tga").c_str();
	EXPECT_TRUE(model->SetName(other));
	EXPECT_EQ(model->GetName(), other);
	// SetName succeeds and stores the name although the texture is not loaded yet. The skin stays
	// null until the name is set again after loading.
	EXPECT_EQ(model->GetSkinTexture(), nullptr);
	const int loaded = m_pGraphics->GetTextureHandler().LoadTexture(other, true);
	EXPECT_TRUE(model->SetName(other));
	EXPECT_EQ(model->GetSkinTexture(), m_pGraphics->GetTextureHandler().GetTexture(loaded));
	// Gives back the reference the test took with LoadTexture, apart from the one held by the
	// model.
	m_pGraphics->GetTextureHandler().ReleaseTexture(loaded);
}

TEST_F(AnimatedModels, PlayOnceModelLeavesItsSceneAfterTheLastFrame)
{
	// Declared before the models and so destroyed after them. The unique pointers keep ownership,
	// and the scene only lists the objects.
	CObjectGroup scene;
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	scene.AddObject(model.get());
	model->PlayOnce();
	model->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(scene.GetObjects().size(), 1u);
	EXPECT_FALSE(model->IsFinished());
	m_pType->finished = true;
	model->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	// The render call itself takes the model out of the scene, hides it and so drops its type
	// reference.
	EXPECT_TRUE(scene.GetObjects().empty());
	EXPECT_TRUE(model->IsFinished());
	EXPECT_FALSE(model->IsVisible());
	EXPECT_EQ(m_pType->GetRefCount(), 0);
	// A model that plays its animation in a loop stays.
	std::unique_ptr<CAnimatedModelObject> looping = MakeModel();
	// The finished flag is still true here, so only the missing PlayOnce call keeps this model in
	// the scene.
	scene.AddObject(looping.get());
	looping->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(scene.GetObjects().size(), 1u);
}

TEST_F(AnimatedModels, AttachmentsFollowTheirFramesAndHearTheEndOfTheAnimation)
{
	m_pType->frames["Hand"] = CMatrix4x4::Translation(1.0f, 0.0f, 0.0f);
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	model->SetMatrix(CMatrix4x4::Translation(0.0f, 5.0f, 0.0f));
	auto* gun = new CListeningObject();
	auto* stray = new CListeningObject();
	model->AttachToFrame("Hand", gun, 7);
	// The type has no "Foot" frame, so the model does not take the object and the test must delete
	// it at the end.
	model->AttachToFrame("Foot", stray, 0);
	EXPECT_EQ(model->GetAttached("Hand"), gun);
	// Frame names are case sensitive.
	EXPECT_EQ(model->GetAttached("hand"), nullptr);
	EXPECT_EQ(model->GetAttached("Foot"), nullptr);
	EXPECT_EQ(gun->GetParent(), model.get());
	EXPECT_TRUE(gun->IsRenderInParentSpace());
	EXPECT_EQ(gun->GetUserIndex(), 2);
	EXPECT_EQ(gun->GetUserValue(), nullptr);
	// Attaching places the object at once: frame offset (1, 0, 0) combined with model position (0,
	// 5, 0) gives (1, 5, 0).
	EXPECT_EQ(gun->GetMatrix(), CMatrix4x4::Translation(1.0f, 5.0f, 0.0f));

	m_pType->frames["Hand"] = CMatrix4x4::Translation(2.0f, 0.0f, 0.0f);
	model->UpdateBeforeRender();
	EXPECT_EQ(gun->GetMatrix(), CMatrix4x4::Translation(2.0f, 5.0f, 0.0f));
	EXPECT_EQ(gun->ends, 0);
	// Matches GetLastFrameIndex, so the next update tells the attached object that the animation
	// ended.
	m_pType->currentFrame = 9;
	model->UpdateBeforeRender();
	EXPECT_EQ(gun->ends, 1);
	// Hidden with the model.
	model->Hide();
	EXPECT_FALSE(gun->IsVisible());
	model->Show();
	EXPECT_TRUE(gun->IsVisible());

	// The attached object goes with the model.
	const int objects = CGraphicalObject::GetLiveCount();
	model.reset();
	// Two objects go, the model and the gun. The stray one was never attached and lives on.
	EXPECT_EQ(CGraphicalObject::GetLiveCount(), objects - 2);
	delete stray;
}

TEST_F(AnimatedModels, ParticleKindsSetUpTheirEffectAndCount)
{
	m_pType->frames["Muzzle"] = CMatrix4x4::Identity();
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	struct SCase
	{
		int kind;
		// The value expected from GetKind after attaching. It can differ from the kind passed in:
		// 4 becomes 6 with three particles.
		int effectType;
		int count;
	};
	CFlareType flares(m_pGraphics.get());
	for (const SCase& c : {SCase{0, 1, 72}, SCase{1, 2, 72}, SCase{5, 5, 48}, SCase{4, 6, 3}, SCase{3, 0, 0}})
	{
		auto* emitter = new CParticleEmitter(&flares, m_pGraphics.get());
		model->AttachToFrame("Muzzle", emitter, c.kind);
		EXPECT_EQ(emitter->GetKind(), c.effectType) << c.kind;
		EXPECT_EQ(emitter->GetParticles().size(), size_t(c.count)) << c.kind;
		EXPECT_TRUE(emitter->IsAlphaBlended()) << c.kind;
		// Hung on a shown model, it is shown with a reference on its type.
		EXPECT_TRUE(emitter->IsVisible()) << c.kind;
		EXPECT_EQ(model->GetAttached("Muzzle") != nullptr, true);
	}
	EXPECT_EQ(flares.GetRefCount(), 5);
	// Attaching to the same frame again adds an emitter and does not replace the earlier one.
	EXPECT_EQ(model->GetAttachments().size(), 5u);
	model->Hide();
	EXPECT_EQ(flares.GetRefCount(), 0);
	// The emitters refer to the local flare type, which is destroyed before the model at scope
	// end, so the model is dropped first.
	model.reset();
}

TEST_F(AnimatedModels, AnimationTimeIsTheClockPlusFiveTimesThePhaseOncePerFrame)
{
	std::unique_ptr<CAnimatedModelObject> model = MakeModel();
	EXPECT_EQ(model->GetTimeOffset(), 2.5f);
	model->UpdateBeforeRender();
	const float first = model->GetAnimationTime();
	// The clock's reading is added to the offset of 2.5, so only a lower bound is certain.
	EXPECT_GE(first, 2.5f);
	EXPECT_EQ(m_pType->GetAnimationTime(), first);
	// Set by hand, the time holds until the graphics object's next frame.
	model->SetFloatValue(100.0f);
	model->UpdateBeforeRender();
	EXPECT_EQ(m_pType->GetAnimationTime(), 100.0f);
	// A full begin, end and present moves the graphics object on to its next frame, which lets the
	// model compute its time again.
	m_pGraphics->BeginScene(true);
	m_pGraphics->EndScene();
	m_pGraphics->Present();
	model->UpdateBeforeRender();
	// Holds as long as the clock reads below 97.5, since the offset adds 2.5.
	EXPECT_LT(m_pType->GetAnimationTime(), 100.0f);
}

// ---------------------------------------------------------------------------------------
// The catalogue

TEST(AnimationCatalogue, DefaultCatalogueBuildsNothingAndKnowsNoSkin)
{
	// Drops any catalogue set earlier, so that the next call hands out the default one.
	DeleteAnimationCatalogue();
	CAnimationCatalogue* catalogue = GetAnimationCatalogue();
	ASSERT_NE(dynamic_cast<CNullAnimationCatalogue*>(catalogue), nullptr);
	catalogue->ScanTextures(std::string(ZORV_FIXTURES "/models/catalogue").c_str(), 3);
	EXPECT_TRUE(catalogue->LookupTexture("Infantry").IsEmpty());
	// The 3 passed to ScanTextures is not stored by the default catalogue.
	EXPECT_EQ(catalogue->GetValue(), 0);
	DeleteAnimationCatalogue();
}

TEST_F(AnimatedModels, FullCatalogueMakesAnAnimatedTypePerFileAndKeysSkinsInLowerCase)
{
	const CString folder = ZORV_FIXTURES "/models/catalogue";
	SetAnimationCatalogue(new CAnimationCatalogue());
	CAnimationCatalogue* catalogue = GetAnimationCatalogue();
	catalogue->BuildObjectTypes(folder, *m_pGraphics);
	for (const char* stem : {"soldier_walk", "Tank"})
	{
		auto* type = dynamic_cast<CAnimatedType*>(m_pGraphics->FindObjectType(stem));
		// Null means either that no type has this name or that it is not an animated type.
		ASSERT_NE(type, nullptr) << stem;
		EXPECT_EQ(type->GetXFile(), folder + "\\" + stem + ".wuka");
	}
	EXPECT_NE(catalogue->GetBuiltText().Find("\nanimatedType ={ \n"), -1);

	catalogue->ScanTextures(folder, 3);
	EXPECT_EQ(catalogue->GetValue(), 3);
	EXPECT_EQ(catalogue->LookupTexture("Infantry"), folder + "\\Infantry.dds");
	// The key ignores case, while the stored path keeps the file's own spelling.
	EXPECT_EQ(catalogue->LookupTexture("TANK_SKIN"), folder + "\\Tank_Skin.dds");
	EXPECT_TRUE(catalogue->LookupTexture("soldier_walk").IsEmpty());
	// Replacing the catalogue with itself keeps it.
	SetAnimationCatalogue(catalogue);
	EXPECT_EQ(GetAnimationCatalogue(), catalogue);
	// The catalogue is global, so it is removed here to keep it out of later tests.
	DeleteAnimationCatalogue();
}
