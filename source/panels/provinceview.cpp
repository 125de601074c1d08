/*
 * Fills the province panel from game state at two paces: choosing a province sets the title,
 * flags, details, neighbours and claims, while the update step rewrites what changes with time and
 * skips writes that would alter nothing. Rows and flag entries are owned by vectors here, while
 * the window's boxes hold plain pointers to them, so a box has to let go of an entry before its
 * vector deletes it. Showing the window reveals all its gadgets, so code that hides some of them
 * must do so after the last show. Clicks arrive through observer members bound when the window is
 * made, and tooltips are chosen by the type name of the gadget under the mouse.
 */
#include "panels/provinceview.h"

#include "country/construction.h"
#include "country/country.h"
#include "defs/goodspool.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "defs/techstatistickinds.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/localplayer.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/mapenvironment.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "objects/object2d.h"
#include "panels/buildingmember.h"
#include "panels/provinceneighbours.h"
#include "platform/systeminterface.h"
#include "technology/technology.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstring>

namespace
{
// The gadgets the single-province form shows and the multi-province form hides.
constexpr const char* SINGLE_ONLY[] = {"owner_flag",    "occupier_flag", "text_espionage", "text_partisans",
                                       "text_manpower", "text_leadership", "text_oil",     "text_metal",
                                       "text_energy",   "text_raremat",  "temperature_txt", "wind_status"};
// MakeWindow adds a list only when the window has no gadget of that name, and GetList later finds
// it by the same name.
constexpr const char* LIST_NAMES[] = {"buildings_left", "buildings_right", "adj", "cooperation_list"};
// ToggleCooperationList shows and hides these together, and SetProvince hides them when one
// province is chosen.
constexpr const char* COOPERATION_GADGETS[] = {"coop_label", "cooperation_list", "cooperation_bg"};
// The raw materials: their text gadgets, tooltip icons, goods categories and the local
// and global modifier types of each.
struct SRawMaterial
{
	// GetTooltip compares both names with the gadget's type name: the text gadget gets the
	// production breakdown, the icon just the category name.
	const char* text;
	const char* icon;
	int category;
	// The local type is looked up in the province's own modifier, the global one in that of the
	// controlling country.
	int local;
	int global;
};
constexpr SRawMaterial RAW_MATERIALS[] = {
    {"text_oil", "oil", CGoodsPool::_CRUDE_OIL_, MODIFIER_LOCAL_CRUDE_OIL, MODIFIER_GLOBAL_CRUDE_OIL},
    {"text_metal", "metal", CGoodsPool::_METAL_, MODIFIER_LOCAL_METAL, MODIFIER_GLOBAL_METAL},
    {"text_energy", "energy", CGoodsPool::_ENERGY_, MODIFIER_LOCAL_ENERGY, MODIFIER_GLOBAL_ENERGY},
    {"text_raremat", "rare", CGoodsPool::_RARE_MATERIALS_, MODIFIER_LOCAL_RARE_MATERIALS,
     MODIFIER_GLOBAL_RARE_MATERIALS},
};

CString LocalisedWith(const char* key, const char* argument, const CString& value)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString(argument), value);
	return text.Format(CSettings::GetTextSettings());
}

// The weather's frame of "weather_icon" and its tooltip key.
int GetWeatherIndex(const char* weather)
{
	// The order matters: the position plus 2 is the icon frame, and that frame minus 1 is the
	// index into WEATHER_KEYS. "weather_rain" is at position 2, so it gives frame 4 and key 3,
	// "WEATHER_RAIN".
	static constexpr const char* NAMES[] = {"weather_partialcloud", "weather_cloud", "weather_rain",
	                                        "weather_thunderstorm", "weather_snow", "weather_snow_storm"};
	for (int index = 0; index < 6; ++index)
		if (weather != nullptr && std::strcmp(weather, NAMES[index]) == 0)
			return index + 2;
	// Null and names outside the table count as clear sky. The result thus stays within 1 to 7,
	// which keeps the tooltip's lookup inside WEATHER_KEYS.
	return 1;
}

constexpr const char* WEATHER_KEYS[] = {"WEATHER_CLEAR_SKY", "WEATHER_PARTIAL_CLOUD", "WEATHER_CLOUD",
                                        "WEATHER_RAIN",      "WEATHER_STORM",         "WEATHER_SNOW",
                                        "WEATHER_SNOW_STORM"};

// 1 dry, 2 frozen, 3 muddy.
int GetGroundFrame(const CProvince& province)
{
	const CWeather& weather = province.GetWeather();
	// Frost is tested before mud, so ground that is both shows as frozen.
	if (weather.GetFrozen().GetRaw() > 0)
		return 2;
	return weather.GetMuddyness().GetRaw() <= 0 ? 1 : 3;
}

int GetWindFrame(const CProvince& province)
{
	// Raw values are thousandths, so the speed is capped at 30.0 and the highest frame is 100. A
	// speed of 4.5 is 4500 raw and gives frame 15; the division drops any remainder.
	return std::min(province.GetWeather().GetWindSpeed().GetRaw(), 30000) / 300;
}

CString GetTemperatureText(const CFixedPoint& temperature)
{
	// The byte A7 followed by a letter is a colour code. A hex escape swallows all hex digits
	// after it, so a code letter from A to F would need the literal split in two; G, Y, R and W do
	// not. The plus sign is added for values above zero alone.
	CString text(temperature.GetRaw() > 0 ? "\xA7G+" : temperature.GetRaw() == 0 ? "\xA7Y" : "\xA7R");
	text += CString(temperature, 1);
	text += "C";
	return text;
}

