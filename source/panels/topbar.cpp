#include "panels/topbar.h"

#include "country/country.h"
#include "country/distributionsetting.h"
#include "defs/playertext.h"
#include "gamestate/localplayer.h"
#include "politics/strategicwarfare.h"
#include "defs/defines.h"
#include "defs/goodspool.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "platform/systeminterface.h"
#include "text/localisedtext.h"

#include <cstdio>

namespace
{
constexpr const char* RED = "\xA7R";
constexpr const char* GREEN = "\xA7G";
constexpr const char* YELLOW = "\xA7Y";
constexpr const char* WHITE = "\xA7W";

// The leadership sliders: 0 officers, 1 diplomacy, 2 espionage.
constexpr int SLIDER_OFFICERS = 0;
constexpr int SLIDER_DIPLOMACY = 1;
constexpr int SLIDER_ESPIONAGE = 2;
// The IC sliders the top bar reads: consumer goods and reinforcement.
constexpr int SLIDER_CONSUMER_GOODS = 0;
constexpr int SLIDER_REINFORCEMENT = 3;

// The goods gadgets with the goods they show, in the order Update writes them.
struct SGoodsGadget
{
	const char* name;
	int goods;
};
constexpr SGoodsGadget GOODS_GADGETS[] = {
    {"energy_number", CGoodsPool::_ENERGY_},   {"metal_number", CGoodsPool::_METAL_},
    {"raremat_number", CGoodsPool::_RARE_MATERIALS_}, {"oil_number", CGoodsPool::_CRUDE_OIL_},
    {"fuel_number", CGoodsPool::_FUEL_},       {"supplies_number", CGoodsPool::_SUPPLIES_},
    {"money_number", CGoodsPool::_MONEY_}};

// The icons' tooltips: a heading and a description, each a key of its own.
struct SIconTooltip
{
	const char* name;
	const char* heading;
	const char* description;
};
constexpr SIconTooltip ICON_TOOLTIPS[] = {
    {"icon_ic_small", "IC_IRO", "IC_DRO"},
    {"icon_energy_small", "ENERGY_IRO", "ENERGY_DRO"},
    {"icon_metal_small", "METAL_IRO", "METAL_DRO"},
    {"icon_raremat_small", "RAREMAT_IRO", "RAREMAT_DRO"},
    {"icon_oil_small", "CRUDE_OIL_IRO", "CRUDE_OIL_DRO"},
    {"icon_fuel_small", "FUEL_IRO", "FUEL_DRO"},
    {"icon_supplies_small", "SUPPLIES_IRO", "SUPPLIES_DRO"},
    {"icon_money_small", "MONEY_IRO", "MONEY_DRO"},
    {"icon_dissent", "DISSENT_IRO", "DISSENT_DRO"},
    {"icon_diplomacy", "DIPLOINF_IRO", "DIPLOINF_DRO"},
    {"icon_national_unity", "NATIONAL_UNITY_IRO", "NATIONAL_UNITY_DRO"},
    {"icon_espionage", "ESPIONAGE_IRO", "ESPIONAGE_DRO"},
    {"icon_leadership", "OFFICERS_IRO", "OFFICERS_DRO"},
    {"icon_manpower", "MANPOWER_IRO", "MANPOWER_DRO"}};

// The bonuses research gives to IC and manpower (thousandths). Research adds none yet
// (the economy reads no such figure either), so the tooltips leave the lines out.
int TechnologyICBonus(const CCountry& country)
{
	(void)country;
	return 0;
}

int TechnologyManpowerBonus(const CCountry& country)
{
	(void)country;
	return 0;
}

CFixedPoint GlobalModifier(const CCountry& country, int modifier)
{
	return country.GetGlobalModifier().GetValue(modifier);
}

// The short value text of one of the country's global modifiers; empty at 0.
CString ModifierText(const CCountry& country, int modifier)
{
	const CFixedPoint value = GlobalModifier(country, modifier);
	if (value.GetRaw() == 0)
		return CString();
	const CModifierDefinition* definition = CModifierDefinition::Get(modifier);
	return definition != nullptr ? CModifier::FormatTypeValue(*definition, value) : CString();
}

CFixedPoint EconomyDefine(CDefines::EEconomy key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetEconomyValue(key) : CFixedPoint();
}

// "§R" below 0, "§Y" at 0, "§G" above (the order of most colours of the top bar).
const char* SignColour(int64_t value)
{
	return value > 0 ? GREEN : value < 0 ? RED : YELLOW;
}

CFixedPoint FromRaw64(int64_t raw)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// The diplomatic points produced a day and the influence upkeep (thousandths).
int64_t DiplomacyProduced(const CCountry& country)
{
	return CTopBar::GetLeadershipPoints(country, SLIDER_DIPLOMACY,
	                                    EconomyDefine(CDefines::LEADERSHIP_TO_DIPLOMACY));
}

const CDistributeReinforcement* Reinforcement(const CCountry& country)
{
	return dynamic_cast<const CDistributeReinforcement*>(country.GetProductionDistributionAt(SLIDER_REINFORCEMENT));
}

// The unity the strategic warfare takes or gives and the unity modifier, summed.
int64_t NationalUnityTrend(const CCountry& country)
{
	const CStrategicWarfare& warfare = country.GetStrategicWarfare();
	return static_cast<int64_t>(warfare.GetConvoyImpact().GetRaw()) + warfare.GetAlliesImpact().GetRaw() +
	       warfare.GetBombingImpact().GetRaw() + GlobalModifier(country, MODIFIER_NATIONAL_UNITY).GetRaw();
}
}  // namespace

