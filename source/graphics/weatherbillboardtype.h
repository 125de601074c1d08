#pragma once
// CWeatherBillboardType ("weatherBillboardType"): the type of the weather billboards of
// the map. Its instances are billboard objects made with the graphics object, its root
// 2D object and the texture handler, each starting its animation at a phase of its own.
// Its own keys (and the drawing of all weather billboards after the scene's objects)
// come with the billboard types; they are skipped when read.

#include "objects/objecttype.h"

class CWeatherBillboardType : public C3dObjectType
{
public:
	const char* GetKindName() const override { return "weatherBillboardType"; }
	// "name", "loadType" and "norefcount"; the billboard keys are skipped.
	void ReadToken(CReader& reader, int key) override;
	// A new CWeatherBillboard (the caller owns it).
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
};
