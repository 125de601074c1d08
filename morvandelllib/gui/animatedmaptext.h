#pragma once
// CAnimatedMapText: a line of text in 3D over a place of the map (combat losses,
// messages) that grows while it lasts and fades out at the end. The game makes it from
// an animated map text type and a copy of the type's text block holding its own text.
//
// Progress advances by the time given; the size is progress x speed x maximum, held at
// the maximum (which finishes the text). In the last quarter of the maximum the text
// fades from opaque to clear. It stands 3 x size above its place, facing the camera,
// centred, at scale maximum - maximum / 2 x alpha. With fixed placement it is drawn
// instead at the type's position and scale, opaque, with the text block's format.

#include "graphics/graphics.h"
#include "graphics/textblock.h"
#include "objects/object3d.h"

class CAnimatedMapTextType;
class CBitmapFont;

class CAnimatedMapText : public C3dVisibleObject, public CLostDeviceInterface
{
public:
	// The progress starts where the growth gives the initial size.
	CAnimatedMapText(CAnimatedMapTextType* type, CGraphics* graphics, int value, const CTextBlock& textBlock,
	                 float maximum, float initialSize, bool fixedPlacement);
	~CAnimatedMapText() override;

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// Progress = the value; the size follows.
	void SetFloatValue(float progress) override;
	float GetFloatValue(int) const override { return m_Progress; }
	void UpdateBeforeRender() override {}
	// Progress += the time; the size follows.
	void Advance(float time);
	// The time is the progress; the progress reached is the size (held at the maximum).
	void SetTime(float time) { SetFloatValue(time); }
	float GetTime() const { return m_Progress; }
	float GetProgress() const { return m_Size; }
	// Replaces the text of the text block, or the whole block.
	void SetMapText(const CString& text);
	void SetTextBlock(const CTextBlock& block) { m_TextBlock = block; }
	// The font a text block names when it exists, else this one.
	static constexpr const char* FONT_NAME = "AnimatedMapText";

	float GetCurrentSize() const { return m_Size; }
	float GetMaximum() const { return m_Maximum; }
	float GetSpeed() const { return m_Speed; }
	int GetValue() const { return m_Value; }
	bool IsFixedPlacement() const { return m_FixedPlacement; }
	const CTextBlock& GetTextBlock() const { return m_TextBlock; }
	// 1 until the last quarter of the maximum, then down to 0 at the maximum (always 1
	// with fixed placement or without a maximum).
	float GetAlpha() const;
	// Where, how large and how aligned the text is drawn.
	CVector3 GetTextPosition() const;
	float GetTextScale() const;
	int GetTextFormat() const;

private:
	void UpdateSize();

	CGraphics* m_pGraphics;
	int m_Value;
	CTextBlock m_TextBlock;
	float m_Progress = 0.0f;
	float m_Size = 0.0f;
	float m_Speed;
	float m_Maximum;
	CAnimatedMapTextType* m_pMapTextType;
	bool m_FixedPlacement;
};
