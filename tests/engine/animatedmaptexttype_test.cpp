// The animated map text type of the ".gfx" files: read without reports, with the
// defaults its 2D texts take (no background, one frame, no effect), and the game's own
// type with its background picture.

#include "objects/animatedmaptexttype.h"

#include "graphics/bitmapfont.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "objects/animatedmaptext2d.h"
#include "log/logstream.h"
#include "objects/spritetype.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class AnimatedMapTextType : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
};
} // namespace

TEST_F(AnimatedMapTextType, TheBlockIsReadWithoutReportsAndGivesTheDefaults)
{
	CTempFolder folder("zorv-maptext");
	const std::string path =
	    folder
	        .WriteFile("messages.gfx", "objectTypes = {\n"
	                                   "  animatedmaptext = { name = \"MessageMapText\" font = \"vic_18\" duration = 4\n"
	                                   "                      rise = 30 colors = { 1 2 3 } }\n"
	                                   "  spriteType = { name = \"After\" texturefile = \"none.tga\" }\n"
	                                   "}\n")
	        .string();
	CCapturedLog log;
	m_pGraphics->ReadDefinitionFile(CString(path));
	auto* type = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->FindObjectType("MessageMapText"));
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(dynamic_cast<CPlaceholderType*>(m_pGraphics->FindObjectType("MessageMapText")), nullptr);
	EXPECT_STREQ(type->GetKindName(), "animatedmaptext");
	EXPECT_TRUE(type->GetDefaultBackground().IsEmpty());
	EXPECT_EQ(type->GetFrameCount(), 1);
	EXPECT_EQ(type->GetEffectId(), CAnimatedMapTextType::NO_EFFECT);
	// The nested block was skipped whole: the next type is read.
	EXPECT_NE(m_pGraphics->FindObjectType("After"), nullptr);
	for (const CCapturedLog::SLine& line : log.Lines())
		EXPECT_EQ(line.m_Text.find("MessageMapText"), std::string::npos) << line.m_Text;

	// The type makes no map text by itself, and says so as a type that is built.
	EXPECT_EQ(m_pGraphics->CreateObjectFor("MessageMapText", static_cast<CScene*>(nullptr), 1, "x", 2, 3.0f), nullptr);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "Error: the object type \"MessageMapText\" makes no animated map text"));
	EXPECT_FALSE(log.Has(LOG_MORVANDELL_ERROR, "not built yet"));
}

namespace
{
class CWorkingFolder
{
public:
	explicit CWorkingFolder(const std::string& folder) : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(folder);
	}
	~CWorkingFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};
} // namespace

// The game's message type names its background and the frames in it; a sprite's keys.
// A 2D text of that type, given no background of its own, is rendered over the type's
// picture from data/, a quarter of its width a frame.
TEST_F(AnimatedMapTextType, TheGamesMessageTypeGivesItsBackgroundToItsTexts)
{
	CWorkingFolder folder(ZORV_DATA);
	CCapturedLog log;
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	m_pGraphics->ReadDefinitionFile("interface/messages.gfx");
	auto* type = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->FindObjectType("MessageMapText"));
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(type->GetDefaultBackground(), "gfx/interface/maptext_background.tga");
	EXPECT_EQ(type->GetFrameCount(), 4);

	CAnimatedMapText2d text(type, m_pGraphics.get(), 1024, 768);
	text.SetText("vic_18", "Berlin", "", 100, 24, 0, 0, CBitmapFont::ALIGN_CENTRE, true);
	ASSERT_NE(text.GetBackgroundTexture(), nullptr);
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetTextureSizeByName(type->GetDefaultBackground()),
	          (std::pair<int, int>{512, 32}));
	ASSERT_NE(text.GetTextTexture(), nullptr);
	EXPECT_EQ(text.GetTextSize(), (std::pair<int, int>{512, 32})) << "four frames of 128 x 32";
	EXPECT_EQ(text.GetSize(), (std::pair<int16_t, int16_t>{128, 32}));
	EXPECT_TRUE(text.HasQuad());
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());
}

// Frame counts out of range are brought into it.
TEST_F(AnimatedMapTextType, AFrameCountOfZeroIsOne)
{
	CTempFolder folder("zorv-maptext-frames");
	struct SCase
	{
		const char* value;
		int frames;
	};
	for (const SCase& test : {SCase{"0", 1}, SCase{"2", 2}, SCase{"100000", 32767}})
	{
		const std::string path =
		    folder
		        .WriteFile("frames.gfx", std::string("objectTypes = { animatedmaptext = { name = \"F") + test.value +
		                                     "\" noOfFrames = " + test.value + " } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path));
		auto* type = dynamic_cast<CAnimatedMapTextType*>(
		    m_pGraphics->FindObjectType((std::string("F") + test.value).c_str()));
		ASSERT_NE(type, nullptr) << test.value;
		EXPECT_EQ(type->GetFrameCount(), test.frames) << test.value;
	}
}
