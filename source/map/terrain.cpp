/*
 * Turns parsed key and value statements into terrain, palette graphic and tree records, and holds
 * the rules for choosing a terrain and applying climate. Each ReadToken call handles one key and
 * stores its value in the record, so the order of keys matters only where the same field is
 * written twice. A graphic resolves its terrain by name through the lookup while reading, so the
 * lookup must know that terrain by then, or SetType must supply it afterwards. A climate byte from
 * GetClimateValueAt has the scale GetBaseTemperature expects.
 */
#include "map/terrain.h"

#include "defs/settings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <cstdlib>

namespace
{
// The tokens of a block value that the caller reads itself, up to its "}" (consumed)
// or the end of the input. Calls each(token) for every token before the "}".
template <typename TEach>
void ReadBareList(CReader& reader, TEach each)
{
	if (!reader.EnterBlock())
		return;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		// Peeking leaves the token in place, so the check after the loop can still tell a closing
		// brace from the end of the input.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		each(lexer.GetToken());
	}
	if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
		lexer.ReadToken();
}

CString DescriptionLine(const char* key, CFixedPoint value)
{
	// Y and W are not hexadecimal digits, so each \xA7 escape ends before them. A letter from A to
	// F there would be absorbed into the escape.
	return CLocalisedText(key).Format(CSettings::GetTextSettings()) + "\xA7Y" + CString(value, 2) + "\xA7W\n";
}
}  // namespace

// ---------------------------------------------------------------------------------------
// CTerrain

CTerrain::CTerrain(int index, const CString& name) : m_Index(index), m_Name(name)
{
	// The first matching name wins; the comparison counts letter case.
	if (name == "plains")
		m_IsPlains = true;
	else if (name == "mountain")
		m_IsMountain = true;
	else if (name == "urban")
		m_IsUrban = true;
	else if (name == "desert")
		m_IsDesert = true;
	else if (name == "arctic")
		m_IsArctic = true;
}

CTerrain::~CTerrain() = default;

void CTerrain::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "color"))
		reader.ReadObject(m_Color);
	else if (reader.IsKey(key, "movement_cost"))
	{
		reader.ReadFixedPoint(m_MovementCost);
		// The limits compare raw thousandths: 0.005 is raw 5 and becomes 10, while 250.0 is raw
		// 250000 and becomes 100000.
		if (m_MovementCost.GetRaw() < MIN_MOVEMENT_COST_RAW)
		{
			m_MovementCost = CFixedPoint::FromRaw(MIN_MOVEMENT_COST_RAW);
			LOG_STREAM(LOG_ERROR) << "WARNING: Terrain with movement_cost < 0.01 " << m_Name << reader.GetLocation();
		}
		else if (m_MovementCost.GetRaw() > MAX_MOVEMENT_COST_RAW)
		{
			// The cost of a border sums this over every pixel it crosses.
			m_MovementCost = CFixedPoint::FromRaw(MAX_MOVEMENT_COST_RAW);
			LOG_STREAM(LOG_ERROR) << "Terrain " << m_Name << " has a movement_cost above 100; 100 is used."
			                      << reader.GetLocation();
		}
	}
	else if (reader.IsKey(key, "is_water"))
		reader.ReadBool(m_IsWater);
	else if (reader.IsKey(key, "inland_sea"))
		reader.ReadBool(m_InlandSea);
	else if (reader.IsKey(key, "defence") || reader.IsKey(key, "defender"))
		reader.ReadFixedPoint(m_Defence);
	else if (reader.IsKey(key, "attack") || reader.IsKey(key, "attacker"))
		reader.ReadFixedPoint(m_Attack);
	else if (reader.IsKey(key, "temperature"))
		reader.ReadFixedPoint(m_Temperature);
	else if (reader.IsKey(key, "attrition"))
		reader.ReadFixedPoint(m_Attrition);
	else if (reader.IsKey(key, "humidity"))
		reader.ReadFixedPoint(m_Humidity);
	else if (reader.IsKey(key, "precipitation"))
		reader.ReadFixedPoint(m_Precipitation);
	else
	{
		LOG_STREAM(LOG_ERROR) << "unknown key '" << reader.GetKey().GetString() << "' in file "
		                      << reader.GetFileName();
		// A block after an unknown key is skipped whole, so that its statements are
		// not taken for the terrain's own.
		reader.SkipBlock();
	}
}

CString CTerrain::GetName() const
{
	return CLocalisedText(m_Name).Format(CSettings::GetTextSettings());
}

CString CTerrain::GetDescription() const
{
	CString text = DescriptionLine("TERRAIN_MOVEMENT_COST", m_MovementCost);
	// Only an exact zero drops the line; a negative effect is still listed.
	if (m_Attack != CFixedPoint())
		text += DescriptionLine("TERRAIN_ATTACK", m_Attack);
	if (m_Defence != CFixedPoint())
		text += DescriptionLine("TERRAIN_DEFENCE", m_Defence);
	if (m_Attrition != CFixedPoint())
		text += DescriptionLine("TERRAIN_ATTRITION", m_Attrition);
	return text;
}

