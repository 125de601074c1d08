/*
 * Exercises the texture and effect handlers on the null graphics back end: how names turn into
 * slots and ids, how references are counted, and what a failed load leaves behind. The fixture
 * tests reach both handlers through the graphics object built in SetUp, so everything they load
 * goes through that one device. Their input is either a fixture file or text written to a scratch
 * folder. The two image tests at the end need no graphics object: they assemble DDS bytes in
 * memory, header first and pixels after, and hand them straight to DecodeImage.
 */
#include "graphics/d3dxtexture.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/texturehandler.h"
#include "log/logsinks.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>

// The accessors go through m_pGraphics, so they may be used after SetUp has called MakeGraphics.
// Each test gets its own fixture object and with it empty handlers, which is why the tests can
// expect exact slots, ids and counts.
class GfxHandlers : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }
	CEffectHandler& Effects() { return m_pGraphics->GetEffectHandler(); }
	CDevice* Device() { return m_pGraphics->GetDevice(); }
};

TEST_F(GfxHandlers, TexturesAreCountedByNameAndFreedByTheLastRelease)
{
	const CString name = GraphicsFixture("alone.tga").c_str();
	const int first = Textures().LoadTexture(name, true);
	// A second load of a held name answers the same slot and raises its count from 1 to 2, so two
	// releases are needed below.
	EXPECT_EQ(Textures().LoadTexture(name, true), first);
	EXPECT_EQ(Textures().GetReferenceCount(first), 2);
	ASSERT_NE(Textures().GetTexture(first), nullptr);
	EXPECT_EQ(Textures().GetTextureSize(first), std::make_pair(4, 2));
	// The alpha of the file is kept.
	EXPECT_EQ(Textures().GetTexture(first)->GetLevelPixels(0)[0], 0x8000FF00u);
	// Releasing by slot takes the count from 2 to 1 and the texture stays. Releasing by name then
	// takes the last reference, after which the name has no slot and the slot has no texture.
	Textures().ReleaseTexture(first);
	EXPECT_NE(Textures().GetTexture(first), nullptr);
	EXPECT_EQ(Textures().ReleaseTexture(name), 1);
	EXPECT_EQ(Textures().GetTextureIndex(name), -1);
	EXPECT_EQ(Textures().GetTexture(first), nullptr);
	// A release of a slot no longer held changes nothing and is logged.
	CLogCapture log;
	// The count must stay at 0 here and not drop to -1, or a later load into this slot would start
	// from a wrong count.
	Textures().ReleaseTexture(first);
	EXPECT_EQ(Textures().GetReferenceCount(first), 0);
	EXPECT_EQ(Textures().GetTextureCount(), 0);
	EXPECT_TRUE(log.Contains("that is not held ignored"));
}

TEST_F(GfxHandlers, ATgaNameLoadsTheDdsOfTheSameStemAndKeepsItsName)
{
	const CString name = GraphicsFixture("checker.tga").c_str();
	const int index = Textures().LoadTexture(name, true);
	EXPECT_EQ(Textures().GetTextureName(index), name);
	// The .dds is 16 x 16 blue and white with its mip levels; the .tga 8 x 8 red.
	EXPECT_EQ(Textures().GetTextureSize(index), std::make_pair(16, 16));
	// Five levels are the full chain of a 16 x 16 image: 16, 8, 4, 2 and 1. The first texel is
	// opaque blue in ARGB order, which the red .tga could not have given.
	CTexture* texture = Textures().GetTexture(index);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetLevelCount(), 5u);
	EXPECT_EQ(texture->GetLevelPixels(0)[0], 0xFF0000FFu);
	EXPECT_TRUE(Textures().ReloadTexture(GraphicsFixture("checker.tga").c_str()));
}

