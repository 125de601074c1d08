#pragma once
// CCombatView: the window "combat" of one battle (land, naval, air or a bombing), which the
// playing screen opens while the player has a combat selected on the map. The attacker's
// side stands on the left ("attacker"), the defender's on the right ("defender"), each a
// window of its kind's type with its commander's name, portrait and flag and its units:
// divisions split into the committed and reserve lists, ships placed by their distance in
// the battle, wings, and on a bombing's defending side the targets being bombed (rows of
// combatviewentry.h). Between them: the battle's name, the terrain picture of a land
// battle (the province's own picture "gfx\interface\prov_pictures\provimg_<id>.dds" where
// the data has one, else the terrain's sprite), the progress bar (the attacker's share of
// both sides' combat values), the current combat event, the combat width and one row per
// combat modifier type in force on either side.
//
// The view follows the battle round by round: every frame it refreshes its rows in place
// and builds a list again only when its row count or membership changed (a unit left or
// joined, a ship went down); the modifier rows are built again when the number of types in
// force changes. It shows the modifier flags and unit modifiers as the last round left
// them and never works them out itself, so that watching a battle changes nothing of it.
// It changes the game only through commands: the retreat button posts a move without
// destination ("move_order" to -1, the path cleared) for every unit of the player's country
// in the battle, which the command turns into the way back (a unit attacking from outside
// falls back where it stands, the others to their retreat province).
//
// Battle sounds loop while the view is open: whenever the last one has finished, another of
// the kind's names ("land_combat_1".."6", "naval_combat_1".."3", "air_combat_1".."2",
// "bomb_1".."3") is picked by a generator of the view's own, seeded from the clock, never
// the game's counted random. A name without a sound is logged as an error ("Attempting bad
// sound " and the name) and another is picked on the next frame.
//
// Update answers false when the battle is over by the closing rules (a side without units,
// or with no rows left in its lists) or after the close button: the view never deletes
// itself, the screen closes it afterwards (and, after the close button, clears the map
// selection). The view holds its combat by pointer; the screen checks before every use
// that the combat still exists and is still the one selected (a destroyed combat clears
// the selection), and closes the view otherwise.

#include "core/random.h"
#include "core/string.h"
#include "gui/observers.h"
#include "messages/messagetext.h"
#include "militaryviews/combatviewentry.h"

#include <array>
#include <memory>
#include <vector>

class CCombat;
class CCombatant;
class CCommand;
class CFixedWindow;
class CGuiListbox;
class CGuiObject;
class CKyvGui;
class CLeader;
class COverlappingElementsBox;
class CStandardlistboxItem;
class TWindow;
class CUnit;

// What the combat view needs of the screen that shows it (the playing screen).
class CCombatViewHost
{
public:
	virtual ~CCombatViewHost() = default;
	// Null without an interface: the view then keeps its rows without windows.
	virtual CKyvGui* GetGui() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
};

class CCombatView
{
public:
	static constexpr const char* WINDOW_TYPE = "combat";
	static constexpr const char* MODIFIER_ROW_TYPE = "combat_modifier";
	// The three lists of a side the view keeps rows for.
	enum EList
	{
		COMMITTED = 0,
		RESERVES = 1,
		SHIPS = 2,
		PLANES = 3,
		LIST_COUNT = 4,
	};

	CCombatView(CCombat* combat, CCombatViewHost* host);
	// Hides and deletes the window with its rows; the sound playing goes on.
	~CCombatView();
	CCombatView(const CCombatView&) = delete;
	CCombatView& operator=(const CCombatView&) = delete;

	// The frame: progress, event, width, the retreat button, the modifier rows, the closing
	// rules, the sides, then the battle sound. False: the screen is to close the view.
	bool Update();
	// Both sides' windows, their rows built again when forced or when they no longer fit.
	void UpdateSides(bool forceRebuild);

	CCombat* GetCombat() const { return m_pCombat; }
	CFixedWindow* GetWindow() const;
	TWindow* GetSideWindow(bool attacker) const;
	bool IsCloseRequested() const { return m_CloseRequested; }
	bool IsShown() const;
	// The gadget belongs to the view's window, its side windows or one of its rows.
	bool OwnsGuiObject(const CGuiObject* gadget) const;
	// The tooltip of a gadget of the view (empty for one it does not know).
	STooltip GetTooltip(const CGuiObject* gadget) const;

