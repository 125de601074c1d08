#pragma once
// CAlertManager: the row of alert icons of the playing screen. Each of sixteen alerts
// stands for a condition of the player's country that wants the player's attention (at
// war, units to deploy, troops on foreign soil, resources running out, a law that can be
// passed, research left idle, wasted industry, units without supply, decisions to take,
// a faction close to victory ...). Every three seconds of the screen's clock the
// manager evaluates them all, opens an icon ("alerticon_window") for each alert whose
// condition now holds and closes the icon of each whose condition no longer holds. The
// icons form a gap-free row from "alerticon_startposition", one "alerticon_offset" step
// apart, in the order they opened. Hovering an icon shows its tooltip (the alert's
// "_instant" text as the header and its "_delayed" text, with the alert's list, as the
// body); a left click hands the alert's key to the screen, which opens the view that
// belongs to it (CKyvIdler::ShowAlert). Nothing of it is saved: the screen makes it and
// deletes it with the game.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "gui/observers.h"
#include "messages/messagetext.h"
#include "text/localisedtext.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CCountry;
class CDecision;
class CLaw;
class CCurrentGameState;
class CGuiObject;
class CHuman;
class CKyvGraphics;
class CKyvGui;
class CKyvIdler;
class CUnit;
class TButton;

class CAlertManager
{
public:
	enum EAlert
	{
		ALERT_COUNTRY_AT_WAR,
		ALERT_DEPLOYABLE_UNITS,
		ALERT_TROOPS_IN_FOREIGN_TERRITORY,
		ALERT_REVOLTRISK_IN_PROVINCES,
		ALERT_CAN_INVITE_TO_FACTION,
		ALERT_RESOURCE_PANIC,
		ALERT_POSSIBLE_LAW,
		ALERT_FREE_TECH_SLOTS,
		ALERT_WASTED_IC,
		ALERT_TECH_FAR_AHEAD,
		ALERT_LACK_OF_TROOPS,
		ALERT_BAD_SUPPLY,
		ALERT_NATIONAL_DECISIONS,
		ALERT_MOBILIZED_IN_PEACE,
		ALERT_VICTORY_CONDITIONS,
		ALERT_ALLIED_OBJECTIVES,
		ALERT_COUNT
	};
	// The alerts' keys by index; each is also the prefix of its two texts.
	static const char* const KEYS[ALERT_COUNT];
	static constexpr const char* WINDOW_TYPE = "alerticon_window";
	static constexpr const char* START_POSITION = "alerticon_startposition";
	static constexpr const char* OFFSET_POSITION = "alerticon_offset";
	// Each alert's icon shows the picture of the sprite type SPRITE_PREFIX + its key
	// (interface/alerts.gfx); without that type the button shows the alert's letter.
	static constexpr const char* SPRITE_PREFIX = "GFX_";
	static CString GetSpriteName(int index) { return CString(SPRITE_PREFIX) + KEYS[index]; }
	// Seconds of the screen's clock between two evaluations.
	static constexpr double EVALUATION_INTERVAL = 3.0;
	// The unit lists show this many units, then "& ...".
	static constexpr int LISTED_UNITS = 20;
	// A faction that fulfils at least this share (in per cent) of its victory conditions
	// raises the victory alert.
	static constexpr int VICTORY_DANGER_PERCENT = 75;
	// A resource that runs out within this many days is listed.
	static constexpr int RESOURCE_PANIC_DAYS = 30;

	struct SAlert
	{
		int x = 0;
		int y = 0;
		CGuiObject* window = nullptr;  // the icon while shown; owned
		STooltip text;                 // header: the instant text; text: the delayed text
		CString key;
		CString delayedKey;            // key + "_delayed", made once
	};

	// Neither the screen nor the GUI is owned; without a GUI no icon opens (the alerts
	// are still evaluated). The graphics are not used.
	CAlertManager(CKyvIdler* idler, CKyvGui* gui, CKyvGraphics* graphics = nullptr);
	~CAlertManager();
	CAlertManager(const CAlertManager&) = delete;
	CAlertManager& operator=(const CAlertManager&) = delete;

	// Once a frame: every three seconds of the screen's clock, the evaluation.
	void Update();
	// Evaluates every alert now, in the order 0 to 11, 13, 15, 14, 12.
	void Evaluate();
	// Closes every icon; the next frame evaluates again.
	void Reset();

	void ShowAlert(int index);
	void HideAlert(int index);
	bool IsShown(int index) const { return m_Alerts[static_cast<size_t>(index)].window != nullptr; }
	const SAlert& GetAlert(int index) const { return m_Alerts[static_cast<size_t>(index)]; }
	// The alerts shown, in the row's order (left to right).
	std::vector<int> GetShownAlerts() const;

	// The alert's texts from its key: key + "_instant" and key + "_delayed".
	void SetAlertTexts(int index, const CString& key);
	// The delayed text with "LIST" = the countries of the alert's tag list.
	void SetCountryListText(int index);
	// The delayed text with "LIST" = the text.
	void SetListText(int index, const CString& text);

	// The tooltip of an icon's gadget; empty for a gadget of no icon.
	STooltip GetTooltip(const CGuiObject* gadget) const;
	bool GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const;
	// A left click on an icon's gadget: the screen opens the alert's view.
	void OnAlertClicked(void* gadget);
	// The alert whose icon holds the gadget; -1 for none.
	int FindAlert(const void* gadget) const;
	bool OwnsGuiObject(const CGuiObject* object) const { return FindAlert(object) >= 0; }

