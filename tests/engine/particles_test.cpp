// Flares, gun smoke and particle types on the null back end, on a manual clock: the
// types read from tests/fixtures/particles/particles.gfx, the emitters' kinds, deaths and
// cycles, the points uploaded and the draw log with its point-sprite states, and the
// references that showing and hiding take.
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/texturehandler.h"
#include "objects/flaretype.h"
#include "objects/particletype.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// Absolute, so that the path still holds after the current folder has been switched to it or away
// from it.
std::string ParticleFixtures()
{
	return std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/particles").string();
}

// Copies the bytes instead of casting the pointer, since vertex data in a byte array need not be
// aligned for a float.
float AsFloat(const uint8_t* bytes)
{
	float value;
	std::memcpy(&value, bytes, sizeof value);
	return value;
}

// Each test starts with an open scene, a manual clock and the two flare types loaded. The emitters
// it makes belong to the fixture, which destroys them before the graphics.
class PeripheryFlares : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		// Installed again now that it is whole: the engine's clock reads the manual time.
		SetSystemInterface(&m_Clocks);
		MakeGraphics(MakeProfile());
		// The scene stays open for the whole test, so that Render can be called at any point;
		// TearDown ends it.
		ASSERT_EQ(m_pGraphics->GetDevice()->BeginScene(), D3D_OK);
		// Stays in force to the end of SetUp, because the loads below find their textures by
		// relative name. The tests themselves run in the former folder again.
		CCurrentFolder folder(ParticleFixtures());
		m_pGraphics->ReadDefinitionFile("particles.gfx");
		m_pFlash = dynamic_cast<CFlareType*>(m_pGraphics->FindObjectType("TestFlash"));
		m_pSmoke = dynamic_cast<CFlareType*>(m_pGraphics->FindObjectType("TestSmoke"));
		ASSERT_NE(m_pFlash, nullptr);
		ASSERT_NE(m_pSmoke, nullptr);
		m_pFlash->Load(*m_pGraphics);
		m_pSmoke->Load(*m_pGraphics);
	}
	void TearDown() override
	{
		// The emitters refer to types and textures of the graphics, so they have to go before the
		// base class takes the graphics down.
		m_Emitters.clear();
		if (m_pGraphics)
			m_pGraphics->GetDevice()->EndScene();
		CNullGraphicsTest::TearDown();
	}
	// The vector holds pointers, so a returned reference stays valid when more emitters are added.
	// Configuring an emitter can also change the blend flag of its type, which other emitters of
	// that type share.
	CParticleEmitter& MakeEmitter(CFlareType& type, int kind, int count)
	{
		m_Emitters.emplace_back(static_cast<CParticleEmitter*>(type.CreateInstance(*m_pGraphics)));
		m_Emitters.back()->Configure(kind, count);
		return *m_Emitters.back();
	}
	void Render(CParticleEmitter& emitter)
	{
		emitter.Render(*m_pGraphics, *m_pGraphics->GetDevice(), emitter.GetMatrix(), 0.0f);
	}
	// Moves the manual clock and does not sleep.
	void Wait(double seconds) { m_Clocks.m_Time.Advance(seconds); }

	CFakeClockSystem m_Clocks;
	CFlareType* m_pFlash = nullptr;
	CFlareType* m_pSmoke = nullptr;
	std::vector<std::unique_ptr<CParticleEmitter>> m_Emitters;
};
} // namespace

TEST_F(PeripheryFlares, BothKeywordsMakeAFlareTypeOfThreeTexturesAndNrChangesNothing)
{
	for (CFlareType* type : {m_pFlash, m_pSmoke})
	{
		ASSERT_EQ(type->GetTextureCount(), 3);
		for (int i = 0; i < 3; ++i)
			EXPECT_NE(type->GetTexture(i), nullptr) << type->GetName() << " " << i;
		// -1 means that nothing has been uploaded. Load brings only the textures; the vertex
		// buffer appears with the first draw.
		EXPECT_EQ(type->GetPointCount(), -1);
		EXPECT_EQ(type->GetVertexBuffer(), nullptr);
	}
	EXPECT_EQ(m_pFlash->GetTextureFiles()[2], "flare2.tga");
	EXPECT_EQ(m_pSmoke->GetTextureFiles()[0], "smoke0.tga");
	EXPECT_NE(dynamic_cast<CParticleType*>(m_pGraphics->FindObjectType("TestSparkle")), nullptr);
}

