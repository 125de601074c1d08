#include "objects/lighttype.h"

#include "files/reader.h"

void CLightType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "direction"))
	{
		float values[3];
		if (reader.ReadVector3(values))
			m_Direction = CVector3{values[0], values[1], values[2]};
	}
	else if (reader.IsKey(key, "diffuse"))
		reader.ReadVector3(m_Diffuse);
	else if (reader.IsKey(key, "ambient"))
		reader.ReadVector3(m_Ambient);
	else
		CObjectType::ReadToken(reader, key);
}

CSceneLight* CLightType::CreateLight() const
{
	return new CSceneLight(m_Direction, CColor(m_Diffuse[0], m_Diffuse[1], m_Diffuse[2], 1.0f),
	                       CColor(m_Ambient[0], m_Ambient[1], m_Ambient[2], 1.0f));
}
