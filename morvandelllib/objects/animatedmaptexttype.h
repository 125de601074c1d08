#pragma once
// CAnimatedMapTextType: the object type of the "animatedmaptext" blocks of the ".gfx"
// files, the texts that rise over the map (combat losses, messages naming a province):
//
//   animatedmaptext = { name = "CombatLoss" speed = 0.02 scale = 1.5 position = { 0 4 0 }
//                       textblock = { font = "vic_18" text = "" format = centre } }
//
// The game looks the type up by name, copies its text block, puts its own text in the
// copy and makes the rising text (CAnimatedMapText) from the type and the copy: the type
// itself makes no instances. It gives the speed (the text grows by speed x maximum a
// unit of progress), a fixed position and scale, and the text block.
//
// The 2D map texts take three defaults from the type: the background texture name
// ("textureFile", the key of a sprite type), the number of frames side by side in it
// ("noOfFrames") and the effect to draw with (always none). Other keys of older blocks
// are passed over without a report.

#include "graphics/textblock.h"
#include "objects/objecttype.h"

class CAnimatedMapTextType : public C3dObjectType
{
public:
	static constexpr int NO_EFFECT = -1;
	static constexpr float DEFAULT_SPEED = 0.01f;

	explicit CAnimatedMapTextType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}
	const char* GetKindName() const override { return "animatedmaptext"; }
	// "position" (three numbers), "scale", "speed", "textblock" (a text block: one that
	// cannot be read whole is logged, and the rest of the type is still read),
	// "textureFile", "noOfFrames", and the keys every type reads; the rest is skipped.
	void ReadToken(CReader& reader, int key) override;
	// The type holds no device resources.
	void Load(CGraphics&) override {}
	void Unload(CGraphics&) override {}
	void OnLostDevice() override {}
	void OnResetDevice() override {}
	// None: the game makes the texts.
	CGraphicalObject* CreateInstance(CGraphics&) override { return nullptr; }

	float GetSpeed() const { return m_Speed; }
	const CTextBlock& GetTextBlock() const { return m_TextBlock; }
	const CVector3& GetPosition() const { return m_Position; }
	float GetScale() const { return m_Scale; }
	CGraphics* GetGraphics() const { return m_pGraphics; }

	// The background texture a 2D text without its own is drawn over; empty for none.
	const CString& GetDefaultBackground() const { return m_DefaultBackground; }
	// 1 ... 32767: a count of 0 would divide the background's width by zero.
	int GetFrameCount() const { return m_FrameCount; }
	// The effect handler's id of the effect to draw with; NO_EFFECT for the shared
	// button effect.
	int GetEffectId() const { return NO_EFFECT; }

private:
	CGraphics* m_pGraphics;
	float m_Speed = DEFAULT_SPEED;
	CTextBlock m_TextBlock;
	CVector3 m_Position;
	float m_Scale = 1.0f;
	CString m_DefaultBackground;
	int m_FrameCount = 1;
};
