#pragma once
// CProvinceView: the province panel of the playing screen, shown while provinces are
// selected on the map. For one province it shows the name, the owner's and the
// occupier's flags, a picture of the province (or of its terrain), the weather, the
// ground, day or night, wind and temperature, the player's intelligence level there and,
// with enough intelligence, the revolt risk, manpower, leadership and the four raw
// materials. Below them: the building rows in two lists (buildingmember.h), the
// neighbours, the flags of the countries with a core on the province, and the allied
// cooperation section (provinceneighbours.h). With several provinces selected it keeps
// only the title and the building rows, whose buttons then act on every selected
// province of the player. It answers the tooltips of all its gadgets (their group name
// is "province_view").
//
// The panel reads the game state and changes it only by posting commands through the
// screen. It builds its window again when the interface file is reloaded.

#include "app/reloaddispatch.h"
#include "defs/countrytag.h"
#include "core/list.h"
#include "core/string.h"
#include "gui/observers.h"
#include "messages/messagetext.h"

#include <memory>
#include <vector>

class CAdjMember;
class CAlliedItem;
class CBuildingMember;
class CCommand;
class CFixedWindow;
class CGuiListbox;
class CGuiObject;
class CKyvGui;
class COverlappingElementsBox;
class CProvince;
class CSelectable;
class CStandardlistboxItem;
class TButton;

// What the panel and its rows need of the screen that shows them (the playing screen).
class CProvinceViewHost
{
public:
	virtual ~CProvinceViewHost() = default;
	virtual CKyvGui* GetGui() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
	// The map selection, in selection order.
	virtual const CList<CSelectable*>& GetSelectionList() const = 0;
	virtual int GetSelectionCount() const = 0;
	virtual void ClearSelection() = 0;
	virtual void AddToSelection(CSelectable* object) = 0;
	// Closes the open country panel when it is this one; else opens this one.
	virtual void ShowCountryView(int index) = 0;
};

class CProvinceView : public CReloadableInterface
{
public:
	static constexpr const char* WINDOW_TYPE = "province_view";
	static constexpr const char* GROUP_NAME = "province_view";
	// The interface file of the sample panel, registered when the type is not known.
	static constexpr const char* GUI_FILE = "interface\\provinceview.gui";
	// The player's intelligence level from which the details show.
	static constexpr int DETAIL_INTEL = 9;

	// Makes the window (hidden) through the screen's GUI manager; without a screen or a
	// window type the panel has no window and does nothing. The screen is not owned.
	explicit CProvinceView(CProvinceViewHost* screen);
	~CProvinceView() override;
	CProvinceView(const CProvinceView&) = delete;
	CProvinceView& operator=(const CProvinceView&) = delete;

	// Hides the window, deletes the rows, makes the window again and binds it as the
	// constructor does; true when a window was made.
	bool Reload() override;
	void Show();
	void Hide();
	bool IsVisible() const;
	// Fills the panel for the province (the building rows are made at the first call).
	void SetProvince(CProvince* province);
	// What changes with time: the building rows, the allied flags, the weather icons.
	void UpdateDynamic();
	// The title and body of the tooltip of one of the panel's gadgets (both empty for a
	// gadget it does not know).
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const;
	// The building rows' tooltip, looked up in one of the two lists; the record is left
	// as it is when no row of the list holds the gadget.
	void GetBuildingTooltip(STooltip& tooltip, const char* listName, const CGuiObject* gadget) const;

	// The buttons.
	void OnClose();
	void OnFlagClick(void* button);
	// "set_cooperation": opens the allied cooperation list, or closes it.
	void ToggleCooperationList();
	// Fills the box "allied_cooperation" with the flags of the allies the player gave an
	// objective in the shown province.
	void RebuildAlliedCooperation();

	CProvince* GetProvince() const { return m_pProvince; }
	CFixedWindow* GetWindow() const;
	CProvinceViewHost* GetScreen() const { return m_pScreen; }
	const std::vector<std::unique_ptr<CBuildingMember>>& GetBuildingRows(bool left) const
	{
		return left ? m_LeftRows : m_RightRows;
	}
	const std::vector<std::unique_ptr<CAdjMember>>& GetNeighbourRows() const { return m_NeighbourRows; }
	const std::vector<std::unique_ptr<CAlliedItem>>& GetAlliedRows() const { return m_AlliedRows; }
	int GetShownAlliedCount() const { return m_ShownAlliedCount; }
	const CString& GetPictureFile() const { return m_PictureFile; }
	// The player's intelligence level in the province (0 without a player or an entry).
	static int GetPlayerIntel(const CProvince& province);

private:
	void MakeWindow();
	void ReleaseWindow();
	bool IsWindowLive() const;
	void AttachButtons();
	void ApplyGroupName();
	void BuildBuildingRows();
	void FillSingleProvince();
	void FillNeighbours();
	void FillClaims();
	void SetPicture();
	// A gadget of the window of any kind by its name (null when it has none).
	CGuiObject* FindGadget(const char* name) const;
	void HideGadget(const char* name);
	void ShowGadget(const char* name);
	void SetText(const char* name, const CString& text);
	void SetFrame(const CString& name, int frame);
	CGuiListbox* GetList(const char* name) const;
	COverlappingElementsBox* GetBox(const char* name) const;
	// A flag row of "prov_claims_entry" for the country.
	CStandardlistboxItem* MakeFlagItem(int tagIndex);
	// The entries of a box are deleted; the box (when the window still has it) emptied.
	void ClearFlagItems(std::vector<std::unique_ptr<CStandardlistboxItem>>& items, const char* boxName);
	void ClearRows();
	// The rows' list boxes let go of them; then the rows go.
	template <class TRow>
	void DropRows(std::vector<std::unique_ptr<TRow>>& rows, const char* listName);
	int CountPlayerObjectives() const;

	CProvinceViewHost* m_pScreen;
	CGuiObject* m_pWindow = nullptr;
	CProvince* m_pProvince = nullptr;
	TButton* m_pHiddenOccupierFlag = nullptr;
	CButtonObserverGlue<CProvinceView> m_CloseGlue{this, &CProvinceView::OnClose};
	CButtonObserverGlue<CProvinceView> m_CooperationGlue{this, &CProvinceView::ToggleCooperationList};
	int m_ShownAlliedCount = 0;
	CCountryTag m_Owner;
	CCountryTag m_Controller;
	CButtonObserverGlue<CProvinceView> m_FlagGlue{
	    this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CProvinceView::OnFlagClick};
	std::vector<std::unique_ptr<CBuildingMember>> m_LeftRows;
	std::vector<std::unique_ptr<CBuildingMember>> m_RightRows;
	std::vector<std::unique_ptr<CAdjMember>> m_NeighbourRows;
	std::vector<std::unique_ptr<CAlliedItem>> m_AlliedRows;
	std::vector<std::unique_ptr<CStandardlistboxItem>> m_ClaimItems;
	std::vector<CCountryTag> m_ClaimTags;
	std::vector<std::unique_ptr<CStandardlistboxItem>> m_AlliedFlagItems;
	// The province picture's file when one was found (empty: the terrain's picture).
	CString m_PictureFile;
	// The temperature text of this frame, kept so that a frame makes no new string.
	CString m_TemperatureText;
	// The player's queued levels of each building (by index) in the province, this frame.
	std::vector<int> m_QueuedLevels;
};
