/*
 * Checks how message types are read from text files, overridden by a custom file, saved and reset,
 * and how they are looked up by name. Each fixture test writes its files to a temporary folder, or
 * reads the sample data, and loads them through the shared message handler, first the defaults and
 * then the custom file. Since the handler outlives a test, the fixture destroys it on both sides,
 * and the next GetMessageHandler call starts afresh. Errors do not come back as return values, so
 * the tests look for them in the captured log.
 */
#include "messages/messagehandler.h"
#include "messages/messagetype.h"

#include "log/logsinks.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace
{
// Between them the entries cover settings that are given and left out, and "cat_nonsense" is a
// category that does not exist.
const char* const DEFAULT_TYPES = R"(
WARDECLARED = { log = yes onmap = yes popup = no idle = no option = no pausepopup = yes categories = "cat_diplomacy" }
UNITARRIVED_LAND = { log = yes onmap = no popup = no categories = "cat_units" }
ATTACKUS = { log = yes popup = yes categories = "cat_combat" }
ELECTION = { log = no popup = yes idle = yes categories = "cat_nonsense" }
)";

class MessageTypesTest : public ::testing::Test
{
protected:
	// Destroying it here as well guards against a handler left over by another test in the same
	// process.
	void SetUp() override { DestroyMessageHandler(); }
	void TearDown() override { DestroyMessageHandler(); }

	// Returns the full path of the written file, which stays there until the fixture's folder
	// goes.
	CString Write(const std::string& name, const std::string& text)
	{
		return CString(m_Folder.WriteFile(name, text).string().c_str());
	}

	CTempFolder m_Folder{"zorv-messagetypes"};
	CLogCapture m_Log;
};
} // namespace

// A custom entry is not merged with the default one: it starts from the built-in settings.
// WARDECLARED is on the map by default, but its custom entry names popup alone, so onmap falls
// back to no, log to yes and the category to "other".
TEST_F(MessageTypesTest, DefaultsThenCustomSettingsReplaceWholeTypes)
{
	const CString defaults = Write("messagetypes.txt", DEFAULT_TYPES);
	Write("messagetypes_custom.txt", "WARDECLARED = { popup = yes }\nCUSTOMONLY = { onmap = yes }\n");
	CMessageHandler* handler = GetMessageHandler();
	handler->LoadMessageTypes(defaults, CString((m_Folder / "messagetypes_custom.txt").c_str()));

	const CMessageType* war = handler->FindMessageType("WARDECLARED");
	ASSERT_NE(war, nullptr);
	// Every setting comes from the custom entry, defaults included.
	EXPECT_TRUE(war->IsPopup());
	EXPECT_TRUE(war->IsLog());
	EXPECT_FALSE(war->IsOnMap());
	EXPECT_FALSE(war->IsPausePopup());
	EXPECT_EQ(war->GetCategory(), MESSAGE_CATEGORY_OTHER);

	const std::vector<CMessageType*> types = handler->GetMessageTypes();
	// Four defaults plus the one type that the custom file alone names, which is added at the end.
	ASSERT_EQ(types.size(), 5u);
	EXPECT_EQ(types[0]->GetName(), CString("WARDECLARED"));  // keeps its place
	EXPECT_EQ(types[4]->GetName(), CString("CUSTOMONLY"));
	EXPECT_TRUE(types[4]->IsOnMap());

	EXPECT_EQ(handler->FindMessageType("ATTACKUS")->GetCategory(), 0);
	EXPECT_EQ(handler->FindMessageType("UNITARRIVED_LAND")->GetCategory(), 2);
	EXPECT_EQ(handler->FindMessageType("ELECTION")->GetCategory(), MESSAGE_CATEGORY_OTHER);
	EXPECT_TRUE(handler->FindMessageType("ELECTION")->IsIdle());
	EXPECT_FALSE(handler->FindMessageType("ELECTION")->IsLog());
}

