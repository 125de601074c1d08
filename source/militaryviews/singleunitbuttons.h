#pragma once
// The command buttons of the single unit panel's unit ("sup_buttons_window"), one entry
// of the panel's list: attach to a higher headquarters (through the attachment panel) or
// detach from it, create the next higher headquarters, theatre editing for a theatre's
// headquarters, board or leave a fleet or a transport air unit, disband (after a
// question), split off a new unit, and the three switches prioritised, reinforce and
// upgrade. Every refresh decides for each gadget whether it is shown, enabled or
// checked; each click posts one command through the screen's session, except the attach
// button, the disband button and the theatre button, which open a window or switch the
// screen's theatre editing.
//
// A new-unit click reserves the new unit's id and posts "create_unit"; a later refresh
// that finds the unit under that id adds it to the selection and, when the shown unit
// has a superior that takes it, posts "attach_unit" for it below that superior. While the
// id waits for its unit, further new-unit clicks are ignored.
//
// CConfirmDisband is the question "DefaultConfirm" before a disband: Agree posts
// "disband_unit" for the unit when it still exists; the question goes by itself once the
// unit is gone.

#include "core/id.h"
#include "dialogs/kyvdialog.h"
#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <memory>

class CArmy;
class CCheckBox;
class TButton;
class CKyvIdler;
class CUnit;
class CUnitAttachmentPanel;
class CUpdateable;

// The screen as the buttons see it: the rows' services, the updateables that carry the
// disband question, and theatre editing.
class CSingleUnitButtonsHost : public CUnitViewHost
{
public:
	// Takes the updateable (owned from then on), run every frame until it is done.
	virtual void AddUpdateable(CUpdateable* updateable) = 0;
	// The screen as the dialogs know it.
	virtual CKyvIdler* GetDialogScreen() = 0;
	// Theatre editing for the theatre headquarters starts (unit) or ends (null).
	virtual void SetTheatreEditing(CUnit* unit) = 0;
	// With two units selected, the reorganisation panel shows them (a new unit split off
	// joins the shown one there).
	virtual void RefreshUnitPanel() {}
};

class CSingleUnitButtons : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_buttons_window";
	// The frames of "edit_theatre": not editing, editing.
	static constexpr int FRAME_NOT_EDITING = 1;
	static constexpr int FRAME_EDITING = 2;
	static constexpr int BUTTON_COUNT = 13;
	static constexpr int BOX_COUNT = 3;
	enum EBox
	{
		BOX_PRIORITISE,
		BOX_REINFORCE,
		BOX_UPGRADE
	};

	CSingleUnitButtons(CSingleUnitButtonsHost* host, CUnit* unit);
	~CSingleUnitButtons() override;

	// Every gadget shown, enabled and checked by the unit's state, then the pending new
	// unit resolved.
	void Refresh() override;
	void Show() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override { return Contains(gadget); }

	// The fleet in the port of the army's land province (with a naval base) that can take
	// it aboard, and the air unit at its base in that province (with an air base) that
	// can fly it; null when none can, or when the unit is no army, is fighting or stands
	// elsewhere than on land.
	static CUnit* FindTransportFleet(const CUnit& unit);
	static CUnit* FindCarryingAirUnit(const CUnit& unit);

	CUnit* GetUnit() const { return m_pUnit; }
	CUnitAttachmentPanel* GetAttachmentPanel() const { return m_pAttachmentPanel.get(); }
	const CID& GetPendingUnit() const { return m_PendingUnit; }
	int GetTheatreFrame() const { return m_TheatreFrame; }

	// The clicks.
	void OnAttach();
	void OnDetach();
	void OnCreateHigher();
	void OnEditTheatre();
	void OnLoad();
	void OnUnload();
	void OnLoadPlane();
	void OnUnloadPlane();
	void OnDisband();
	void OnNewUnit();
	void OnPrioritise();
	void OnReinforce();
	void OnUpgrade();

