#pragma once
// CLightType: a directional light of the ".gfx" files ("lightType" in "lightTypes"):
//
//   lightType = { name = "MapSun" direction = { 0.3 -1.0 0.5 } diffuse = { 1 1 1 } ambient = { 0.3 0.3 0.3 } }
//
// Its lights are made by the graphics object (CreateLight), which keeps and deletes them.

#include "core/color.h"
#include "objects/objecttype.h"

class CSceneLight : public CLight
{
public:
	CSceneLight(const CVector3& direction, const CColor& diffuse, const CColor& ambient)
	    : m_Direction(direction), m_Diffuse(diffuse), m_Ambient(ambient)
	{
	}
	CColor GetDiffuse() const override { return m_Diffuse; }
	CColor GetAmbient() const override { return m_Ambient; }
	CVector3 GetDirection() const override { return m_Direction; }
	bool IsOn() const override { return m_On; }
	void SetOn(bool on) { m_On = on; }

private:
	CVector3 m_Direction;
	CColor m_Diffuse;
	CColor m_Ambient;
	bool m_On = true;
};

class CLightType : public CObjectType
{
public:
	void ReadToken(CReader& reader, int key) override;
	// A new light of the type (the caller owns it).
	CSceneLight* CreateLight() const;
	const CVector3& GetDirection() const { return m_Direction; }

private:
	CVector3 m_Direction{0.0f, -1.0f, 0.0f};
	float m_Diffuse[3] = {1.0f, 1.0f, 1.0f};
	float m_Ambient[3] = {0.0f, 0.0f, 0.0f};
};