	// The rows of one side's list, in list order (divisions, ships or wings and targets).
	const std::vector<std::unique_ptr<CUnitOption>>& GetUnitRows(bool attacker, EList list) const
	{
		return Side(attacker).m_UnitRows[list == RESERVES ? 1 : 0];
	}
	const std::vector<std::unique_ptr<CShipOption>>& GetShipRows(bool attacker) const { return Side(attacker).m_ShipRows; }
	const std::vector<std::unique_ptr<CWingOption>>& GetWingRows(bool attacker) const { return Side(attacker).m_WingRows; }
	// The modifier types of the rows shown, in row order.
	const std::vector<int>& GetModifierTypes() const { return m_ModifierTypes; }
	// How often a side's lists were built again (for the tests of in-place refreshes).
	int GetRebuildCount() const { return m_Rebuilds; }
	// The sound started last (-1: none, or the name picked had no sound).
	int GetSoundIndex() const { return m_SoundIndex; }

	void OnCloseButton() { m_CloseRequested = true; }
	// Posts a move without destination for every unit of the player's country in the
	// battle, the attacker's units first, in list order.
	void OnRetreatButton();

	// The battle sounds of a combat kind: the name's stem and how many there are.
	static const char* GetSoundStem(int kind, bool bombing);
	static int GetSoundCount(int kind, bool bombing);
	// The number of a draw: (unsigned) draw modulo count + 1.
	static int PickSoundNumber(int draw, int count);
	// "COMMITED_LABEL" and the like are localised with the side's figures.
	// The bar frame of the progress: share x 100 / 1000 in whole percent (0 to 100).
	static int GetProgressPercent(const CCombat& combat);
	// The sprite file of a province's own picture.
	static CString GetProvincePictureFile(int provinceId);

private:
	struct SSide
	{
		CFixedWindow* m_pWindow = nullptr;
		std::array<CGuiListbox*, LIST_COUNT> m_Lists{};
		// Committed and reserve divisions.
		std::array<std::vector<std::unique_ptr<CUnitOption>>, 2> m_UnitRows;
		std::vector<std::unique_ptr<CShipOption>> m_ShipRows;
		std::vector<std::unique_ptr<CWingOption>> m_WingRows;
		const CLeader* m_pLeaderShown = nullptr;
		// What the labels show, so that they are written only when it changes.
		int m_LabelCount = -1;
		int m_LabelWidth = -1;
		int m_LabelReserves = -1;
		int m_LabelPositioning = INT32_MIN;
		int m_FlagFrame = -1;
		bool m_Commanded = false;
	};

	const SSide& Side(bool attacker) const { return attacker ? m_Attacker : m_Defender; }
	SSide& Side(bool attacker) { return attacker ? m_Attacker : m_Defender; }
	void BuildSideWindow(SSide& side, bool attacker, const char* typeName);
	void ShowTerrainPicture();
	void ShowBackgrounds();
	void UpdateSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild);
	void UpdateLandSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild);
	void UpdateNavalSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild);
	void UpdateAirSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild);
	void UpdateCommander(CCombatant& side, SSide& rows);
	// Step D: the list keeps its rows while they still match the units, else it is filled anew.
	void FillUnitList(SSide& rows, int which, bool attacker, const std::vector<CUnit*>& units, bool forceRebuild);
	void UpdateModifiers();
	void UpdateTexts();
	bool IsOver() const;
	void PlayBattleSound();
	void ClearList(SSide& side, EList list);
	template <typename TRow>
	void AddRow(SSide& side, EList list, std::vector<std::unique_ptr<TRow>>& rows, std::unique_ptr<TRow> row);
	void ClearModifierRows();

	CCombat* m_pCombat;
	CCombatViewHost* m_pHost;
	CGuiObject* m_pWindow = nullptr;
	SSide m_Attacker;
	SSide m_Defender;
	COverlappingElementsBox* m_pModifierBox = nullptr;
	std::vector<std::unique_ptr<CStandardlistboxItem>> m_ModifierRows;
	std::vector<int> m_ModifierTypes;
	CButtonObserverGlue<CCombatView> m_CloseGlue{this, &CCombatView::OnCloseButton};
	CButtonObserverGlue<CCombatView> m_RetreatGlue{this, &CCombatView::OnRetreatButton};
	bool m_CloseRequested = false;
	int m_SoundIndex = -1;
	// The sound indices of the kind's names, looked up once (-1: no such sound).
	std::vector<int> m_SoundIndices;
	std::vector<CString> m_SoundNames;
	CSimpleRandom m_Random;
	// What the texts show, so that they are written only when it changes.
	int m_Progress = -1;
	const void* m_pEventShown = nullptr;
	int m_WidthShown = INT32_MIN;
	int m_Rebuilds = 0;
};
