/*
 * Drives a bare CKyvIdler through its refresh requests and its list of updateables.
 * InvalidateViews collects a mask and a queue of ids until ClearDirtyFlags empties both.
 * Updateables are handed over as raw pointers that the idler deletes when their Update returns
 * false, on removal or in Leave. The helper classes make this visible: one writes its id into a
 * shared vector from its destructor, the other calls RemoveUpdateable from inside the idler's own
 * walk.
 */
#include "ingame/kyvidler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An updateable that finishes after a given number of updates and notes its deletion.
class CCountedUpdateable : public CUpdateable
{
public:
	CCountedUpdateable(int updates, std::vector<int>& deleted, int id)
	    : m_Updates(updates), m_rDeleted(deleted), m_Id(id)
	{
	}
	~CCountedUpdateable() override { m_rDeleted.push_back(m_Id); }
	bool Update() override
	{
		++m_Calls;
		// True means another update is wanted: a count of 1 ends on the first call (1 to 0), a
		// count of 2 on the second.
		return --m_Updates > 0;
	}
	int m_Calls = 0;

private:
	int m_Updates;
	std::vector<int>& m_rDeleted;
	int m_Id;
};

// Removes another updateable while the list is walked, and finishes itself then.
class CRemovingUpdateable : public CUpdateable
{
public:
	CRemovingUpdateable(CKyvIdler& idler, CUpdateable*& victim, int& remaining)
	    : m_rIdler(idler), m_rVictim(victim), m_rRemaining(remaining)
	{
	}
	bool Update() override
	{
		m_rIdler.RemoveUpdateable(m_rVictim);
		// Read inside the walk, since after the frame the list no longer shows its state at this
		// moment.
		m_rRemaining = static_cast<int>(m_rIdler.GetUpdateables().size());
		return false;
	}

private:
	CKyvIdler& m_rIdler;
	// A reference to the caller's pointer, so the victim can be created after this object, as long
	// as it is set before the first Update.
	CUpdateable*& m_rVictim;
	int& m_rRemaining;
};
}  // namespace

TEST(IdlerBase, InvalidateViewsSetsTheMaskAndQueuesIds)
{
	struct SCase
	{
		const char* name;
		int queued;  // ids queued before
		int mask;
		int id;
		std::vector<int> front;  // the first entries of the queue after
		size_t size;
	};
	const SCase cases[] = {
	    {"id 0 only sets the mask", 0, 0x1, 0, {}, 0},
	    {"below -1 only sets the mask", 0, 0x2, -5, {}, 0},
	    {"an id is queued at the back", 2, 0x2, 7, {1, 2, 7}, 3},
	    {"-1 goes to the front", 2, 0x100, -1, {-1, 1, 2}, 3},
	    {"-1 at the front with the queue full", 110, 0x8, -1, {-1, 1}, 111},
	    {"the 111th id turns the queue into a refresh of everything", 110, 0x4, 111, {-1}, 1},
	};
	for (const SCase& c : cases)
	{
		CKyvIdler idler;
		// Mask 0 queues the ids without setting a bit, so the flags checked below come from the
		// case's own call alone.
		for (int i = 1; i <= c.queued; ++i)
			idler.InvalidateViews(0, i);
		idler.InvalidateViews(c.mask, c.id);
		EXPECT_EQ(idler.GetDirtyFlags(), c.mask) << c.name;
		ASSERT_EQ(idler.GetRefreshQueue().size(), c.size) << c.name;
		for (size_t i = 0; i < c.front.size(); ++i)
			EXPECT_EQ(idler.GetRefreshQueue()[i], c.front[i]) << c.name << " entry " << i;
	}
	CKyvIdler idler;
	idler.InvalidateViews(0x1, 3);
	// Masks add up (0x1 and 0x100 give 0x101), and id 0 leaves the queue with just the 3.
	idler.InvalidateViews(0x100, 0);
	EXPECT_EQ(idler.GetDirtyFlags(), 0x101);
	idler.ClearDirtyFlags();
	EXPECT_EQ(idler.GetDirtyFlags(), 0);
	EXPECT_TRUE(idler.GetRefreshQueue().empty());
}

TEST(IdlerBase, UpdateablesThatFinishAreDeletedInTheSameFrame)
{
	// Declared before the idler and so destroyed after it, because the updateables hold a
	// reference to it.
	std::vector<int> deleted;
	CKyvIdler idler;
	auto* once = new CCountedUpdateable(1, deleted, 1);
	auto* twice = new CCountedUpdateable(2, deleted, 2);
	idler.AddUpdateable(once);
	idler.AddUpdateable(twice);
	idler.Update();
	EXPECT_EQ(deleted, std::vector<int>{1});
	ASSERT_EQ(idler.GetUpdateables().size(), 1u);
	EXPECT_EQ(idler.GetUpdateables()[0], twice);
	// This has to be read before the second Update, which deletes the object.
	EXPECT_EQ(twice->m_Calls, 1);
	idler.Update();
	EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
	EXPECT_EQ(idler.GetUpdateableCount(), 0);

	// Leave deletes what is left.
	idler.AddUpdateable(new CCountedUpdateable(5, deleted, 3));
	// Number 3 still has five updates ahead of it, so its deletion can come only from Leave.
	idler.Leave();
	EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}

TEST(IdlerBase, RemovalDuringTheWalkOnlyMarksAndTheWalkSkipsTheMarked)
{
	std::vector<int> deleted;
	CKyvIdler idler;
	CUpdateable* victim = nullptr;
	int remaining = -1;
	idler.AddUpdateable(new CRemovingUpdateable(idler, victim, remaining));
	auto* counted = new CCountedUpdateable(5, deleted, 7);
	victim = counted;
	// Added behind the remover, so the walk meets the victim when it is already marked.
	idler.AddUpdateable(counted);
	idler.Update();
	// Marked, not deleted, while the walk ran; never updated; gone after the frame.
	EXPECT_EQ(remaining, 1);
	EXPECT_EQ(deleted, std::vector<int>{7});
	EXPECT_EQ(idler.GetUpdateableCount(), 0);

	// Outside the walk a removal deletes at once.
	auto* alone = new CCountedUpdateable(5, deleted, 8);
	idler.AddUpdateable(alone);
	idler.RemoveUpdateable(alone);
	EXPECT_EQ(deleted, (std::vector<int>{7, 8}));
}
