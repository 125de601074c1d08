#pragma once
// The fixture of tests that add run-time keywords: the table holds only the built-in
// keywords when the test starts, and when it ends, failed assertion or not, it holds
// again the run-time keywords it held before, under the same ids. So no later test
// meets the keywords (or the numbering) this one made, and whatever kept the id of a
// keyword made before (the modifier definitions, the sound definitions' keys) still
// finds it.

#include "files/keywords.h"

#include <gtest/gtest.h>

#include <vector>

// The run-time keywords of the table, in id order, and their return to the table.
class CRunTimeKeywordSnapshot
{
public:
	CRunTimeKeywordSnapshot()
	{
		for (int id = FIRST_RUN_TIME_KEYWORD_ID; id < GetNextFreeKeywordId(); ++id)
			m_Texts.push_back(GetKeywordText(id));
	}

	// Forgets every run-time keyword, then adds the remembered ones again in their
	// order, which hands out the same ids as before.
	void Restore() const
	{
		ResetRunTimeKeywords();
		for (const CString& text : m_Texts)
			GetOrAddKeywordId(text);
		EXPECT_EQ(GetNextFreeKeywordId(), FIRST_RUN_TIME_KEYWORD_ID + static_cast<int>(m_Texts.size()))
			<< "the run-time keywords did not come back under their ids";
	}

private:
	std::vector<CString> m_Texts;
};

class RunTimeKeywordTest : public ::testing::Test
{
protected:
	void SetUp() override { ResetRunTimeKeywords(); }
	void TearDown() override { m_Before.Restore(); }

private:
	// Taken when the fixture is made, before SetUp empties the table.
	CRunTimeKeywordSnapshot m_Before;
};