TEST_F(GfxHandlers, AVolumeNameMakesAVolumeTexture)
{
	const int index = Textures().LoadTexture(GraphicsFixture("fog-VOLUME.dds").c_str(), true);
	CTexture* texture = Textures().GetTexture(index);
	ASSERT_NE(texture, nullptr);
	EXPECT_TRUE(texture->IsVolume());
	EXPECT_EQ(texture->GetDepth(), 4u);
	// With 16 texels to a slice, index 3 * 16 = 48 is the first texel of the last of the four
	// slices, so the check reaches the far end of the volume.
	EXPECT_EQ(texture->GetLevelPixels(0)[3 * 16], 0xFFC0C0C0u);
}

TEST_F(GfxHandlers, MissingAndBrokenFilesStillTakeASlot)
{
	CScratchWorkingFolder folder;
	// The text starts with the four-byte DDS mark but ends after 16 bytes, well short of a
	// 128-byte header. The file is therefore found and fails in decoding, a different path from
	// the missing files.
	folder.Write("broken.dds", "DDS nothing more");
	CLogCapture log;
	const int missing = Textures().LoadTexture("gfx/none.tga", true);
	EXPECT_GE(missing, 0);
	EXPECT_EQ(Textures().GetTexture(missing), nullptr);
	EXPECT_EQ(Textures().GetTextureSize(missing), std::make_pair(0, 0));
	EXPECT_TRUE(log.Contains("Couldn't find texture file: gfx/none.tga."));
	EXPECT_TRUE(log.Contains("Couldn't find texture: gfx/none.tga"));
	// With false as the second argument a missing file is not reported, though the name still
	// takes a slot, as the count of 3 in the LogInfo text below confirms.
	const int quiet = Textures().LoadTexture("gfx/quiet.tga", false);
	EXPECT_EQ(Textures().GetTexture(quiet), nullptr);
	EXPECT_FALSE(log.Contains("gfx/quiet.tga"));
	const int broken = Textures().LoadTexture("broken.dds", true);
	EXPECT_EQ(Textures().GetTexture(broken), nullptr);
	EXPECT_TRUE(log.Contains("D3DXCreateTextureFromFileEx failed for file: broken.dds with error: D3DXERR_INVALIDDATA"));
	EXPECT_TRUE(log.Contains("Failed to load texture: broken.dds"));
	Textures().LogInfo();
	EXPECT_TRUE(log.Contains(" *** ERROR *** gfx/none.tga (1)  This texture wasn't loaded!"));
	EXPECT_TRUE(log.Contains("Texture manager info:\n--------------------\n\nNumber of textures: 3\n"));
	// -1 and SLOT_COUNT are the nearest indices outside the table on either side. Both must answer
	// with null or a zero size instead of reading past the slots.
	EXPECT_EQ(Textures().GetTexture(-1), nullptr);
	EXPECT_EQ(Textures().GetTexture(CTextureHandler::SLOT_COUNT), nullptr);
	EXPECT_EQ(Textures().GetTextureSize(-1), std::make_pair(0, 0));
	EXPECT_EQ(Textures().GetTextureIndex("never"), -1);
}

TEST_F(GfxHandlers, AFullTableAnswersMinusOne)
{
	// None of these files needs to exist, because a failed load still takes a slot. The expected
	// value i also pins down the order: slots of an empty table are handed out from 0 upwards.
	for (int i = 0; i < CTextureHandler::SLOT_COUNT; ++i)
		ASSERT_EQ(Textures().LoadTexture(("n" + std::to_string(i)).c_str(), false), i);
	CLogCapture log;
	EXPECT_EQ(Textures().LoadTexture("one too many", false), -1);
	EXPECT_EQ(Textures().FindFreeSlot(), -1);
	EXPECT_EQ(Textures().GetTextureCount(), CTextureHandler::SLOT_COUNT);
	// A freed slot is handed out again.
	Textures().ReleaseTexture(17);
	// Slot 17 is the one free slot in a full table, so the new name has to land there.
	EXPECT_EQ(Textures().LoadTexture("again", false), 17);
}

