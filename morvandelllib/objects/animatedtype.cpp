#include "objects/animatedtype.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "objects/animatedmodelobject.h"

CAnimatedType::CAnimatedType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

void CAnimatedType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "xFile"))
		reader.ReadString(m_XFile);
	else
		CObjectType::ReadToken(reader, key);
}

CTextureHandler* CAnimatedType::GetTextureHandler() const
{
	return m_pGraphics ? &m_pGraphics->GetTextureHandler() : nullptr;
}

bool CAnimatedType::HasFrame(const CString&) const
{
	return false;
}

const CMatrix4x4* CAnimatedType::GetFrameMatrix(const CString&) const
{
	return nullptr;
}

void CAnimatedType::DrawWithTexture(CGraphics&, CTexture*)
{
}

void CAnimatedType::DrawWithColours(CGraphics&, const CColor[3], CTexture*, CTexture*)
{
}

CGraphicalObject* CAnimatedType::CreateInstance(CGraphics& graphics)
{
	return new CAnimatedModelObject(&graphics, this);
}

void CParticleEmitter::SetUpParticles(int effectType, int particleCount, const CString& frame)
{
	m_EffectType = effectType;
	m_ParticleCount = particleCount;
	m_Frame = frame;
}