CTopBar::CTopBar(CTopBarHost* host)
    : CReloadableInterface([host] {
	      CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	      if (const CGuiType* type = gui != nullptr ? gui->FindType(CString(WINDOW_TYPE)) : nullptr)
		      if (!type->GetFileName().IsEmpty())
			      return type->GetFileName();
	      return CString(GUI_FILE);
      }()),
      m_pHost(host)
{
	Reload();
}

CTopBar::~CTopBar()
{
	CGui::Release(m_pWindow);
}

CFixedWindow* CTopBar::GetWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

bool CTopBar::IsShown() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

void CTopBar::MakeWindow()
{
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	m_pWindow = gui != nullptr ? gui->CreateWindow(CString(WINDOW_TYPE)) : nullptr;
}

bool CTopBar::Reload()
{
	const bool shown = IsShown();
	// At construction the screen applies the skin once it has made its panels.
	const bool reloading = m_pWindow != nullptr;
	if (m_pWindow != nullptr)
	{
		Hide();
		CGui::Release(m_pWindow);
	}
	m_Gadgets.clear();
	m_Gadgets.reserve(48);
	// The new window's date, name and flag are written at the next update.
	m_ShownDate = CKyvDate();
	m_ShownTag = CCountryTag();
	MakeWindow();
	BindButtons();
	CFixedWindow* window = GetWindow();
	if (window != nullptr)
	{
		// The outliner as it stands: its button pressed while it is open.
		const bool outliner = m_pHost != nullptr && m_pHost->IsOutLinerShown();
		SetButtonFrame("topbar_outlinerbutton", outliner ? 2 : 1);
		if (outliner)
			BringToFront();
		// The tooltips of the playing screen find the top bar's gadgets by this name.
		if (CGuiObject* background = window->GetBackground())
			background->SetName(CString(GROUP_NAME));
		for (CGuiObject* gadget : window->GetChildren())
			gadget->SetName(CString(GROUP_NAME));
		// A new window stands as its type made it; an old one keeps its shown state.
		if (shown)
			Show();
		else if (m_pWindow->IsShown())
			Show();
		else
			Hide();
	}
	m_ShownPaused = -1;
	UpdatePauseButton();
	// The new window's side-menu buttons show the open menu, if any.
	m_SelectedSideMenu = -1;
	UpdateSideMenuButtons();
	// The player's skin went with the old window.
	if (reloading)
		ApplySkin();
	return true;
}

void CTopBar::BindButtons()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	const auto attach = [window](const char* name, CButtonObserver* glue) {
		if (TButton* button = window->GetButton(CString(name)))
			button->Attach(glue);
	};
	attach("topbarbutton_diplo", &m_DiplomacyGlue);
	attach("topbarbutton_prod", &m_ProductionGlue);
	attach("topbarbutton_tech", &m_TechnologyGlue);
	attach("topbarbutton_politics", &m_PoliticsGlue);
	attach("topbarbutton_intelligence", &m_IntelligenceGlue);
	attach("topbar_menubutton", &m_MenuGlue);
	attach("topbarbutton_statistics", &m_StatisticsGlue);
	attach("speed_indicator", &m_PauseGlue);
	attach("pause_bg", &m_PauseGlue);
	// Where this machine may not change the game speed the speed buttons take no clicks.
	if (m_pHost != nullptr && m_pHost->MayChangeSpeed())
	{
		attach("button_speedup", &m_SpeedUpGlue);
		attach("button_speeddown", &m_SpeedDownGlue);
	}
	else
		for (const char* name : {"button_speedup", "button_speeddown"})
			if (TButton* button = window->GetButton(CString(name)))
				button->Disable();
	attach("topbar_outlinerbutton", &m_OutlinerGlue);
	// The six map side menus (the screen gives them their menus).
	for (const char* name : SIDE_MENU_BUTTONS)
		attach(name, &m_SideMenuGlue);
}