TEST_F(GfxHandlers, EffectsCompileOncePerNameAndFailuresKeepTheirId)
{
	const CString solid = GraphicsFixture("fx/solid.fx").c_str();
	const int id = Effects().LoadEffect(solid, "solid", Device());
	EXPECT_EQ(id, 1);
	// The key is the name and not the path: "solid" is already registered, so id 1 comes back
	// although this call points to a file that fails to compile further down.
	EXPECT_EQ(Effects().LoadEffect(GraphicsFixture("fx/unreadable.fx").c_str(), "solid", Device()), 1);
	CEffect* effect = Effects().GetEffect(id);
	ASSERT_NE(effect, nullptr);
	EXPECT_NE(effect->GetTechniqueByName("textured"), 0u);
	EXPECT_EQ(effect->GetParameterByName(0, "ViewMatrix") != 0, true);
	EXPECT_EQ(effect->GetParameterByName(0, "NoSuchParameter"), 0u);

	CLogCapture log;
	// A failed load uses up an id just as a good one does. "solid" has 1, this missing file gets 2
	// and the unreadable one 3, which is why the last load of the test expects 4.
	const int missing = Effects().LoadEffect("gfx/FX/none.fx", "none", Device());
	EXPECT_EQ(missing, 2);
	EXPECT_EQ(Effects().GetEffect(missing), nullptr);
	EXPECT_TRUE(log.Contains("D3DXCreateEffectFromFile failed for file: gfx/FX/none.fx. Couldn't open file."));
	const int unreadable = Effects().LoadEffect(GraphicsFixture("fx/unreadable.fx").c_str(), "unreadable", Device());
	EXPECT_EQ(Effects().GetEffect(unreadable), nullptr);
	EXPECT_TRUE(log.Contains("unreadable.fx with error: "));
	EXPECT_TRUE(log.Contains("names a shader the file does not define"));

	EXPECT_EQ(Effects().GetEffect(0), nullptr);
	EXPECT_EQ(Effects().GetEffect(-4), nullptr);
	EXPECT_EQ(Effects().GetEffect(99), nullptr);
	// Names are looked up by a position counted from 0, while ids start at 1, so position 0
	// belongs to the effect with id 1. The effect count used as a position is one past the end and
	// gives the fallback text.
	EXPECT_EQ(Effects().GetEffectName(0), CString("solid"));
	EXPECT_EQ(Effects().GetEffectName(Effects().GetEffectCount()), CString("Effect doesn't exist"));
	EXPECT_EQ(Effects().GetEffectByName("never"), nullptr);
	EXPECT_EQ(Effects().LoadEffect(solid, "never", Device()), 4);
}

TEST_F(GfxHandlers, AFailedReloadKeepsTheOldEffect)
{
	CScratchWorkingFolder folder;
	folder.Write("changing.fx", ReadWholeText(GraphicsFixture("fx/solid.fx")));
	const int id = Effects().LoadEffect("changing.fx", "changing", Device());
	CEffect* before = Effects().GetEffect(id);
	ASSERT_NE(before, nullptr);
	// This text names a technique but gives it no content, so the compile fails. The pointer
	// comparison below proves that the handler did not give up the working effect before it had a
	// new one.
	folder.Write("changing.fx", "#effect 1\n#technique empty\n");
	EXPECT_FALSE(Effects().ReloadEffect("changing", Device()));
	EXPECT_EQ(Effects().GetEffect(id), before);
	folder.Write("changing.fx", ReadWholeText(GraphicsFixture("fx/solid.fx")));
	EXPECT_TRUE(Effects().ReloadEffect("changing", Device()));
	// After a successful reload the id stays valid, but the test does not compare pointers: code
	// that kept the old effect pointer across a reload can't rely on it.
	EXPECT_NE(Effects().GetEffect(id), nullptr);
	EXPECT_FALSE(Effects().ReloadEffect("not registered", Device()));
}

