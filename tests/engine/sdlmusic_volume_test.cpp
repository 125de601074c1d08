// The music player puts its stored volume back whenever it starts to play, whatever
// changed the mixer's music volume in between.

#include "audiotesthelpers.h"

#include "sound/mixerlibrary.h"
#include "sound/sdlmusic.h"
#include "sound/sdlsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AudioTest;

TEST(SdlMusicVolume, PlayAppliesTheStoredVolume)
{
	CAudioDriver driver("dummy");
	CTempFolder folder;
	std::vector<int16_t> samples(22050, 1000);
	const std::string path = folder / "piece.wav";
	WriteFile(path, MakeWave16(22050, 1, samples));

	SSdlMusicOptions options;
	options.bufferFrames = 512;
	auto player = std::make_unique<CSdlMusic>(options);
	ASSERT_TRUE(player->HasDevice());
	ASSERT_TRUE(player->Open(CString(path)));
	ASSERT_TRUE(player->SetVolumeLevel(-1200));
	const SMixerLibrary* mixer = GetMixerLibrary();
	ASSERT_NE(mixer, nullptr);
	const int stored = mixer->VolumeMusic(-1);
	EXPECT_EQ(stored, static_cast<int>(std::lround(AttenuationToGain(-1200) * MIX_MAX_VOLUME)));

	struct SCase
	{
		const char* how;
		bool stopFirst;
	};
	for (const SCase test : {SCase{"from stopped", true}, SCase{"from paused", false}})
	{
		if (test.stopFirst)
			EXPECT_TRUE(player->Stop());
		else
		{
			ASSERT_TRUE(player->Play());
			ASSERT_TRUE(player->TogglePause());
		}
		// Something else turns the music volume down meanwhile.
		mixer->VolumeMusic(3);
		ASSERT_NE(mixer->VolumeMusic(-1), stored);
		EXPECT_TRUE(player->Play()) << test.how;
		EXPECT_EQ(mixer->VolumeMusic(-1), stored) << test.how;
		EXPECT_EQ(player->GetVolumeLevel(), -1200) << test.how;
	}
}
