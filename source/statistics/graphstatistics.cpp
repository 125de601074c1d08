/*
 * Keeps named series of graph points and turns them into save blocks and back. New points go
 * through AddSample, which extends the first series with a matching name or starts one; the value
 * getters look up the same first match through Find. Loading goes through
 * CGraphStatistics::ReadToken, which hands each block to a fresh item and appends it. Nothing
 * merges or rejects duplicate names, so a later series with a name already present is saved but
 * not reached by name.
 */
#include "statistics/graphstatistics.h"

#include "core/list.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
// Appends the integers of a "{ i i ... }" value to a row.
void ReadRow(CReader& reader, std::vector<int>& row)
{
	// The row is not cleared first, so a key that occurs twice in one block extends the row.
	CList<int> values;
	reader.ReadIntList(values);
	for (const int value : values)
		row.push_back(value);
}

const std::vector<int>& EmptyRow()
{
	// Static, because the getters return references that must outlive the call.
	static const std::vector<int> empty;
	return empty;
}
}  // namespace

SGraphStatisticsItem::SGraphStatisticsItem() : m_Name("Empty") {}

SGraphStatisticsItem::SGraphStatisticsItem(const CString& name, const std::vector<int>& y, const std::vector<int>& x)
	: m_Name(name), m_Y(y), m_X(x)
{
}

SGraphStatisticsItem::SGraphStatisticsItem(const SGraphStatisticsItem& other)
	: CPersistent(), m_Name(other.m_Name), m_Y(other.m_Y), m_X(other.m_X)
{
}

SGraphStatisticsItem& SGraphStatisticsItem::operator=(const SGraphStatisticsItem& other)
{
	m_Name = other.m_Name;
	m_Y = other.m_Y;
	m_X = other.m_X;
	return *this;
}

SGraphStatisticsItem::~SGraphStatisticsItem() = default;

void SGraphStatisticsItem::Write(CWriter& writer) const
{
	writer.WriteIntVector(GetOrAddKeywordId("ledger_data_y"), m_Y);
	writer.WriteIntVector(GetOrAddKeywordId("ledger_data_x"), m_X);
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
}

void SGraphStatisticsItem::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "ledger_data_y"))
		ReadRow(reader, m_Y);
	else if (reader.IsKey(key, "ledger_data_x"))
		ReadRow(reader, m_X);
	else if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else
		reader.SkipBlock();
}

CGraphStatistics::CGraphStatistics() = default;
CGraphStatistics::~CGraphStatistics() = default;

const SGraphStatisticsItem* CGraphStatistics::Find(const CString& name) const
{
	for (const SGraphStatisticsItem& item : m_Items)
		if (item.m_Name == name)
			return &item;
	return nullptr;
}

void CGraphStatistics::AddSample(const CString& name, int y, int x)
{
	for (SGraphStatisticsItem& item : m_Items)
		if (item.m_Name == name)
		{
			// Both rows grow together, which keeps y and x at the same index one point.
			item.m_Y.push_back(y);
			item.m_X.push_back(x);
			return;
		}
	m_Items.emplace_back(name, std::vector<int>{y}, std::vector<int>{x});
}

void CGraphStatistics::AddItem(const SGraphStatisticsItem& item)
{
	m_Items.push_back(item);
}

// The reference points into m_Items, so adding a series or calling Clear can leave it dangling.
const std::vector<int>& CGraphStatistics::GetYValues(const CString& name) const
{
	if (const SGraphStatisticsItem* item = Find(name))
		return item->m_Y;
	return m_Items.empty() ? EmptyRow() : m_Items.front().m_Y;
}

const std::vector<int>& CGraphStatistics::GetXValues(const CString& name) const
{
	if (const SGraphStatisticsItem* item = Find(name))
		return item->m_X;
	return m_Items.empty() ? EmptyRow() : m_Items.front().m_X;
}

void CGraphStatistics::Write(CWriter& writer) const
{
	const int key = GetOrAddKeywordId("ledger_data");
	for (const SGraphStatisticsItem& item : m_Items)
		writer.WriteKeyedObject(key, item);
}

void CGraphStatistics::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "ledger_data"))
	{
		reader.SkipBlock();
		return;
	}
	// A new item for each block, since ReadRow appends and would otherwise carry points over from
	// the previous series.
	SGraphStatisticsItem item;
	reader.ReadObject(item);
	m_Items.push_back(std::move(item));
}
