#pragma once
// CGraphicsSettings: the "graphics" block of settings.txt, embedded in the machine
// settings. It holds the window's resolution and whether it covers the full screen.
//
//     graphics=
//     {
//     size=
//     {
//     	x=1280
//     	y=1024
//     }
//
//     fullscreen=yes
//     }
//
// A resolution below 1024 x 768 is raised to it with a message. DetectHardware checks
// the settings against the machine once, at the end of loading the settings.

#include "files/persistent.h"

#include <cstdint>
#include <utility>

class CGraphicsSettings : public CPersistent
{
public:
	static constexpr int32_t MIN_WIDTH = 1024;
	static constexpr int32_t MIN_HEIGHT = 768;

	// The smallest allowed resolution, in a window of the full screen.
	CGraphicsSettings();

	// "size" (x, y), then "fullScreen".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Checks the settings against the machine's graphics hardware; nothing to check yet.
	virtual void DetectHardware();

	void SetSize(int32_t width, int32_t height);
	// (width, height)
	std::pair<int32_t, int32_t> GetSize() const { return {m_Width, m_Height}; }
	int32_t GetWidth() const { return m_Width; }
	int32_t GetHeight() const { return m_Height; }
	void SetFullScreen(bool fullScreen) { m_FullScreen = fullScreen; }
	bool IsFullScreen() const { return m_FullScreen; }

private:
	// Raises a width below MIN_WIDTH and a height below MIN_HEIGHT, with a message each.
	void RaiseToMinimum();

	int32_t m_Width = MIN_WIDTH;
	int32_t m_Height = MIN_HEIGHT;
	bool m_FullScreen = true;
};
