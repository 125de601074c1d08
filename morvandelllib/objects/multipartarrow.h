#pragma once
// The movement arrows' parts: CMultipartArrowPart is one leg of a path arrow, a ribbon
// (a triangle strip) and, on the last leg, an arrow head (a triangle list), drawn with
// the arrow type's effect (technique "tec0") and revealed by its progress (0 to 100).
//
// This is the part's drawing and small operations; its geometry build and the arrow
// that makes the parts come with the map's arrows. The parts draw with the arrow type's
// effect, body texture and two colours.

#include "core/color.h"
#include "graphics/effect.h"
#include "objects/arrowtype.h"
#include "objects/object3d.h"

#include <memory>

class CPrimitivesContainer;

class CMultipartArrowPart : public C3dVisibleObject
{
public:
	CMultipartArrowPart(CArrowType* type, CGraphics* graphics);
	~CMultipartArrowPart() override;

	// Draws the strip and the head with the type's effect while a scene is drawn (a
	// current camera view), with depth writing off.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

	// The small operations of a part.
	void OnHook(int) {}
	float GetHookValue() const { return 0.0f; }
	float GetNoValue() const { return -1.0f; }
	bool IsShown() const { return IsVisible(); }
	void SetProgress(int progress) { m_Progress = progress; }
	int GetProgress() const { return m_Progress; }
	// Whether (c, d) is not to the left of (a, b): the angle of the direction from the
	// first to the second (atan of the slope, plus pi when c - a is negative) does not
	// exceed pi / 2. A vertical direction is not to the left; two equal points are.
	static bool IsNotLeftOf(float a, float b, float c, float d);

	// The geometry the build gives the part: the strip (triangle strip) and the head
	// (triangle list, with the texture slot it was made with, -1 for none).
	void SetStrip(std::unique_ptr<CPrimitivesContainer> strip);
	void SetHead(std::unique_ptr<CPrimitivesContainer> head, int textureSlot);
	void SetSectionCount(int count) { m_SectionCount = count; }

private:
	CArrowType* m_pArrowType;
	CGraphics* m_pGraphics;
	std::unique_ptr<CPrimitivesContainer> m_pStrip;
	std::unique_ptr<CPrimitivesContainer> m_pHead;
	int m_HeadTexture = -1;
	D3DXHANDLE m_Technique = 0;
	D3DXHANDLE m_Texture = 0;
	D3DXHANDLE m_CurrentState = 0;
	D3DXHANDLE m_WorldViewProjection = 0;
	D3DXHANDLE m_FirstColour = 0;
	D3DXHANDLE m_SecondColour = 0;
	int m_SectionCount = 0;
	int m_Progress = 0;
};