CFixedPoint CTerrain::GetBaseTemperature(int climateValue) const
{
	// Raw values are thousandths, so 150 is 0.15 for each climate step. A temperature of 14.0 at
	// climate value 120 gives 14000 + 20 * 150 = 17000, or 17.0; at 0 it gives -1000, or -1.0. The
	// sum is formed in 64 bits so that it cannot overflow.
	const int64_t raw = int64_t(m_Temperature.GetRaw()) + (int64_t(climateValue) - 100) * 150;
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// ---------------------------------------------------------------------------------------
// CTerrainGraphical

CTerrainLookup::~CTerrainLookup() = default;

CTerrainGraphical::CTerrainGraphical(int index, const CString& name, const CTerrainLookup* lookup)
	: m_Index(index), m_Name(name), m_pLookup(lookup)
{
}

CTerrainGraphical::~CTerrainGraphical() = default;

void CTerrainGraphical::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "type"))
	{
		// The name is kept even when the lookup finds nothing, so the type can be resolved later
		// through GetTypeName and SetType.
		reader.ReadString(m_TypeName);
		m_pType = m_pLookup ? m_pLookup->FindTerrain(m_TypeName) : nullptr;
	}
	else if (reader.IsKey(key, "color"))
		ReadBareList(reader, [this](const CToken& token) {
			// Indices are appended, so a second "color" statement extends the list.
			m_Colors.push_back(static_cast<int>(std::strtol(token.GetText(), nullptr, 10)));
		});
	else if (reader.IsKey(key, "objects"))
	{
		if (!reader.EnterBlock())
			return;
		CLexer& lexer = reader.GetLexer();
		for (;;)
		{
			// The entries here are name and weight pairs, so ReadNext takes each key and ReadFloat
			// its value, where ReadBareList would pass on single tokens.
			const CToken& next = reader.PeekToken();
			if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
				break;
			if (!reader.ReadNext())
				break;
			float weight = 0.0f;
			const CString name = reader.GetKey().GetString();
			// An entry whose weight cannot be read is left out.
			if (reader.ReadFloat(weight))
				m_Objects.push_back({name, weight});
		}
		if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
			lexer.ReadToken();
	}
	else if (reader.IsKey(key, "altitude"))
		reader.ReadFloat(m_Altitude);
	else if (reader.IsKey(key, "has_texture"))
		reader.ReadBool(m_HasTexture);
	else if (reader.IsKey(key, "tree"))
		reader.ReadString(m_Tree);
	else if (reader.IsKey(key, "priority"))
	{
		// The current priority follows the file's only after a successful read. Without one it
		// keeps its earlier value, which starts at -1 while m_Priority starts at 0.
		if (reader.ReadInt(m_Priority))
			m_CurrentPriority = m_Priority;
	}
	else if (reader.IsKey(key, "tree_density"))
		reader.ReadInt(m_TreeDensity);
	else
		reader.SkipBlock();
}

// ---------------------------------------------------------------------------------------
// CTree

CTree::CTree(const CString& name) : m_Name(name)
{
}

CTree::~CTree() = default;

void CTree::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "texture"))
		reader.ReadString(m_Texture);
	else if (reader.IsKey(key, "tree_density"))
	{
		CFixedPoint density;
		// Raw thousandths become a float: 0.5 is raw 500 and gives 0.5f. A failed read keeps the
		// earlier density, initially 1.0.
		if (reader.ReadFixedPoint(density))
			m_Density = static_cast<float>(density.GetRaw()) / 1000.0f;
	}
	else
		reader.SkipBlock();
}

// ---------------------------------------------------------------------------------------
// Terrain choice and climate

int ChooseMostCountedTerrain(const std::vector<int>& counts)
{
	int best = -1;
	// The test for best < 0 must come first, because -1 is no valid index. The strict comparison
	// keeps the earlier entry on a tie: counts of 0, 4, 7, 7 give index 2.
	for (size_t i = 0; i < counts.size(); ++i)
		if (counts[i] > 0 && (best < 0 || counts[i] > counts[size_t(best)]))
			best = static_cast<int>(i);
	return best;
}

CTerrain* GetDefaultLandTerrain(const std::vector<CTerrain*>& terrains)
{
	// Null entries are passed over, so the list may have gaps.
	for (CTerrain* terrain : terrains)
		if (terrain && !terrain->IsWater())
			return terrain;
	return terrains.empty() ? nullptr : terrains.front();
}

int GetClimateValueAt(const CBitmap* climate, int x, int y)
{
	// A 1-bit image packs several pixels into a byte, so its byte is no single pixel's value. The
	// 0 returned here is not neutral: GetBaseTemperature turns it into 15.0 below the terrain's
	// temperature.
	if (!climate || !climate->IsInside(x, y) || climate->GetBitDepth() == 1)
		return 0;
	return *climate->GetPixelAddress(x, y);
}
