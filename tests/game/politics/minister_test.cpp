// Ministers: the block a country file gives each one, what the minister can be in each
// seat, and taking a minister out of a country with the news for its player.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"

#include "country/countrymessages.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "politics/ideology.h"
#include "politics/ministers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// Checks what a minister gets from its block, which type it has in each seat, and what removing it
// does to a country. The fixture builds ministers from short texts with ReadBlock and looks seats
// and types up in the loaded databases. A recorder takes the place of the country messages while
// it is alive, so a test can count the news a removal posts. It has to exist before the removal,
// and its messages must be read before it goes out of scope.
class CMinisterNews : public CCountryMessages
{
public:
	CMinisterNews() { SetCountryMessages(this); }
	~CMinisterNews() override { SetCountryMessages(nullptr); }
	CMinisterNews(const CMinisterNews&) = delete;
	CMinisterNews& operator=(const CMinisterNews&) = delete;
	CMessageType* GetMessageType(const CString& name) override
	{
		// Each call makes a new type, even for a name asked for before. The unique_ptr keeps the
		// returned pointer valid when the vector grows.
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	// Answering true keeps a message from being dropped as unseen, so an empty list means that
	// nothing was posted.
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override { m_Messages.push_back(std::make_unique<CMessage>(message)); }

	std::vector<std::unique_ptr<CMessageType>> m_Types;
	// Declared after the types, so the messages are destroyed before the types they refer to.
	std::vector<std::unique_ptr<CMessage>> m_Messages;
};

class MinistersOfACountry : public CountryFixture
{
protected:
	// A minister of its own, numbered above the country files', read from a block.
	CMinister& Read(const std::string& block, const char* file = "germany.txt")
	{
		// The size is taken before the push, so the first minister of a test is 980000 and the
		// second 980001; no two share a number.
		m_Own.push_back(std::make_unique<CMinister>(static_cast<unsigned>(980000 + m_Own.size())));
		// ReadBlock starts inside the block and needs the closing brace to stop. The space keeps
		// that brace apart from the last word of the text.
		CMemorySource source(block + " }", false, file);
		m_Own.back()->ReadBlock(source.Reader());
		return *m_Own.back();
	}
	static const CGovernmentPosition& Position(const char* key)
	{
		const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().Find(CString(key));
		// An ASSERT cannot be used in a function that returns a value, so a missing key is
		// recorded here and the null position is returned to give the reference an object.
		EXPECT_NE(position, nullptr) << key;
		return position != nullptr ? *position : GetNullGovernmentPosition();
	}
	static const CMinisterType& Type(const char* key)
	{
		const CMinisterType* type = CMinisterTypeDataBase::GetInstance().Find(CString(key));
		EXPECT_NE(type, nullptr) << key;
		return type != nullptr ? *type : GetNullMinisterType();
	}

	// Held by pointer so that the references handed out by Read stay valid when a later Read makes
	// the vector grow.
	std::vector<std::unique_ptr<CMinister>> m_Own;
};
}  // namespace

TEST_F(MinistersOfACountry, BlockFieldsAndTheirDefaults)
{
	const CMinister& full = Read("name = \"Anna Berg\" start_date = 1931.2.3 death_date = 1950.4.5 ideology = leninist "
	                             "loyalty = 0.8 picture = berg type = 3 foreign_minister = silent_workhorse");
	EXPECT_EQ(full.GetName(), CString("Anna Berg"));
	EXPECT_EQ(full.GetStartDate(), CKyvDate("1931.2.3"));
	EXPECT_EQ(full.GetDeathDate(), CKyvDate("1950.4.5"));
	EXPECT_EQ(full.GetIdeology(), CIdeologyDataBase::GetInstance().Find("leninist"));
	// Raw fixed-point values count thousandths: 0.8 is 800, and the default of 500 below is 0.5.
	EXPECT_EQ(full.GetLoyalty(), CFixedPoint::FromRaw(800));
	EXPECT_EQ(full.GetPicture(), CString("berg"));
	EXPECT_TRUE(full.CanTakePosition(Position("foreign_minister")));
	// Addresses are compared because the minister refers to the database's own type object, not to
	// a copy of it.
	EXPECT_EQ(&full.GetPersonality(Position("foreign_minister")), &Type("silent_workhorse"));

	const CMinister& bare = Read("");
	EXPECT_EQ(bare.GetName(), CString());
	EXPECT_EQ(bare.GetStartDate(), CKyvDate()) << "available from the start of any game";
	// Without a death_date the minister gets day 0 of the year 9999, the counterpart of the open
	// start date.
	EXPECT_EQ(bare.GetDeathDate().GetYear(), 9999);
	EXPECT_EQ(bare.GetDeathDate().GetDayOfYear(), 0);
	// A missing ideology is the null object and not a null pointer, so callers can use the result
	// without a check.
	EXPECT_EQ(bare.GetIdeology(), &CIdeologyDataBase::GetInstance().GetNull());
	EXPECT_EQ(bare.GetLoyalty(), CFixedPoint::FromRaw(500));
	EXPECT_EQ(bare.GetPicture(), CString("empty_position"));
	EXPECT_TRUE(bare.GetPersonalities().empty());
	// A seat the minister cannot take: the null type, whose values are all 0.
	EXPECT_FALSE(bare.CanTakePosition(Position("head_of_state")));
	EXPECT_EQ(&bare.GetPersonality(Position("head_of_state")), &GetNullMinisterType());
	EXPECT_EQ(GetNullMinisterType().GetDescription().GetStdString(), "");

	EXPECT_FALSE(GetNullMinister().IsValid());
	EXPECT_TRUE(full.IsValid());
}

