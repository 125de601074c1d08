#pragma once
// CBackEndIdler: the screen a player whose country is gone watches from. The playing
// screen switches to it when the local country owns no province any more (rebels
// aside). It polls the input devices and draws a frame cleared to FRAME_CLEAR_COLOR
// with the 2D tree over it; closing the window ends the program. What the observer
// sees of the going game comes with the observer screen itself.

#include "ingame/kyvidler.h"

#include <cstdint>

class CKyvApplication;
class CKyvGraphics;

class CBackEndIdler : public CKyvIdler
{
public:
	static constexpr uint32_t FRAME_CLEAR_COLOR = 0xFF808080u;

	// None of them is owned; each may be null.
	CBackEndIdler(CKyvGui* gui, CKyvGraphics* graphics, CKyvApplication* application);

	void Update() override;
	CKyvGraphics* GetGraphics() const override { return m_pGraphics; }
	CKyvApplication* GetApplication() const override { return m_pApplication; }
	int GetDrawnFrames() const { return m_DrawnFrames; }

private:
	CKyvGraphics* m_pGraphics;
	CKyvApplication* m_pApplication;
	int m_DrawnFrames = 0;
};