TEST_F(GfxHandlers, EffectPassesSetTheirStatesAndEndRestoresThem)
{
	const int id = Effects().LoadEffect(GraphicsFixture("fx/solid.fx").c_str(), "solid", Device());
	CEffect* effect = Effects().GetEffect(id);
	ASSERT_NE(effect, nullptr);
	effect->SetTechnique(effect->GetTechniqueByName("solid"));
	const D3DXHANDLE color = effect->GetParameterByName(0, "Color");
	CVector4 value;
	effect->GetVector(color, value);
	EXPECT_EQ(value.w, 1.0f);
	effect->SetVector(color, CVector4{0.5f, 0.25f, 0.0f, 0.5f});
	uint32_t passes = 0;
	uint32_t state = 0;
	Device()->GetRenderState(D3DRS_SRCBLEND, &state);
	// The blend state is read before Begin so that the value restored by the end of the effect can
	// be compared with what the device really had, whatever its default is.
	const uint32_t blendBefore = state;
	ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
	EXPECT_EQ(passes, 1u);
	effect->BeginPass(0);
	Device()->GetRenderState(D3DRS_SRCBLEND, &state);
	EXPECT_EQ(state, D3DBLEND_SRCALPHA);
	// Between BeginPass and EndPass the device carries the states of the pass and points to the
	// effect. Once EndPass and End have both run, the old blend state is back and the pointer is
	// null.
	EXPECT_EQ(Device()->GetState().activeEffect, effect);
	effect->EndPass();
	effect->End();
	Device()->GetRenderState(D3DRS_SRCBLEND, &state);
	EXPECT_EQ(state, blendBefore);
	EXPECT_EQ(Device()->GetState().activeEffect, nullptr);

	// The shared parameters live in the pool: a second effect sees the first one's value.
	const int other = Effects().LoadEffect(GraphicsFixture("fx/solid.fx").c_str(), "other", Device());
	// The second effect is registered under another name, so it is a separate object, and its
	// handle is looked up on itself. Reading back the translation (4, 5, 6) therefore has to go
	// through the shared pool.
	CEffect* second = Effects().GetEffect(other);
	effect->SetMatrix(effect->GetParameterByName(0, "ViewMatrix"), CMatrix4x4::Translation(4, 5, 6));
	CMatrix4x4 read;
	second->GetMatrix(second->GetParameterByName(0, "ViewMatrix"), read);
	EXPECT_EQ(read, CMatrix4x4::Translation(4, 5, 6));
}

namespace
{
// Writes a 32-bit value with its lowest byte first, as DDS files store it: 0x01020304 becomes 04
// 03 02 01. It overwrites four existing bytes, so the vector must already reach at + 4.
void PutDdsWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; ++i)
		bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The 128-byte header of a one-level DDS image of that size and pixel format flags.
std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t pixelFlags)
{
	std::vector<uint8_t> bytes(128, 0);
	std::memcpy(bytes.data(), "DDS ", 4);
	// The size field counts the header without the four-byte mark in front of it: 128 - 4 = 124.
	// Fields that are not written here stay 0 from the vector's fill.
	PutDdsWord(bytes, 4, 124);
	PutDdsWord(bytes, 12, height);
	PutDdsWord(bytes, 16, width);
	PutDdsWord(bytes, 28, 1);
	PutDdsWord(bytes, 80, pixelFlags);
	return bytes;
}

// A DDS header for a 4 x 4 image of the four-character code, then the block.
std::vector<uint8_t> CompressedDds(const char* fourCc, const std::vector<uint8_t>& block)
{
	// Flag 0x4 says that the format is given by the four-character code, which is copied without a
	// terminator to byte 84. The block follows at byte 128.
	std::vector<uint8_t> bytes = DdsHeader(4, 4, 0x4);
	std::memcpy(bytes.data() + 84, fourCc, 4);
	bytes.insert(bytes.end(), block.begin(), block.end());
	return bytes;
}
} // namespace

