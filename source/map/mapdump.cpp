// A canonical text dump of the loaded map: everything the map-logic pass derives, in
// id order, so that two loads (with and without caches, on two machines) can be
// compared byte for byte.

#include "map/map.h"

#include "map/port.h"
#include "map/province.h"
#include "map/terrain.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace
{
// The dump's text, built by appending: texts as they are, whole numbers by to_chars
// (the same digits a stream writes). A large map has a line for every province and every
// adjacency, a hundred thousand lines, and millions of naval distances: the text goes to
// the sink in pieces of about the piece size, so that a digest of the dump never holds the
// whole of it (ten megabytes on a large map) and reads each piece while it is in the cache.
class CDumpText
{
public:
	CDumpText(const CMap::TDumpSink& sink, size_t pieceSize) : m_Sink(sink), m_PieceSize(std::max<size_t>(pieceSize, 1))
	{
		m_Text.reserve(m_PieceSize + 4096);
	}
	size_t GetPieceSize() const { return m_PieceSize; }

	CDumpText& operator<<(std::string_view text)
	{
		m_Text.append(text);
		return *this;
	}
	template <std::integral TNumber>
	CDumpText& operator<<(TNumber number)
	{
		// A stream writes a character type as a character, not a number.
		static_assert(!std::same_as<TNumber, char> && !std::same_as<TNumber, signed char> &&
		                  !std::same_as<TNumber, unsigned char> && !std::same_as<TNumber, bool>,
		              "numbers only");
		char digits[24];
		const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), number);
		m_Text.append(digits, static_cast<size_t>(written.ptr - digits));
		return *this;
	}
	// Hands the text so far to the sink once it holds a piece.
	void EndLine()
	{
		if (m_Text.size() >= m_PieceSize)
			Flush();
	}
	void Flush()
	{
		if (!m_Text.empty())
			m_Sink(m_Text.data(), m_Text.size());
		m_Text.clear();
	}
	std::string& Text() { return m_Text; }

private:
	const CMap::TDumpSink& m_Sink;
	size_t m_PieceSize;
	std::string m_Text;
};
}  // namespace

CString CMap::GetCanonicalDump() const
{
	std::string text;
	WriteCanonicalDump([&text](const char* data, size_t size) { text.append(data, size); });
	return CString(std::move(text));
}

void CMap::WriteCanonicalDump(const TDumpSink& sink, size_t pieceSize) const
{
	CDumpText out(sink, pieceSize);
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
		    << (t.GetTerrain() ? std::string_view(t.GetTerrain()->GetKey().GetStdString()) : std::string_view("none"))
		    << " temperature " << t.GetBaseTemperature() << " climate "
		    << (id < static_cast<int>(m_ClimateValues.size()) ? m_ClimateValues[static_cast<size_t>(id)] : 0)
		    << " naval " << t.GetNavalIndex() << " port " << t.GetPortSeaZone()
		    << " port_object " << (province && province->GetPort() ? province->GetPort()->GetSeaZone() : 0) << "\n";
		for (const SAdjacency& adjacency : t.GetAdjacencies())
			out << "  adj type " << adjacency.type << " province " << adjacency.province << " through "
			    << adjacency.through << " cost " << adjacency.cost << " angle " << adjacency.angle << "\n";
		out.EndLine();
	}
	// The naval table, millions of values on a large map: written straight into room made
	// for the longest form of each (a space and up to six characters of an int16), then
	// cut to what was written, a piece at a time.
	std::string& text = out.Text();
	text += "naval";
	constexpr size_t LONGEST = 7;
	const size_t VALUES_A_PIECE = std::max<size_t>(out.GetPieceSize() / LONGEST, 1);
	for (size_t next = 0; next < m_NavalDistances.size(); next += VALUES_A_PIECE)
	{
		const size_t count = std::min(VALUES_A_PIECE, m_NavalDistances.size() - next);
		const size_t start = text.size();
		text.resize(start + count * LONGEST);
		char* write = text.data() + start;
		char* const end = text.data() + text.size();
		for (size_t i = next; i < next + count; ++i)
		{
			*write++ = ' ';
			write = std::to_chars(write, end, m_NavalDistances[i]).ptr;
		}
		text.resize(static_cast<size_t>(write - text.data()));
		out.Flush();
	}
	text += "\n";
	out.Flush();
}
