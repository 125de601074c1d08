#include "objects/lighttype.h"

#include "files/reader.h"

#include <vector>

namespace
{
// A brace list of up to count numbers into values. A colour of three numbers is opaque.
void ReadNumbers(CReader& reader, float* values, size_t count)
{
	std::vector<float> list;
	if (!reader.ReadFloatList(list))
		return;
	for (size_t i = 0; i < count && i < list.size(); ++i)
		values[i] = list[i];
	if (count == 4 && list.size() == 3)
		values[3] = 1.0f;
}

CVector3 ReadPoint(CReader& reader, const CVector3& previous)
{
	float values[3] = {previous.x, previous.y, previous.z};
	ReadNumbers(reader, values, 3);
	return CVector3{values[0], values[1], values[2]};
}
} // namespace

void CLightType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "diffuse"))
		ReadNumbers(reader, m_Diffuse, 4);
	else if (reader.IsKey(key, "specular"))
		ReadNumbers(reader, m_Specular, 4);
	else if (reader.IsKey(key, "ambient"))
		ReadNumbers(reader, m_Ambient, 4);
	else if (reader.IsKey(key, "position"))
		m_Position = ReadPoint(reader, m_Position);
	else if (reader.IsKey(key, "direction"))
		m_Direction = ReadPoint(reader, m_Direction);
	else if (reader.IsKey(key, "attenuation"))
		ReadNumbers(reader, m_Attenuation, 3);
	else if (reader.IsKey(key, "falloff"))
		reader.ReadFloat(m_Falloff);
	else if (reader.IsKey(key, "range"))
		reader.ReadFloat(m_Range);
	else if (reader.IsKey(key, "theta"))
		reader.ReadFloat(m_Theta);
	else if (reader.IsKey(key, "phi"))
		reader.ReadFloat(m_Phi);
	else if (reader.IsKey(key, "light"))
		reader.ReadString(m_Kind);
	else
		CObjectType::ReadToken(reader, key);
}

uint32_t CLightType::KindFromName(const CString& name)
{
	if (name == "DirectionalLight")
		return SLightRecord::DIRECTIONAL;
	if (name == "PointLight")
		return SLightRecord::POINT;
	return SLightRecord::SPOT;
}

CLight* CLightType::CreateLight() const
{
	CLight* light = new CLight();
	light->SetType(KindFromName(m_Kind));
	light->SetDiffuse(m_Diffuse);
	light->SetSpecular(m_Specular);
	light->SetAmbient(m_Ambient);
	light->SetPosition(m_Position);
	light->SetDirection(m_Direction);
	light->SetAttenuation(m_Attenuation[0], m_Attenuation[1], m_Attenuation[2]);
	light->SetTheta(m_Theta);
	light->SetPhi(m_Phi);
	light->SetRange(m_Range);
	light->SetFalloff(m_Falloff);
	return light;
}
