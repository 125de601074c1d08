#pragma once
// CSettings: the game's one settings object. It extends the machine settings with what
// the game remembers between runs: the map rendering options, the names last typed for
// multiplayer and the lobby, the lobby server's host, the autosave interval, the open
// outliner groups, the message-log categories, the front end's simple menu and what a
// game hosted here allows its connections ("hosting", CHostingSettings). One
// "settings.txt" holds the machine keys first and these keys after them.
//
// Start-up: CSettings::GetInstance().Load(); later Save() writes the file back.

#include "app/systemsettings.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/maprenderingoptions.h"
#include "net/sessionconfig.h"
#include "text/textdatabase.h"

#include <cstdint>
#include <vector>

// Autosave intervals, as stored under "autosave".
enum EAutosaveInterval : int
{
	AUTOSAVE_NEVER = 0,
	AUTOSAVE_WEEKLY = 1,
	AUTOSAVE_MONTHLY = 2,
	AUTOSAVE_HALFYEAR = 3,
	AUTOSAVE_YEARLY = 4,
	AUTOSAVE_FIVE_YEAR = 5,
};

// "NEVER" 0, "WEEKLY" 1, "MONTHLY" 2, "HALFYEAR" 3, "YEARLY" 4, "FIVE_YEAR" 5, compared
// exactly; -1 for any other text.
int ParseAutosaveInterval(const CString& text);
// The word of an interval; empty outside 0..5.
CString AutosaveIntervalToText(int interval);

// A fixed camera for the map behind the main menu, for screenshots and their tests:
//
//     debug_map_camera = { x = 96 y = 48 zoom = 300 mapmode = 2 viewer = "GER" }
//
// the map point in the middle of the view, the camera's height, and the in-game map
// mode (0 terrain, 1 political, 2 diplomacy ...) drawn for the viewing country instead
// of the front end's political map. Absent: the front end's own camera and map.
class CDebugMapCamera : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override { m_Set = true; }

	bool IsSet() const { return m_Set; }
	float GetX() const { return m_X; }
	float GetY() const { return m_Y; }
	float GetZoom() const { return m_Zoom; }
	// -1: the front end's political map.
	int GetMapMode() const { return m_MapMode; }
	const CString& GetViewer() const { return m_Viewer; }

private:
	bool m_Set = false;
	float m_X = 0.0f;
	float m_Y = 0.0f;
	float m_Zoom = 330.0f;
	int m_MapMode = -1;
	CString m_Viewer;
};

class CSettings : public CSystemSettings
{
public:
	// The lobby host used until settings.txt names another. The file can never make it
	// "localhost".
	static constexpr const char* DEFAULT_SERVER_ADDRESS = "127.0.0.1";
	static constexpr int MESSAGE_CATEGORY_COUNT = 6;

	CSettings();

	// The process's instance, made with the defaults on first use; never destroyed.
	static CSettings& GetInstance();
	// The language-and-grammar record of the instance, for formatting texts.
	static SGrammar GetTextSettings();

	// The machine keys, then "mapRenderingOptions", "lastplayer", "lasthost",
	// "serveradress", "autosave", "simple", "categories", "outliner", "hosting".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	CMapRenderingOptions& GetMapRenderingOptions() { return m_MapRenderingOptions; }
	const CMapRenderingOptions& GetMapRenderingOptions() const { return m_MapRenderingOptions; }

	const CString& GetLastPlayer() const { return m_LastPlayer; }
	void SetLastPlayer(const CString& name) { m_LastPlayer = name; }
	const CString& GetLastHost() const { return m_LastHost; }
	void SetLastHost(const CString& host) { m_LastHost = host; }
	const CString& GetServerAddress() const { return m_ServerAddress; }

	int GetAutosaveInterval() const { return m_Autosave; }
	void SetAutosaveInterval(int interval) { m_Autosave = interval; }

	// The numbers of the outliner groups shown open; the outliner changes it in place.
	CList<int>& GetOutlinerList() { return m_Outliner; }
	const CList<int>& GetOutlinerList() const { return m_Outliner; }

	// One value per message-log category: combat, diplomacy, units, provinces, events,
	// others.
	const std::vector<int>& GetMessageCategories() const { return m_Categories; }
	std::vector<int>& GetMessageCategories() { return m_Categories; }

	const CHostingSettings& GetHostingSettings() const { return m_Hosting; }
	CHostingSettings& GetHostingSettings() { return m_Hosting; }

	const CDebugMapCamera& GetDebugMapCamera() const { return m_DebugMapCamera; }

	bool GetSimpleMenu() const { return m_Simple; }
	void SetSimpleMenu(bool simple) { m_Simple = simple; }

	// The active mod's name (empty without a mod); not stored in the file.
	const CString& GetModName() const { return m_ModName; }
	void SetModName(const CString& name) { m_ModName = name; }

private:
	CMapRenderingOptions m_MapRenderingOptions;
	CString m_LastPlayer;
	CString m_LastHost;
	CString m_ServerAddress = DEFAULT_SERVER_ADDRESS;
	int m_Autosave = AUTOSAVE_YEARLY;
	CList<int> m_Outliner;
	bool m_Simple = true;
	std::vector<int> m_Categories;
	CHostingSettings m_Hosting;
	CDebugMapCamera m_DebugMapCamera;
	CString m_ModName;
};
