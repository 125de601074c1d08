/*
 * Tests the id registry: CID values, the lookup from an id to its object, the counter behind
 * run-time ids, named sessions and the saving of ids. The registry is global, so the IdRegistry
 * fixture shuts it down and starts it again for machine 3 with the counter at 0 before a test, and
 * captures the log in which id clashes are reported. A CThing enters the registry through its id
 * constructor, SetId, AssignNewId or Register and leaves it through Unregister or its destructor,
 * so the inner blocks and reset() calls are steps of the tests.
 */
#include "core/id.h"
#include "files/keywords.h"
#include "log/logstream.h"

#include "../common/logcapture.h"
#include "../common/memorysource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int MACHINE = 3;
// The type of every id handed out while the registry runs for MACHINE; ids of another machine
// differ from these in the type.
constexpr int32_t RUN_TIME_TYPE = CID::RUN_TIME_TYPE_BASE + MACHINE;

// The registry only keeps session pointers; these stand for three sessions.
int g_SessionStandIns[3];
// The result is only stored and compared, never dereferenced in these tests; index must be 0 to 2.
CSession* SessionAt(int index)
{
	return reinterpret_cast<CSession*>(&g_SessionStandIns[index]);
}

// A registered object with one field of its own, written after the id.
class CThing : public CReferenceObject
{
public:
	CThing() = default;
	// Registers at once. The id may differ from the one asked for, since a clash of types above
	// 100 gives the new object a fresh one.
	explicit CThing(const CID& id) : CReferenceObject(id) {}

	void Write(CWriter& writer) const override
	{
		CReferenceObject::Write(writer);
		writer.WriteInt(KW_size, size);
	}
	// Keys other than size must go on to the base class, which reads the id.
	void ReadToken(CReader& reader, int key) override
	{
		if (key == KW_size)
			reader.ReadInt(size);
		else
			CReferenceObject::ReadToken(reader, key);
	}

	int size = 0;
};

class IdRegistry : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Drops whatever an earlier test left behind; after the start at counter 0 the first id
		// handed out is number 1.
		ShutdownIdRegistry();
		InitIdRegistry(0, MACHINE);
		m_pLog = std::make_unique<CCapturedLog>();
	}
	void TearDown() override
	{
		m_pLog.reset();
		ShutdownIdRegistry();
	}

	std::vector<std::string> DuplicateLines() const { return m_pLog->Lines(LOG_MORVANDELL_ERROR); }

	std::unique_ptr<CCapturedLog> m_pLog;
};

// A type other than MODE_BINARY is written as text.
CBlob WriteTopLevel(const CPersistent& object, int type)
{
	return BlobOf(Written(type == CFile::MODE_BINARY, [&](CWriter& writer) { writer.WriteTopLevel(object); }));
}

void ReadBack(const CBlob& bytes, int type, CPersistent& object)
{
	CMemorySource source(bytes, type == CFile::MODE_BINARY, "save");
	object.ReadBlock(source.Reader());
	// Checked here so that a read error fails with the reader's own text and not merely as a wrong
	// field later on.
	EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText();
}
} // namespace

TEST(IdValue, NullHashAndKinds)
{
	EXPECT_TRUE(CID().IsNull());
	EXPECT_FALSE(CID(0, 1).IsNull());
	EXPECT_EQ(CID(2, 5).GetHash(), (2u << 16) + 5u);
	// The sum is unsigned and wraps at 32 bits, giving 0xFFFEFFFF.
	EXPECT_EQ(CID(-1, -1).GetHash(), 0xFFFF0000u + 0xFFFFFFFFu);
	EXPECT_FALSE(CID(4712, 1).IsRunTime());
	EXPECT_TRUE(CID(4713, 1).IsRunTime());
	// Read as unsigned, -5 is 4294967291 and so far above 4713.
	EXPECT_TRUE(CID(-5, 1).IsRunTime());  // types compare as unsigned
	// The type decides first: 1 is below 2, whatever the ids are.
	EXPECT_LT(CID(1, 9), CID(2, 0));
}