private:
	// Whether a higher headquarters may be made above the unit: a free level between it
	// and its superior, and the owner's manpower for the headquarters regiment.
	bool CanCreateHigher() const;
	bool CanDisband() const;
	bool CanSplit() const;
	void ResolvePendingUnit();
	// The observers on the row's gadgets, or off them.
	void Bind(bool attach);
	TButton* ButtonNamed(const char* name) const;
	void SetShown(const char* name, bool shown);
	void SetEnabled(const char* name, bool enabled);
	void SetChecked(int box, bool checked);
	// The frame of "edit_theatre", kept here and shown on the gadget.
	void SetTheatreFrame(int frame);
	void Post(std::unique_ptr<CCommand> command);
	CSingleUnitButtonsHost* ButtonsHost() const { return m_pButtonsHost; }

	CUnit* m_pUnit;
	CSingleUnitButtonsHost* m_pButtonsHost;
	std::unique_ptr<CUnitAttachmentPanel> m_pAttachmentPanel;
	CID m_PendingUnit;
	int m_TheatreFrame = FRAME_NOT_EDITING;
	TButton* m_Buttons[BUTTON_COUNT] = {};
	CCheckBox* m_Boxes[BOX_COUNT] = {};

	CCheckBoxObserverGlue<CSingleUnitButtons> m_PrioritiseGlue{this, nullptr, &CSingleUnitButtons::OnPrioritise,
	                                                           &CSingleUnitButtons::OnPrioritise};
	CCheckBoxObserverGlue<CSingleUnitButtons> m_UpgradeGlue{this, nullptr, &CSingleUnitButtons::OnUpgrade,
	                                                        &CSingleUnitButtons::OnUpgrade};
	CCheckBoxObserverGlue<CSingleUnitButtons> m_ReinforceGlue{this, nullptr, &CSingleUnitButtons::OnReinforce,
	                                                          &CSingleUnitButtons::OnReinforce};
	CButtonObserverGlue<CSingleUnitButtons> m_DetachGlue{this, &CSingleUnitButtons::OnDetach};
	CButtonObserverGlue<CSingleUnitButtons> m_AttachGlue{this, &CSingleUnitButtons::OnAttach};
	CButtonObserverGlue<CSingleUnitButtons> m_CreateHigherGlue{this, &CSingleUnitButtons::OnCreateHigher};
	CButtonObserverGlue<CSingleUnitButtons> m_LoadGlue{this, &CSingleUnitButtons::OnLoad};
	CButtonObserverGlue<CSingleUnitButtons> m_UnloadGlue{this, &CSingleUnitButtons::OnUnload};
	CButtonObserverGlue<CSingleUnitButtons> m_LoadPlaneGlue{this, &CSingleUnitButtons::OnLoadPlane};
	CButtonObserverGlue<CSingleUnitButtons> m_UnloadPlaneGlue{this, &CSingleUnitButtons::OnUnloadPlane};
	CButtonObserverGlue<CSingleUnitButtons> m_DisbandGlue{this, &CSingleUnitButtons::OnDisband};
	CButtonObserverGlue<CSingleUnitButtons> m_NewUnitGlue{this, &CSingleUnitButtons::OnNewUnit};
	CButtonObserverGlue<CSingleUnitButtons> m_EditTheatreGlue{this, &CSingleUnitButtons::OnEditTheatre};
};

class CConfirmDisband : public CKyvDialog
{
public:
	static constexpr const char* DIALOG_TYPE = "DefaultConfirm";

	CConfirmDisband(CSingleUnitButtonsHost* host, CUnit* unit);

	void OnAgree() override;
	void OnDecline() override;
	// While the unit exists.
	bool IsValid() const override;
	const CID& GetUnitId() const { return m_Unit; }
	const CString& GetUnitName() const { return m_Name; }

private:
	CSingleUnitButtonsHost* m_pHost;
	CID m_Unit;
	CString m_Name;
};
