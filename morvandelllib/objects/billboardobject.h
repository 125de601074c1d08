#pragma once
// CBillboardObject: one billboard of a billboard type (the weather billboards of the map
// among them). The type holds what billboards share and draws them in one batch; the
// object holds its place (the world matrix), a state, a side flag, a rotation offset, a
// scale, its animation time (the float value), a label, and a phase: where in its
// animation it starts, drawn from a generator of its own so that billboards side by side
// do not move in step.
//
// Rendering a billboard queues it with its type (a CBillboardType; objects of other
// types draw nothing); the type's batch then draws it (DrawBatched) and its label
// (DrawLabel). A type with more than two variants makes its objects switch: from the
// idle variant 0 to another after more than 15000 time units, and back after more than
// 1000, the idle time drawn anew from the object's generator.

#include "core/random.h"
#include "objects/object3d.h"

#include <cstdint>

class C2dObject;
class CTextureHandler;

class CBillboardObject : public C3dVisibleObject
{
public:
	CBillboardObject(C3dObjectType* type, CGraphics* graphics, C2dObject* object, CTextureHandler* textureHandler);
	// A billboard deleted while queued leaves the frame's queue.
	~CBillboardObject() override;

	// Where the animation starts: 0 (inclusive) to 100 (exclusive).
	float GetPhase() const { return m_Phase; }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// When the type finds the screen point on a visible texel of the billboard, its depth
	// in the camera's space (the distance along the pointer ray); else -1.0.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	void SetFloatValue(float value) override { m_FloatValue = value; }
	// Adds to the float value (the animation time).
	void AddFloatValue(float value) { m_FloatValue += value; }
	float GetFloatValue(int) const override { return m_FloatValue; }
	void SetState(int state) override { m_State = static_cast<uint16_t>(state); }
	int GetState() const override { return m_State; }
	void SetSideFlag(uint8_t flag) { m_SideFlag = flag; }
	uint8_t GetSideFlag() const { return m_SideFlag; }
	// The rotation offset: -(angle + pi / 2).
	void SetRotationB(float angle) override;
	float GetRotationOffset() const { return m_RotationOffset; }
	float GetBillboardScale() const { return m_BillboardScale; }
	// The square is drawn at the object's scale too (it faces the camera, so the world
	// matrix gives only its place).
	void SetScale(float scale) override
	{
		C3dVisibleObject::SetScale(scale);
		m_BillboardScale = scale;
	}
	void SetLabel(const CString& text) { m_Label = text; }
	const CString& GetLabel() const { return m_Label; }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	C2dObject* Get2dObject() const { return m_p2dObject; }
	CTextureHandler* GetTextureHandler() const { return m_pTextureHandler; }
	int GetVariant() const { return m_Variant; }
	float GetLastChange() const { return m_LastChange; }
	void SetVariant(int variant, float lastChange)
	{
		m_Variant = variant;
		m_LastChange = lastChange;
	}

	// The batch's draw: chooses the variant at the time given, then draws through the
	// type.
	void DrawBatched(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float time, int unused, int value);
	// The label, facing the camera, at the type's second offset (nothing without a label;
	// the world transform alone without a font).
	void DrawLabel(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float time, int unused1, int unused2,
	               int a, int b);

private:
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureHandler;
	C2dObject* m_p2dObject;
	uint16_t m_State = 0;
	uint8_t m_SideFlag = 0;
	float m_FloatValue = 0.0f;
	int m_Variant = 0;
	float m_LastChange = 0.0f;
	float m_Phase = 0.0f;
	CSimpleRandom m_Random;
	float m_RotationOffset = 0.0f;
	float m_BillboardScale = 1.0f;
	CString m_Label;
};

// The weather billboards are billboard objects.
using CWeatherBillboard = CBillboardObject;