CCountryTag GetPlayerTagValue()
{
	// Without a game state the result is a default tag, so callers need no null check.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetPlayerTag() : CCountryTag();
}
}  // namespace

int CProvinceView::GetPlayerIntel(const CProvince& province)
{
	// The level is looked up by the player's country index. Without a game state it is 0, which is
	// below DETAIL_INTEL, so the details stay hidden.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? province.GetIntelLevel(state->GetPlayerTag().GetIndex()) : 0;
}

namespace
{
// Called while the base class is being initialised, before any member of the view exists, so it
// works from the screen argument alone.
CString ProvinceViewGetDefiningFile(CProvinceViewHost* screen)
{
	CKyvGui* gui = screen != nullptr ? screen->GetGui() : nullptr;
	if (const CGuiType* type = gui != nullptr ? gui->FindType(CString(CProvinceView::WINDOW_TYPE)) : nullptr)
		if (!type->GetFileName().IsEmpty())
			return type->GetFileName();
	// Reached without a screen, without a GUI, for an unknown window type, or for a type that has
	// no file name.
	return CString(CProvinceView::GUI_FILE);
}
}  // namespace

// m_pScreen has to be set before the body runs, because MakeWindow gets the GUI from it.
CProvinceView::CProvinceView(CProvinceViewHost* screen) : CReloadableInterface(ProvinceViewGetDefiningFile(screen)), m_pScreen(screen)
{
	MakeWindow();
}

CProvinceView::~CProvinceView()
{
	// Done in the body, while the row vectors and the observer members still exist: the window's
	// boxes point at the rows and its buttons were given pointers to the observers.
	ReleaseWindow();
}

void CProvinceView::MakeWindow()
{
	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	if (gui == nullptr)
		return;
	// A null result leaves the panel without a window; the show, fill and update methods test for
	// that and return.
	m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	if (m_pWindow == nullptr)
		return;
	// The lists are types of their own, put into the panel under their names.
	if (CFixedWindow* window = GetWindow())
		for (const char* name : LIST_NAMES)
			if (window->GetGadget(CString(name)) == nullptr)
				if (CGuiObject* list = gui->CreateListbox(CString(name)))
				{
					window->AddGadget(CString(name), list);
					// The list stays hidden until something shows it: Show for the whole window,
					// FillNeighbours for "adj", or ToggleCooperationList for "cooperation_list".
					list->Hide();
				}
	m_pWindow->Hide();
	// Comes after the lists are added, so that the walk over the window's children can reach them
	// too.
	ApplyGroupName();
	AttachButtons();
}

void CProvinceView::ClearRows()
{
	// Must run while m_pWindow is still set, since the lists and boxes are found through it.
	DropRows(m_LeftRows, "buildings_left");
	DropRows(m_RightRows, "buildings_right");
	DropRows(m_NeighbourRows, "adj");
	DropRows(m_AlliedRows, "cooperation_list");
	ClearFlagItems(m_ClaimItems, "claims");
	ClearFlagItems(m_AlliedFlagItems, "allied_cooperation");
	// The claim tags run parallel to the claim items, and the allied count describes the allied
	// flags, so both are reset with them. A count of 0 also makes the next UpdateDynamic rebuild
	// the flags if the province has objectives.
	m_ClaimTags.clear();
	m_ShownAlliedCount = 0;
}

template <class TRow>
void CProvinceView::DropRows(std::vector<std::unique_ptr<TRow>>& rows, const char* listName)
{
	// When the GUI has already closed the window, the list is not looked up, because GetList would
	// go through a pointer to a window that is gone. The rows are deleted either way.
	if (CGuiListbox* list = IsWindowLive() ? GetList(listName) : nullptr)
		list->RemoveAllItems();
	rows.clear();
}

void CProvinceView::ClearFlagItems(std::vector<std::unique_ptr<CStandardlistboxItem>>& items, const char* boxName)
{
	// Same rule as in DropRows: the box is reached only through a live window, and it is emptied
	// before the items are deleted.
	if (COverlappingElementsBox* box = IsWindowLive() ? GetBox(boxName) : nullptr)
		box->RemoveAllItems();
	items.clear();
}

bool CProvinceView::IsWindowLive() const
{
	// The GUI may have closed every window (leaving the game) or be gone altogether.
	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	// The order of the tests matters: the GUI manager must be known to be alive before it is asked
	// about the window.
	return m_pWindow != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(m_pWindow);
}

void CProvinceView::ReleaseWindow()
{
	// The rows go first because emptying their lists needs the window. The flag pointer is cleared
	// next, as it points at a gadget of that window.
	ClearRows();
	m_pHiddenOccupierFlag = nullptr;
	if (IsWindowLive())
		CGui::Release(m_pWindow);
	// Cleared even when the GUI had already closed the window, so a second call, such as the
	// destructor's after a failed Reload, finds nothing to release.
	m_pWindow = nullptr;
}

bool CProvinceView::Reload()
{
	Hide();
	// The old rows sat in the old window's lists: they go with it, and the first
	// SetProvince of the new window builds the building rows again.
	ReleaseWindow();
	// m_pProvince keeps its value, but the new window starts hidden and unfilled until SetProvince
	// is called again.
	MakeWindow();
	return m_pWindow != nullptr;
}

