// The animated sprite's own texture across a device loss and reset on the null back end:
// released once at the loss, loaded once at the reset, as the texture handler counts it.

#include "graphics/texturehandler.h"
#include "objects/animatedsprite.h"
#include "objects/spritetype.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Registered after the sprite, so that it hears the loss and the reset right after it:
// it reads the handler's count of the sprite's texture at each.
class CTextureCounter : public CLostDeviceInterface
{
public:
	CTextureCounter(CTextureHandler& textures, const CString& name) : m_Textures(textures), m_Name(name) {}
	void OnLostDevice() override { m_AtLoss.push_back(Count()); }
	void OnResetDevice() override { m_AtReset.push_back(Count()); }
	int Count() const
	{
		const int index = m_Textures.GetTextureIndex(m_Name);
		return index < 0 ? 0 : m_Textures.GetReferenceCount(index);
	}
	std::vector<int> m_AtLoss;
	std::vector<int> m_AtReset;

private:
	CTextureHandler& m_Textures;
	CString m_Name;
};

class AnimatedSprite : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		CGraphics::SetSleepFunction([](int) {});
		MakeGraphics(MakeProfile());
	}
};
} // namespace

TEST_F(AnimatedSprite, ADeviceLossAndResetReleaseAndLoadItsTextureOnce)
{
	m_pGraphics->ReadDefinitionFile(
	    std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/sample.gfx").string().c_str());
	m_pGraphics->LoadAllTypes();
	auto* type = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_sample_icon"));
	ASSERT_NE(type, nullptr);
	const CString file(std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/animated_sprite.tga").string().c_str());
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	{
		CAnimatedSprite sprite(1024, 768, file, type, m_pGraphics.get());
		CTextureCounter counter(textures, file);
		m_pGraphics->RegisterLostDeviceInterface(&counter);
		// Its own texture, its mode text and the name of the up state.
		ASSERT_NE(sprite.GetTexture(), nullptr);
		EXPECT_EQ(counter.Count(), 1);
		EXPECT_EQ(sprite.GetAnimationName(), "animated");
		EXPECT_EQ(sprite.GetStateName(), "up");
		// The depth value is the sprite's orientation.
		sprite.SetDepthValue(2.0f);
		EXPECT_EQ(sprite.GetOrientation(), 2.0f);

		m_pGraphics->SetResetOccurred(false);
		m_pGraphics->GetDevice()->SimulateDeviceLoss(1);
		for (int poll = 0; poll < 4 && !m_pGraphics->HasResetOccurred(); ++poll)
			m_pGraphics->HandleLostDevice();
		ASSERT_TRUE(m_pGraphics->HasResetOccurred());
		// Released once at the loss (the handler holds it no more), loaded once again at
		// the reset.
		EXPECT_EQ(counter.m_AtLoss, std::vector<int>{0});
		EXPECT_EQ(counter.m_AtReset, std::vector<int>{1});
		EXPECT_NE(sprite.GetTexture(), nullptr);
		EXPECT_EQ(counter.Count(), 1);
		m_pGraphics->UnregisterLostDeviceInterface(&counter);
	}
	// Gone with the sprite.
	EXPECT_LT(textures.GetTextureIndex(file), 0);
}
