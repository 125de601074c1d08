// A canonical text dump of the loaded map: everything the map-logic pass derives, in
// id order, so that two loads (with and without caches, on two machines) can be
// compared byte for byte.

#include "map/map.h"

#include "map/port.h"
#include "map/province.h"
#include "map/terrain.h"

#include <charconv>
#include <sstream>
#include <string>
#include <utility>

CString CMap::GetCanonicalDump() const
{
	std::ostringstream out;
	out << "map " << m_Width << "x" << m_Height << " provinces " << m_MaxProvinces << " naval_nodes "
	    << m_NavalNodeCount << "\n";
	for (int id = 0; id < static_cast<int>(m_Templates.size()); ++id)
	{
		const CProvinceTemplate& t = *m_Templates[static_cast<size_t>(id)];
		const CMapProvince* province = FindProvince(id);
		int x = 0;
		int y = 0;
		int width = 0;
		int height = 0;
		t.GetBoundingBox(x, y, width, height);
		out << id << " '" << t.GetName().GetStdString() << "'" << (t.IsLand() ? " land" : " sea")
		    << (t.IsLake() ? " lake" : "") << (t.IsCoastal() ? " coastal" : "") << (t.IsCoastalSea() ? " coastal_sea" : "")
		    << (t.IsCrossingZone() ? " crossing" : "") << " center " << t.GetCenter().x << "," << t.GetCenter().y
		    << " box " << x << "," << y << "," << width << "," << height << " size " << t.GetSizeClass() << " unit "
		    << t.GetUnitPosition().x << "," << t.GetUnitPosition().y << " terrain "
		    << (t.GetTerrain() ? t.GetTerrain()->GetKey().GetStdString() : std::string("none")) << " temperature "
		    << t.GetBaseTemperature() << " climate "
		    << (id < static_cast<int>(m_ClimateValues.size()) ? m_ClimateValues[static_cast<size_t>(id)] : 0)
		    << " naval " << t.GetNavalIndex() << " port " << t.GetPortSeaZone()
		    << " port_object " << (province && province->GetPort() ? province->GetPort()->GetSeaZone() : 0) << "\n";
		for (const SAdjacency& adjacency : t.GetAdjacencies())
			out << "  adj type " << adjacency.type << " province " << adjacency.province << " through "
			    << adjacency.through << " cost " << adjacency.cost << " angle " << adjacency.angle << "\n";
	}
	// The naval table has a value for every pair of naval nodes, millions on a large
	// map: they are written with to_chars into the text itself, not through the stream.
	std::string text = std::move(out).str();
	text.reserve(text.size() + m_NavalDistances.size() * 7 + 7);
	text += "naval";
	char value[8] = {' '};
	for (int16_t distance : m_NavalDistances)
	{
		const std::to_chars_result written = std::to_chars(value + 1, value + sizeof(value), distance);
		text.append(value, static_cast<size_t>(written.ptr - value));
	}
	text += '\n';
	return CString(std::move(text));
}