void CProvinceView::ApplyGroupName()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	if (CGuiObject* background = window->GetBackground())
		background->SetName(CString(GROUP_NAME));
	// The shared name marks the gadgets as belonging to this panel. It does not tell them apart,
	// which is why GetTooltip goes by the type name instead. SetProvince repeats this call once
	// rows have been added.
	for (CGuiObject* gadget : window->GetChildren())
		gadget->SetName(CString(GROUP_NAME));
}

// Gadgets the window lacks are skipped. Both flags share one observer, so OnFlagClick has to work
// out from its argument which of them was clicked.
void CProvinceView::AttachButtons()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	if (TButton* close = window->GetButton(CString("close_button")))
		close->Attach(&m_CloseGlue);
	// The flags are icons that take clicks.
	if (CIcon* owner = window->GetIcon(CString("owner_flag")))
		owner->Attach(&m_FlagGlue);
	if (CIcon* occupier = window->GetIcon(CString("occupier_flag")))
		occupier->Attach(&m_FlagGlue);
	if (TButton* cooperation = window->GetButton(CString("set_cooperation")))
		cooperation->Attach(&m_CooperationGlue);
}

CFixedWindow* CProvinceView::GetWindow() const
{
	// The cast gives null for a missing window and for one of another kind, so callers have a
	// single case to test.
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

CGuiListbox* CProvinceView::GetList(const char* name) const
{
	CFixedWindow* window = GetWindow();
	// A gadget of this name that is not a list box gives null, just like a missing one.
	return window != nullptr ? dynamic_cast<CGuiListbox*>(window->GetGadget(CString(name))) : nullptr;
}

COverlappingElementsBox* CProvinceView::GetBox(const char* name) const
{
	CFixedWindow* window = GetWindow();
	return window != nullptr ? window->GetOverlappingBox(CString(name)) : nullptr;
}

// Also serves as a refresh: SetProvince and FillNeighbours call it on a visible panel to bring up
// gadgets that were hidden or newly added. Anything that should stay hidden must be hidden again
// afterwards, as is done here for the occupier's flag.
void CProvinceView::Show()
{
	if (m_pWindow == nullptr)
		return;
	m_pWindow->Show();
	// Showing a window shows every gadget: the occupier's flag of an unoccupied
	// province stays hidden.
	if (m_pHiddenOccupierFlag != nullptr)
		m_pHiddenOccupierFlag->Hide();
}

void CProvinceView::Hide()
{
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

bool CProvinceView::IsVisible() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

CGuiObject* CProvinceView::FindGadget(const char* name) const
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return nullptr;
	// The window keeps a separate lookup for each kind of gadget. They are tried in turn and the
	// first hit wins; a null from the last one means that nothing was found.
	const CString key(name);
	if (CGuiObject* gadget = window->GetGadget(key))
		return gadget;
	if (CGuiObject* icon = window->GetIcon(key))
		return icon;
	if (CGuiObject* text = window->GetInstantTextBox(key))
		return text;
	if (CGuiObject* box = window->GetOverlappingBox(key))
		return box;
	return window->GetCheckBox(key);
}

void CProvinceView::HideGadget(const char* name)
{
	if (CGuiObject* gadget = FindGadget(name); gadget != nullptr && gadget->IsShown())
		gadget->Hide();
}

void CProvinceView::ShowGadget(const char* name)
{
	if (CGuiObject* gadget = FindGadget(name); gadget != nullptr && !gadget->IsShown())
		gadget->Show();
}

// A name the window lacks is ignored, and a text that is already there is not set again.
void CProvinceView::SetText(const char* name, const CString& text)
{
	if (CFixedWindow* window = GetWindow())
		if (CInstantTextBox* box = window->GetInstantTextBox(CString(name)); box != nullptr && !(box->GetText() == text))
			box->SetText(text);
}

// The frame is kept as the icon's id. The name comes as a CString so that UpdateDynamic can pass
// names it has made once.
void CProvinceView::SetFrame(const CString& name, int frame)
{
	if (CFixedWindow* window = GetWindow())
		if (CIcon* icon = window->GetIcon(name); icon != nullptr && icon->GetId() != frame)
			icon->SetId(frame);
}

void CProvinceView::BuildBuildingRows()
{
	CGuiListbox* left = GetList("buildings_left");
	CGuiListbox* right = GetList("buildings_right");
	// Rows that already exist are kept, so this does its work once per window; ClearRows empties
	// both vectors and allows the next build.
	if (left == nullptr || right == nullptr || !m_LeftRows.empty() || !m_RightRows.empty())
		return;
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	const int count = database.GetCount();
	// Declared outside the loop so that the constructors of all rows, in both columns, are handed
	// the same vector.
	std::vector<char> shortcuts;
	for (int index = 0; index < count; ++index)
	{
		CBuilding* building = database.GetBuildingAt(index);
		if (building == nullptr || !building->IsValid())
			continue;
		// The split goes by database index, with the extra one on the left: of 7 buildings, 0 to 3
		// go left and 4 to 6 right. Skipped buildings still count, so the columns can differ by
		// more than one row.
		const bool toLeft = index <= (count - 1) / 2;
		// The list is given the plain pointer before the row is moved into its vector, as the
		// local pointer is null after the move.
		auto row = std::make_unique<CBuildingMember>(m_pScreen, building, shortcuts);
		(toLeft ? left : right)->AddItem(row.get(), false);
		(toLeft ? m_LeftRows : m_RightRows).push_back(std::move(row));
	}
	left->Relayout();
	right->Relayout();
}

void CProvinceView::SetProvince(CProvince* province)
{
	// Stored even when null: what was drawn stays as it is, but UpdateDynamic and GetTooltip then
	// return early.
	m_pProvince = province;
	if (m_pWindow == nullptr || province == nullptr)
		return;
	BuildBuildingRows();
	for (auto* rows : {&m_LeftRows, &m_RightRows})
		for (const std::unique_ptr<CBuildingMember>& row : *rows)
			row->SetProvince(province);
	ApplyGroupName();
	// Brings back gadgets that an earlier selection had hidden, so it must come before the hiding
	// below, which it would otherwise undo.
	if (IsVisible())
		Show();
	// Without a screen the panel behaves as for one province, and a count of 0 takes the single
	// form too.
	const int selected = m_pScreen != nullptr ? m_pScreen->GetSelectionCount() : 1;
	if (selected > 1)
	{
		HideGadget("day_night");
		CLocalisedText title{CString("PROV_VIEW_MULTI")};
		title.AddIntArgument(CString("NUM"), selected);
		SetText("text_title", title.Format(CSettings::GetTextSettings()));
		for (const char* name : SINGLE_ONLY)
			HideGadget(name);
		HideGadget("adj");
		HideGadget("claims");
		UpdateDynamic();
		return;
	}
	FillSingleProvince();
	// Hidden after FillSingleProvince, because FillNeighbours may show the whole window again and
	// these gadgets with it.
	for (const char* name : COOPERATION_GADGETS)
		HideGadget(name);
	// Applied again because FillSingleProvince may have changed what the window holds.
	ApplyGroupName();
	UpdateDynamic();
}

void CProvinceView::FillSingleProvince()
{
	// Relies on SetProvince having checked the province for null.
	CProvince& province = *m_pProvince;
	CFixedWindow* window = GetWindow();
	SetText("text_title", province.GetSelectableName());
	// Kept as members because the flags' tooltips, and a click on the occupier's flag, use these
	// values; they therefore match the flags as last drawn.
	m_Owner = province.GetOwner();
	m_Controller = province.GetController();
	// Flag frames count from 1 and country indices from 0, so country 4 uses frame 5.
	if (CIcon* owner = window->GetIcon(CString("owner_flag")))
		owner->SetId(m_Owner.GetIndex() + 1);
	CIcon* occupier = window->GetIcon(CString("occupier_flag"));
	// Cleared first, or Show would go on hiding the flag after a move from an unoccupied province
	// to an occupied one.
	m_pHiddenOccupierFlag = nullptr;
	if (occupier != nullptr)
	{
		if (m_Owner.GetIndex() == m_Controller.GetIndex())
		{
			occupier->Hide();
			// Remembered so that Show can hide it again after the window has revealed everything.
			m_pHiddenOccupierFlag = occupier;
		}
		else
			occupier->SetId(m_Controller.GetIndex() + 1);
	}
	SetPicture();

	const int intel = GetPlayerIntel(province);
	SetText("text_espionage", CString(intel));
	// Below this level the values are replaced by question marks. At or above it, the stored
	// manpower or leadership decides between a number and a dash, while the number written is the
	// effective amount.
	if (intel >= DETAIL_INTEL)
	{
		const CFixedPoint risk = province.GetRevoltRisk();
		CString partisans(risk.GetRaw() > 0 ? "\xA7Y" : "");
		partisans += CString(risk, 1);
		partisans += "%";
		SetText("text_partisans", partisans);
		SetText("text_manpower", province.GetManpower().GetRaw() != 0
		                             ? "\xA7Y" + CString(province.GetEffectiveManpower(), 2)
		                             : CString("-"));
		SetText("text_leadership", province.GetLeadership().GetRaw() != 0
		                               ? "\xA7Y" + CString(province.GetEffectiveLeadership(), 2)
		                               : CString("-"));
	}
	else
	{
		SetText("text_partisans", CString("?"));
		SetText("text_manpower", CString("?"));
		SetText("text_leadership", CString("?"));
	}
	for (const SRawMaterial& material : RAW_MATERIALS)
	{
		const CFixedPoint maximum = province.GetMaxProducing().Get(material.category);
		const CFixedPoint current = province.GetCurrentProducing().Get(material.category);
		CString text;
		// Tested before the intelligence level, so a province that cannot produce a material shows
		// 0 to anyone. Otherwise low intelligence gives a question mark; with enough of it the
		// number is red while current output is below the maximum and green once it reaches it.
		if (maximum.GetRaw() == 0)
			text = CString("\xA7W0");
		else if (intel < DETAIL_INTEL)
			text = CString("\xA7Y?\xA7W");
		else
			text = (current.GetRaw() < maximum.GetRaw() ? "\xA7R" : "\xA7G") +
			       CString(province.GetProduction(material.category), 1);
		SetText(material.text, text);
	}
	FillNeighbours();
	FillClaims();
}

void CProvinceView::SetPicture()
{
	CFixedWindow* window = GetWindow();
	auto* icon = dynamic_cast<CDrawnButton*>(window->GetIcon(CString("terrain")));
	if (icon == nullptr)
		return;
	// Each province can have a picture named by its id: province 1234 looks for
	// "provimg_1234.dds".
	const CString file = "gfx/interface/prov_pictures/provimg_" + CString(m_pProvince->GetProvinceID()) + ".dds";
	CSystemInterface* system = GetSystemInterface();
	CGraphics* graphics = CGraphics::GetInstance();
	bool placed = false;
	if (system != nullptr && graphics != nullptr && system->FileExists(file) && icon->GetSprite() != nullptr)
	{
		// The new sprite is created under the parent of the old one, so the parent has to be read
		// before the old sprite is replaced.
		auto* parent = dynamic_cast<C2dObject*>(icon->GetSprite()->GetParent());
		placed = icon->ReplaceSprite(graphics->CreateTexturedSprite(CString("GFX_terrainimg_plains"), file, parent));
		if (placed)
			m_PictureFile = file;
	}
	// Covers a missing file, missing graphics and a failed replacement alike. The sprite type is
	// built from the terrain's key, with "plains" when the province has no terrain.
	if (!placed)
	{
		const CTerrain* terrain = m_pProvince->GetTerrain();
		icon->SetSpriteType("GFX_terrainimg_" + (terrain != nullptr ? terrain->GetKey() : CString("plains")));
		m_PictureFile = CString();
	}
	// On a hidden panel the icon is left alone; the next Show reveals it with the rest.
	if (IsVisible())
		icon->Show();
}

void CProvinceView::FillNeighbours()
{
	CGuiListbox* list = GetList("adj");
	const CProvinceTemplate* shape = m_pProvince->GetTemplate();
	if (list == nullptr)
		return;
	// A province without a template has no neighbours to list, so its rows are all removed.
	const size_t count = shape != nullptr ? static_cast<size_t>(shape->GetAdjacencyCount()) : 0;
	// Rows are reused and just the difference is made or removed: going from 4 neighbours to 6
	// keeps four rows and adds two. The list drops a row before pop_back deletes it.
	while (m_NeighbourRows.size() > count)
	{
		list->RemoveItem(m_NeighbourRows.back().get(), false);
		m_NeighbourRows.pop_back();
	}
	while (m_NeighbourRows.size() < count)
	{
		// The row is given its position in the list as its number, so rows may be added and
		// removed at the end alone; taking one from the middle would leave the later numbers
		// wrong.
		auto row = std::make_unique<CAdjMember>(m_pScreen, static_cast<int>(m_NeighbourRows.size()));
		list->AddItem(row.get(), false);
		m_NeighbourRows.push_back(std::move(row));
	}
	for (const std::unique_ptr<CAdjMember>& row : m_NeighbourRows)
		row->SetProvince(m_pProvince);
	list->Relayout();
	list->Show();
	// Brings up the new rows, but also every other gadget of the window; SetProvince therefore
	// hides the cooperation gadgets after this.
	if (IsVisible())
		Show();
}

CStandardlistboxItem* CProvinceView::MakeFlagItem(int tagIndex)
{
	// The caller takes ownership; both callers put the item straight into a vector of unique
	// pointers. m_pScreen is not tested because they get here after finding a box in the window,
	// and a window is made only with a screen.
	auto* item = new CStandardlistboxItem(m_pScreen->GetGui(), nullptr, CString("prov_claims_entry"));
	if (TWindow* row = item->GetRowWindow())
		if (CIcon* flag = row->GetIcon(CString("flag")))
			flag->SetId(tagIndex + 1);
	return item;
}

void CProvinceView::FillClaims()
{
	ClearFlagItems(m_ClaimItems, "claims");
	m_ClaimTags.clear();
	COverlappingElementsBox* box = GetBox("claims");
	if (box == nullptr)
		return;
	for (const CCountryTag& core : m_pProvince->GetCores())
	{
		// Item and tag are added as a pair, because GetTooltip uses the index of the item to find
		// the country's tag.
		m_ClaimItems.emplace_back(MakeFlagItem(core.GetIndex()));
		m_ClaimTags.push_back(core);
		box->AddItem(m_ClaimItems.back().get(), false);
	}
	box->Relayout();
	box->Show();
}

int CProvinceView::CountPlayerObjectives() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || m_pProvince == nullptr)
		return 0;
	const int province = m_pProvince->GetProvinceID();
	// Takes the first record for the province, as RebuildAlliedCooperation does, so the two counts
	// agree once the flags have been rebuilt.
	for (const SObjectiveRecord& record : state->GetIndexedEntry(state->GetPlayerTag().GetIndex()))
		if (record.m_Province == province)
			return static_cast<int>(record.m_Countries.size());
	return 0;
}