TEST(IdRegistryLifecycle, LookupsBeforeInitialisationFindNothing)
{
	// This test runs without the fixture, so it has to bring the registry down itself.
	ShutdownIdRegistry();
	EXPECT_EQ(FindObjectById(CID(50, 1)), nullptr);
	CThing thing;
	EXPECT_FALSE(thing.SetId(CID(50, 1)));
	// The refused SetId still leaves the object marked as registered, although no table holds it.
	EXPECT_TRUE(thing.IsRegistered());
	EXPECT_EQ(FindObjectById(CID(50, 1)), nullptr);

	InitIdRegistry(0, MACHINE);
	// Only marked registered: no entry to take out.
	EXPECT_EQ(FindObjectById(CID(50, 1)), nullptr);
	EXPECT_FALSE(thing.Unregister());
	ShutdownIdRegistry();
}

TEST_F(IdRegistry, NullIdGetsAFreshRunTimeId)
{
	CThing a, b;
	// A null id asks for a fresh one: the counter steps to 1 for a and to 2 for b.
	EXPECT_TRUE(a.SetId(CID()));
	EXPECT_TRUE(b.SetId(CID()));
	EXPECT_EQ(a.GetId(), CID(RUN_TIME_TYPE, 1));
	EXPECT_EQ(b.GetId(), CID(RUN_TIME_TYPE, 2));
	EXPECT_EQ(FindObjectById(a.GetId()), &a);
	EXPECT_EQ(FindObjectById(b.GetId()), &b);

	CThing c;
	c.AssignNewId();
	EXPECT_EQ(c.GetId(), CID(RUN_TIME_TYPE, 3));
	EXPECT_TRUE(DuplicateLines().empty());
}

TEST_F(IdRegistry, SmallTypesMayBeShared)
{
	auto first = std::make_unique<CThing>(CID(50, 7));
	auto second = std::make_unique<CThing>(CID(50, 7));
	EXPECT_EQ(first->GetId(), CID(50, 7));
	EXPECT_EQ(second->GetId(), CID(50, 7));
	// Both objects keep the id they asked for and the clash is only logged; a lookup finds the
	// newer one.
	EXPECT_EQ(FindObjectById(CID(50, 7)), second.get());
	// The line gives the number before the type, so CID(50, 7) appears as "7 50".
	EXPECT_EQ(DuplicateLines(), (std::vector<std::string>{"Failed to create id 7 50. Allready exists in game."}));

	// Destroying the first takes out its own entry, not the second's.
	first.reset();
	EXPECT_EQ(FindObjectById(CID(50, 7)), second.get());
	second.reset();
	EXPECT_EQ(FindObjectById(CID(50, 7)), nullptr);

	// And the other way round.
	first = std::make_unique<CThing>(CID(100, 7));
	second = std::make_unique<CThing>(CID(100, 7));
	second.reset();
	// With the newer object gone, the lookup falls back to the older one.
	EXPECT_EQ(FindObjectById(CID(100, 7)), first.get());
}

TEST_F(IdRegistry, DuplicateOfALargerTypeGetsAFreshId)
{
	CThing first(CID(3000, 7));
	MakeNewIdRange(9);  // counter 10
	CThing second(CID(3000, 7));
	// The range of 9 moved the counter from 0 to 10, so the duplicate gets 11.
	EXPECT_EQ(second.GetId(), CID(RUN_TIME_TYPE, 11));
	EXPECT_EQ(FindObjectById(CID(3000, 7)), &first);
	EXPECT_EQ(FindObjectById(CID(RUN_TIME_TYPE, 11)), &second);
	EXPECT_EQ(DuplicateLines(), (std::vector<std::string>{"Failed to create id 7 3000. Allready exists in game."}));

	// Type 101 is the first that is not shared.
	CThing a(CID(101, 1));
	// Type 100 is still shared in the test above; here b is moved to the number after 11.
	CThing b(CID(101, 1));
	EXPECT_EQ(b.GetId(), CID(RUN_TIME_TYPE, 12));
}