TEST_F(PeripheryFlares, TextureFilesPastTheTwentyFifthAreIgnoredWithALogLine)
{
	std::string text = "name = \"Many\" textureFile = {";
	// The names run from t0 to t26. The first 25, t0 to t24, are kept, and the two left over are
	// logged by name, one line each.
	for (int i = 0; i < 27; ++i)
		text += " \"t" + std::to_string(i) + ".tga\"";
	text += " } nr = 27\n";
	const std::string path = (std::filesystem::temp_directory_path() / "zorv-many-flares.txt").string();
	// The stream is a temporary that closes at the end of the statement, so the text is on disc
	// before the lexer opens the file.
	std::ofstream(path) << text;
	CCapturedLog log;
	CFlareType type;
	CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString("type"));
	type.ReadBlock(reader);
	std::filesystem::remove(path);
	EXPECT_EQ(type.GetName(), "Many");
	ASSERT_EQ(type.GetTextureCount(), CFlareType::MAX_TEXTURES);
	EXPECT_EQ(type.GetTextureFiles().back(), "t24.tga");
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "\"t25.tga\" is ignored"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "\"t26.tga\" is ignored"), 1);
}

TEST_F(PeripheryFlares, TenParticlesOverThreeTexturesDrawThreeGroupsOfThreeAsScaledSprites)
{
	// Ten points over three textures make groups of 10 / 3 = 3. All ten are uploaded, but the
	// tenth, particle 9, falls in no group and is not drawn.
	CParticleEmitter& emitter = MakeEmitter(*m_pFlash, 1, 10);
	// With frame 2 the groups take textures 2, 0 and 1.
	emitter.SetFrame(2);
	Backend().EnableDrawLog(true);
	Render(emitter);
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(m_pFlash->GetPointCount(), 10);
	EXPECT_EQ(m_pFlash->GetBufferCapacity(), 10);
	for (size_t i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(draws[i].primitiveType, D3DPT_POINTLIST);
		EXPECT_EQ(draws[i].primitiveCount, 3u);
		EXPECT_EQ(draws[i].fvf, D3DFVF_XYZ);
		// A vertex is a bare position of three floats, 12 bytes; three of them give the 36 bytes
		// checked below.
		EXPECT_EQ(draws[i].stride, 12u);
		// Textures frame, frame + 1, frame + 2, modulo three.
		EXPECT_EQ(draws[i].texture, m_pFlash->GetTexture(int((2 + i) % 3)));
		EXPECT_TRUE(draws[i].pointSprite);
		EXPECT_TRUE(draws[i].pointScale);
		// The size of the kind 1 particles; the kind 2 emitter further down draws with 2.
		EXPECT_EQ(draws[i].pointSize, 1.0f);
		EXPECT_EQ(draws[i].pointSizeMin, 0.0f);
		for (float factor : draws[i].pointScaleFactors)
			EXPECT_EQ(factor, 2.0f);
		// The points of group i are particles 3i to 3i + 2, where they stand now.
		ASSERT_EQ(draws[i].vertices.size(), 36u);
		for (size_t p = 0; p < 3; ++p)
		{
			// Group 2, for example, starts at particle 6. Its x lies at byte 0 of each vertex and
			// its y at byte 4.
			const SParticle& particle = emitter.GetParticles()[3 * i + p];
			EXPECT_EQ(AsFloat(&draws[i].vertices[p * 12]), particle.position.x);
			EXPECT_EQ(AsFloat(&draws[i].vertices[p * 12 + 4]), particle.position.y);
		}
	}
	// The muzzle flash blends with the inverse source colour; the states go back.
	uint32_t value = 0;
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_DESTBLEND, &value);
	EXPECT_EQ(value, static_cast<uint32_t>(D3DBLEND_INVSRCCOLOR));
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_POINTSPRITEENABLE, &value);
	EXPECT_EQ(value, 0u);
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_ZWRITEENABLE, &value);
	EXPECT_EQ(value, 1u);

	// A bigger emitter grows the one buffer; a smaller one reuses it.
	CParticleEmitter& smoke = MakeEmitter(*m_pFlash, 2, 72);
	Render(smoke);
	// The emitters of a type share one buffer. Its capacity stays at the largest upload so far,
	// while the point count is that of the latest one: 72 and 10 after the small emitter is drawn
	// again.
	EXPECT_EQ(m_pFlash->GetBufferCapacity(), 72);
	EXPECT_EQ(Backend().GetDrawLog().back().pointSize, 2.0f);
	EXPECT_EQ(Backend().GetDrawLog().back().primitiveCount, 24u);
	Render(emitter);
	EXPECT_EQ(m_pFlash->GetBufferCapacity(), 72);
	EXPECT_EQ(m_pFlash->GetPointCount(), 10);
	// A lost device drops the buffer and the textures; the reset brings the textures
	// back and the next upload the buffer.
	m_pFlash->OnLostDevice();
	EXPECT_EQ(m_pFlash->GetVertexBuffer(), nullptr);
	EXPECT_EQ(m_pFlash->GetTexture(0), nullptr);
	{
		// The files are found from the folder the game runs in.
		CCurrentFolder folder(ParticleFixtures());
		m_pFlash->OnResetDevice();
	}
	EXPECT_NE(m_pFlash->GetTexture(0), nullptr);
	Render(emitter);
	EXPECT_NE(m_pFlash->GetVertexBuffer(), nullptr);
}