TEST_F(MessageTypesTest, SavedSettingsReadBackAndResetRestoresDefaults)
{
	const CString defaults = Write("messagetypes.txt", DEFAULT_TYPES);
	const CString custom((m_Folder / "custom.txt").c_str());
	CMessageHandler* handler = GetMessageHandler();
	// The custom file does not exist yet; the defaults must load without it.
	handler->LoadMessageTypes(defaults, custom);
	handler->FindMessageType("UNITARRIVED_LAND")->SetPopup(true);
	handler->FindMessageType("ATTACKUS")->SetLog(false);
	handler->SaveCustomMessageTypes(custom);

	// Drops the changed types from memory, so what is checked next can only have come from the
	// files.
	DestroyMessageHandler();
	handler = GetMessageHandler();
	handler->LoadMessageTypes(defaults, custom);
	EXPECT_TRUE(handler->FindMessageType("UNITARRIVED_LAND")->IsPopup());
	EXPECT_FALSE(handler->FindMessageType("ATTACKUS")->IsLog());
	// Settings that were not changed have to survive the round trip too, as a custom entry
	// replaces the whole type.
	EXPECT_EQ(handler->FindMessageType("WARDECLARED")->GetCategory(), 1);
	EXPECT_TRUE(handler->FindMessageType("WARDECLARED")->IsPausePopup());
	// The saved text must be readable by the same parser without complaints.
	EXPECT_FALSE(m_Log.Contains("Unexpected"));

	// Removes the custom file and reads the defaults again; with the file left in place, the next
	// start would bring the old settings back.
	handler->ResetToDefaults(defaults, custom);
	EXPECT_FALSE(std::filesystem::exists(custom.GetStdString()));
	EXPECT_FALSE(handler->FindMessageType("UNITARRIVED_LAND")->IsPopup());
	EXPECT_TRUE(handler->FindMessageType("ATTACKUS")->IsLog());
}

// "maybe" is neither yes nor no. The error drops the entry it stands in and ends the reading, so
// THIRD is missing although it is well formed, while FIRST was already stored.
TEST_F(MessageTypesTest, BrokenBlockStopsReadingButKeepsEarlierTypes)
{
	const CString path = Write("broken.txt", "FIRST = { popup = yes }\nSECOND = { popup = maybe }\nTHIRD = { }\n");
	CMessageHandler* handler = GetMessageHandler();
	handler->LoadMessageTypes(path, CString((m_Folder / "none.txt").c_str()));
	EXPECT_TRUE(m_Log.GetAllText(LOG_ERROR).Find("Failed to read message types") >= 0);
	EXPECT_NE(handler->FindMessageType("FIRST"), nullptr);
	EXPECT_EQ(handler->FindMessageType("SECOND"), nullptr);
	EXPECT_EQ(handler->FindMessageType("THIRD"), nullptr);
}

// The two lookups differ on an unknown name: FindMessageType returns null and stays silent, while
// GetMessageType logs an error and returns the null type, so its caller has an object to work
// with.
TEST_F(MessageTypesTest, UnknownNamesGiveTheNullTypeAndALogLine)
{
	CMessageHandler* handler = GetMessageHandler();
	EXPECT_EQ(handler->FindMessageType("NOPE"), nullptr);
	EXPECT_FALSE(m_Log.Contains("NOPE"));
	CMessageType* type = handler->GetMessageType("NOPE");
	EXPECT_EQ(type, GetNullMessageType());
	EXPECT_EQ(type->GetName(), CString("NULL_MESSAGE"));
	EXPECT_TRUE(type->IsLog());
	EXPECT_TRUE(m_Log.GetAllText(LOG_ERROR).Find("Failed to find message type: NOPE") >= 0);
}