void CTopBar::Show()
{
	if (m_pWindow != nullptr)
		m_pWindow->Show();
}

void CTopBar::Hide()
{
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

void CTopBar::BringToFront()
{
	if (CFixedWindow* window = GetWindow())
		window->BringToFront();
}

CGuiObject* CTopBar::FindGadget(const char* name)
{
	for (const auto& [known, gadget] : m_Gadgets)
		if (known == name)
			return gadget;
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return nullptr;
	const CString key(name);
	CGuiObject* gadget = window->GetInstantTextBox(key);
	if (gadget == nullptr)
		gadget = window->GetButton(key);
	if (gadget == nullptr)
		gadget = window->GetIcon(key);
	m_Gadgets.emplace_back(name, gadget);
	return gadget;
}

void CTopBar::SetText(const char* gadget, const CString& text)
{
	if (auto* box = dynamic_cast<CInstantTextBox*>(FindGadget(gadget)))
		box->SetText(text);
}

void CTopBar::SetButtonFrame(const char* gadget, int frame)
{
	if (auto* button = dynamic_cast<CGuiButton*>(FindGadget(gadget)))
		button->SetFixedFrame(frame);
}

void CTopBar::UpdatePauseButton()
{
	const bool paused = m_pHost != nullptr && m_pHost->IsPaused();
	SetButtonFrame("pause_bg", paused ? 1 : 2);
	// The button names what a click on it does: "Pause" on a running game, the short
	// "Continue" on a paused one. The long "PAUSED - press Space to resume" is the pause
	// label's below the bar; the button saying it too showed the sentence twice, and a
	// text set only when the window was made stayed on after the game ran again.
	if (static_cast<int>(paused) == m_ShownPaused)
		return;
	m_ShownPaused = paused;
	if (CFixedWindow* window = GetWindow())
		if (TButton* pause = window->GetButton(CString("pause_bg")))
			pause->SetText(PlayerText::Localise(paused ? "PAUSE_RESUME_SHORT" : "FE_PAUSED_TEXT"));
}

void CTopBar::ApplySkin()
{
	CFixedWindow* window = GetWindow();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (window == nullptr || state == nullptr || state->GetPlayerTag().IsNull())
		return;
	const CString file = CString("gfx\\interface\\skins\\topbar_") + state->GetPlayerTag().GetTag() + ".dds";
	CSystemInterface* system = GetSystemInterface();
	if (system == nullptr || !system->FileExists(file))
		return;
	CIcon* icon = window->GetIcon(CString("topbar_bg"));
	if (icon != nullptr && icon->SetPicture(file, CString("GFX_topbar_bg")) && window->IsShown())
		icon->Show();
}

void CTopBar::ShowPanel(int index)
{
	if (m_pHost != nullptr)
		m_pHost->ShowCountryView(index);
}

void CTopBar::OnMenu()
{
	if (m_pHost != nullptr)
		m_pHost->ToggleGameMenu();
}

void CTopBar::OnStatistics()
{
	if (m_pHost != nullptr)
		m_pHost->ToggleStatistics();
}

void CTopBar::OnSpeedDown()
{
	if (m_pHost != nullptr)
		m_pHost->DecreaseSpeed();
}

void CTopBar::OnSpeedUp()
{
	if (m_pHost != nullptr)
		m_pHost->IncreaseSpeed();
}

void CTopBar::OnPause()
{
	if (m_pHost != nullptr)
		m_pHost->TogglePause();
}

void CTopBar::OnSideMenu(void* button)
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr || m_pHost == nullptr)
		return;
	for (int slot = 0; slot < SIDE_MENU_COUNT; ++slot)
	{
		auto* candidate = dynamic_cast<CGuiButton*>(window->GetButton(CString(SIDE_MENU_BUTTONS[slot])));
		if (candidate == nullptr || static_cast<void*>(static_cast<TButton*>(candidate)) != button)
			continue;
		m_pHost->ToggleSideMenu(SIDE_MENU_INDEX[slot]);
		// The buttons show what the host did (a click may also close the menu).
		m_SelectedSideMenu = -2;
		UpdateSideMenuButtons();
		return;
	}
}