TEST_F(IdRegistry, MovingAnObjectToAnotherId)
{
	// One data id and one run-time id, so that the object changes tables in both directions; each
	// move has to take out the old entry.
	const CID a(200, 1), b(CID::RUN_TIME_TYPE_BASE + 9, 5);
	{
		CThing thing(a);
		EXPECT_TRUE(thing.SetId(b));
		EXPECT_EQ(FindObjectById(b), &thing);
		EXPECT_EQ(FindObjectById(a), nullptr);
		EXPECT_TRUE(thing.SetId(a));
		EXPECT_EQ(FindObjectById(a), &thing);
		EXPECT_EQ(FindObjectById(b), nullptr);
	}
	EXPECT_EQ(FindObjectById(a), nullptr);
	EXPECT_TRUE(DuplicateLines().empty());
}

TEST_F(IdRegistry, SharedBucketsKeepTheirEntriesApart)
{
	// Hashes 8191 apart fall into one bucket of either table.
	std::vector<std::unique_ptr<CThing>> things;
	// Type 0 adds nothing to the hash, so 1, 8192 and 16383 all leave 1 when divided by 8191. That
	// makes a chain of three data ids, and the last two ids make a chain of two in the run-time
	// table.
	const CID ids[] = {CID(0, 1), CID(0, 8192), CID(0, 16383), CID(RUN_TIME_TYPE, 1),
	                   CID(RUN_TIME_TYPE, 1 + 8191)};
	for (const CID& id : ids)
		things.push_back(std::make_unique<CThing>(id));
	for (size_t i = 0; i < things.size(); ++i)
		EXPECT_EQ(FindObjectById(ids[i]), things[i].get());

	// Remove from the middle and the ends of the chains.
	things[1].reset();
	things[4].reset();
	EXPECT_EQ(FindObjectById(ids[0]), things[0].get());
	EXPECT_EQ(FindObjectById(ids[1]), nullptr);
	EXPECT_EQ(FindObjectById(ids[2]), things[2].get());
	EXPECT_EQ(FindObjectById(ids[3]), things[3].get());
	EXPECT_EQ(FindObjectById(ids[4]), nullptr);
}

TEST_F(IdRegistry, ReRegisterAndUnregister)
{
	CThing thing(CID(20, 4));
	// Must not add a second entry, or the single Unregister below would leave the object findable.
	thing.Register();
	EXPECT_EQ(FindObjectById(CID(20, 4)), &thing);
	EXPECT_TRUE(thing.Unregister());
	EXPECT_FALSE(thing.IsRegistered());
	EXPECT_EQ(FindObjectById(CID(20, 4)), nullptr);
	EXPECT_FALSE(thing.Unregister());
	thing.Register();
	EXPECT_EQ(FindObjectById(CID(20, 4)), &thing);
}

TEST_F(IdRegistry, CopiesAreNotRegistered)
{
	CThing original(CID(300, 2));
	{
		// Takes over the id but not the registration, so its destructor has no entry to take out
		// and the original stays findable after the block.
		CThing copy(original);
		EXPECT_EQ(copy.GetId(), original.GetId());
		EXPECT_FALSE(copy.IsRegistered());
		EXPECT_EQ(FindObjectById(CID(300, 2)), &original);
	}
	EXPECT_EQ(FindObjectById(CID(300, 2)), &original);
}

TEST_F(IdRegistry, IdRanges)
{
	MakeNewIdRange(9);
	EXPECT_EQ(GetIdCounter(), 10);
	// A range steps the counter by its argument plus one and returns the first new id: from 10, a
	// range of 4 starts at 11 and ends at 15.
	EXPECT_EQ(MakeNewIdRange(4), CID(RUN_TIME_TYPE, 11));
	EXPECT_EQ(GetIdCounter(), 15);
	EXPECT_EQ(MakeNewId(), CID(RUN_TIME_TYPE, 16));
}

