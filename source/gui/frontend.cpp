#include "gui/frontend.h"

#include "gamestate/kyvapplication.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "messages/messagehandler.h"

namespace
{
// A pre-transformed vertex with a colour and one texture coordinate set.
struct SScreenVertex
{
	float x, y, z, rhw;
	uint32_t color;
	float u, v;
};
constexpr uint32_t SCREEN_VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
} // namespace

CFrontEnd::CFrontEnd(CKyvApplication* application) : m_pApplication(application)
{
	GetMessageHandler()->DisablePopups();
}

CFrontEnd::~CFrontEnd()
{
	ReleaseBackground();
}

void CFrontEnd::Leave()
{
	ReleaseBackground();
	CKyvIdler::Leave();
}

void CFrontEnd::ReleaseBackground()
{
	if (m_BackgroundLoaded && CGraphics::GetInstance())
		CGraphics::GetInstance()->GetTextureHandler().ReleaseTexture(m_Background);
	m_BackgroundLoaded = false;
	m_Background = -1;
}

void CFrontEnd::Update()
{
	if (m_pApplication)
	{
		m_pApplication->UpdateSessions();
		SetSession(m_pApplication->GetSession());
	}
	CKyvIdler::Update();
	if (CGraphics* graphics = CGraphics::GetInstance())
		DrawFrame(*graphics);
}

void CFrontEnd::DrawFrame(CGraphics& graphics)
{
	if (!graphics.HandleLostDevice())
		return;
	if (!m_BackgroundLoaded)
	{
		m_Background = graphics.LoadTexture(BACKGROUND_TEXTURE);
		m_BackgroundLoaded = true;
	}
	CDevice* device = graphics.GetDevice();
	graphics.BeginScene(false);
	device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, FRAME_CLEAR_COLOR, 1.0f, 0);
	if (CTexture* texture = graphics.GetTextureHandler().GetTexture(m_Background))
	{
		graphics.Begin2D();
		device->SetTexture(0, texture);
		device->SetFVF(SCREEN_VERTEX_FVF);
		// Pixel centres lie on whole coordinates: the quad's edges go half a pixel
		// before them, so that it covers every pixel once.
		const float left = -0.5f;
		const float top = -0.5f;
		const float right = static_cast<float>(graphics.GetResolution().first) - 0.5f;
		const float bottom = static_cast<float>(graphics.GetResolution().second) - 0.5f;
		const SScreenVertex quad[4] = {
		    {left, top, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
		    {right, top, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
		    {left, bottom, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
		    {right, bottom, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
		};
		device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex));
		device->SetTexture(0, nullptr);
	}
	graphics.EndScene();
	graphics.Present();
}