void CProvinceView::RebuildAlliedCooperation()
{
	ClearFlagItems(m_AlliedFlagItems, "allied_cooperation");
	m_ShownAlliedCount = 0;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	COverlappingElementsBox* box = GetBox("allied_cooperation");
	if (state == nullptr || m_pProvince == nullptr || box == nullptr)
		return;
	const int province = m_pProvince->GetProvinceID();
	for (const SObjectiveRecord& record : state->GetIndexedEntry(state->GetPlayerTag().GetIndex()))
		if (record.m_Province == province)
		{
			// UpdateDynamic compares this with the current count to decide whether the flags must
			// be made again.
			m_ShownAlliedCount = static_cast<int>(record.m_Countries.size());
			for (int ally : record.m_Countries)
			{
				m_AlliedFlagItems.emplace_back(MakeFlagItem(ally));
				box->AddItem(m_AlliedFlagItems.back().get(), false);
			}
			break;
		}
	box->Relayout();
	box->Show();
}

void CProvinceView::ToggleCooperationList()
{
	CFixedWindow* window = GetWindow();
	CGuiListbox* list = GetList("cooperation_list");
	if (window == nullptr || list == nullptr)
		return;
	// The list's own visibility is the open or closed state; no separate flag is kept.
	if (list->IsShown())
	{
		for (const char* name : COOPERATION_GADGETS)
			HideGadget(name);
		return;
	}
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountry* player = LocalPlayer::Country();
	if (state == nullptr || player == nullptr || m_pProvince == nullptr)
		return;
	// The allies in the list's order, but those of another faction while both have one.
	std::vector<CCountryTag> candidates;
	const CFaction* faction = player->GetFaction();
	for (const CCountryTag& ally : player->GetAllies())
	{
		const CCountry* country = ally.GetCountry();
		const CFaction* theirs = country != nullptr ? country->GetFaction() : nullptr;
		if (faction != nullptr && theirs != nullptr && theirs != faction)
			continue;
		candidates.push_back(ally);
	}
	// Rows are matched to the number of candidates from the end. They carry no fixed country, as
	// SetAlly below assigns one to each at every opening.
	while (m_AlliedRows.size() > candidates.size())
	{
		list->RemoveItem(m_AlliedRows.back().get(), false);
		m_AlliedRows.pop_back();
	}
	while (m_AlliedRows.size() < candidates.size())
	{
		auto row = std::make_unique<CAlliedItem>(m_pScreen);
		list->AddItem(row.get(), false);
		m_AlliedRows.push_back(std::move(row));
	}
	const int province = m_pProvince->GetProvinceID();
	const std::vector<int>* given = nullptr;
	for (const SObjectiveRecord& record : state->GetIndexedEntry(player->GetTag().GetIndex()))
		if (record.m_Province == province)
			given = &record.m_Countries;
	for (size_t index = 0; index < candidates.size(); ++index)
	{
		// With no record for this province "given" is null and all the boxes start unchecked;
		// otherwise a box is checked when the ally's index is in the record.
		const bool checked = given != nullptr && std::find(given->begin(), given->end(),
		                                                   candidates[index].GetIndex()) != given->end();
		m_AlliedRows[index]->SetAlly(candidates[index], checked, m_pProvince);
	}
	list->Relayout();
	for (const char* name : COOPERATION_GADGETS)
		ShowGadget(name);
	list->ShowAll();
}

