#pragma once
// COutLiner: the outliner beside the map. Under category titles it lists the player's
// armies, fleets and air units, the allied objective requests made of and by the player,
// the land, naval and air combats the player's units fight and the bombings by and on
// them. The player picks the categories with the panel's nine check boxes; the choice,
// and whether the panel is open, live in the user settings ("outliner" in
// "settings.txt": the numbers 1 to 9 of the shown categories, 10 while the panel is
// open). They are the local player's own choice: no command, and nothing the game's
// state or checksum holds.
//
//     COutLiner outliner(gui, 768);  hidden, or open when the settings say so
//     outliner.Show(); ...           each frame while shown: outliner.Update();
//
// Categories, in list order:
//   1 armies        "outliner_view_landunits"    "ARMIES"
//   2 fleets        "outliner_view_navalunits"   "NAVIES"
//   3 air units     "outliner_view_airunits"     "OL_AIR_UNITS"
//   4 objectives    "outliner_view_ao"           "OL_ALLIED_OBJECTIVE"
//   5 land combats  "outliner_view_landcombat"   "OL_COMBATS"
//   6 naval combats "outliner_view_navalcombat"  "OL_NAVAL_COMBAT"
//   7 air combats   "outliner_view_aircombat"    "OL_AIR_COMBAT"
//   8 we bomb       "outliner_view_bombonus"     "OL_WE_BOMB"
//   9 bombed        "outliner_view_bombonthem"   "OL_BOMB_ON_US"
// 11 holds the title rows; 0 and 10 are no category.
//
// An update gathers what the categories would list from the game and rebuilds the list
// only when that differs from its rows; otherwise each row refreshes itself. It gathers
// when what the gathering reads may have changed (the player's country, a unit joining or
// leaving it, a combat beginning or ending, the game's hour, the allied objective
// requests, the categories built) or when asked to (RequestGather: a row that expands or
// collapses its unit), and at least every GATHER_INTERVAL updates for the rest (units
// attached or detached, a bombing begun within the hour); between, it keeps what it
// gathered last. A category the player has just checked shows from the second update on. The rows
// themselves (one class per kind of object) are made by a row factory; without one the
// panel shows its check boxes and an empty list.

#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "messages/messagetext.h"

#include <array>
#include <cstdint>
#include <vector>

class CCheckBox;
class CCombat;
class CCountry;
class CFixedWindow;
class CGui;
class CGuiListbox;
class CGuiObject;
class CKyvGui;
class COutLiner;
class CUnit;

// The category numbers.
enum EOutLinerCategory : int
{
	OUTLINER_NONE = 0,
	OUTLINER_ARMIES = 1,
	OUTLINER_NAVIES = 2,
	OUTLINER_AIR = 3,
	OUTLINER_OBJECTIVES = 4,
	OUTLINER_LAND_COMBATS = 5,
	OUTLINER_NAVAL_COMBATS = 6,
	OUTLINER_AIR_COMBATS = 7,
	OUTLINER_WE_BOMB = 8,
	OUTLINER_BOMB_ON_US = 9,
	// In the settings list: the panel is open.
	OUTLINER_OPEN = 10,
	OUTLINER_TITLES = 11,
	OUTLINER_CATEGORY_COUNT = 12,
};

// The base of every row of the outliner's list: a row window of the type given, with the
// group name "outliner" (the playing screen routes its tooltips to the panel by it).
class COutLinerMember : public CStandardlistboxItem
{
public:
	static constexpr const char* GROUP_NAME = "outliner";

	COutLinerMember(CGui* gui, const CString& rowType);

	// The per-frame refresh of the row's gadgets, on every update that keeps the list.
	void Refresh() override = 0;
	virtual int GetCategory() const = 0;
	// The tooltip of one of the row's gadgets (may be empty).
	virtual STooltip GetTooltip(const CGuiObject* gadget) const = 0;
	// Whether the gadget is one of the row's that give tooltips.
	virtual bool OwnsGuiObject(const CGuiObject* gadget) const = 0;
	// What the row stands for, compared with the gathered objects: a unit row's unit
	// looked up again by its id, a combat row's combat while its province still lists it
	// (FindListedCombat); null once the object is gone.
	virtual const void* GetListedObject() const = 0;
	// A title row's category number; -1 for the other rows.
	virtual int GetTitleNumber() const { return -1; }
	// The row's height in the list (its row window's).
	int GetHeight() const { return GetSize().second; }
};

// Makes the rows of the outliner's categories; the panel owns what it makes. Null: the
// object gets no row.
class COutLinerRowFactory
{
public:
	virtual ~COutLinerRowFactory() = default;
	// Categories 1 to 3: an army, fleet or air unit (the latter two with the province of
	// the unit's base, or its location without a base).
	virtual COutLinerMember* CreateUnitRow(int category, CUnit* unit, int province) = 0;
	// Categories 5 to 9: a combat or bombing.
	virtual COutLinerMember* CreateCombatRow(int category, CCombat* combat) = 0;
	// Category 4: the request of a province, made of the player or by the player.
	virtual COutLinerMember* CreateObjectiveRow(int province, bool requestedOfPlayer) = 0;
	// Category 11: the title of a category.
	virtual COutLinerMember* CreateTitleRow(int number) = 0;
};

