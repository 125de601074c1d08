/*
 * Applies a changed interface or script file to the running game, then notifies the objects
 * registered under its name. ReloadFile chooses between GUI and Lua by the text of the name, may
 * put a folder in front of it, and passes the resulting name on to TellObjects. Registration and
 * notification share one map of plain pointers, so an object must be unregistered before it dies;
 * CReloadableInterface does this through its constructor and destructor.
 */
#include "app/reloaddispatch.h"

#include "core/exception.h"
#include "files/file.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
using CReloadList = std::vector<CReloadDispatcher*>;

std::map<CString, CReloadList>& GetRegistry()
{
	// Built on first use, so an object constructed during static initialisation of another source
	// file can already register.
	static std::map<CString, CReloadList> registry;
	return registry;
}

bool FileExists(const CString& name)
{
	return GetSystemInterface()->FileExists(CFile::MakeNativePath(name));
}

void ReadGuiFile(const CString& name)
{
	CGui* gui = GetCurrentGui();
	if (!gui)
		return;
	{
		// The inner scope destroys the reader before RefreshAll rebuilds the objects.
		CReader reader(std::make_unique<CTextLexer>(name), "UNNAMED_SESSION");
		gui->ReadBlock(reader);
	}
	gui->RefreshAll();
}

// Tells every object registered under the name. The list is copied first, and an object
// that an earlier one's reload has unregistered (or destroyed) is no longer told.
bool TellObjects(const CString& name)
{
	auto& registry = GetRegistry();
	auto found = registry.find(name);
	if (found == registry.end())
		return true;
	const CReloadList snapshot = found->second;
	bool success = true;
	for (CReloadDispatcher* object : snapshot)
	{
		// Looked up afresh each round, because Reload may unregister objects and erasing the last
		// one removes the map entry. With A, B and C registered, if A's reload unregisters B, B is
		// skipped and C is still told.
		found = registry.find(name);
		if (found == registry.end())
			break;
		if (std::find(found->second.begin(), found->second.end(), object) == found->second.end())
			continue;
		if (!object->Reload())
			success = false;
	}
	return success;
}
} // namespace

CReloadDispatcher::~CReloadDispatcher() = default;

CReloadableInterface::CReloadableInterface(const CString& name) : m_ReloadName(name)
{
	RegisterReloadable(m_ReloadName, this);
}

CReloadableInterface::~CReloadableInterface()
{
	UnregisterReloadable(m_ReloadName, this);
}

void RegisterReloadable(const CString& name, CReloadDispatcher* object)
{
	GetRegistry()[name].push_back(object);
}

void UnregisterReloadable(const CString& name, CReloadDispatcher* object)
{
	auto& registry = GetRegistry();
	auto found = registry.find(name);
	if (found == registry.end())
		return;
	CReloadList& list = found->second;
	auto entry = std::find(list.begin(), list.end(), object);
	if (entry == list.end())
		return;
	list.erase(entry);
	if (list.empty())
		registry.erase(found);
}

int GetReloadableCount(const CString& name)
{
	auto& registry = GetRegistry();
	auto found = registry.find(name);
	return found == registry.end() ? 0 : static_cast<int>(found->second.size());
}

bool ReloadFile(CString name)
{
	bool success = true;
	if (name.Find(".gui") >= 0)
	{
		if (!FileExists(name))
			name = "interface\\" + name;
		if (FileExists(name))
		{
			try
			{
				ReadGuiFile(name);
			}
			catch (const CException& exception)
			{
				// A file that vanished or cannot be read since the test above.
				MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << exception.GetMessage();
				success = false;
			}
		}
	}
	else if (name.Find(".lua") >= 0)
	{
		// The prefix stays even when the prefixed file is missing too, so "ai.lua" then notifies
		// the objects under "script\ai.lua".
		if (!FileExists(name))
			name = "script\\" + name;
		if (FileExists(name))
		{
			for (int index = 0; index < GetLuaStateCount(); ++index)
			{
				if (GetLuaState(index)->RunFile(name, CString()) != 0)
				{
					// The first failing state ends the loop; the registered objects are still told
					// afterwards.
					success = false;
					break;
				}
			}
		}
	}
	if (!TellObjects(name))
		success = false;
	return success;
}