void CProvinceView::UpdateDynamic()
{
	if (m_pWindow == nullptr || m_pProvince == nullptr)
		return;
	// The player's queued levels in the province, by building, from one walk of the queue
	// for all the rows (each row's checks walked it twice).
	m_QueuedLevels.assign(m_QueuedLevels.size(), 0);
	const CCountry* player = LocalPlayer::Country();
	if (player != nullptr)
	{
		const int id = m_pProvince->GetProvinceID();
		for (const CConstruction* construction : player->GetConstructionsConst())
		{
			// The IsBuilding test must come first: the static_cast below does no check of its own
			// and is valid for building constructions alone.
			if (!construction->IsBuilding() || construction->GetProvinceId() != id)
				continue;
			const CBuilding* building = static_cast<const CBuildingConstruction*>(construction)->GetBuilding();
			if (building == nullptr || building->GetIndex() < 0)
				continue;
			const size_t index = static_cast<size_t>(building->GetIndex());
			// The vector grows to the highest index met: index 5 with 3 entries makes it 6 long,
			// the new ones zero. It is not shrunk, so later frames can reuse the memory.
			if (index >= m_QueuedLevels.size())
				m_QueuedLevels.resize(index + 1, 0);
			// Several constructions of one building add up: sizes 1 and 2 in the queue give 3.
			m_QueuedLevels[index] += construction->GetSize();
		}
	}
	for (auto* rows : {&m_LeftRows, &m_RightRows})
		for (const std::unique_ptr<CBuildingMember>& row : *rows)
		{
			const CBuilding* building = row->GetBuilding();
			// The vector's size stands for "no usable index", since it fails the range test below.
			const size_t index = building != nullptr && building->GetIndex() >= 0
			                         ? static_cast<size_t>(building->GetIndex())
			                         : m_QueuedLevels.size();
			// The counts hold for the shown province alone, so a row set to another province, or
			// one without a building, is refreshed without a number. A building beyond the end of
			// the vector has nothing queued and gets 0.
			if (row->GetProvince() == m_pProvince && index < m_QueuedLevels.size())
				row->Refresh(m_QueuedLevels[index]);
			else if (row->GetProvince() == m_pProvince && building != nullptr)
				row->Refresh(0);
			else
				row->Refresh();
		}
	// Rebuilding deletes and creates the flag entries, so it waits until the number has changed.
	if (CountPlayerObjectives() != m_ShownAlliedCount)
		RebuildAlliedCooperation();
	const CProvince& province = *m_pProvince;
	// The names are made once: a frame makes no string.
	static const CString WEATHER_ICON("weather_icon");
	static const CString GROUND_ICON("ground_status_icon");
	static const CString DAY_NIGHT("day_night");
	static const CString WIND_STATUS("wind_status");
	static const CString TEMPERATURE("temperature_txt");
	SetFrame(WEATHER_ICON, GetWeatherIndex(province.GetCurrentWeather()));
	SetFrame(GROUND_ICON, GetGroundFrame(province));
	SetFrame(DAY_NIGHT, province.IsNight() ? 2 : 1);
	SetFrame(WIND_STATUS, GetWindFrame(province));
	CFixedWindow* window = GetWindow();
	if (CInstantTextBox* box = window->GetInstantTextBox(TEMPERATURE))
	{
		// Compared before it is written: most frames change nothing.
		m_TemperatureText = GetTemperatureText(province.GetWeather().GetTemperature());
		if (!(box->GetText() == m_TemperatureText))
			box->SetText(m_TemperatureText);
	}
}

