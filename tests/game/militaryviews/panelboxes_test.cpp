// The unit panels' windows, the windows they open, the order-of-battle browser, the
// province view, the message log with its settings, the pop-ups, the date picker, the chat
// and the lost-player window stand on the opaque box, and so do the event windows' option
// buttons, the game menu, the victory conditions' and modifiers' windows, the map-mode bar
// and the alert icons' banner: their texts and rows would otherwise stand over the map
// (and pop-ups over each other), which showed through the see-through middle of the plain
// window box.
#include "graphics/d3dxtexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{
std::string ReadInterfaceFile(const char* file)
{
	std::ifstream in(std::filesystem::path(ZORV_DATA) / "interface" / file, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(PanelBoxes, TheUnitPanelsWindowsStandOnTheOpaqueBox)
{
	const struct
	{
		const char* file;
		const char* window;
		const char* background;
	} cases[] = {
	    {"brigadeview.gui", "brigade_view", "brigade_view_bg"},
	    {"brigadeview.gui", "sunk_ships_view", "sunk_ships_bg"},
	    {"unitpanels.gui", "leader_selection_panel", "leader_panel_bg"},
	    {"unitpanels.gui", "select_upgrade_window", "select_upgrade_bg"},
	    {"unitpanels.gui", "sup_stance_change_window", "stance_change_bg"},
	    {"unitpanels.gui", "unitpanel", "unitpanel_bg"},
	    {"unitbuttons.gui", "attachment_selection_panel", "attachment_panel_bg"},
	    {"unitbuttons.gui", "sup_buttons_window", "sup_buttons_bg"},
	    {"reorganisation.gui", "reorg_window", "reorg_window_bg"},
	    {"subunits.gui", "subunit_entry", "subunit_entry_bg"},
	    {"unitpanels.gui", "childunit_entry", "childunit_entry_bg"},
	    {"oobbrowser.gui", "oobbrowser", "oobbrowser_bg"},
	    {"provinceview.gui", "province_view", "pv_bg"},
	    {"ingame.gui", "messagelog_window", "messagelog_bg"},
	    {"popups.gui", "DefaultDialog", "defaultdialog_bg"},
	    {"popups.gui", "DefaultPopup", "defaultpopup_bg"},
	    {"popups.gui", "CombatStartPopup", "combatstartpopup_bg"},
	    {"ingame.gui", "MessageSettingWindow", "msgsetting_bg"},
	    {"ingame.gui", "chat_window", "chat_bg"},
	    {"ingame.gui", "player_lost_window", "player_lost_bg"},
	    {"datewidget.gui", "datewidget", "datewidget_bg"},
	};
	for (const auto& c : cases)
	{
		const std::string text = ReadInterfaceFile(c.file);
		ASSERT_FALSE(text.empty()) << c.file;
		// The window names its background gadget, and the gadget draws the opaque box.
		const std::regex window("name = \"" + std::string(c.window) + "\"\\s*\\n\\s*background = \"" + c.background +
		                        "\"");
		EXPECT_TRUE(std::regex_search(text, window)) << c.window << " has no background " << c.background;
		std::smatch sprite;
		const std::regex gadget("name = \"" + std::string(c.background) + "\" quadTextureSprite = \"([A-Za-z_]+)\"");
		ASSERT_TRUE(std::regex_search(text, sprite, gadget)) << c.background;
		EXPECT_EQ(sprite[1].str(), "GFX_window_bg_opaque") << c.window;
	}
}

TEST(PanelBoxes, TheBoxesOverTheMapAreOpaquePictures)
{
	// The event windows' option buttons, the game menu's panels, the victory conditions'
	// and modifiers' windows and the map-mode bar: sprite types of their own on the opaque
	// two-frame box; the alert icons' banner on the opaque window box.
	const struct
	{
		const char* file;
		const char* sprite;
		const char* picture;
	} cases[] = {
	    {"events.gfx", "GFX_event_option_box", "button_box_opaque.tga"},
	    {"ingame.gfx", "GFX_menu_bg", "button_box_opaque.tga"},
	    {"ingame.gfx", "GFX_view_bg", "button_box_opaque.tga"},
	    {"ingame.gfx", "GFX_menubar_bg", "button_box_opaque.tga"},
	    {"alerts.gfx", "GFX_alerticon_banner", "window_box_opaque.tga"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.sprite);
		const std::string text = ReadInterfaceFile(c.file);
		std::smatch file;
		const std::regex sprite("name = \"" + std::string(c.sprite) + "\"\\s*\\n\\s*textureFile = \"([^\"]+)\"");
		ASSERT_TRUE(std::regex_search(text, file, sprite));
		EXPECT_EQ(file[1].str(), std::string("gfx/interface/") + c.picture);
	}
	// The menu bar's and the alerts' gadgets draw those types.
	EXPECT_NE(ReadInterfaceFile("menubar.gui").find("name = \"menubar_bg\" quadTextureSprite = \"GFX_menubar_bg\""),
	          std::string::npos);
	EXPECT_NE(ReadInterfaceFile("alerts.gui").find("name = \"alerticon_banner\" spriteType = \"GFX_alerticon_banner\""),
	          std::string::npos);
	// Both frames (up, down) of the picture are opaque inside their border.
	std::vector<uint8_t> bytes;
	const std::filesystem::path picture = std::filesystem::path(ZORV_DATA) / "gfx" / "interface" / "button_box_opaque.tga";
	ASSERT_TRUE(ReadWholeFile(CString(picture.string().c_str()), bytes));
	SImage image;
	CString reason;
	ASSERT_TRUE(DecodeImage(bytes, image, reason)) << reason.GetCharPtr();
	const int width = static_cast<int>(image.info.width);
	const int height = static_cast<int>(image.info.height);
	for (int frame = 0; frame < 2; ++frame)
		for (const int y : {height / 4, height / 2})
		{
			const int x = frame * width / 2 + width / 4;
			EXPECT_EQ(image.levels[0][static_cast<size_t>(y * width + x)] >> 24, 255u) << frame << " " << y;
		}
}
