// The animated map text type of the ".gfx" files: read without reports, with the
// defaults its 2D texts take (no background, one frame, no effect).

#include "objects/animatedmaptexttype.h"

#include "graphics/graphics.h"
#include "log/logstream.h"
#include "objects/spritetype.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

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
