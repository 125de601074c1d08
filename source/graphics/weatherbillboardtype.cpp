#include "graphics/weatherbillboardtype.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "objects/billboardobject.h"

void CWeatherBillboardType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name") || reader.IsKey(key, "loadType") || reader.IsKey(key, "norefcount"))
		CObjectType::ReadToken(reader, key);
	else
		reader.SkipBlock();
}

CGraphicalObject* CWeatherBillboardType::CreateInstance(CGraphics& graphics)
{
	return new CWeatherBillboard(this, &graphics, graphics.GetRootObject(), &graphics.GetTextureHandler());
}
