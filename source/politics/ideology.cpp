#include "politics/ideology.h"

#include "files/keywords.h"
#include "files/opaqueblock.h"
#include "files/reader.h"
#include "files/writer.h"

#include <algorithm>
#include <cstdint>

CIdeologyDataBase& CIdeologyDataBase::GetInstance()
{
	static CIdeologyDataBase instance;
	return instance;
}

void CIdeologyDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CIdeology& ideology, CReader& entry) {
		COpaqueBlock block;
		entry.ReadObject(block);
		if (const COpaqueBlock::SToken* group = block.FindValue(GetKeywordId("group")))
			ideology.SetGroup(group->m_Text);
	});
}

namespace
{
// Grows a table to hold the index. The first growth takes room for every ideology of the
// database at once, so that the monthly drift, which reaches the ideologies one by one,
// allocates once per table and not once per ideology. The size (what the loops and the
// normalisation count) still grows only to the index asked for.
template <typename T>
void GrowTo(std::vector<T>& table, size_t index)
{
	if (index < table.size())
		return;
	if (index >= table.capacity())
		table.reserve(std::max(index + 1, static_cast<size_t>(std::max(0, CIdeologyDataBase::GetInstance().GetCount()))));
	table.resize(index + 1);
}
} // namespace

CFixedPoint CIdeologyData::GetValue(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Values.size()))
		return CFixedPoint();
	return m_Values[static_cast<size_t>(ideology)];
}

void CIdeologyData::SetValue(int ideology, const CFixedPoint& value)
{
	if (ideology < 0)
		return;
	GrowTo(m_Values, static_cast<size_t>(ideology));
	m_Values[static_cast<size_t>(ideology)] = value;
}

void CIdeologyData::Normalize()
{
	int64_t total = 0;
	for (const CFixedPoint& value : m_Values)
		total += value.GetRaw();
	if (total <= 0)
		return;
	// A table that already adds up to 100 but for the truncation of its shares (what the
	// monthly rescale leaves, and a save keeps) stays as it is, so that a save read and
	// written again is unchanged.
	if (total <= 100000 && total >= 100000 - static_cast<int64_t>(m_Values.size()))
		return;
	int64_t sum = 0;
	size_t largest = 0;
	for (size_t i = 0; i < m_Values.size(); ++i)
	{
		const int64_t share = int64_t{m_Values[i].GetRaw()} * 100000 / total;
		m_Values[i] = CFixedPoint::FromRaw(static_cast<int32_t>(share));
		sum += share;
		if (m_Values[i] > m_Values[largest])
			largest = i;
	}
	m_Values[largest] = CFixedPoint::FromRaw(static_cast<int32_t>(m_Values[largest].GetRaw() + (100000 - sum)));
}

void CIdeologyData::Write(CWriter& writer) const
{
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	for (size_t i = 1; i < m_Values.size() && static_cast<int>(i) < ideologies.GetCount(); ++i)
		if (m_Values[i].GetRaw() != 0)
			writer.WriteFixedPoint(ideologies.Get(static_cast<int>(i)).GetKeywordId(), m_Values[i]);
}

void CIdeologyData::ReadToken(CReader& reader, int key)
{
	if (const CIdeology* ideology = CIdeologyDataBase::GetInstance().FindByKeyword(key))
	{
		CFixedPoint value;
		if (reader.ReadFixedPoint(value))
			SetValue(ideology->GetIndex(), value);
		return;
	}
	CPersistent::ReadToken(reader, key);
}

void CIdeologyData::Rescale()
{
	int64_t total = 0;
	for (const CFixedPoint& value : m_Values)
		total += value.GetRaw();
	if (total <= 0)
		return;
	for (size_t index = 1; index < m_Values.size(); ++index)
		m_Values[index] = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{m_Values[index].GetRaw()} * 100000 / total));
}

CFixedPoint CIdeologyData::GetLastChange(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_LastChanges.size()))
		return CFixedPoint();
	return m_LastChanges[static_cast<size_t>(ideology)];
}

void CIdeologyData::SetLastChange(int ideology, const CFixedPoint& change)
{
	if (ideology < 0)
		return;
	GrowTo(m_LastChanges, static_cast<size_t>(ideology));
	m_LastChanges[static_cast<size_t>(ideology)] = change;
}

void CIdeologyData::SetValue(int ideology, const CFixedPoint& value, int column)
{
	if (ideology < 0 || value < CFixedPoint() || column < 0 || column >= COLUMN_COUNT)
		return;
	GrowTo(m_Columns, static_cast<size_t>(ideology));
	m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)] += value;
	SetValue(ideology, value);
}

CFixedPoint CIdeologyData::GetColumnSum(int ideology, int column) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Columns.size()) || column < 0 || column >= COLUMN_COUNT)
		return CFixedPoint();
	return m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)];
}

void CIdeologyData::ClearColumns()
{
	for (auto& columns : m_Columns)
		columns.fill(CFixedPoint());
}

CFixedPoint CIdeologyData::CalculateTotalSum() const
{
	CFixedPoint total;
	for (size_t index = 1; index < m_Values.size(); ++index)
		total += m_Values[index];
	return total;
}
