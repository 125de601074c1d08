#pragma once
// CMapMarkerHost: what the province manager and its province records ask of the map that
// holds them (the graphical map, markers/graphicalmap.h, which owns the terrain): the
// graphics objects are made with, the object groups the markers are placed in, attaching
// an object to a province's map object, and the map's draw queues. The terrain never
// includes the map above it; it reaches it through this interface.

#include "country/countrytag.h"

#include <vector>

class C3dObject;
class CKyvGraphics;
class CObjectGroup;
class CProvinceGraphics;

class CMapMarkerHost
{
public:
	virtual ~CMapMarkerHost() = default;

	// The graphics the map's objects are made and deleted with (null without a device).
	virtual CKyvGraphics* GetGraphics() const = 0;
	// One of the map's object groups (G0 to G20).
	virtual CObjectGroup& GetGroup(int index) = 0;
	// Places the object under the province's map object (raised one unit when asked).
	virtual void AttachToProvinceRecord(CProvinceGraphics& record, C3dObject* object, bool raise) = 0;
	// The next update queues every object of the groups again.
	virtual void SetForceUpdate() = 0;
	// Empties the groups' queues of objects to draw.
	virtual void ClearDrawQueues() = 0;
	// Whether the map shows the supply depots (the supply map mode) and the weather (the
	// weather map mode).
	virtual bool GetShowSupplyDepots() const = 0;
	virtual bool GetShowWeather() const = 0;
	// The country the map is drawn for (the player in game).
	virtual CCountryTag GetViewerTag() const = 0;
	// The country names over the map (markers/countrynames.h), drawn with the camera's map
	// position; a host without them draws none.
	virtual void DrawCountryNames(float offsetX, float offsetZ)
	{
		(void)offsetX;
		(void)offsetZ;
	}
	// The provinces (ids, or -1 for all) whose controller may have changed: the names of
	// their old and new controllers are laid out again.
	virtual void NoteControllersChanged(const std::vector<int>& ids) { (void)ids; }
};