struct SOutLinerCategory
{
	explicit SOutLinerCategory(int number = 0) : m_Number(number) {}
	~SOutLinerCategory() { DeleteMembers(); }
	SOutLinerCategory(const SOutLinerCategory&) = delete;
	SOutLinerCategory& operator=(const SOutLinerCategory&) = delete;

	// The flag, and the settings list: the number added (once) when shown, removed when not.
	void SetShown(bool shown);
	// Both flags.
	void SetState(bool value) { m_Built = m_Shown = value; }
	void SetBuilt(bool built) { m_Built = built; }
	void SetNumber(int number) { m_Number = number; }
	void AddMember(COutLinerMember* row) { m_Members.push_back(row); }
	// Deletes every row, then empties the list.
	void DeleteMembers();

	int GetNumber() const { return m_Number; }
	bool IsBuilt() const { return m_Built; }
	bool IsShown() const { return m_Shown; }
	const std::vector<COutLinerMember*>& GetMembers() const { return m_Members; }

private:
	int m_Number;
	bool m_Built = false;
	bool m_Shown = false;
	std::vector<COutLinerMember*> m_Members;
};

// What one update gathers from the game: per category the units or combats, in
// gathering order, each once. The lists keep their room from update to update.
struct SOutLinerCandidates
{
	std::vector<CUnit*> m_Armies;
	std::vector<CUnit*> m_Navies;
	std::vector<CUnit*> m_Air;
	std::vector<CCombat*> m_LandCombats;
	std::vector<CCombat*> m_NavalCombats;
	std::vector<CCombat*> m_AirCombats;
	std::vector<CCombat*> m_WeBomb;
	std::vector<CCombat*> m_BombOnUs;

	void Clear();
	// The unit list of category 1 to 3 (null for another).
	const std::vector<CUnit*>* GetUnits(int category) const;
	// The combat list of category 5 to 9 (null for another).
	const std::vector<CCombat*>* GetCombats(int category) const;
};

// One row of the configuration list: a category's check box and title.
class CConfigMember : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "outliner_configuration_entry";

	CConfigMember(CGui* gui, COutLiner* panel, int number, bool checked);
	~CConfigMember() override;
	CConfigMember(const CConfigMember&) = delete;
	CConfigMember& operator=(const CConfigMember&) = delete;

	void Refresh() override {}
	void OnChecked();
	void OnUnchecked();
	int GetNumber() const { return m_Number; }
	CCheckBox* GetCheckBox() const { return m_pCheckBox; }

private:
	CCheckBoxObserverGlue<CConfigMember> m_Observer{this, nullptr, &CConfigMember::OnChecked, &CConfigMember::OnUnchecked};
	int m_Number;
	COutLiner* m_pPanel;
	CGui* m_pGui;
	CCheckBox* m_pCheckBox = nullptr;
};

class COutLiner
{
public:
	static constexpr const char* WINDOW_TYPE = "outliner";
	static constexpr const char* CONFIGURATION_TYPE = "outliner_configuration";
	static constexpr const char* BOTTOM_TYPE = "outliner_bottom";
	static constexpr const char* LIST_NAME = "outliner_list";
	// The check boxes of categories 1 to 9 (index = number; 0 unused).
	static constexpr const char* CHECK_BOXES[OUTLINER_OPEN] = {
	    "",
	    "outliner_view_landunits",
	    "outliner_view_navalunits",
	    "outliner_view_airunits",
	    "outliner_view_ao",
	    "outliner_view_landcombat",
	    "outliner_view_navalcombat",
	    "outliner_view_aircombat",
	    "outliner_view_bombonus",
	    "outliner_view_bombonthem",
	};
	// The screen height above which the list has room: the maximum list height is
	// ((H - SCREEN_RESERVE) / 16) * 16 - 48, never below 0.
	static constexpr int SCREEN_RESERVE = 358;
	static int GetMaximumListHeight(int screenHeight);

	// The panel's windows in the screen's GUI manager (null: no windows, nothing to
	// show), on a screen of that height in pixels. The factory makes the rows (not
	// owned; null: no rows).
	COutLiner(CKyvGui* gui, int screenHeight, COutLinerRowFactory* rows = nullptr);
	~COutLiner();
	COutLiner(const COutLiner&) = delete;
	COutLiner& operator=(const COutLiner&) = delete;

	// The updates after which the panel gathers again although nothing it watches changed.
	static constexpr int GATHER_INTERVAL = 8;

