#pragma once
// CBrigadeView: the window "brigade_view" with the details of one sub-unit (a regiment, a
// ship or a wing): its picture, its historical model line, its name in an edit box, and a
// list of rows "brigade_detail" (CBrigadeStatsEntry) read once when the window opens: the
// statistics of its sections (land, naval, air), its adjusters' non-zero values and the
// technologies of its model. For a ship the buttons "sunk" and "make_pride" follow the
// game every frame; for the others they are hidden.
//
// The view is an updateable of the playing screen, which opens at most one a sub-unit
// (CInGameIdler::OpenBrigadeView looks among its updateables). It ends at the
// first update after "close" or after its sub-unit is gone (the sub-unit is looked up by
// its id at every use). Closing posts the name typed into "subunit_name" as a rename
// command when it is a new one (trimmed, not empty): the sub-unit is never renamed here,
// only once the command has run, on every machine alike.

#include "core/id.h"
#include "core/string.h"
#include "dialogs/kyvdialog.h"
#include "dialogs/updateable.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"

#include <memory>
#include <vector>

class CCommand;
class CFixedWindow;
class CGuiListbox;
class CGuiObject;
class CHistoricalModelList;
class CKyvGui;
class CKyvIdler;
class CSubUnit;
class CUnitAdjuster;

// What the brigade view and the windows it opens need of the screen that shows them (the
// playing screen).
class CBrigadeViewHost
{
public:
	virtual ~CBrigadeViewHost() = default;
	virtual CKyvGui* GetGui() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
	// Takes the updateable (owned from then on), run every frame until it is done.
	virtual void AddUpdateable(CUpdateable* updateable) = 0;
	// The screen as the dialogs know it.
	virtual CKyvIdler* GetDialogScreen() = 0;
};

// One row of the list: "label" and "value" of the row window "brigade_detail"; both
// empty make a spacer.
class CBrigadeStatsEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "brigade_detail";
	CBrigadeStatsEntry(CKyvGui* gui, const CString& label, const CString& value);
	const CString& GetLabel() const { return m_Label; }
	const CString& GetValue() const { return m_Value; }

private:
	CString m_Label;
	CString m_Value;
};

class CBrigadeView : public CUpdateable
{
public:
	static constexpr const char* WINDOW_TYPE = "brigade_view";
	static constexpr const char* LIST_TYPE = "brigade_view_list";

	CBrigadeView(CSubUnit* subUnit, CBrigadeViewHost* screen);
	// Posts the rename when the name was changed and closes the window. The screen deletes
	// its views while it is whole (they post through it).
	~CBrigadeView() override;
	CBrigadeView(const CBrigadeView&) = delete;
	CBrigadeView& operator=(const CBrigadeView&) = delete;

	// The ship buttons' state; false once closed or once the sub-unit is gone.
	bool Update() override;
	CString GetWindowName() const override { return CString(WINDOW_TYPE); }

	// The sub-unit, looked up by its id (null once it is gone).
	CSubUnit* FindSubUnit() const;
	const CID& GetSubUnitId() const { return m_SubUnit; }
	CFixedWindow* GetWindow() const;
	// The rows in list order.
	const std::vector<CBrigadeStatsEntry*>& GetRows() const { return m_Rows; }
	// The model line of "label": "(§Y" model "+*" (when the closest model is not an exact
	// match) "§W)" and a line feed; the type's name without a closest model.
	static CString GetModelLine(const CSubUnit& subUnit);
	// The historical models of the sub-unit's type for its builder (else its owner); null
	// without either or for a type the database does not know.
	static const CHistoricalModelList* FindModelList(const CSubUnit& subUnit);
	// The value text of an adjuster's value: "+" when above 0, the number with 2 decimals
	// (attack, defence and movement times 100, attrition as stored), then "%".
	static CString FormatAdjusterValue(const CFixedPoint& value, bool timesHundred);

	void OnClose() { m_Closed = true; }
	// "sunk": the list of the ships this ship sank; "make_pride": the question whether it
	// becomes the pride of the fleet. Each opens a window of its own (nothing once the
	// ship is gone).
	void OnShowSunkShips();
	void OnMakePride();

private:
	void AddRow(const CString& label, const CString& value);
	void AddStatisticRows(const CSubUnit& subUnit);
	void AddAdjusterRows(const CString& prefix, const CUnitAdjuster& adjuster);
	void AddModelRows(const CSubUnit& subUnit);

	CButtonObserverGlue<CBrigadeView> m_CloseObserver{this, &CBrigadeView::OnClose};
	CButtonObserverGlue<CBrigadeView> m_SunkObserver{this, &CBrigadeView::OnShowSunkShips};
	CButtonObserverGlue<CBrigadeView> m_PrideObserver{this, &CBrigadeView::OnMakePride};
	bool m_Closed = false;
	CID m_SubUnit;
	CString m_Name;
	CGuiObject* m_pWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	std::vector<CBrigadeStatsEntry*> m_Rows;
	CBrigadeViewHost* m_pScreen;
};

// One row of the sunken ships' list ("sunk_ship"): the sunk ship's name and its builder's
// model of its type ("+*" when not an exact match; the type's name without a model).
class CSunkenShipEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "sunk_ship";
	CSunkenShipEntry(CKyvGui* gui, const CSubUnit& ship);
};

// The window "sunk_ships_view": "label" names the ship, "list" the ships it sank in the
// order they went down (read once). It ends after "close" or once the ship is gone.
class CSunkenShipsView : public CUpdateable
{
public:
	static constexpr const char* WINDOW_TYPE = "sunk_ships_view";
	static constexpr const char* LIST_TYPE = "sunk_ships_list";
	CSunkenShipsView(CSubUnit* ship, CBrigadeViewHost* screen);
	~CSunkenShipsView() override;
	CSunkenShipsView(const CSunkenShipsView&) = delete;
	CSunkenShipsView& operator=(const CSunkenShipsView&) = delete;

	bool Update() override;
	CString GetWindowName() const override { return CString(WINDOW_TYPE); }
	CFixedWindow* GetWindow() const;
	// The sunk ships listed, in list order.
	const std::vector<CID>& GetListed() const { return m_Listed; }
	void OnClose() { m_Closed = true; }

private:
	CButtonObserverGlue<CSunkenShipsView> m_CloseObserver{this, &CSunkenShipsView::OnClose};
	bool m_Closed = false;
	CID m_Ship;
	CGuiObject* m_pWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	std::vector<CID> m_Listed;
};

// The question "DefaultConfirm" whether the ship becomes the pride of the fleet, with its
// effects (the experience bonus, the sunk ships' effect, the previous pride and the dissent
// of the change). Agreeing posts "make_pride" for the ship (nothing once it is gone);
// declining posts nothing. The dialog ends once the ship is gone.
class CConfirmMakePride : public CKyvDialog
{
public:
	CConfirmMakePride(CBrigadeViewHost* screen, CSubUnit* ship);
	void OnAgree() override;
	bool IsValid() const override;
	// The effects text of making the ship the pride of its owner's fleet.
	static CString GetEffectsText(const CSubUnit& ship);

private:
	CBrigadeViewHost* m_pScreen;
	CID m_Ship;
};