TEST(GfxHandlersImages, CompressedBlocksAreDecoded)
{
	// Red and blue end points; texels 0-3 take indices 0, 1, 2, 3.
	const std::vector<uint8_t> colours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
	SImage image;
	CString reason;
	// The end points are the 16-bit words 0xF800 (red) and 0x001F (blue). Since the first is
	// larger, index 2 mixes two thirds red with one third blue, giving AA and 55, and index 3 the
	// reverse. The index byte 0xE4 is 11 10 01 00 in bits and is read from the low end; the zero
	// bytes after it make the other three rows red.
	ASSERT_TRUE(DecodeImage(CompressedDds("DXT1", colours), image, reason)) << reason;
	const std::vector<uint32_t>& dxt1 = image.levels[0];
	EXPECT_EQ(dxt1[0], 0xFFFF0000u);
	EXPECT_EQ(dxt1[1], 0xFF0000FFu);
	EXPECT_EQ(dxt1[2], 0xFFAA0055u);
	EXPECT_EQ(dxt1[3], 0xFF5500AAu);
	EXPECT_EQ(dxt1[15], 0xFFFF0000u);

	// DXT5: alpha end points 255 and 0, texel 0 takes index 1 (alpha 0), the rest 0.
	std::vector<uint8_t> block = {0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
	// A DXT5 block is 16 bytes, with the eight alpha bytes before the eight colour bytes. Texel 0
	// keeps its red although its alpha is 0: 0x00FF0000.
	block.insert(block.end(), colours.begin(), colours.end());
	ASSERT_TRUE(DecodeImage(CompressedDds("DXT5", block), image, reason)) << reason;
	EXPECT_EQ(image.levels[0][0], 0x00FF0000u);
	EXPECT_EQ(image.levels[0][1], 0xFF0000FFu);

	// A code that the decoder does not handle must fail, and so must a block of 3 bytes where DXT1
	// needs 8.
	EXPECT_FALSE(DecodeImage(CompressedDds("ATI2", colours), image, reason));
	EXPECT_FALSE(DecodeImage(CompressedDds("DXT1", {1, 2, 3}), image, reason));
}

TEST(GfxHandlersImages, UncompressedDdsPixelsFollowTheirChannelMasks)
{
	// Two texels of a 2 x 1 image, stored as 32-bit words under each layout's masks.
	struct SLayout
	{
		const char* what;
		uint32_t flags;
		uint32_t masks[4]; // red, green, blue, alpha
		uint32_t stored[2];
		uint32_t decoded[2];
	};
	// The decoded words are ARGB whatever the stored layout. In the last row 0x80302010 has its
	// red in the low byte, so red is 10, green 20 and blue 30, giving 0x80102030. In the middle
	// row the alpha mask is 0 and alpha becomes FF.
	const SLayout layouts[] = {
	    {"A8R8G8B8", 0x41, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}, {0x80102030u, 0x00FFFFFFu},
	     {0x80102030u, 0x00FFFFFFu}},
	    {"X8R8G8B8: opaque whatever the fourth byte", 0x40, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0},
	     {0x12102030u, 0x00405060u}, {0xFF102030u, 0xFF405060u}},
	    {"A8B8G8R8: red and blue change places", 0x41, {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u},
	     {0x80302010u, 0xFF000001u}, {0x80102030u, 0xFF010000u}},
	};
	for (const SLayout& layout : layouts)
	{
		std::vector<uint8_t> bytes = DdsHeader(2, 1, layout.flags);
		PutDdsWord(bytes, 88, 32);
		// The four masks lie one after another at bytes 92, 96, 100 and 104, in the order red,
		// green, blue, alpha used by the table.
		for (int channel = 0; channel < 4; ++channel)
			PutDdsWord(bytes, 92 + 4 * size_t(channel), layout.masks[channel]);
		for (uint32_t texel : layout.stored)
			for (int i = 0; i < 4; ++i)
				bytes.push_back(uint8_t(texel >> (8 * i)));
		SImage image;
		CString reason;
		ASSERT_TRUE(DecodeImage(bytes, image, reason)) << layout.what << ": " << reason;
		ASSERT_EQ(image.levels.size(), 1u) << layout.what;
		// Comparing the whole vector also checks that exactly two texels were decoded.
		EXPECT_EQ(image.levels[0], std::vector<uint32_t>(std::begin(layout.decoded), std::end(layout.decoded)))
		    << layout.what;
	}
}