TEST_F(PeripheryFlares, ATypeWithoutTexturesDrawsNothing)
{
	CFlareType bare(m_pGraphics.get());
	bare.Load(*m_pGraphics);
	auto* emitter = static_cast<CParticleEmitter*>(bare.CreateInstance(*m_pGraphics));
	m_Emitters.emplace_back(emitter);
	emitter->Configure(5, 48);
	Backend().EnableDrawLog(true);
	Render(*emitter);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	// The points are uploaded even so; it is only the draws, one per texture, that are missing.
	EXPECT_EQ(bare.GetPointCount(), 48);
	// The type is a local here, so its emitter must be destroyed before the function returns and
	// not later in TearDown.
	m_Emitters.clear();
}

TEST_F(PeripheryFlares, KindsSetUpTheirParticlesAndAnUnknownKindMakesNone)
{
	struct SCase
	{
		int kind;
		// The number of particles expected. 0 marks the unknown kind, which is asked for 10 and
		// still makes none.
		int count;
		float size;
		float range;
		// Bounds of the period. Two equal values mean that the kind has a fixed period; otherwise
		// it may fall anywhere between them.
		float lowPeriod, highPeriod;
		bool inverseBlend;
	};
	const SCase cases[] = {
	    {1, 72, 1.0f, 1.5f, -1.6f, -1.6f, true},
	    {2, 72, 2.0f, 1.0f, 1.6f, 1.6f, true},
	    {5, 48, 1.0f, 1.5f, 0.9f, 1.1f, false},
	    {6, 3, 1.0f, 1.5f, 0.6f, 0.8f, false},
	    {3, 0, 0.0f, -10.0f, -1.6f, -1.6f, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.kind);
		// The flag lives in the type, which all cases share. Kinds 1 and 2 set it, and without
		// this line kind 5 would still find it set.
		m_pSmoke->SetInvSrcColorBlend(false);
		CParticleEmitter& emitter = MakeEmitter(*m_pSmoke, c.kind, c.count == 0 ? 10 : c.count);
		ASSERT_EQ(emitter.GetParticles().size(), size_t(c.count));
		EXPECT_EQ(emitter.GetRange(), c.range);
		EXPECT_GE(emitter.GetPeriod(), c.lowPeriod);
		EXPECT_LE(emitter.GetPeriod(), c.highPeriod);
		EXPECT_EQ(m_pSmoke->IsInvSrcColorBlend(), c.inverseBlend);
		for (const SParticle& particle : emitter.GetParticles())
		{
			EXPECT_EQ(particle.size, c.size);
			if (c.kind == 5 || c.kind == 6)
			{
				EXPECT_EQ(particle.velocity.y, 0.0f);
			}
			if (c.kind == 2)
			{
				// The bounds come to -0.072 and 0.288, so this smoke drifts mostly towards
				// positive x.
				EXPECT_GE(particle.velocity.x, -0.2f * 0.36f);
				EXPECT_LE(particle.velocity.x, 0.8f * 0.36f);
			}
		}
	}
	// Without particles nothing is drawn or uploaded.
	Backend().EnableDrawLog(true);
	// The last emitter is the one of unknown kind, so that case must stay at the end of the table.
	Render(*m_Emitters.back());
	EXPECT_TRUE(Backend().GetDrawLog().empty());
}

