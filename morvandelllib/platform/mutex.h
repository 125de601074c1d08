#pragma once
// Named mutexes: critical sections shared by name inside this process. Two objects
// made with the same name lock the same section, so code that cannot share an object
// (the keyword-table build on any thread, the system interface's own state) can still
// share a lock. Every section is re-entrant for the thread that holds it.
//
//     std::unique_ptr<CMutex> mutex(GetSystemInterface()->CreateMutex("MY_LOCK"));
//     CMutexLock lock(mutex.get());   // a null mutex pointer locks nothing
//
// The sections live in one process-wide registry keyed by name (exact comparison). A
// section is made with the first object of its name and freed with the last one.

#include "core/string.h"

// The named mutex interface.
class CMutex
{
public:
	virtual ~CMutex();
	// Kept for the interface's shape; does nothing in every implementation.
	virtual void Initialize();
	// True when the lock was taken: the section was free or is already held by the
	// calling thread. Never waits.
	virtual bool TryLock() = 0;
	virtual void Lock() = 0;
	virtual void Unlock() = 0;
	virtual const CString& GetName() const = 0;
};

// The mutex of the abstract system interface: locks nothing, TryLock always succeeds.
class CNullMutex : public CMutex
{
public:
	bool TryLock() override;
	void Lock() override;
	void Unlock() override;
	// The shared empty string.
	const CString& GetName() const override;
};

// One registered section: the lock and the number of objects using it.
struct SNamedSection;

// A named, re-entrant critical section of this process.
class CPosixCriticalSection : public CMutex
{
public:
	explicit CPosixCriticalSection(const CString& name);
	~CPosixCriticalSection() override;
	CPosixCriticalSection(const CPosixCriticalSection&) = delete;
	CPosixCriticalSection& operator=(const CPosixCriticalSection&) = delete;

	bool TryLock() override;
	void Lock() override;
	void Unlock() override;
	const CString& GetName() const override { return m_Name; }

private:
	CString m_Name;
	SNamedSection* m_pSection;
};

// Holds a mutex for the lifetime of the object; a null pointer holds nothing, as
// callers of the default system interface, which hands out no mutex, expect.
class CMutexLock
{
public:
	explicit CMutexLock(CMutex* mutex);
	~CMutexLock();
	CMutexLock(const CMutexLock&) = delete;
	CMutexLock& operator=(const CMutexLock&) = delete;

private:
	CMutex* m_pMutex;
};

// The registry's lifetime as the system interface sees it. The platform system
// interface marks the registry created when it is constructed and released when it is
// destroyed; a named section made outside that span still works but logs a warning.
// Sections still alive when the registry is released stay valid and shared until their
// last object goes.
void CreateCriticalSectionRegistry();
void ReleaseCriticalSectionRegistry();

// Number of live named sections of this name (0 when the name is not registered).
int GetCriticalSectionUseCount(const CString& name);
