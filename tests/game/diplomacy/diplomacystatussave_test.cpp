// The date a diplomat under way arrives is part of a country's status toward another,
// and so of the save: written, read back into a fresh status and written again, it
// gives the same date and the same text; a status that never sent one has none.

#include "../../common/memorysource.h"

#include "diplomacy/diplomacystatus.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string WriteStatus(const CDiplomacyStatus& status)
{
	return WrittenText([&](CWriter& writer) { writer.WriteObject(status); });
}

TEST(DiplomacyStatusSave, TheDiplomatsDateUnderWayComesBackFromTheSave)
{
	CDiplomacyStatus sent{CCountryTag()};
	sent.SetLastSendDiplomat(CKyvDate("1936.1.8.5"));
	const std::string text = WriteStatus(sent);
	EXPECT_NE(text.find("last_send_diplomat"), std::string::npos) << text;

	CDiplomacyStatus read{CCountryTag()};
	CMemorySource source(text);
	source.Reader().ReadNext();
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetLastSendDiplomat(), CKyvDate("1936.1.8.5"));
	EXPECT_EQ(WriteStatus(read), text);

	CDiplomacyStatus never{CCountryTag()};
	EXPECT_EQ(WriteStatus(never).find("last_send_diplomat"), std::string::npos);
	EXPECT_EQ(never.GetLastSendDiplomat(), CKyvDate());
}
}  // namespace