TEST_F(PeripheryFlares, AFlashParticleLeavingItsBoxParksUntilRespawned)
{
	CParticleEmitter& emitter = MakeEmitter(*m_pFlash, 1, 72);
	Render(emitter);
	EXPECT_EQ(emitter.GetDeadCount(), 0);
	// Two seconds on, the fastest have flown past x = 2.0.
	Wait(2.0);
	// One long step, not many small ones: each particle is moved by the whole two seconds at once
	// and then tested against the box.
	Render(emitter);
	ASSERT_GT(emitter.GetDeadCount(), 0);
	// Some particles must still be flying, or the check below would never see its second branch.
	ASSERT_LT(emitter.GetDeadCount(), 72);
	// The rule for each particle: a dead one stands still at y = -1000, far out of sight, and a
	// live one lies inside the box.
	auto check = [&]() {
		for (int i = 0; i < 72; ++i)
		{
			const SParticle& particle = emitter.GetParticles()[size_t(i)];
			if (emitter.IsDead(i))
			{
				EXPECT_EQ(particle.position, (CVector3{0.0f, -1000.0f, 0.0f})) << i;
				EXPECT_EQ(particle.velocity, (CVector3{0.0f, 0.0f, 0.0f})) << i;
			}
			else
			{
				EXPECT_LE(std::fabs(particle.position.x), 2.0f) << i;
				EXPECT_LE(std::fabs(particle.position.y), 0.8f) << i;
				EXPECT_LE(std::fabs(particle.position.z), 0.5f) << i;
			}
		}
	};
	check();
	const int dead = emitter.GetDeadCount();
	Wait(0.1);
	Render(emitter);
	// Without a respawn no dead particle comes back, so the count can only stay or grow.
	EXPECT_GE(emitter.GetDeadCount(), dead);
	check();
	// Remembered now, because the respawn clears the marks that tell which particles had been
	// parked.
	std::vector<bool> wasDead;
	for (int i = 0; i < 72; ++i)
		wasDead.push_back(emitter.IsDead(i));
	emitter.RespawnDeadParticles();
	EXPECT_EQ(emitter.GetDeadCount(), 0);
	for (int i = 0; i < 72; ++i)
		if (wasDead[size_t(i)])
		{
			EXPECT_EQ(emitter.GetParticles()[size_t(i)].position, (CVector3{0.0f, 0.0f, 0.0f})) << i;
		}
}

