/*
 * Keeps the pointers of one province's record and owns its map object.
 */
#include "markers/provincegraphics.h"

#include "terrain/provinceobject.h"

CProvinceGraphics::CProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvince* province,
                                     CProvinceCollisionObject* mapObject)
    : m_pTemplate(provinceTemplate), m_pProvince(province), m_pMapObject(mapObject)
{
}

// Defined here because deleting the map object needs its complete type.
CProvinceGraphics::~CProvinceGraphics() = default;

void CProvinceGraphics::Update(bool far)
{
	(void)far;
}