void CTopBar::UpdateSideMenuButtons()
{
	if (m_pHost == nullptr)
		return;
	const int open = m_pHost->GetOpenSideMenu();
	if (open == m_SelectedSideMenu)
		return;
	m_SelectedSideMenu = open;
	for (int slot = 0; slot < SIDE_MENU_COUNT; ++slot)
		SetButtonFrame(SIDE_MENU_BUTTONS[slot], SIDE_MENU_INDEX[slot] == open ? 2 : 1);
}

void CTopBar::ToggleOutliner()
{
	if (m_pHost == nullptr)
		return;
	const bool shown = m_pHost->IsOutLinerShown();
	m_pHost->ToggleOutLiner();
	// The button is pressed while the outliner is open (a screen without one leaves it up).
	SetButtonFrame("topbar_outlinerbutton", m_pHost->IsOutLinerShown() ? 2 : 1);
	if (!shown)
		BringToFront();
}

// ---------------------------------------------------------------------------------------
// The texts

CString CTopBar::FormatStock(const CFixedPoint& stock, const CFixedPoint& income, const CFixedPoint& expense)
{
	const char* colour = expense > income ? RED : income > expense ? GREEN : YELLOW;
	const int64_t raw = stock.GetRaw();
	if (raw <= LARGE_STOCK)
		return CString(colour) + CString(stock, 0);
	// In thousands, on the raw value in 64 bits.
	return CString(colour) + CString(FromRaw64(raw * 1000 / 1000000), 0) + "K";
}

CString CTopBar::FormatOfficerRatio(int ratio)
{
	const char* colour = ratio < 500 ? RED : ratio < 900 ? YELLOW : GREEN;
	// ratio x 100 as a fixed-point number: the percentage, cut.
	return CString(colour) + CString(FromRaw64(static_cast<int64_t>(ratio) * 100), 0) + "%";
}

CString CTopBar::FormatIC(int wasted, int base, int available)
{
	return CString(wasted > 0 ? RED : GREEN) + CString(wasted) + "/" + (base > available ? RED : GREEN) +
	       CString(base) + "/" + CString(available);
}

CString CTopBar::FormatTechnologyLine(int bonus)
{
	if (bonus == 0)
		return CString();
	return PlayerText::Localise("FROM_TECHNOLOGY") + ": " + GREEN + "+" + CString(FromRaw64(static_cast<int64_t>(bonus) * 100), 2) +
	       "%" + WHITE + "\n";
}

int CTopBar::GetSpeedFrame(bool paused, int speed)
{
	return paused ? 1 : speed + 2;
}

int64_t CTopBar::GetLeadershipPoints(const CCountry& country, int slider, const CFixedPoint& define)
{
	const CDistributionSetting* setting = country.GetLeadershipDistributionAt(slider);
	if (setting == nullptr)
		return 0;
	// The slider's share in thousandths (15 fraction bits: x x 32768000 >> 30).
	const int64_t share = setting->GetValue().GetRaw() * 32768000 >> 30;
	return share * country.GetTotalLeadership().GetRaw() / 1000 * define.GetRaw() / 1000;
}

// ---------------------------------------------------------------------------------------
// Every frame

void CTopBar::FillCountry(CCountry& country)
{
	CGoodsPool& pool = country.GetPool();
	for (const SGoodsGadget& entry : GOODS_GADGETS)
	{
		const bool exiled = entry.goods == CGoodsPool::_FUEL_ || entry.goods == CGoodsPool::_SUPPLIES_;
		if (exiled && country.IsGovernmentInExile())
			SetText(entry.name, CString("-"));
		else
			SetText(entry.name, FormatStock(pool.Get(entry.goods), country.GetDailyIncome(entry.goods),
			                                country.GetDailyExpense(entry.goods)));
	}
	SetText("ic_number", FormatIC(country.GetAvailableIC(), country.GetBaseIC(), country.GetIC()));

	// Dissent, coloured by the consumer goods' share against what the country needs.
	int64_t balance = 0;
	if (const auto* goods =
	        dynamic_cast<const CDistributeConsumerGoods*>(country.GetProductionDistributionAt(SLIDER_CONSUMER_GOODS)))
		balance = goods->GetDissentChange(goods->GetValue()).GetRaw();
	SetText("dissent_number", CString(balance > 0 ? RED : balance < 0 ? GREEN : YELLOW) +
	                              CString(country.GetDissent(), 2));
	SetText("national_unity_number", CString(SignColour(NationalUnityTrend(country))) +
	                                     CString(country.GetNationalUnity(), 0) + "%");
	const int64_t daily = DiplomacyProduced(country) - country.GetInfluenceUpkeep().GetRaw();
	const float influence = static_cast<float>(country.GetDiplomaticInfluence().GetRaw()) / 1000.0f;
	SetText("diplomacy_number", CString(SignColour(daily)) + CString(static_cast<int>(influence)));
	SetText("manpower_number", CString(country.GetManpower(), 0));
	SetText("leadership_number", FormatOfficerRatio(country.GetOfficerRatio().GetRaw()));
	SetText("espionage_number",
	        CString(FromRaw64(GetLeadershipPoints(country, SLIDER_ESPIONAGE, EconomyDefine(CDefines::LEADERSHIP_TO_SPIES))),
	                1));
}

