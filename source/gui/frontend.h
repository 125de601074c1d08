#pragma once
// CFrontEnd: the screen the game opens with (main menu, game setup, lobby). Until those
// screens exist it runs the application's sessions, polls the input devices, and
// draws every frame through the graphics object: cleared to FRAME_CLEAR_COLOR, then the
// background picture ("gfx/interface/frontend_background.tga") as one screen-sized
// textured quad of the device's fixed-function path. Messages are not shown while it
// runs.

#include "gui/kyvidler.h"

#include <cstdint>

class CGraphics;
class CKyvApplication;

class CFrontEnd : public CKyvIdler
{
public:
	static constexpr uint32_t FRAME_CLEAR_COLOR = 0xFF203040u;
	static constexpr const char* BACKGROUND_TEXTURE = "gfx/interface/frontend_background.tga";

	// The application is not owned; null runs no sessions.
	explicit CFrontEnd(CKyvApplication* application = nullptr);
	~CFrontEnd() override;
	void Update() override;
	void Leave() override;

	// One frame on the graphics object (nothing while its device is lost).
	void DrawFrame(CGraphics& graphics);

private:
	void ReleaseBackground();

	CKyvApplication* m_pApplication;
	int m_Background = -1;
	bool m_BackgroundLoaded = false;
};