void CProvinceView::OnClose()
{
	// The panel does not hide itself here; it just empties the selection.
	if (m_pScreen != nullptr)
		m_pScreen->ClearSelection();
}

void CProvinceView::OnFlagClick(void* button)
{
	if (m_pScreen == nullptr)
		return;
	CFixedWindow* window = GetWindow();
	CIcon* occupier = window != nullptr ? window->GetIcon(CString("occupier_flag")) : nullptr;
	// The observer passes the button as a plain void pointer. The icon is converted to CButton
	// first because a base part can lie at another address than the whole object, and the
	// comparison would then fail.
	if (occupier != nullptr && button == static_cast<void*>(static_cast<CButton*>(occupier)))
		if (const CCountry* country = m_Controller.GetCountry())
			if (CProvince* capital = country->GetCapitalLocation())
			{
				// The controller's capital replaces the selection before the country panel is
				// opened. For the owner's flag, or a controller without a capital, the selection
				// stays as it was.
				m_pScreen->ClearSelection();
				m_pScreen->AddToSelection(capital);
			}
	m_pScreen->ShowCountryView(0);
}

// --- Tooltips -------------------------------------------------------------------------

void CProvinceView::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	tooltip.header = CString();
	tooltip.text = CString();
	if (gadget == nullptr || m_pProvince == nullptr)
		return;
	const CProvince& province = *m_pProvince;
	// The type name is used because ApplyGroupName has given the window's gadgets one common name.
	const CString name = gadget->GetTypeName();
	if (name == "terrain")
	{
		if (const CTerrain* terrain = province.GetTerrain())
		{
			tooltip.header = terrain->GetName();
			tooltip.text = terrain->GetDescription();
		}
		return;
	}
	for (const SRawMaterial& material : RAW_MATERIALS)
	{
		if (name == material.icon)
		{
			tooltip.header = GetGoodsCategoryName(material.category);
			return;
		}
		if (name != material.text)
			continue;
		// Const is dropped for one call, GetCurrentProducing.
		CProvince& writable = const_cast<CProvince&>(province);
		CString text = PlayerText::Localise("BASE");
		text += " \xA7Y";
		text += CString(writable.GetCurrentProducing().Get(material.category), 2);
		text += "\xA7W\n";
		const CCountry* controller = province.GetController().GetCountry();
		static constexpr ETechStatistic BONUS[] = {TECH_METAL_PRODUCTION, TECH_ENERGY_PRODUCTION,
		                                           TECH_RARES_PRODUCTION};
		// The numbers are positions in BONUS, so both must keep the same order. Crude oil has no
		// entry there and gets -1, which skips the technology line.
		const int bonusIndex = material.category == CGoodsPool::_METAL_    ? 0
		                       : material.category == CGoodsPool::_ENERGY_ ? 1
		                       : material.category == CGoodsPool::_RARE_MATERIALS_ ? 2
		                                                                            : -1;
		if (bonusIndex >= 0)
			if (const CFixedPoint bonus = GetMapEnvironment().GetTechStatistic(controller, BONUS[bonusIndex]);
			    bonus.GetRaw() != 0)
			{
				text += PlayerText::Localise("FROM_TECHNOLOGY");
				text += ": \xA7G+";
				// Turns a fraction into a percentage: a bonus of 0.05 is 50 raw, times 100 is 5000
				// raw, written as 5.00.
				text += CString(CFixedPoint::FromRaw(bonus.GetRaw() * 100), 2);
				text += "%\xA7W\n";
			}
		const CModifier& local = province.GetLocalModifier();
		text += local.FormatValueBreakdown(material.local, CFixedPoint::FromRaw(1000));
		text += local.FormatValueBreakdown(MODIFIER_LOCAL_RESOURCES, CFixedPoint::FromRaw(1000));
		text += "\n";
		// A controller tag can resolve to no country; the global modifiers are then left out.
		if (controller != nullptr)
		{
			text += controller->GetGlobalModifier().FormatValueBreakdown(material.global, CFixedPoint::FromRaw(1000));
			text += controller->GetGlobalModifier().FormatValueBreakdown(MODIFIER_GLOBAL_RESOURCES,
			                                                             CFixedPoint::FromRaw(1000));
		}
		// The whole breakdown goes into the header and the body stays empty.
		tooltip.header = text;
		return;
	}
	if (name == "weather_icon")
		tooltip.header = PlayerText::Localise(WEATHER_KEYS[GetWeatherIndex(province.GetCurrentWeather()) - 1]);
	else if (name == "ground_status_icon")
	{
		// In the order of GetGroundFrame's results, shifted by one because frames start at 1.
		static constexpr const char* GROUND[] = {"WEATHER_DRY", "WEATHER_FROZEN", "WEATHER_MUDDY"};
		tooltip.header = PlayerText::Localise(GROUND[GetGroundFrame(province) - 1]);
	}
	else if (name == "wind_status" || name == "wind_icon")
		tooltip.header = LocalisedWith("WEATHER_WIND", "SPEED", CString(province.GetWeather().GetWindSpeed(), 1));
	else if (name == "temperature_txt")
		tooltip.header = PlayerText::Localise("WEATHER_TEMPERATURE");
	else if (name == "owner_flag")
		tooltip.header = LocalisedWith("PV_OWNER", "NAME", m_Owner.GetName());
	else if (name == "occupier_flag")
		tooltip.header = LocalisedWith("PV_OCC", "NAME", m_Controller.GetName());
	else if (name == "flag")
	{
		// Flag entries share one type name, so the right one is found by which item contains the
		// gadget. The allied flags are built the same way but are not in this vector, so they get
		// no text.
		for (size_t index = 0; index < m_ClaimItems.size(); ++index)
			if (m_ClaimItems[index]->Contains(gadget))
				tooltip.header = LocalisedWith("PV_HAS_CLAIM", "NAME", m_ClaimTags[index].GetName());
	}
	else if (name == "espionage" || name == "text_espionage")
		tooltip.header = CProvince::GetIntelLevelName(GetPlayerIntel(province));
	else if (name == "icon_manpower" || name == "text_manpower")
		tooltip.header = PlayerText::Localise("PV_MANPOWER");
	else if (name == "icon_leadership" || name == "text_leadership")
		tooltip.header = PlayerText::Localise("PV_LEADERSHIP");
	else if (name == "partisans_icon")
		tooltip.header = PlayerText::Localise("PV_RR");
	else if (name == "text_partisans")
		tooltip.header = province.GetRevoltRiskText(GetPlayerTagValue());
	else if (name == "adj_icon" || name == "adj_text")
	{
		// The search goes on until a row both holds the gadget and supplies a tooltip.
		for (const std::unique_ptr<CAdjMember>& row : m_NeighbourRows)
			if (row->Contains(gadget) && row->GetTooltip(tooltip.header, tooltip.text))
				break;
	}
	else if (name == "building_icon" || (name.GetLength() == 7 && name.Mid(0, 6) == "plupp_"))
	{
		// Besides the icon, this takes names made of "plupp_" and exactly one more character. The
		// right list is searched when the left one has set no header.
		GetBuildingTooltip(tooltip, "buildings_left", gadget);
		if (tooltip.header.IsEmpty())
			GetBuildingTooltip(tooltip, "buildings_right", gadget);
	}
}