TEST_F(MinistersOfACountry, ASeatGivenTwiceKeepsBothRecordsAndTheFirstAnswers)
{
	const CMinister& minister =
	    Read("chief_of_staff = armour_enthusiast chief_of_staff = iron_fisted_brute head_of_state = undistinguished_suit");
	// Two records for chief_of_staff and one for head_of_state. The lookup stops at the first
	// match, so the order of the records decides the answer.
	ASSERT_EQ(minister.GetPersonalities().size(), 3u);
	EXPECT_TRUE(minister.CanTakePosition(Position("chief_of_staff")));
	EXPECT_EQ(&minister.GetPersonality(Position("chief_of_staff")), &Type("armour_enthusiast"));
	// The overload that takes a seat's index must agree with the one that takes the position.
	EXPECT_EQ(&minister.GetPersonality(Position("chief_of_staff").GetIndex()), &Type("armour_enthusiast"));
	EXPECT_EQ(&minister.GetPersonality(Position("head_of_state")), &Type("undistinguished_suit"));
}

TEST_F(MinistersOfACountry, BadStatementsAreReportedAndChangeNothingElse)
{
	// Has to be in place before Read, since the errors are logged while the block is being read.
	CCapturedLog log;
	// A key that is no field of a minister is taken as a seat name, which is why id is reported as
	// an unknown position. The braces after odd must be skipped as a whole: otherwise the inner
	// one would end the minister early and the name after it would be lost.
	const CMinister& minister = Read("ideology = nonsense foreign_minister = no_such_type id = 4 chancellor = silent_workhorse "
	                                 "odd = { a = 1 } name = \"Still Read\" armament_minister = silent_workhorse",
	                                 "bad_country.txt");
	// Comparing the whole list also proves the order of the lines and that nothing else was
	// reported, such as the a inside the skipped block.
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{
	                                    "unknown Ideology 'nonsense' in file bad_country.txt\n",
	                                    "unknown Ministertype 'no_such_type' in file bad_country.txt\n",
	                                    "unknown government position 'id' in file bad_country.txt\n",
	                                    "unknown government position 'chancellor' in file bad_country.txt\n",
	                                    "unknown government position 'odd' in file bad_country.txt\n",
	                                }));
	EXPECT_EQ(minister.GetIdeology(), &CIdeologyDataBase::GetInstance().GetNull());
	// The seat is known but its type is not, so no record is added and the seat stays closed to
	// the minister.
	EXPECT_FALSE(minister.CanTakePosition(Position("foreign_minister")));
	EXPECT_EQ(minister.GetName(), CString("Still Read")) << "the statements after a bad one are read";
	EXPECT_TRUE(minister.CanTakePosition(Position("armament_minister")));
	// Of the four seat-like statements with a plain value, just armament_minister has both a known
	// seat and a known type.
	ASSERT_EQ(minister.GetPersonalities().size(), 1u);
}

TEST_F(MinistersOfACountry, TheCountryFileGivesHistoricalMinistersAndTheirDates)
{
	const CCountry& germany = Country("GER");
	ASSERT_EQ(germany.GetHistoricalMinisters().GetSize(), 7);
	const CMinister* brute = CMinister::Find(1004);
	ASSERT_NE(brute, nullptr);
	// The list holds non-const pointers, so the cast is needed for the search; the minister is not
	// changed.
	EXPECT_TRUE(germany.GetHistoricalMinisters().Contains(const_cast<CMinister*>(brute)));
	EXPECT_EQ(brute->GetName(), CString("Fritz Vogel"));
	EXPECT_EQ(brute->GetStartDate(), CKyvDate("1930.1.1"));
	EXPECT_EQ(&brute->GetPersonality(Position("armament_minister")), &Type("iron_fisted_brute"));
	EXPECT_EQ(brute->GetIdeology(), CIdeologyDataBase::GetInstance().Find("national_socialist"));
	// The seats of the file hold the ministers of their numbers.
	EXPECT_EQ(germany.GetMinister(Position("armament_minister").GetIndex()), brute);
}

