/*
 * Reads the values of a light type from a text block and copies them into new lights. ReadToken
 * finds each keyword in a table whose rows write straight into the members, and CreateLight later
 * hands those members to a fresh CLight. Lights already made are not touched by a later read.
 */
#include "objects/lighttype.h"

#include "files/keytable.h"
#include "files/reader.h"

#include <vector>

namespace
{
// A brace list of up to count numbers into values. A colour of three numbers is opaque.
void ReadNumbers(CReader& reader, float* values, size_t count)
{
	// Values the list does not reach keep what they held, and numbers past count are dropped. For
	// a colour, { 1 0.95 0.85 } also sets the fourth value to 1, even if an earlier line had set
	// another.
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
	// Starting from the previous point lets a short list such as { 2 } change x and leave y and z.
	float values[3] = {previous.x, previous.y, previous.z};
	ReadNumbers(reader, values, 3);
	return CVector3{values[0], values[1], values[2]};
}
} // namespace

void CLightType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CLightType>;
	static constexpr Keys::Row rows[] = {
	    {"diffuse", [](CLightType& type, CReader& reader) { ReadNumbers(reader, type.m_Diffuse, 4); }},
	    {"specular", [](CLightType& type, CReader& reader) { ReadNumbers(reader, type.m_Specular, 4); }},
	    {"ambient", [](CLightType& type, CReader& reader) { ReadNumbers(reader, type.m_Ambient, 4); }},
	    {"position", [](CLightType& type, CReader& reader) { type.m_Position = ReadPoint(reader, type.m_Position); }},
	    {"direction", [](CLightType& type, CReader& reader) { type.m_Direction = ReadPoint(reader, type.m_Direction); }},
	    {"attenuation", [](CLightType& type, CReader& reader) { ReadNumbers(reader, type.m_Attenuation, 3); }},
	    {"falloff", Keys::Value<&CLightType::m_Falloff>},
	    {"range", Keys::Value<&CLightType::m_Range>},
	    {"theta", Keys::Value<&CLightType::m_Theta>},
	    {"phi", Keys::Value<&CLightType::m_Phi>},
	    {"light", Keys::Value<&CLightType::m_Kind>},
	};
	// Keywords outside the table, such as the name, go on to the base class.
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

uint32_t CLightType::KindFromName(const CString& name)
{
	if (name == "DirectionalLight")
		return SLightRecord::DIRECTIONAL;
	if (name == "PointLight")
		return SLightRecord::POINT;
	// A type that never read a "light" line has an empty kind and ends here too.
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