TEST_F(IdRegistry, RestoringTheCounter)
{
	// Another machine's id changes nothing.
	EXPECT_EQ(RestoreIdCounter(CID(CID::RUN_TIME_TYPE_BASE + 1, 500)), 1);
	EXPECT_EQ(GetIdCounter(), 0);
	// The result is the type less the base, negative for a data id such as this one; only a result
	// equal to MACHINE moves the counter.
	EXPECT_EQ(RestoreIdCounter(CID(7, 500)), 7 - CID::RUN_TIME_TYPE_BASE);
	EXPECT_EQ(GetIdCounter(), 0);

	// This machine's continues after it, and registrations stay.
	CThing thing(CID(RUN_TIME_TYPE, 40));
	EXPECT_EQ(RestoreIdCounter(CID(RUN_TIME_TYPE, 40)), MACHINE);
	EXPECT_EQ(MakeNewId(), CID(RUN_TIME_TYPE, 41));
	EXPECT_EQ(FindObjectById(CID(RUN_TIME_TYPE, 40)), &thing);
}

TEST_F(IdRegistry, EveryGameStartsItsIdsWhereTheFirstGameStarted)
{
	MakeNewIdRange(4);
	StartGameIdCounter();  // the first game: noted at 5
	EXPECT_EQ(GetIdCounter(), 5);
	// Takes the counter from 5 to 26, which the next start must undo.
	MakeNewIdRange(20);
	StartGameIdCounter();  // a later game: back to 5
	EXPECT_EQ(MakeNewId(), CID(RUN_TIME_TYPE, 6));
	{
		// Never below a living object of this machine; another machine's ids do not count.
		CThing living(CID(RUN_TIME_TYPE, 12));
		// If ids of machine 4 counted, the next id would be 91; 13 shows that the highest own id,
		// 12, was taken instead of the noted 5.
		CThing other(CID(CID::RUN_TIME_TYPE_BASE + MACHINE + 1, 90));
		StartGameIdCounter();
		EXPECT_EQ(MakeNewId(), CID(RUN_TIME_TYPE, 13));
	}
	// A counter started again notes anew.
	InitIdRegistry(0, MACHINE);
	// Puts the counter at 2, which is then noted; the range of 8 moves it on to 11 before the
	// second start goes back to 2.
	MakeNewIdRange(1);
	StartGameIdCounter();
	MakeNewIdRange(8);
	StartGameIdCounter();
	EXPECT_EQ(GetIdCounter(), 2);
}

TEST_F(IdRegistry, InitialisingAgainDropsOnlyRunTimeRegistrations)
{
	CThing data(CID(60, 1));
	CThing machineZero(CID(CID::RUN_TIME_TYPE_BASE, 1));  // machine 0's ids are data ids
	CThing runTime;
	runTime.AssignNewId();
	CSession* session = SessionAt(0);
	AddNamedSession("game", session);

	InitIdRegistry(5, MACHINE);  // a counter: nothing is dropped
	EXPECT_EQ(FindObjectById(runTime.GetId()), &runTime);
	EXPECT_EQ(FindNamedSession("game"), session);

	// A counter of 0 is what drops the run-time entries and the sessions. The dropped object
	// itself lives on and merely loses its mark.
	InitIdRegistry(0, 7);
	EXPECT_EQ(FindObjectById(runTime.GetId()), nullptr);
	EXPECT_FALSE(runTime.IsRegistered());
	EXPECT_EQ(FindObjectById(data.GetId()), &data);
	EXPECT_EQ(FindObjectById(machineZero.GetId()), &machineZero);
	EXPECT_EQ(FindNamedSession("game"), nullptr);
	EXPECT_EQ(MakeNewId(), CID(CID::RUN_TIME_TYPE_BASE + 7, 1));

	ShutdownIdRegistry();
	// Shutting down takes the mark from data objects too; these are still alive and are destroyed
	// after the registry has gone.
	EXPECT_FALSE(data.IsRegistered());
	EXPECT_EQ(FindObjectById(data.GetId()), nullptr);
}