TEST_F(MinistersOfACountry, RemovingEmptiesEverySeatAndTellsOnlyTheLocalPlayer)
{
	CCountry& germany = Country("GER");
	const int head = Position("head_of_state").GetIndex();
	const int foreign = Position("foreign_minister").GetIndex();
	// One minister in two seats, so that the removal has to go through the seats and not stop at
	// the first match.
	CMinister& minister = Read("name = \"Otto Zwei\" head_of_state = undistinguished_suit foreign_minister = silent_workhorse");
	CMinister& other = Read("name = \"Other\" armament_minister = silent_workhorse");
	// Taken before any removal, so the check in the loop does not depend on how many ministers the
	// file gives.
	const int historical = germany.GetHistoricalMinisters().GetSize();

	struct SCase
	{
		const char* player;
		size_t messages;
	} cases[] = {{"GER", 1}, {"ENG", 0}, {"---", 0}};
	for (const SCase& entry : cases)
	{
		// The same removal is run for three players; just the one whose tag is that of the
		// minister's country gets the message.
		m_Environment.m_Player = CCountryDataBase::GetInstance().FindTag(entry.player);
		// Seats and list are filled again on each pass, because the pass before has emptied them
		// of this minister.
		germany.SetMinister(head, &minister);
		germany.SetMinister(foreign, &minister);
		germany.SetMinister(Position("armament_minister").GetIndex(), &other);
		germany.AccessPossibleMinisters().RemoveAll();
		germany.AccessPossibleMinisters().AddTail(&other);
		germany.AccessPossibleMinisters().AddTail(&minister);
		// A new recorder for each pass starts at zero messages, and made this late it holds just
		// what Remove posts.
		CMinisterNews news;
		minister.Remove(germany.GetTag());
		EXPECT_EQ(germany.GetMinister(head), &GetNullMinister()) << entry.player;
		EXPECT_EQ(germany.GetMinister(foreign), &GetNullMinister()) << entry.player;
		EXPECT_EQ(germany.GetMinister(Position("armament_minister").GetIndex()), &other) << entry.player;
		EXPECT_FALSE(germany.GetPossibleMinisters().Contains(&minister)) << entry.player;
		EXPECT_TRUE(germany.GetPossibleMinisters().Contains(&other)) << entry.player;
		EXPECT_EQ(germany.GetHistoricalMinisters().GetSize(), historical) << "the history keeps everyone";
		// Two seats were emptied but one message is expected: the news is sent per minister, not
		// per seat.
		ASSERT_EQ(news.m_Messages.size(), entry.messages) << entry.player;
		if (entry.messages == 0)
			continue;
		const CMessage& message = *news.m_Messages[0];
		EXPECT_EQ(message.GetType()->GetName(), CString("MINISTER_DEATH"));
		EXPECT_EQ(message.GetActorTag(), germany.GetTag());
		EXPECT_TRUE(message.GetTargetTag().IsNull());
		// The message names the minister by type and number, so the number must be cast to the
		// signed type that CID takes.
		EXPECT_EQ(message.GetObjectId(), CID(CMinister::ID_TYPE, static_cast<int32_t>(minister.GetId())));
		ASSERT_EQ(message.GetValues().size(), 1u);
		EXPECT_EQ(message.GetValues()[0].m_Key, CString("NAME"));
		EXPECT_EQ(message.GetValues()[0].m_Value, CString("Otto Zwei"));
	}

	// The null minister: nothing visible changes and no one hears of it.
	m_Environment.m_Player = germany.GetTag();
	// With the country's own player and the null minister already in the seat, silence can come
	// just from the minister being null.
	germany.SetMinister(head, &GetNullMinister());
	CMinisterNews news;
	GetNullMinister().Remove(germany.GetTag());
	EXPECT_EQ(germany.GetMinister(head), &GetNullMinister());
	EXPECT_TRUE(news.m_Messages.empty());
}

// While the available list is locked for a walk, a removed minister is only marked: it
// stays counted, the walk skips it, and the purge after the walk frees its node.
TEST_F(MinistersOfACountry, RemovingDuringAWalkOfTheAvailableListOnlyMarks)
{
	CCountry& germany = Country("GER");
	CMinister& first = Read("name = First");
	CMinister& second = Read("name = Second");
	CList<CMinister*>& available = germany.AccessPossibleMinisters();
	available.RemoveAll();
	available.AddTail(&first);
	available.AddTail(&second);
	// An empty player tag matches no country, so this removal has no news to send and the test is
	// about the list alone.
	m_Environment.m_Player = CCountryTag();
	available.Lock();
	second.Remove(germany.GetTag());
	EXPECT_EQ(available.GetSize(), 2) << "marked, still linked";
	// Contains passes over marked nodes although GetSize still counts them, so the two can
	// disagree until the purge.
	EXPECT_FALSE(available.Contains(&second));
	std::vector<std::string> seen;
	for (CMinister* minister : available)
		seen.push_back(minister->GetName().GetStdString());
	EXPECT_EQ(seen, std::vector<std::string>{"First"});
	// The purge drops the marked node, and the count goes from 2 to 1.
	available.UnlockAndPurge();
	EXPECT_EQ(available.GetSize(), 1);
}
