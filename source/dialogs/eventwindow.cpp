/*
 * Builds the texts of an event for the player and sends the answer back as a command. The
 * constructor formats all texts once, from its own copy of the scope, and enters the event's
 * number in the screen's shown events; the destructor takes it out again. An answer comes from
 * ChooseOption or, after the deadline, from Update. Both end in Post, which closes the window so
 * that neither can answer a second time.
 */
#include "dialogs/eventwindow.h"

#include "commands/eventcommands.h"
#include "country/country.h"
#include "defs/settings.h"
#include "events/event.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/region.h"
#include "text/localisedtext.h"

namespace
{
// Counted in game time from the date on which the window was made.
constexpr int ANSWER_MONTHS = 4;

const CProvince* ScopeProvince(const CEventScope& scope)
{
	// Province number 0 means no province; that and a missing game state both give null.
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr && scope._nProvince != 0 ? state->GetProvince(scope._nProvince) : nullptr;
}

// The argument is itself a key to be localised; AddStringArgument is used where the text is
// already final.
void AddLocalised(CLocalisedText& text, const char* name, const CString& key)
{
	text.AddTextArgument(CString(name), CLocalisedText(key));
}
}  // namespace

CString FormatEventText(CEventScope scope, const CString& key, const CCountryTag& owner)
{
	CLocalisedText text(key);
	const CProvince* province = ScopeProvince(scope);
	// The scope's own country comes first; the province's controller, not its owner, stands in
	// when there is none.
	CCountryTag country = scope._Country;
	if (country.IsNull() && province != nullptr)
		country = province->GetController();

	// THISCOUNTRY comes from the scope that _pThis points to, or from this scope when it points to
	// none.
	const CEventScope* origin = scope._pThis != nullptr ? scope._pThis : &scope;
	if (!origin->_Country.IsNull())
		AddLocalised(text, "THISCOUNTRY", CString(origin->_Country.GetTag()));
	if (!scope._FromCountry.IsNull())
	{
		AddLocalised(text, "FROMCOUNTRY", CString(scope._FromCountry.GetTag()));
		text.AddStringArgument(CString("FROMCOUNTRY_ADJ"), scope._FromCountry.GetAdjective());
	}
	// Without a country object, none of the country arguments below is added.
	if (const CCountry* found = country.IsNull() ? nullptr : country.GetCountry())
	{
		AddLocalised(text, "COUNTRY", found->GetTagString());
		AddLocalised(text, "COUNTRYNAME", found->GetTagString());
		AddLocalised(text, "MONARCHTITLE", found->GetRulerTitle());
		text.AddStringArgument(CString("COUNTRY_ADJ"), country.GetAdjective());
		if (const CProvince* capital = found->GetCapitalLocation())
			AddLocalised(text, "CAPITAL", capital->GetSelectableName());
	}
	const CCurrentGameState* state = GetCurrentGameState();
	if (state != nullptr)
		AddLocalised(text, "YEAR", CString(state->GetCurrentDate().GetYear()));
	if (scope._nProvince != 0 && province != nullptr)
	{
		AddLocalised(text, "PROVINCENAME", province->GetSelectableName());
		const CList<CRegion*>& regions = province->GetRegions();
		// A province without a region still gets the argument, as an empty text. The continent is
		// treated alike.
		if (!regions.IsEmpty() && regions.GetHeadData() != nullptr)
			AddLocalised(text, "REGIONNAME", regions.GetHeadData()->GetName());
		else
			text.AddStringArgument(CString("REGIONNAME"), CString());
		text.AddStringArgument(CString("CONTINENTNAME"),
		                       province->GetContinent() != nullptr ? province->GetContinent()->GetName() : CString());
		// A tag passed by the caller overrides the province's owner; the window's constructor
		// passes the null tag, so its texts name the owner.
		const CCountryTag named = owner.IsNull() ? province->GetOwner() : owner;
		AddLocalised(text, "OWNERNAME", CString(named.GetTag()));
	}
	return text.Format(CSettings::GetTextSettings());
}

CEventWindow::CEventWindow(const CEvent& event, CEventScope scope)
	: m_pScreen(GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetIdler() : nullptr), m_Event(event),
	  m_EventNumber(event.GetNumber()), m_Scope(scope)
{
	// The window outlives the scope it was given: its copy is its own THIS.
	m_Scope._pThis = &m_Scope;
	const CCountryTag none;
	m_Title = FormatEventText(m_Scope, event.GetTitle(), none);
	if (!event.GetSubtitle().IsEmpty())
		m_Subtitle = FormatEventText(m_Scope, event.GetSubtitle(), none);
	m_Description = FormatEventText(m_Scope, event.GetDesc(), none);
	const CString immediate = event.GetEffectText(m_Scope, -1);
	// An effect text of one character or none counts as empty; a longer one follows the
	// description after a blank line.
	if (immediate.GetLength() > 1)
		m_Description = m_Description + "\n\n\xA7W" + immediate;
	for (const CEventOption* option : event.GetOptions())
		m_OptionTexts.push_back(FormatEventText(m_Scope, option->GetName(), none));
	// A window made on 5 January 1936 gets 5 May 1936 as its deadline.
	m_Deadline = GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetCurrentDate() : CKyvDate();
	m_Deadline.AddMonths(ANSWER_MONTHS);
	if (m_pScreen != nullptr)
		m_pScreen->AddShownEvent(event.GetNumber());
}

CEventWindow::~CEventWindow()
{
	// The screen pointer is the one taken in the constructor, so that screen must outlive the
	// window.
	if (m_pScreen != nullptr)
		m_pScreen->RemoveShownEvent(m_EventNumber);
}

CString CEventWindow::GetWindowName() const
{
	return CString(m_Scope._nProvince > 0 ? "Event_Province_Window" : "EventWindow");
}

bool CEventWindow::Update()
{
	// The comparison is strict: in the deadline's own hour the window stays open, and one hour
	// later the first option is chosen for the player.
	if (m_Open && GetCurrentGameState() != nullptr &&
	    GetCurrentGameState()->GetCurrentDate().GetHourCount() > m_Deadline.GetHourCount())
	{
		Post(0);
		return false;
	}
	return m_Open;
}

void CEventWindow::ChooseOption(int index)
{
	// With three options only 0 to 2 pass; a click after the answer is ignored.
	if (!m_Open || index < 0 || index >= m_Event.GetOptionCount())
		return;
	Post(index);
}

void CEventWindow::Post(int index)
{
	// Cleared before posting, so later calls of Update answer false.
	m_Open = false;
	// The screen receives the command as a raw pointer; it is deleted here only when there is no
	// screen to take it.
	auto* command = new CSelectEventOptionCommand(m_Event, m_Scope, index);
	if (m_pScreen != nullptr)
		m_pScreen->PostCommand(command);
	else
		delete command;
}