TEST_F(PeripheryFlares, ACycleOfOneSecondParksEveryParticleAtSixTenthsAndRestartsAtTheOrigin)
{
	CParticleEmitter& emitter = MakeEmitter(*m_pSmoke, 5, 48);
	// Starts the cycle at 0 with a period of 1. The four draws come at 0.5, 0.65, 0.85 and 1.05 s.
	emitter.SetCycle(0.0f, 1.0f);
	Backend().EnableDrawLog(true);
	Wait(0.5);
	Render(emitter);
	EXPECT_LT(emitter.GetDeadCount(), 48);
	EXPECT_FLOAT_EQ(emitter.GetAge(), 0.5f);
	Wait(0.15);
	Render(emitter);
	// 0.65 s is past six tenths of the period, so the whole emitter is parked, whether or not a
	// particle has left its box.
	EXPECT_EQ(emitter.GetDeadCount(), 48);
	for (const SParticle& particle : emitter.GetParticles())
		EXPECT_EQ(particle.position.y, -1000.0f);
	// The next draw uploads the parked points: 3 groups of 16, all at y = -1000.
	Wait(0.2);
	Render(emitter);
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	// Three draws so far with three groups each; entries 6 to 8 belong to the latest one.
	ASSERT_EQ(draws.size(), 9u);
	for (size_t i = 6; i < 9; ++i)
		for (size_t p = 0; p < 16; ++p)
			EXPECT_EQ(AsFloat(&draws[i].vertices[p * 12 + 4]), -1000.0f);
	// Past the period a new cycle starts up to 1.5 s on, every particle at the origin.
	Wait(0.2);
	Render(emitter);
	// The new start counts from the current time of 1.05 s, not from the end of the old period.
	// The thousandth allows for float rounding.
	EXPECT_GE(emitter.GetCycleStart(), 1.05f - 0.001f);
	EXPECT_LE(emitter.GetCycleStart(), 1.05f + 1.5f + 0.001f);
	EXPECT_EQ(emitter.GetDeadCount(), 0);
	for (const SParticle& particle : emitter.GetParticles())
		EXPECT_EQ(particle.position, (CVector3{0.0f, 0.0f, 0.0f}));
	// Smoke cycles blend additively.
	EXPECT_FALSE(m_pSmoke->IsInvSrcColorBlend());
}

TEST_F(PeripheryFlares, ShowingAndHidingTakeAndDropTheTypeAndTextureReferences)
{
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const CString name((ParticleFixtures() + "/flare1.tga").c_str());
	const CString other((ParticleFixtures() + "/smoke1.tga").c_str());
	// The test loads the texture itself, so it stays loaded throughout and the counts below can be
	// compared with a known base.
	const int slot = textures.LoadTexture(name, true);
	const int before = textures.GetReferenceCount(slot);
	const int typeBefore = m_pFlash->GetRefCount();
	CParticleEmitter& emitter = MakeEmitter(*m_pFlash, 1, 4);
	EXPECT_FALSE(emitter.IsVisible());
	// Naming alone takes no reference; that happens in Show.
	EXPECT_TRUE(emitter.SetName(name));
	emitter.Show();
	emitter.Hide();
	emitter.Show();
	// Show, Hide, Show leaves a single reference, on the texture and on the type alike. A Hide
	// that dropped too little would show up here as 2.
	EXPECT_EQ(textures.GetReferenceCount(slot), before + 1);
	EXPECT_EQ(m_pFlash->GetRefCount(), typeBefore + 1);
	EXPECT_EQ(emitter.GetTexture(), textures.GetTexture(slot));
	// Showing again changes nothing.
	emitter.Show();
	EXPECT_EQ(textures.GetReferenceCount(slot), before + 1);
	// Renamed while shown, the hide drops the reference taken under the old name.
	const int otherSlot = textures.LoadTexture(other, true);
	// Counted before the rename, to prove that the hide does not take a reference away from the
	// new texture, which the emitter never held.
	const int otherBefore = textures.GetReferenceCount(otherSlot);
	EXPECT_TRUE(emitter.SetName(other));
	emitter.Hide();
	EXPECT_EQ(textures.GetReferenceCount(slot), before);
	EXPECT_EQ(textures.GetReferenceCount(otherSlot), otherBefore);
	EXPECT_EQ(m_pFlash->GetRefCount(), typeBefore);
	EXPECT_EQ(emitter.GetTexture(), nullptr);

	// A name that is not loaded answers false and leaves no texture.
	EXPECT_FALSE(emitter.SetName("no_such_flare.tga"));
	EXPECT_EQ(emitter.GetTexture(), nullptr);

	// An emitter without a texture name never touches the texture manager.
	CParticleEmitter& bare = MakeEmitter(*m_pFlash, 1, 4);
	// Taken before the show, so that a texture loaded for the empty name would be noticed.
	const int loaded = textures.GetTextureCount();
	bare.Show();
	bare.Hide();
	EXPECT_EQ(textures.GetTextureCount(), loaded);
	EXPECT_EQ(textures.GetReferenceCount(slot), before);

	// The small operations: the float value, the mark, and the update that does nothing.
	bare.SetFloatValue(0.25f);
	EXPECT_EQ(bare.GetValue(), 0.25f);
	EXPECT_FALSE(bare.IsMarked());
	// Any value other than 0 is meant to count as marked, hence the 7.
	bare.SetMarked(7);
	EXPECT_TRUE(bare.IsMarked());
	// A copy, since a reference would follow every change and the comparison could not fail.
	const std::vector<SParticle> particles = bare.GetParticles();
	bare.UpdateBeforeRender();
	EXPECT_EQ(bare.GetParticles()[0].position, particles[0].position);
}

