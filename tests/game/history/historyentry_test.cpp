// The history base: entries kept in date order, ranges run and undone, the dated-block
// text format read and written back.
#include "defs/historyentry.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include "../../common/memorysource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A test object: a number and a trace of what ran.
struct SObject
{
	int value = 0;
	std::string trace;
};

// "set = N": sets the object's value, saving the old one.
class CSetEntry : public CHistoryEntry
{
public:
	CSetEntry(SObject* object, int value) : m_pObject(object), m_Value(value) {}
	int GetType() const override { return GetOrAddKeywordId("set"); }
	void Execute(bool forward) override
	{
		if (forward)
		{
			m_Saved = m_pObject->value;
			m_pObject->value = m_Value;
		}
		else
			m_pObject->value = m_Saved;
		m_pObject->trace += (forward ? "+" : "-") + std::to_string(m_Value);
	}
	void Write(CWriter& writer) const override { writer.WriteInt(GetType(), m_Value); }

private:
	SObject* m_pObject;
	int m_Value;
	int m_Saved = 0;
};

class CTestHistory : public CHistoryContainer
{
public:
	explicit CTestHistory(SObject* object) : m_pObject(object) {}
	bool GetType() const override { return true; }
	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override
	{
		int value = 0;
		if (!reader.IsKey(key, "set") || !reader.ReadInt(value))
			return;
		auto* entry = new CSetEntry(m_pObject, value);
		entry->SetDate(date);
		AddEntry(entry);
	}

private:
	SObject* m_pObject;
};

void Read(CHistoryContainer& history, const std::string& text)
{
	CMemorySource source(text);
	history.ReadBlock(source.Reader());
}

std::string Text(const CHistoryContainer& history)
{
	return WrittenText([&history](CWriter& writer) { history.Write(writer); });
}
}  // namespace

TEST(HistoryContainer, ReadsDatedAndUndatedStatementsInDateOrder)
{
	SObject object;
	CTestHistory history(&object);
	// Descending blocks, a repeated date, undated statements among them, keys that are
	// undated because their integer is 0 (so their blocks are unknown keys' and skipped),
	// a year written with leading zeros, an empty block, an unknown key with a block, and
	// a last block without its "}".
	Read(history, "1940.1.1 = { set = 40 }\n"
	              "set = 1\n"
	              "1938.5.1 = { set = 38 odd = { set = 99 } set = 39 }\n"
	              "0.5.1 = { set = 2 }\n"
	              "000.2.1 = { set = 3 }\n"
	              "007.1.1 = { set = 7 }\n"
	              "1938.5.1 = { set = 391 }\n"
	              "1937.1.1 = { }\n"
	              "strange = { set = 98 }\n"
	              "1936.1.1 = { set = 36");
	history.Execute(true);
	// File order within a date, ascending dates; undated first.
	EXPECT_EQ(object.trace, "+1+7+36+38+39+391+40");
	EXPECT_EQ(object.value, 40);
	object.trace.clear();
	history.Execute(false);
	EXPECT_EQ(object.trace, "-40-391-39-38-36-7-1");
	EXPECT_EQ(object.value, 0);
}

TEST(HistoryContainer, RangesAreOpenAtTheStartAndClosedAtTheEnd)
{
	SObject object;
	CTestHistory history(&object);
	Read(history, "set = 1 1936.1.1 = { set = 36 } 1938.1.1 = { set = 38 } 1938.1.1 = { set = 381 } "
	              "1940.1.1 = { set = 40 }");
	struct SCase
	{
		const char* from;
		const char* to;
		const char* trace;
		int value;
	};
	const SCase cases[] = {
	    {"-1.1.1", "2.1.1", "+1", 1},             // the undated pass
	    {"2.1.1", "1936.1.1", "+36", 36},         // the end date is included
	    {"1936.1.1", "1936.1.1", "", 36},         // equal dates run nothing
	    {"1936.1.1", "1938.1.1", "+38+381", 381}, // the start date is not
	    {"1938.1.1", "1941.1.1", "+40", 40},
	    {"1941.1.1", "1938.1.1", "-40", 381},     // backward: "from" down to after "to"
	    {"1938.1.1", "1936.1.1", "-381-38", 36},  // same date undone in reverse order
	    {"1936.1.1", "-1.1.1", "-36-1", 0},
	};
	for (const SCase& entry : cases)
	{
		object.trace.clear();
		history.ExecuteRange(CKyvDate(entry.from), CKyvDate(entry.to));
		EXPECT_EQ(object.trace, entry.trace) << entry.from << " -> " << entry.to;
		EXPECT_EQ(object.value, entry.value) << entry.from << " -> " << entry.to;
	}
}

TEST(HistoryContainer, WritesTextThatReadsBackToTheSameText)
{
	SObject object;
	CTestHistory history(&object);
	Read(history, "1938.5.1 = { set = 38 set = 39 } set = 1 1936.1.1.6 = { set = 36 } set = 2");
	const std::string text = Text(history);
	// Undated entries bare; every dated entry its own four-part date block.
	EXPECT_EQ(text, "set=1\nset=2\n1936.1.1.6=\n{\nset=36\n}\n1938.5.1.0=\n{\nset=38\n}\n1938.5.1.0=\n{\nset=39\n}\n");
	CTestHistory again(&object);
	Read(again, text);
	EXPECT_EQ(again.GetCount(), 5);
	EXPECT_EQ(Text(again), text);
}

TEST(HistoryContainer, AddEntryKeepsEqualDatesInOrderWhicheverWayTheFileRuns)
{
	SObject object;
	CTestHistory history(&object);
	const int dates[] = {1950, 1940, 1940, 1930, 1945, 1940, 1960, 1925};
	int value = 0;
	for (int year : dates)
	{
		auto* entry = new CSetEntry(&object, ++value);
		entry->SetDate(CKyvDate((std::to_string(year) + ".1.1").c_str()));
		history.AddEntry(entry);
	}
	history.Execute(true);
	EXPECT_EQ(object.trace, "+8+4+2+3+6+5+1+7");
	// Clear forgets without destroying: the entries are deleted here.
	std::vector<CHistoryEntry*> entries(history.GetEntries().begin(), history.GetEntries().end());
	history.SetDate(CKyvDate("1936.1.1"));
	EXPECT_EQ(entries.front()->GetDate(), CKyvDate("1925.1.1"));
	history.Clear();
	EXPECT_TRUE(history.IsEmpty());
	EXPECT_EQ(history.GetDate(), CKyvDate::GetNullDate());
	for (CHistoryEntry* entry : entries)
		delete entry;
}

TEST(HistoryContainer, UndatedMeansYearOneOrEarlier)
{
	EXPECT_TRUE(CHistoryEntry::IsUndated(CKyvDate::GetNullDate()));
	EXPECT_TRUE(CHistoryEntry::IsUndated(CKyvDate("1.12.31.23")));
	EXPECT_TRUE(CHistoryEntry::IsUndated(CKyvDate("-1.1.1")));
	EXPECT_FALSE(CHistoryEntry::IsUndated(CKyvDate("2.1.2")));
	EXPECT_FALSE(CHistoryEntry::IsUndated(CKyvDate("1936.1.1")));
}
