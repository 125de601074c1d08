#include "objects/multipartarrow.h"

#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"

#include <cmath>

CMultipartArrowPart::CMultipartArrowPart(CArrowType* type, CGraphics* graphics)
    : C3dVisibleObject(type), m_pArrowType(type), m_pGraphics(graphics)
{
	SetType(type);
	if (CEffect* effect = type ? type->GetEffect() : nullptr)
	{
		m_Technique = effect->GetTechniqueByName("tec0");
		m_Texture = effect->GetParameterByName(0, "tex0");
		m_CurrentState = effect->GetParameterByName(0, "CurrentState");
		m_WorldViewProjection = effect->GetParameterByName(0, "WorldViewProjectionMatrix");
		m_FirstColour = effect->GetParameterByName(0, "vFirstColor");
		m_SecondColour = effect->GetParameterByName(0, "vSecondColor");
	}
}

CMultipartArrowPart::~CMultipartArrowPart()
{
	if (m_HeadTexture >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_HeadTexture);
}

void CMultipartArrowPart::SetStrip(std::unique_ptr<CPrimitivesContainer> strip)
{
	m_pStrip = std::move(strip);
}

void CMultipartArrowPart::SetHead(std::unique_ptr<CPrimitivesContainer> head, int textureSlot)
{
	if (m_HeadTexture >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_HeadTexture);
	m_pHead = std::move(head);
	m_HeadTexture = textureSlot;
}

bool CMultipartArrowPart::IsNotLeftOf(float a, float b, float c, float d)
{
	const float dx = c - a;
	const float dy = d - b;
	if (dx == 0.0f)
		return dy != 0.0f;
	double angle = std::atan(static_cast<double>(dy) / dx);
	if (dx < 0.0f)
		angle += 3.14159265358979323846;
	return angle <= 3.14159265358979323846 / 2.0;
}

void CMultipartArrowPart::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	CCameraView* view = graphics.GetCurrentCameraView();
	CEffect* effect = m_pArrowType ? m_pArrowType->GetEffect() : nullptr;
	if (!view || !effect)
		return;
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	effect->SetTechnique(m_Technique);
	effect->SetFloat(m_CurrentState,
	                 static_cast<float>(m_Progress) / 100.0f * static_cast<float>(m_SectionCount) / 256.0f);
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view->GetCamera().GetViewMatrix());
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(worldView, worldViewProjection, view->GetCamera().GetProjectionMatrix());
	effect->SetMatrix(m_WorldViewProjection, worldViewProjection);
	const CColor& first = m_pArrowType->GetColor();
	const CColor& second = m_pArrowType->GetColorTwo();
	effect->SetVector(m_FirstColour, {first.GetRed(), first.GetGreen(), first.GetBlue(), first.GetAlpha()});
	effect->SetVector(m_SecondColour, {second.GetRed(), second.GetGreen(), second.GetBlue(), second.GetAlpha()});
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		if (m_Texture)
			effect->SetTexture(m_Texture, graphics.GetTextureHandler().FindTexture(m_pArrowType->GetBodyTextureName()));
		effect->CommitChanges();
		if (m_pStrip)
			m_pStrip->Draw(device);
		if (m_pHead)
		{
			CTexture* texture = m_HeadTexture >= 0 ? graphics.GetTextureHandler().GetTexture(m_HeadTexture) : nullptr;
			if (!texture)
			{
				device.SetTexture(0, nullptr);
				m_pHead->Draw(device);
			}
			else
			{
				uint32_t blend = 0, colourOp = 0, colourArg = 0, alphaOp = 0;
				device.GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
				device.GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
				device.GetTextureStageState(0, D3DTSS_COLORARG1, &colourArg);
				device.GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
				device.SetTexture(0, texture);
				device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
				device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
				device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
				device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
				m_pHead->Draw(device);
				device.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
				device.SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
				device.SetTextureStageState(0, D3DTSS_COLORARG1, colourArg);
				device.SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
				device.SetTexture(0, nullptr);
			}
		}
		effect->CommitChanges();
		effect->EndPass();
	}
	effect->End();
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