TEST_F(PeripheryFlares, TheParticleTypeSpinsItsHundredSpritesAndFillsItsPoints)
{
	auto* type = dynamic_cast<CParticleType*>(m_pGraphics->FindObjectType("TestSparkle"));
	ASSERT_NE(type, nullptr);
	{
		// The sprite's texture is named without a folder, so the type is loaded from the folder of
		// the fixtures.
		CCurrentFolder folder(ParticleFixtures());
		type->Load(*m_pGraphics);
	}
	EXPECT_EQ(type->GetTextureFile(), "sparkle.tga");
	ASSERT_NE(type->GetTexture(), nullptr);
	ASSERT_NE(type->GetPointBuffer(), nullptr);
	// Samples the first point, one in the middle and the last of ten thousand.
	for (int i : {0, 4999, 9999})
	{
		const CParticleType::SPoint& point = type->GetPoint(i);
		EXPECT_EQ(point.color, 0xFF7F7F66u);
		EXPECT_EQ(point.position, (CVector3{0.0f, 0.0f, 0.0f}));
		EXPECT_GE(point.velocity.x, -0.05f);
		EXPECT_LE(point.velocity.x, 0.05f);
		EXPECT_GE(point.velocity.y, 0.0f);
		EXPECT_LE(point.velocity.y, 0.1f);
	}
	std::unique_ptr<CGraphicalObject> object(type->CreateInstance(*m_pGraphics));
	ASSERT_NE(object, nullptr);
	Backend().EnableDrawLog(true);
	object->Render(*m_pGraphics, *m_pGraphics->GetDevice(), object->GetMatrix(), 0.0f);
	// Copied, because the log is cleared before the second draw.
	const std::vector<SNullDraw> first = Backend().GetDrawLog();
	ASSERT_EQ(first.size(), size_t(CParticleType::SPRITE_COUNT));
	EXPECT_EQ(first[0].primitiveType, D3DPT_TRIANGLEFAN);
	// Each sprite is a single triangle with a draw call of its own, so the log has one entry per
	// sprite.
	EXPECT_EQ(first[0].primitiveCount, 1u);
	EXPECT_EQ(first[0].stride, 24u);
	EXPECT_EQ(first[0].texture, type->GetTexture());
	EXPECT_EQ(first[0].pointSize, 10.0f);
	EXPECT_EQ(first[0].pointScaleFactors[2], 1.0f);
	// Each draw turns the sprite by 0.01, so the second one below reaches 0.02.
	EXPECT_FLOAT_EQ(type->GetSprite(0).angle, 0.01f);
	// The corners' texture coordinates lie on the circle of radius 0.5 around the centre.
	for (const CParticleType::SSpriteVertex& vertex : type->GetSprite(0).vertices)
		EXPECT_NEAR(std::hypot(vertex.u - 0.5f, vertex.v - 0.5f), 0.5f, 1e-5f);
	// Kept by value, since the next draw rewrites the vertices in place.
	const float u = type->GetSprite(0).vertices[0].u;
	Backend().ClearDrawLog();
	object->Render(*m_pGraphics, *m_pGraphics->GetDevice(), object->GetMatrix(), 0.0f);
	EXPECT_FLOAT_EQ(type->GetSprite(0).angle, 0.02f);
	EXPECT_NE(type->GetSprite(0).vertices[0].u, u);
	// Called directly, the draw returns -1.
	EXPECT_EQ(type->DrawParticles(), -1.0f);
}
