#include "core/exception.h"
#include "core/observable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------
// Exceptions

TEST(Exception, MessageJoinsFileLineAndDescription)
{
	const struct
	{
		int line;
		const char* file;
		const char* description;
		const char* expected;
	} cases[] = {
		{42, "discfile.cpp", "Could not open file: a.txt",
		 "Exception in: discfile.cpp, line: 42. Description: Could not open file: a.txt"},
		{-7, "x.cpp", "d", "Exception in: x.cpp, line: -7. Description: d"},
		{0, "", "", "Exception in: , line: 0. Description: "},
		{-2147483647 - 1, "y.cpp", "min", "Exception in: y.cpp, line: -2147483648. Description: min"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(CException(c.line, c.file, c.description).GetMessage(), c.expected);
}

TEST(Exception, DescriptionTextKeepsCodePageBytes)
{
	const CException error(1, "f.cpp", "\xA7Y caf\xE9");
	EXPECT_EQ(error.GetDescription(), "\xA7Y caf\xE9");
	EXPECT_STREQ(error.what(), "\xA7Y caf\xE9");
}

template <class Kind>
class ExceptionKind : public ::testing::Test
{
};

using ExceptionKinds = ::testing::Types<CFileException, CClockException, CThreadException, CComInitException,
										CChoiceException, CTcpException, CDatabaseException, CSoundException,
										CIndexException>;
TYPED_TEST_SUITE(ExceptionKind, ExceptionKinds);

TYPED_TEST(ExceptionKind, MadeFromABaseObjectAndCaughtAsItsKindOrAsAnyEngineError)
{
	try
	{
		throw TypeParam(CException(12, "source.cpp", "broken"));
	}
	catch (const TypeParam& error)
	{
		EXPECT_EQ(error.GetLine(), 12);
		EXPECT_EQ(error.GetFile(), "source.cpp");
		EXPECT_EQ(error.GetMessage(), "Exception in: source.cpp, line: 12. Description: broken");
	}

	try
	{
		throw TypeParam(13, "other.cpp", "again");
	}
	catch (const CException& error)
	{
		EXPECT_NE(dynamic_cast<const TypeParam*>(&error), nullptr);
		EXPECT_EQ(error.GetDescription(), "again");
	}

	try
	{
		throw TypeParam(14, "third.cpp", "generic");
	}
	catch (const std::exception& error)
	{
		EXPECT_STREQ(error.what(), "generic");
	}
}

TEST(Exception, OneKindIsNotCaughtAsAnother)
{
	bool caughtAsFile = false;
	bool caughtAsBase = false;
	try
	{
		try
		{
			throw CClockException(1, "clock.cpp", "Clock rate is zero!");
		}
		catch (const CFileException&)
		{
			caughtAsFile = true;
		}
	}
	catch (const CException& error)
	{
		caughtAsBase = true;
		EXPECT_EQ(error.GetDescription(), "Clock rate is zero!");
	}
	EXPECT_FALSE(caughtAsFile);
	EXPECT_TRUE(caughtAsBase);
}

TEST(Exception, IndexOutOfRangeNamesTheIndexAndTheSize)
{
	try
	{
		ThrowIndexOutOfRange(5, "array.h", -3, 10);
		FAIL() << "no exception";
	}
	catch (const CIndexException& error)
	{
		EXPECT_EQ(error.GetMessage(), "Exception in: array.h, line: 5. Description: Index -3 is out of range (size 10)");
	}
}

// ---------------------------------------------------------------------------------
// Observables

namespace
{
class CTestObserver
{
public:
	virtual ~CTestObserver() = default;
	virtual void OnChanged(int value) = 0;
	virtual void OnClosed() {}
};

// No registry is ever made for this pair.
class CTestClassObservable
{
};

class CTestObservable : public CObservable<CTestObserver, CTestClassObservable>
{
public:
	void TellChanged(int value) { NotifyObservers(&CTestObserver::OnChanged, value); }
	void TellClosed() { NotifyObservers(&CTestObserver::OnClosed); }
};

// An observer that records its calls in a shared journal and may run an action when told.
class CRecordingObserver : public CTestObserver
{
public:
	CRecordingObserver(const char* name, std::vector<std::string>& journal) : m_Name(name), m_Journal(journal) {}

	void OnChanged(int value) override
	{
		m_Journal.push_back(m_Name + std::to_string(value));
		if (m_Action)
			m_Action(value);
	}
	void OnClosed() override { m_Journal.push_back(m_Name + "closed"); }

	std::function<void(int)> m_Action;

private:
	std::string m_Name;
	std::vector<std::string>& m_Journal;
};

using Journal = std::vector<std::string>;
}

TEST(Observable, TellsObserversInAttachmentOrderAndDetachRemovesTheFirstEntryOnly)
{
	Journal journal;
	CRecordingObserver a("A", journal), b("B", journal);
	CTestObservable observable;
	observable.Attach(&a);
	observable.Attach(&b);
	observable.Attach(&a);
	observable.TellChanged(1);
	EXPECT_EQ(journal, (Journal{"A1", "B1", "A1"}));

	EXPECT_TRUE(observable.Detach(&a));
	journal.clear();
	observable.TellChanged(2);
	EXPECT_EQ(journal, (Journal{"B2", "A2"}));
	EXPECT_EQ(observable.GetObserverCount(), 2);

	observable.TellClosed();
	EXPECT_EQ(journal, (Journal{"B2", "A2", "Bclosed", "Aclosed"}));
}

TEST(Observable, DetachingAnObserverThatIsNotAttachedAnswersFalse)
{
	Journal journal;
	CRecordingObserver a("A", journal), b("B", journal);
	CTestObservable observable;
	EXPECT_FALSE(observable.Detach(&a));
	observable.Attach(&b);
	EXPECT_FALSE(observable.Detach(&a));
	EXPECT_TRUE(observable.Detach(&b));
	EXPECT_FALSE(observable.Detach(&b));
	EXPECT_EQ(observable.GetObserverCount(), 0);
	observable.TellChanged(1);
	EXPECT_TRUE(journal.empty());
}

TEST(Observable, ObserversDetachedDuringANotificationAreSkippedAndFreedAfterIt)
{
	// Each row: who detaches whom while being told; who is told in the first and in the
	// second notification.
	struct SCase
	{
		int detacher;
		int detached;
		Journal first;
		Journal second;
	};
	const SCase cases[] = {
		{0, 0, {"A1", "B1", "C1"}, {"B2", "C2"}},  // itself, first
		{1, 1, {"A1", "B1", "C1"}, {"A2", "C2"}},  // itself, middle
		{2, 2, {"A1", "B1", "C1"}, {"A2", "B2"}},  // itself, last
		{0, 2, {"A1", "B1"}, {"A2", "B2"}},        // a later one is not told any more
		{2, 0, {"A1", "B1", "C1"}, {"B2", "C2"}},  // an earlier one
		{1, 2, {"A1", "B1"}, {"A2", "B2"}},
	};
	for (const SCase& c : cases)
	{
		Journal journal;
		CRecordingObserver a("A", journal), b("B", journal), x("C", journal);
		CRecordingObserver* observers[] = {&a, &b, &x};
		CTestObservable observable;
		for (CRecordingObserver* observer : observers)
			observable.Attach(observer);
		CRecordingObserver* target = observers[c.detached];
		bool detached = false;
		observers[c.detacher]->m_Action = [&](int) {
			if (!detached)
				detached = observable.Detach(target);
		};

		observable.TellChanged(1);
		EXPECT_TRUE(detached);
		EXPECT_EQ(journal, c.first) << c.detacher << " detaches " << c.detached;
		EXPECT_FALSE(observable.IsNotifying());
		EXPECT_EQ(observable.GetObserverCount(), 2);
		EXPECT_FALSE(observable.IsAttached(target));

		journal.clear();
		observable.TellChanged(2);
		EXPECT_EQ(journal, c.second) << c.detacher << " detaches " << c.detached;
	}
}

TEST(Observable, DetachingEveryoneDuringANotificationLeavesAnEmptyList)
{
	Journal journal;
	CRecordingObserver a("A", journal), b("B", journal);
	CTestObservable observable;
	observable.Attach(&a);
	observable.Attach(&b);
	a.m_Action = [&](int) {
		observable.Detach(&a);
		observable.Detach(&b);
		EXPECT_FALSE(observable.Detach(&b));  // already marked: not attached any more
	};
	observable.TellChanged(1);
	EXPECT_EQ(journal, (Journal{"A1"}));
	EXPECT_EQ(observable.GetObserverCount(), 0);
	// The list is empty again: a new observer becomes the only one.
	observable.Attach(&b);
	journal.clear();
	observable.TellChanged(2);
	EXPECT_EQ(journal, (Journal{"B2"}));
}

TEST(Observable, ObserverAttachedDuringANotificationIsToldFromTheNextOne)
{
	Journal journal;
	CRecordingObserver a("A", journal), late("L", journal);
	CTestObservable observable;
	observable.Attach(&a);
	a.m_Action = [&](int value) {
		if (value == 1)
			observable.Attach(&late);
	};
	observable.TellChanged(1);
	EXPECT_EQ(journal, (Journal{"A1"}));
	observable.TellChanged(2);
	EXPECT_EQ(journal, (Journal{"A1", "A2", "L2"}));
}

TEST(Observable, NestedNotificationsDeferFreeingUntilTheOuterOneEnds)
{
	Journal journal;
	CRecordingObserver a("A", journal), b("B", journal), x("C", journal);
	CTestObservable observable;
	observable.Attach(&a);
	observable.Attach(&b);
	observable.Attach(&x);
	a.m_Action = [&](int value) {
		if (value == 1)
			observable.TellChanged(10);
	};
	b.m_Action = [&](int value) {
		if (value == 10)
			observable.Detach(&b);
	};
	observable.TellChanged(1);
	// Inner walk: A10 B10 C10 (B detaches itself); the outer walk then skips B.
	EXPECT_EQ(journal, (Journal{"A1", "A10", "B10", "C10", "C1"}));
	EXPECT_EQ(observable.GetObserverCount(), 2);
}

TEST(Observable, AnObserverThatThrowsEndsTheNotificationCleanly)
{
	Journal journal;
	CRecordingObserver a("A", journal), b("B", journal);
	CTestObservable observable;
	observable.Attach(&a);
	observable.Attach(&b);
	a.m_Action = [&](int) {
		observable.Detach(&b);
		throw std::runtime_error("observer failed");
	};
	EXPECT_THROW(observable.TellChanged(1), std::runtime_error);
	EXPECT_FALSE(observable.IsNotifying());
	EXPECT_EQ(observable.GetObserverCount(), 1);
	a.m_Action = nullptr;
	journal.clear();
	observable.TellChanged(2);
	EXPECT_EQ(journal, (Journal{"A2"}));
}

// The class registry: an observable of the same pair that is also an observer, so that
// it can be attached to every instance and relay to class-wide observers.
namespace
{
class CRegistryObserver
{
public:
	virtual ~CRegistryObserver() = default;
	virtual void OnChanged(int value) = 0;
};

class CRegistry;
using CRegistryBase = CObservable<CRegistryObserver, CRegistry>;

class CRegistry : public CRegistryBase, public CRegistryObserver
{
public:
	explicit CRegistry(int& destroyed) : m_Destroyed(destroyed) {}
	~CRegistry() override { ++m_Destroyed; }
	void OnChanged(int value) override { NotifyObservers(&CRegistryObserver::OnChanged, value); }

private:
	int& m_Destroyed;
};

class CWidget : public CRegistryBase
{
public:
	void TellChanged(int value) { NotifyObservers(&CRegistryObserver::OnChanged, value); }
};

class CSummingRegistryObserver : public CRegistryObserver
{
public:
	void OnChanged(int value) override { m_Sum += value; }
	int m_Sum = 0;
};
}

TEST(Observable, ClassRegistryRelaysAndIsDeletedWhenTheLastInstanceGoes)
{
	ASSERT_EQ(CRegistryBase::GetLiveCount(), 0);
	int destroyed = 0;
	CSummingRegistryObserver classWide;
	{
		auto* first = new CWidget;
		CWidget second;
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 2);
		auto* registry = new CRegistry(destroyed);
		CRegistryBase::SetClassObservable(registry);
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 3);
		EXPECT_EQ(first->GetClassObservable(), registry);

		first->Attach(registry);
		second.Attach(registry);
		registry->Attach(&classWide);
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 4);
		first->TellChanged(5);
		second.TellChanged(7);
		EXPECT_EQ(classWide.m_Sum, 12);

		// Detaching something never attached from the registry changes no count.
		CSummingRegistryObserver stranger;
		EXPECT_FALSE(registry->Detach(&stranger));
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 4);

		EXPECT_TRUE(registry->Detach(&classWide));
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 3);
		delete first;
		EXPECT_EQ(destroyed, 0);
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 2);
	}
	// The second widget was the last instance besides the registry.
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(CRegistryBase::GetLiveCount(), 0);
	CWidget later;
	EXPECT_EQ(later.GetClassObservable(), nullptr);
}

TEST(Observable, RegistryDestroyedByItsOwnerIsForgottenNotDeletedAgain)
{
	ASSERT_EQ(CRegistryBase::GetLiveCount(), 0);
	int destroyed = 0;
	{
		CWidget widget;
		auto* registry = new CRegistry(destroyed);
		CRegistryBase::SetClassObservable(registry);
		CSummingRegistryObserver classWide;
		registry->Attach(&classWide);
		delete registry;
		EXPECT_EQ(destroyed, 1);
		EXPECT_EQ(widget.GetClassObservable(), nullptr);
		EXPECT_EQ(CRegistryBase::GetLiveCount(), 1);
	}
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(CRegistryBase::GetLiveCount(), 0);
}