	// The per-frame work while the panel is shown.
	void Update();
	// The next update gathers from the game, whether or not anything it watches changed.
	void RequestGather() { m_GatherWanted = true; }
	// The gatherings since construction.
	int GetGatherCount() const { return m_Gathers; }
	// Opens the panel (records it in the settings) and fills the list.
	void Show();
	// Closes it (records it), empties the list and deletes the rows.
	void Hide();
	bool IsShown() const;
	// The configuration window, and its close button, which hides it and saves the settings.
	void ShowConfiguration();
	void OnConfigurationClose();
	// The category's shown flag and its number in the settings list.
	void SetCategoryShown(int number, bool shown);
	// A check box's tooltip is its category's title; a row's gadget asks the row. The
	// record is emptied first.
	STooltip& GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const;
	// Fills the list from the categories' rows as they stand and sizes the panel.
	void LayOut();
	// Appends the category's title row and the rows to the list; the sum of their heights
	// (0, nothing added, without rows).
	int AddCategoryRows(int number, const std::vector<COutLinerMember*>& rows);
	// The first list row after the category's rows (null when they run to the end or
	// there are none), and whether the category's title row is listed.
	COutLinerMember* FindCategoryEnd(int number, bool& titleListed) const;

	void SetRowFactory(COutLinerRowFactory* rows)
	{
		m_pRows = rows;
		m_GatherWanted = true;
	}
	const SOutLinerCategory& GetCategory(int number) const { return m_Categories[static_cast<size_t>(number)]; }
	const SOutLinerCandidates& GetCandidates() const { return m_Candidates; }
	int GetMaximumListHeight() const { return m_MaximumListHeight; }
	CFixedWindow* GetWindow() const;
	CFixedWindow* GetConfigurationWindow() const;
	CGuiListbox* GetList() const { return m_pList; }
	CGuiObject* GetBottom() const { return m_pBottom; }
	CCheckBox* GetCheckBox(int number) const;
	// The rebuilds since construction (the list made anew from the gathered objects).
	int GetRebuildCount() const { return m_Rebuilds; }

private:
	void Build(int screenHeight);
	void Gather();
	// What the gathering reads that is cheap to watch: the player's country, the changes
	// and sizes of its unit list and of the combat list, the game's hour, the allied
	// objective requests and the categories built (a bit each).
	struct SGatherWatch
	{
		const CCountry* country = nullptr;
		uint64_t units = 0;
		uint64_t combats = 0;
		int64_t hour = -1;
		int objectives = -1;
		int built = -1;
		bool operator==(const SGatherWatch&) const = default;
	};
	SGatherWatch Watch() const;
	bool MustRebuild() const;
	// The rows of the categories, made anew; the sum of their heights.
	int Rebuild();
	void MakeRows(int number);
	// Sizes the list to the rows' height (at most the maximum) and puts the bottom under
	// it. The list is laid out again only when its rows, their heights or its size changed
	// since the last time: a relayout walks every row, and the outliner sizes every frame.
	void Size(int height);
	// The category's title row (category 11), or null.
	COutLinerMember* FindTitle(int number) const;
	int CountObjectiveRequests() const;
	int ContentHeight() const;
	// Takes every row off the list; the rows left over (the titles) are hidden.
	void ClearList();

	CKyvGui* m_pGui;
	COutLinerRowFactory* m_pRows;
	CGuiObject* m_pWindow = nullptr;
	CGuiObject* m_pConfiguration = nullptr;
	CGuiListbox* m_pList = nullptr;
	CGuiListbox* m_pConfigurationList = nullptr;
	CGuiObject* m_pBottom = nullptr;
	int m_MaximumListHeight = 0;
	std::array<SOutLinerCategory, OUTLINER_CATEGORY_COUNT> m_Categories;
	std::array<CCheckBox*, OUTLINER_OPEN> m_CheckBoxes{};
	CButtonObserverGlue<COutLiner> m_CloseObserver{this, &COutLiner::OnConfigurationClose};
	SOutLinerCandidates m_Candidates;
	bool m_TitlesMade = false;
	int m_Rebuilds = 0;
	int m_Gathers = 0;
	// What the last gathering saw, the updates since, and whether one is asked for.
	SGatherWatch m_Gathered;
	int m_UpdatesSinceGather = 0;
	bool m_GatherWanted = true;
	// What the list was last sized and laid out for: its width and shown height, and a
	// hash of its rows and their heights in order; m_ListLaidOut is cleared whenever rows
	// are taken off or put on the list.
	int m_LaidOutWidth = -1;
	int m_LaidOutHeight = -1;
	uint64_t m_LaidOutRows = 0;
	bool m_ListLaidOut = false;
};

// The localised title of a category (empty for another number).
CString GetOutLinerCategoryTitle(int number);
// Appends the unit, then, when it is expanded, the units attached to it, each the same way.
void CollectUnitBranch(std::vector<CUnit*>& list, CUnit* unit);
// The combats of that kind (1 land, 2 naval, 3 air) the country's units fight, each once.
void CollectCountryCombats(std::vector<CCombat*>& list, const CCountry& country, int kind);
// The combat lists of the candidates from the country's units: land, naval and air by
// kind, a bombing under "we bomb" when an air unit of the player takes part, else under
// "bombed".
void SortCountryCombats(SOutLinerCandidates& candidates, const CCountry& country);
// The combat while the province of that id still lists it (a bombing: while it is the
// province's current bombing); null once it has ended. The combat is not read, so a row
// may keep the pointer of a combat that has since gone.
CCombat* FindListedCombat(int province, const CCombat* combat, bool bombing);
