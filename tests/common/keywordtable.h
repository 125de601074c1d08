#pragma once
// The fixture of tests that add run-time keywords: the table holds only the built-in
// keywords when the test starts and again when it ends, failed assertion or not, so no
// later test meets the keywords (or the numbering) this one made.

#include "files/keywords.h"

#include <gtest/gtest.h>

class RunTimeKeywordTest : public ::testing::Test
{
protected:
	void SetUp() override { ResetRunTimeKeywords(); }
	void TearDown() override { ResetRunTimeKeywords(); }
};
