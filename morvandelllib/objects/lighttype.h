#pragma once
// CLightType: a light of the ".gfx" files ("lightType" in "lightTypes"):
//
//   lightType = {
//       name = "MapSetLight"
//       light = "DirectionalLight"      # "PointLight", "SpotLight"; anything else is a spot
//       direction = { 0.3 -1.0 0.5 }
//       diffuse = { 1.0 0.95 0.85 1.0 } specular = { ... } ambient = { ... }
//       position = { x y z } attenuation = { constant linear quadratic }
//       range = 100 falloff = 1 theta = 0.5 phi = 1.0
//   }
//
// Its lights are made by the graphics object (CGraphics::CreateLight), which keeps and
// deletes them.

#include "objects/objecttype.h"

class CLightType : public CObjectType
{
public:
	const char* GetKindName() const override { return "lightType"; }
	void ReadToken(CReader& reader, int key) override;
	// A new light with the type's values (the caller owns it).
	CLight* CreateLight() const;
	// The light kind of a "light" text, compared exactly; any other text is a spot.
	static uint32_t KindFromName(const CString& name);

private:
	float m_Diffuse[4] = {};
	float m_Specular[4] = {};
	float m_Ambient[4] = {};
	CVector3 m_Position{0.0f, 0.0f, 0.0f};
	CVector3 m_Direction{0.0f, 0.0f, 0.0f};
	float m_Attenuation[3] = {};
	float m_Falloff = 0.0f;
	float m_Range = 0.0f;
	float m_Theta = 0.0f;
	float m_Phi = 0.0f;
	CString m_Kind;
};
