#pragma once
// Reload dispatch: a developer changes an interface definition file or a Lua script while
// the game runs, and ReloadFile makes it take effect. Objects that depend on a file (or on
// any other name, such as "defines") register under that name and are told to rebuild
// when it is reloaded.

#include "core/string.h"

// Anything that can be told of a reload.
class CReloadDispatcher
{
public:
	virtual ~CReloadDispatcher();
	// Rebuilds the object from its data; answers whether that worked.
	virtual bool Reload() = 0;
};

// A dispatcher that registers itself under a name for its lifetime.
class CReloadableInterface : public CReloadDispatcher
{
public:
	explicit CReloadableInterface(const CString& name);
	~CReloadableInterface() override;
	CReloadableInterface(const CReloadableInterface&) = delete;
	CReloadableInterface& operator=(const CReloadableInterface&) = delete;

	const CString& GetReloadName() const { return m_ReloadName; }

private:
	CString m_ReloadName;
};

// Appends the object to the list of the name (names compare exactly, case counts).
void RegisterReloadable(const CString& name, CReloadDispatcher* object);
// Removes the first registration of the object under the name; unknown pairs are ignored.
void UnregisterReloadable(const CString& name, CReloadDispatcher* object);
// How many registrations the name has.
int GetReloadableCount(const CString& name);

// Reloads a file and tells the objects registered under its name:
// - a name containing ".gui" is read into the current GUI manager (from "interface\" +
//   name when the name alone is no file), which then rebuilds its objects;
// - else a name containing ".lua" is run in every Lua state (from "script\" + name when
//   the name alone is no file);
// - then every object registered under the (possibly prefixed) name is told, in
//   registration order. A missing file is no error. Answers false when a script failed
//   or an object answered false.
bool ReloadFile(CString name);