void CTopBar::Update()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	const CCountryTag tag = state->GetPlayerTag();
	if (CCountry* country = tag.GetCountry())
		FillCountry(*country);
	if (!(state->GetCurrentDate() == m_ShownDate))
	{
		state->GetCurrentDate().WriteDisplayString(CSettings::GetTextSettings(), m_DateText);
		SetText("DateText", m_DateText);
		m_ShownDate = state->GetCurrentDate();
	}
	if (tag.GetIndex() != m_ShownTag.GetIndex())
	{
		if (auto* flag = dynamic_cast<CIcon*>(FindGadget("player_flag")))
			flag->SetId(tag.GetIndex() + 1);
		SetText("CountryName", tag.GetName());
		m_ShownTag = tag;
	}
	SetButtonFrame("speed_indicator", GetSpeedFrame(m_pHost != nullptr && m_pHost->IsPaused(), state->GetGameSpeed()));
	UpdateSideMenuButtons();
	UpdateOutliner();
}

void CTopBar::UpdateOutliner()
{
	if (m_pHost == nullptr)
		return;
	auto* button = dynamic_cast<TButton*>(FindGadget("topbar_outlinerbutton"));
	const bool covered =
	    m_pHost->IsCountryViewVisible(m_pHost->GetCountryViewIndex()) || m_pHost->IsLedgerOpen();
	if (covered)
	{
		// A full-screen panel covers the map: the outliner goes, and comes back after it.
		if (m_pHost->IsOutLinerShown())
		{
			ToggleOutliner();
			m_OutlinerSuppressed = true;
		}
		if (button != nullptr && button->IsShown())
			button->Hide();
		return;
	}
	if (button != nullptr && !button->IsShown() && IsShown())
		button->Show();
	if (m_OutlinerSuppressed && !m_pHost->IsOutLinerShown())
	{
		ToggleOutliner();
		m_OutlinerSuppressed = false;
	}
	// The button follows the outliner however it was closed or opened.
	if (auto* outliner = dynamic_cast<CGuiButton*>(button))
	{
		const int frame = m_pHost->IsOutLinerShown() ? 2 : 1;
		if (outliner->GetFixedFrame() != frame)
			outliner->SetFixedFrame(frame);
	}
}

// ---------------------------------------------------------------------------------------
// Tooltips

void CTopBar::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	tooltip = STooltip();
	CCountry* country = LocalPlayer::Country();
	if (gadget == nullptr || country == nullptr)
		return;
	FillTooltip(tooltip, gadget->GetTypeName(), *country);
}