// The offset is raised before it is returned and wraps after 10, so a cycle has eleven values: the
// first call gives 1, the tenth 10, the eleventh 0 and the twelfth 1 again.
TEST_F(MessageTypesTest, PopupCascadeRunsToTenThenStartsAgain)
{
	CMessageHandler* handler = GetMessageHandler();
	std::vector<int> offsets;
	for (int call = 0; call < 12; ++call)
		offsets.push_back(handler->NextPopupOffset());
	EXPECT_EQ(offsets, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

TEST(MessageCategories, NamesMapToIndices)
{
	// Names are compared with their case, so "CAT_COMBAT" is unknown and lands in the last
	// category, index 5, just as "cat_other" does.
	const std::pair<const char*, int> cases[] = {{"cat_combat", 0}, {"cat_diplomacy", 1}, {"cat_units", 2},
	                                             {"cat_province", 3}, {"cat_events", 4}, {"cat_other", 5},
	                                             {"CAT_COMBAT", 5}, {"", 5}};
	for (const auto& [name, index] : cases)
		EXPECT_EQ(FindMessageCategory(name), index) << name;
	EXPECT_STREQ(GetMessageCategoryName(3), "cat_province");
}

TEST_F(MessageTypesTest, UnknownCategoryAndEmptyFileAreReportedWithFileAndLine)
{
	const CString path = Write("types.txt", "GOOD = { categories = \"cat_units\" }\n\nLOST = { categories = \"cat_nonsense\" }\n"
	                                        "PLAIN = { categories = \"cat_other\" }\n");
	CMessageHandler* handler = GetMessageHandler();
	handler->LoadMessageTypes(path, CString((m_Folder / "none.txt").c_str()));
	EXPECT_EQ(handler->FindMessageType("LOST")->GetCategory(), MESSAGE_CATEGORY_OTHER);
	const CString errors = m_Log.GetAllText(LOG_ERROR);
	EXPECT_GE(errors.Find("unknown message category 'cat_nonsense' of message type 'LOST'"), 0) << errors.GetCharPtr();
	EXPECT_GE(errors.Find("types.txt line: 3"), 0) << errors.GetCharPtr();
	// PLAIN ends in the same category as LOST but asks for it by name, so the error must depend on
	// the name and not on the resulting index.
	EXPECT_LT(errors.Find("'PLAIN'"), 0) << errors.GetCharPtr();
	EXPECT_LT(errors.Find("'GOOD'"), 0) << errors.GetCharPtr();

	DestroyMessageHandler();
	const CString empty = Write("empty.txt", "# nothing here yet\n\n");
	GetMessageHandler()->LoadMessageTypes(empty, CString((m_Folder / "none.txt").c_str()));
	EXPECT_GE(m_Log.GetAllText(LOG_ERROR).Find("The file holds no definitions, near line: 1\" in file: \"" + empty), 0);
}

// The sample data's message types file holds every type the countries' routines post, so
// none of them falls back to the null type on data/; the election results open a popup.
TEST_F(MessageTypesTest, SampleDataHoldsEveryTypeTheCountryRoutinesPost)
{
	CMessageHandler* handler = GetMessageHandler();
	// ZORV_DATA has to be a string literal, as it is joined to the path at compile time.
	handler->LoadMessageTypes(CString(ZORV_DATA "/interface/messagetypes.txt"), CString((m_Folder / "none.txt").c_str()));
	const char* const names[] = {"TRIGMOD",           "TRIGMODLOST",       "MISSIONDONEUS",     "MISSIONDONEOTHER",
	                             "MISSIONFAILEDUS",   "NEWMISSIONUS",      "ELECTIONRESULTS",   "ANNEX",
	                             "EXPRETURNEDWE",     "EXPRETURNED",       "SHATTERED",         "TRANSFEREDSUBUNIT",
	                             "ATTACHEDUNIT",      "WEINFLUENCESTOP",   "THEYINFLUENCESTOP", "OTHERINFLUENCESTOP",
	                             "WEALIGNSTOP",       "THEYALIGNSTOP",     "OTHERALIGNSTOP",    "MILALLWEBAN",
	                             "MILALLBAN",         "MILALLBANOTHER",    "SPIESFOUNDUS",      "SPIESFOUNDTHEM",    "MINISTER_DEATH"};
	for (const char* name : names)
		EXPECT_NE(handler->FindMessageType(name), nullptr) << name;
	ASSERT_NE(handler->FindMessageType("ELECTIONRESULTS"), nullptr);
	EXPECT_TRUE(handler->FindMessageType("ELECTIONRESULTS")->IsPopup());
	EXPECT_EQ(m_Log.GetAllText().GetStdString().find("Failed to find message type: "), std::string::npos);

	// Each type is listed once: a second listing would silently replace the first's
	// settings.
	std::ifstream file(ZORV_DATA "/interface/messagetypes.txt", std::ios::binary);
	std::map<std::string, int> listed;
	// Counts the names at the start of lines: "ANNEX = { log = yes" adds one to "ANNEX". The text
	// is scanned directly because the handler keeps one type per name and would hide a repeat.
	for (std::string line; std::getline(file, line);)
		if (const size_t end = line.find(" = {"); end != std::string::npos && !line.empty() && line[0] != '#')
			++listed[line.substr(0, end)];
	// Makes sure the scan found the entries at all; an empty map would pass the loop below.
	EXPECT_GT(listed.size(), 50u);
	for (const auto& [name, count] : listed)
		EXPECT_EQ(count, 1) << name;
}
