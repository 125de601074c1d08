#pragma once
// CAnimatedType ("animatedType", key "xFile"): the animated mesh-hierarchy type of the
// unit figures. It answers what the animated model objects ask of it: the speed and the
// default skin, the animation time and whether the animation has ended, the current and
// last frame of the animation, the skeleton's frames by name (their matrices placed by
// the model's world matrix), and the draw with one skin texture or with three colours, a
// skin and a colour mask; acquire and release are the type's reference count.
//
// This type reads its keys and answers over an animation of one frame without frames
// by name, and draws nothing: reading its ".x" files and drawing them come with the
// animated mesh types. Tests give frames and animations through a subclass.
//
// CParticleEmitter: the particle effect hung on a model's frame; it records its set-up
// (effect type, particle count, frame) until particles are built.

#include "core/color.h"
#include "objects/object3d.h"
#include "objects/objecttype.h"

class CTexture;
class CTextureHandler;

class CAnimatedType : public C3dObjectType
{
public:
	explicit CAnimatedType(CGraphics* graphics);
	const char* GetKindName() const override { return "animatedType"; }
	void ReadToken(CReader& reader, int key) override;

	const CString& GetXFile() const { return m_XFile; }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	CTextureHandler* GetTextureHandler() const;
	virtual float GetSpeed() const { return m_Speed; }
	virtual const CString& GetDefaultSkin() const { return m_DefaultSkin; }
	// The time offset of an instance is this value x 5.
	virtual float GetRandomPhase() const { return 0.0f; }
	virtual void SetAnimationTime(float time) { m_Time = time; }
	float GetAnimationTime() const { return m_Time; }
	virtual bool IsAnimationFinished() const { return true; }
	virtual int GetCurrentFrameIndex() const { return 0; }
	virtual int GetLastFrameIndex() const { return 0; }
	virtual bool HasFrame(const CString& name) const;
	// Whether the name table of the type's current entry holds the name; false here.
	virtual bool HasName(const CString& name) const
	{
		(void)name;
		return false;
	}
	// The frame's matrix for the current time, relative to the model; null when the
	// type has no such frame.
	virtual const CMatrix4x4* GetFrameMatrix(const CString& name) const;
	// The world matrix the next draw and frame matrices are placed by.
	virtual void SetWorldMatrix(const CMatrix4x4& world) { m_World = world; }
	const CMatrix4x4& GetWorldMatrix() const { return m_World; }
	virtual void DrawWithTexture(CGraphics& graphics, CTexture* skin);
	virtual void DrawWithColours(CGraphics& graphics, const CColor colours[3], CTexture* skin, CTexture* mask);
	// A new CAnimatedModelObject of this type (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;

protected:
	CGraphics* m_pGraphics;
	CString m_XFile;
	CString m_DefaultSkin;
	float m_Speed = 1.0f;
	float m_Time = 0.0f;
	CMatrix4x4 m_World = CMatrix4x4::Identity();
};

class CParticleEmitter : public C3dObject
{
public:
	void SetUpParticles(int effectType, int particleCount, const CString& frame);
	int GetEffectType() const { return m_EffectType; }
	int GetParticleCount() const { return m_ParticleCount; }
	const CString& GetFrame() const { return m_Frame; }

private:
	int m_EffectType = 0;
	int m_ParticleCount = 0;
	CString m_Frame;
};