	// The provinces of the last evaluation where the player's troops stand on foreign soil.
	const std::vector<int>& GetForeignProvinces() const { return m_Provinces; }
	int GetUpdateCount() const { return m_Updates; }
	int GetEvaluationCount() const { return m_Evaluations; }

	// --- The rules, for the evaluation and its tests.
	// Names joined by ", " with " " + the localised "AND" + " " before the last.
	static CString JoinNames(const std::vector<CString>& names);
	// The days a pool lasts at a negative daily balance, as the list shows them: the
	// whole part of pool / -balance plus 1; 0 when the resource is not listed (balance
	// not negative, or more than 30 days left).
	static int GetDaysLeftShown(const CFixedPoint& pool, const CFixedPoint& balance);
	// One more unit line of a unit list: the first twenty as they are, the 21st "& ...",
	// later ones nothing. count is the number of units listed before.
	static void AppendUnitLine(CString& list, int count, const CString& line);
	// Whether a unit counts for the lack-of-troops alert: it holds the AI agent of its
	// chain of command (no higher unit has one), its plan has an objective, it has a
	// sub-unit type, and the plan's own power is below the enemy's power times the
	// stance's need (1, attack 2, blitz 3).
	static bool LacksTroops(const CUnit& unit);
	// Whether fulfilled of total victory conditions reach the 75 per cent (whole-number
	// arithmetic; no condition never does).
	static bool IsNearVictory(int fulfilled, int total);
	// The texts of the two special tooltips.
	STooltip GetAlliedObjectivesText() const;
	STooltip GetVictoryDangerText() const;

private:
	void ShowOrHide(int index, bool holds);
	bool IsLiveIcon(const CGuiObject* icon) const;
	// The kinds' evaluations. Each answers whether its condition holds; a kind with a
	// list gathers what its lines show (without making any text) and leaves the list's
	// signature in m_Signature: a hash of the ids, values and name characters its text
	// would print, so that the text is made only when the signature changes.
	bool EvaluateAtWar(const CCountry& country);
	bool EvaluateDeployableUnits(CCountry& country);
	bool EvaluateTroopsAbroad(const CCountry& country);
	bool EvaluateInviteToFaction(const CCountry& country);
	bool EvaluateResourcePanic(const CCountry& country, const CHuman* player);
	bool EvaluatePossibleLaw(const CCountry& country, const CHuman* player);
	bool EvaluateFreeTechSlots(const CCountry& country, const CHuman* player);
	bool EvaluateWastedIC(const CCountry& country, const CHuman* player);
	bool EvaluateTechFarAhead(CCountry& country, const CHuman* player);
	bool EvaluateLackOfTroops(const CCountry& country);
	bool EvaluateBadSupply(const CCountry& country);
	bool EvaluateDecisions(const CCountry& country);
	bool EvaluateAlliedObjectives(const CCountry& country) const;
	bool EvaluateVictoryDanger(const CCountry& country) const;
	// Makes the list text of a kind into m_ListText from what its last evaluation
	// gathered; the deployment queue (kind 1) is read from the country as it stands.
	void BuildListText(int index, CCountry* country);
	// The kept text object on that key, its arguments cleared.
	CLocalisedText& KeptText(const CString& key);
	// The kept text object's text in the player's settings appended to m_ListText with a line end.
	void AppendKeptLine();
	// The alerts whose delayed text carries a list of its own lines; kinds 2 and 12 build
	// theirs when the icon opens, the others right after it opens.
	static bool HasList(int index);
	static bool IsListBuiltAtShowing(int index);
	static bool SameFaction(const CCountry& a, const CCountry& b);

	struct SResourceLine
	{
		int goods;
		int days;
	};
	struct SLawLine
	{
		const CLaw* law;
		int group;
		CFixedPoint cost;
	};
	struct SWasteLine
	{
		int slider;
		CFixedPoint64 waste;
	};
	struct STechLine
	{
		int technology;
		int years;
	};

	CKyvIdler* m_pIdler;
	CKyvGui* m_pGui;
	int m_NextX = 0;
	int m_StartX = 0;
	int m_RowY = 0;
	int m_Step = 0;
	std::array<SAlert, ALERT_COUNT> m_Alerts;
	CButtonObserverGlue<CAlertManager> m_ClickGlue{this,    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                               &CAlertManager::OnAlertClicked};
	double m_NextEvaluation = 0.0;
	std::array<std::vector<CCountryTag>, ALERT_COUNT> m_TagLists;
	std::vector<int> m_Provinces;
	CString m_ListText;
	CString m_LineText;
	// A slider's name for a line, written in its kept room.
	CString m_NameText;
	// One text object for the list texts and their lines: its argument records keep their
	// room, so that a list made again allocates only where a text outgrows the last.
	std::optional<CLocalisedText> m_KeptText;
	// Per kind, the signature of its list at the last evaluation (kind 1: its id sum).
	std::array<uint64_t, ALERT_COUNT> m_Signatures{};
	uint64_t m_Signature = 0;
	// What the last evaluation listed, kind by kind; the units are read only within the
	// evaluation that gathered them.
	std::vector<SResourceLine> m_ResourceLines;
	std::vector<SLawLine> m_LawLines;
	std::vector<SWasteLine> m_WasteLines;
	std::vector<STechLine> m_TechLines;
	std::vector<const CUnit*> m_UnitsShortOfTroops;
	std::vector<const CUnit*> m_UnitsShortOfSupply;
	int m_UnitsShortOfTroopsCount = 0;
	int m_UnitsShortOfSupplyCount = 0;
	std::vector<const CDecision*> m_Decisions;
	int m_Updates = 0;
	int m_Evaluations = 0;
};