void CTopBar::FillTooltip(STooltip& tooltip, const CString& name, CCountry& country) const
{
	for (const SIconTooltip& icon : ICON_TOOLTIPS)
		if (name == icon.name)
		{
			tooltip.header = PlayerText::Localise(icon.heading);
			tooltip.text = PlayerText::Localise(icon.description);
			return;
		}
	for (const SGoodsGadget& entry : GOODS_GADGETS)
		if (name == entry.name)
		{
			const bool exiled = entry.goods == CGoodsPool::_FUEL_ || entry.goods == CGoodsPool::_SUPPLIES_;
			if (!(exiled && country.IsGovernmentInExile()))
				tooltip.header = country.GetGoodsChangeTooltip(entry.goods);
			return;
		}
	if (name == "ic_number")
	{
		CLocalisedText text{CString("IC_NUMBER_IRO")};
		text.AddIntArgument(CString("WASTED"), country.GetAvailableIC());
		text.AddIntArgument(CString("AVAILABLE"), country.GetIC());
		text.AddIntArgument(CString("BASE"), country.GetBaseIC());
		tooltip.header = PlayerText::Localise(text) + FormatTechnologyLine(TechnologyICBonus(country)) +
		                 ModifierText(country, MODIFIER_GLOBAL_IC);
	}
	else if (name == "dissent_number")
		tooltip.header = country.GetDissentTooltip();
	else if (name == "national_unity_number")
		tooltip.header = country.GetNationalUnityTooltip();
	else if (name == "diplomacy_number")
	{
		const int64_t produced = DiplomacyProduced(country);
		const int64_t upkeep = country.GetInfluenceUpkeep().GetRaw();
		const int64_t daily = produced - upkeep;
		CLocalisedText text{CString("DIPDETAILS_IRO")};
		text.AddStringArgument(CString("PRODUCED"), CString(FromRaw64(produced), 2));
		text.AddStringArgument(CString("UPKEEP"), CString(FromRaw64(upkeep), 2));
		text.AddStringArgument(CString("DAILY"), CString(daily < 0 ? RED : daily > 0 ? "\xA7G+" : YELLOW) +
		                                             CString(FromRaw64(daily), 2));
		tooltip.header = PlayerText::Localise(text);
	}
	else if (name == "espionage_number")
		tooltip.header = PlayerText::Localise("SPIES_NUMBER_IRO");
	else if (name == "manpower_number")
	{
		const CDistributeReinforcement* reinforcement = Reinforcement(country);
		CLocalisedText used{CString("MANPOWER_DETAILS_IRO")};
		used.AddStringArgument(CString("USED"),
		                       CString(reinforcement != nullptr ? reinforcement->GetManpowerUsed() : CFixedPoint(), 1));
		used.AddStringArgument(CString("NEED"),
		                       CString(reinforcement != nullptr ? reinforcement->GetManpowerNeeded() : CFixedPoint(), 1));
		tooltip.header = PlayerText::Localise(used);
		// The monthly gain, and the base growth before the modifiers.
		const float divisor = 1.0f + static_cast<float>(GlobalModifier(country, MODIFIER_GLOBAL_MANPOWER_MODIFIER).GetRaw()) / 1000.0f +
		                      static_cast<float>(TechnologyManpowerBonus(country)) / 1000.0f;
		const float base = static_cast<float>(country.GetManpowerGain().GetRaw()) / 1000.0f * 0.5f / divisor;
		char baseText[32];
		std::snprintf(baseText, sizeof(baseText), "%.3f", static_cast<double>(base));
		CLocalisedText monthly{CString("MANPOWER_DETAILS_DRO")};
		monthly.AddStringArgument(CString("MONTHLY"), CString(country.GetMonthlyManpowerGain(), 1));
		monthly.AddStringArgument(CString("BASE"), CString(baseText));
		CString lines = ModifierText(country, MODIFIER_GLOBAL_MANPOWER);
		if (TechnologyManpowerBonus(country) != 0)
		{
			if (lines.GetLength() > 1)
				lines += "\n";
			lines += FormatTechnologyLine(TechnologyManpowerBonus(country));
		}
		lines += ModifierText(country, MODIFIER_GLOBAL_MANPOWER_MODIFIER);
		tooltip.text = PlayerText::Localise(monthly) + lines;
	}
	else if (name == "leadership_number")
	{
		const int64_t recruitment = GlobalModifier(country, MODIFIER_OFFICER_RECRUITMENT).GetRaw();
		const int64_t daily = GetLeadershipPoints(country, SLIDER_OFFICERS, EconomyDefine(CDefines::LEADERSHIP_TO_OFFICERS)) *
		                      (1000 + recruitment) / 1000;
		CLocalisedText text{CString("OFFICER_NUMBER2_IRO")};
		text.AddStringArgument(CString("OFFICERS"), CString(country.GetOfficers(), 0));
		text.AddIntArgument(CString("DIVISIONS"), country.GetOfficersNeeded() / 1000);
		text.AddIntArgument(CString("NEED"), country.GetOfficersNeeded());
		text.AddStringArgument(CString("DAILY"), CString(FromRaw64(daily), 1));
		tooltip.header = PlayerText::Localise(text);
		const CString line = ModifierText(country, MODIFIER_OFFICER_RECRUITMENT);
		if (line.GetLength() > 2)
			tooltip.header += "\n" + line;
	}
}