void CProvinceView::GetBuildingTooltip(STooltip& tooltip, const char* listName, const CGuiObject* gadget) const
{
	// Any name other than "buildings_left" selects the right-hand rows.
	const std::vector<std::unique_ptr<CBuildingMember>>& rows =
	    std::strcmp(listName, "buildings_left") == 0 ? m_LeftRows : m_RightRows;
	const CBuildingMember* row = nullptr;
	for (const std::unique_ptr<CBuildingMember>& candidate : rows)
		if (candidate->Contains(gadget))
		{
			row = candidate.get();
			break;
		}
	if (row == nullptr || row->GetProvince() == nullptr)
		return;
	const CProvince& province = *row->GetProvince();
	const CBuilding& building = *row->GetBuilding();
	const CProvinceBuilding* built = province.GetBuilding(building);
	// With too little intelligence the tooltip gives just a name, for the button and the pips
	// alike, so levels are not revealed.
	if (GetPlayerIntel(province) < CBuildingMember::LEVELS_INTEL)
	{
		tooltip.header = built != nullptr ? built->GetSelectableName() : building.GetName();
		return;
	}
	// Whole levels: 3000 raw is 3. A building the province lacks gives 0, so a maximum above 0
	// also proves that "built" is not null, which the pip texts below depend on.
	const int maximum = built != nullptr ? built->GetMax().GetRaw() / 1000 : 0;
	CCountry* player = LocalPlayer::Country();
	if (gadget == row->GetButton())
	{
		tooltip.header = row->GetLabel();
		// The reasons are tried in order and the first that holds is shown: technology, foreign
		// control, size limit, missing port. Queued levels count towards the limit, so 3 built and
		// 2 queued reach a limit of 5. When none applies the body stays empty.
		if (player != nullptr && !player->GetTechnologyStatus().IsBuildingAvailable(building.GetIndex()))
		{
			tooltip.text = PlayerText::Localise("PV_NB_TECH");
			if (const CTechnology* technology = building.GetEnablingTechnology())
				tooltip.text += "\n (\xA7R*) " + PlayerText::Localise(technology->GetName().GetCharPtr());
		}
		else if (player == nullptr || province.GetController().GetIndex() != player->GetTag().GetIndex())
			tooltip.text = PlayerText::Localise("PV_NB_HOSTILE_TERR");
		else if (maximum + CBuildingMember::GetQueuedLevels(player, province, building) >= building.GetMaxLevel())
			tooltip.text = PlayerText::Localise("PV_NB_MAX_SIZE");
		else if (building.RequiresPort() && province.GetPort() == nullptr)
			tooltip.text = PlayerText::Localise("PV_BUILD_ONLY_IN_PORT");
		return;
	}
	// A pip: the levels as they stand, and the controller's constructions.
	if (maximum == 0)
		tooltip.header = PlayerText::Localise("PV_BUILD_NO_YET");
	else if (built->GetCurrent().GetRaw() == built->GetMax().GetRaw())
		tooltip.header = LocalisedWith("PV_BUILD_W_DESC", "MAX", CString(built->GetMax(), 0));
	else
	{
		// Reached when the current level differs from the maximum, so the current one is written
		// with three decimals to show a partial level.
		CLocalisedText text{CString("PV_BUILD_DESC")};
		text.AddStringArgument(CString("CURR"), CString(built->GetCurrent(), 3));
		text.AddStringArgument(CString("MAX"), CString(built->GetMax(), 0));
		tooltip.header = text.Format(CSettings::GetTextSettings());
	}
	// Counts the queue of the province's controller, whereas the button's size check above counts
	// the player's own.
	if (CBuildingMember::GetQueuedLevels(province.GetController().GetCountry(), province, building) > 0)
		tooltip.header += "\n" + PlayerText::Localise("PV_CURR_CONS_MORE");
}