TEST_F(IdRegistry, RunTimeIdMaxima)
{
	CThing a(CID(CID::RUN_TIME_TYPE_BASE + 1, 9));
	CThing b(CID(CID::RUN_TIME_TYPE_BASE + 1, 4));
	CThing c(CID(CID::RUN_TIME_TYPE_BASE + 2, -1));  // largest as unsigned
	CThing d(CID(CID::RUN_TIME_TYPE_BASE, 6));       // in the data table
	CThing outside(CID(CID::RUN_TIME_TYPE_BASE + 4, 99));
	CThing data(CID(12, 1000));

	CID entries[4] = {CID(1, 1), CID(1, 1), CID(1, 1), CID(1, 1)};
	// Slot i receives the highest number registered under type base + i. Numbers compare as
	// unsigned, so -1 is the largest; a slot without objects gets 0, and machine 4 lies past the
	// four slots.
	CollectRunTimeIdMaxima(entries, 4);
	EXPECT_EQ(entries[0], CID(CID::RUN_TIME_TYPE_BASE, 6));
	EXPECT_EQ(entries[1], CID(CID::RUN_TIME_TYPE_BASE + 1, 9));
	EXPECT_EQ(entries[2], CID(CID::RUN_TIME_TYPE_BASE + 2, -1));
	EXPECT_EQ(entries[3], CID(CID::RUN_TIME_TYPE_BASE + 3, 0));
}

TEST_F(IdRegistry, NamedSessions)
{
	CSession* one = SessionAt(0);
	CSession* two = SessionAt(1);
	CSession* three = SessionAt(2);
	AddNamedSession("lobby", one);
	// A name may be added twice: a lookup gives the earlier session, while a removal takes the
	// later one.
	AddNamedSession("lobby", two);
	AddNamedSession("other", three);
	EXPECT_EQ(FindNamedSession("lobby"), one);
	EXPECT_EQ(FindNamedSession("LOBBY"), nullptr);  // names compare exactly
	RemoveNamedSession("lobby");                     // the last one of that name
	EXPECT_EQ(FindNamedSession("lobby"), one);
	RemoveNamedSession("lobby");
	EXPECT_EQ(FindNamedSession("lobby"), nullptr);
	// Removing a name that is no longer there changes nothing.
	RemoveNamedSession("lobby");
	EXPECT_EQ(FindNamedSession("other"), three);

	// Adding a session sets up a registry that is not there yet.
	ShutdownIdRegistry();
	AddNamedSession("late", one);
	EXPECT_TRUE(IsIdRegistryInitialised());
	EXPECT_EQ(FindNamedSession("late"), one);
}

TEST_F(IdRegistry, SaveBlockRoundTrip)
{
	for (int type : {CFile::MODE_TEXT, CFile::MODE_BINARY})
	{
		// Lives for one pass of the loop, so number 77 is free again when the second mode is
		// tried.
		CThing original(CID(RUN_TIME_TYPE, 77));
		original.size = 12;
		const CBlob first = WriteTopLevel(original, type);

		CThing read;
		ReadBack(first, type, read);
		EXPECT_EQ(read.GetId(), CID(RUN_TIME_TYPE, 77));
		EXPECT_EQ(read.size, 12);
		// Reading the id does not register it: the original is still the one found.
		EXPECT_FALSE(read.IsRegistered());
		EXPECT_EQ(FindObjectById(CID(RUN_TIME_TYPE, 77)), &original);

		// Writing the object that was read must give the same block again.
		EXPECT_EQ(WriteTopLevel(read, type), first) << "mode " << type;
	}

	// Ids beyond the signed range survive both forms.
	CThing big(CID(-2, -3));
	for (int type : {CFile::MODE_TEXT, CFile::MODE_BINARY})
	{
		CThing read;
		ReadBack(WriteTopLevel(big, type), type, read);
		EXPECT_EQ(read.GetId().id, -3);
	}
}
