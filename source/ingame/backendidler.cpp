#include "ingame/backendidler.h"

#include "graphics/kyvgraphics.h"

CBackEndIdler::CBackEndIdler(CKyvGui* gui, CKyvGraphics* graphics, CKyvApplication* application)
    : CKyvIdler(gui), m_pGraphics(graphics), m_pApplication(application)
{
}

void CBackEndIdler::Update()
{
	CKyvIdler::Update();
	if (m_pGraphics == nullptr || !m_pGraphics->HandleLostDevice())
		return;
	m_pGraphics->BeginScene(false);
	m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
	                                FRAME_CLEAR_COLOR, 1.0f, 0);
	m_pGraphics->Render2d(false);
	m_pGraphics->Render2dOverlay(false);
	m_pGraphics->EndScene();
	m_pGraphics->Present();
	++m_DrawnFrames;
}
