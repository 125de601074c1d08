/*
 * Holds a building's current and maximum level as fixed-point values, raw thousandths, and carries
 * them through saves. Every change is cut to 0 and the type's limit, then NoteBelowMax marks the
 * province for repairs if current is below maximum. Nothing caps current at the maximum; the
 * type's limit alone bounds both. ChangeMax also reports a new infrastructure maximum through one
 * handler shared by all buildings, while SetMax and ReadBlock leave that to their callers.
 */
#include "map/provincebuilding.h"
#include "units/hourinputs.h"

#include "map/province.h"

#include "defs/modifierdefinition.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/building.h"

#include <algorithm>

namespace
{
CProvinceBuilding::InfrastructureHandler s_InfrastructureHandler = nullptr;

constexpr int32_t OWNER_AREA_FLOOR_RAW = 100;       // 0.100: the least an area member holds
constexpr int32_t OWNER_AREA_RECHECK_RAW = 200;     // 0.200

// A level token of the block: raw thousandths in a binary stream, a decimal in text.
bool ReadLevel(CReader& reader, CFixedPoint& level)
{
	CLexer& lexer = reader.GetLexer();
	const CToken& next = reader.PeekToken();
	// A brace or the end of file is only peeked at, never consumed, so that ReadBlock's brace
	// count still sees it.
	if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE) || next.Is(TOKEN_OPEN_BRACE))
	{
		reader.ReportMalformed();
		return false;
	}
	lexer.ReadToken();
	const CToken& token = lexer.GetToken();
	if (reader.IsBinary())
	{
		int raw = 0;
		if (!token.ScanInt(raw))
		{
			reader.ReportMalformed();
			return false;
		}
		level = CFixedPoint::FromRaw(raw);
		return true;
	}
	if (!token.ParseFixedPoint(level))
	{
		reader.ReportMalformed();
		return false;
	}
	return true;
}

void PutLevel(CWriter& writer, CFixedPoint level)
{
	CToken token;
	if (writer.IsBinary())
		token.SetInt(level.GetRaw());
	else
		token.SetFixedPoint(level);
	writer.PutToken(token);
}
}  // namespace

void CProvinceBuilding::SetInfrastructureHandler(InfrastructureHandler handler)
{
	s_InfrastructureHandler = handler;
}

CProvinceBuilding::InfrastructureHandler CProvinceBuilding::GetInfrastructureHandler()
{
	return s_InfrastructureHandler;
}

// The base entry is built before m_pBuilding is set, so it tests the argument itself. Afterwards
// m_pBuilding is never null and is used without a check; m_pProvince may be null and is tested.
CProvinceBuilding::CProvinceBuilding(CBuilding* building, CProvince* province)
	: CModifierEntry(building ? building->GetModifierDefinition() : nullptr, CFixedPoint()),
	  m_pBuilding(building ? building : CNullBuilding::GetInstance()),
	  m_pProvince(province)
{
}

CProvinceBuilding::~CProvinceBuilding() = default;

CFixedPoint CProvinceBuilding::GetLevelLimit() const
{
	// Multiplied in 64 bits and capped: a max_level of 10 gives raw 10000, while 3000000 would
	// exceed 32 bits and becomes INT32_MAX.
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(int64_t(m_pBuilding->GetMaxLevel()) * 1000, INT32_MAX)));
}

CFixedPoint CProvinceBuilding::Clamp(CFixedPoint level) const
{
	if (level < CFixedPoint())
		return CFixedPoint();
	const CFixedPoint limit = GetLevelLimit();
	return level > limit ? limit : level;
}

void CProvinceBuilding::SetCurrent(CFixedPoint level)
{
	m_Current = Clamp(level);
	NoteBelowMax();
}

void CProvinceBuilding::AddLevel(int thousandths)
{
	SetCurrent(m_Current + CFixedPoint::FromRaw(thousandths));
}

void CProvinceBuilding::Damage(CFixedPoint amount)
{
	SetCurrent(m_Current - amount);
}

void CProvinceBuilding::SetMax(CFixedPoint level)
{
	if (m_pProvince != nullptr)
		m_pProvince->NoteUnitInputsChanged();
	else
		UnitHourInputs::NoteWorldChanged();
	m_Max = Clamp(level);
	NoteBelowMax();
}

void CProvinceBuilding::NoteBelowMax() const
{
	// Only raises the mark, so it must run after the level is stored; a building at 0.500 of 0.800
	// raises it, one at 0.800 of 0.800 leaves it as it was.
	if (m_pProvince && m_Current < m_Max)
		m_pProvince->MarkBuildingsToRepair();
}

bool CProvinceBuilding::IsInfrastructure() const
{
	return m_pBuilding->HasModifier() && m_pBuilding->GetModifierType() == MODIFIER_INFRASTRUCTURE;
}

CFixedPoint CProvinceBuilding::ScaleInfrastructure(const CBuilding& building, CFixedPoint level)
{
	return level * building.GetModifierValue();
}

bool CProvinceBuilding::OpensOwnerAreas(CFixedPoint previous, CFixedPoint current)
{
	// The two bounds overlap on purpose of the test: 0.050 to 0.150 and 0.150 to 0.180 both pass,
	// but 0.050 to 0.100 and 0.200 to 0.500 do not.
	return previous.GetRaw() < OWNER_AREA_RECHECK_RAW && current.GetRaw() > OWNER_AREA_FLOOR_RAW;
}

void CProvinceBuilding::ChangeMax(CFixedPoint delta)
{
	// In 64 bits, so that a huge delta cannot wrap past the limits.
	const int64_t raw = int64_t(m_Max.GetRaw()) + delta.GetRaw();
	// With a maximum of 0.800, a delta of 0.500 and a limit of 1.000, raw 1300 is cut to 1000.
	// std::clamp needs a limit of at least 0.
	const int64_t limit = GetLevelLimit().GetRaw();
	m_Max = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, 0, limit)));
	NoteBelowMax();
	// Passes the clamped maximum, not the delta, so the province's scaled value cannot drift from
	// the building's.
	if (IsInfrastructure() && m_pProvince && s_InfrastructureHandler)
		s_InfrastructureHandler(*m_pProvince, ScaleInfrastructure(*m_pBuilding, m_Max));
}

void CProvinceBuilding::Write(CWriter& writer) const
{
	// The levels have no keys, so ReadBlock tells them apart by position: current must stay first.
	const CToken space(TOKEN_SPACE, " ");
	writer.PutToken(space);
	PutLevel(writer, m_Current);
	writer.PutToken(space);
	PutLevel(writer, m_Max);
	writer.PutToken(space);
}

void CProvinceBuilding::ReadBlock(CReader& reader)
{
	CFixedPoint current;
	CFixedPoint max;
	if (ReadLevel(reader, current))
	{
		m_Current = Clamp(current);
		// If the second level is missing, as in "{ 0.500 }", the maximum keeps its earlier value.
		if (ReadLevel(reader, max))
			m_Max = Clamp(max);
		NoteBelowMax();
	}
	// Up to and including the closing brace; anything else left in the block is
	// skipped with it rather than read as statements around it.
	CLexer& lexer = reader.GetLexer();
	// Starts at 1 for the block's own opening brace, already consumed; nested braces are counted
	// so that an inner close does not end the block.
	int depth = 1;
	while (depth > 0)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
			++depth;
		else if (lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
			--depth;
	}
}

CString CProvinceBuilding::GetSelectableName() const
{
	return m_pBuilding->GetName();
}

CString CProvinceBuilding::GetShortName() const
{
	return m_pBuilding->GetShortName();
}
