#include "ingame/eventwindow.h"

#include "commands/eventcommands.h"
#include "country/country.h"
#include "defs/settings.h"
#include "effects/eventtext.h"
#include "events/event.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/region.h"
#include "text/localisedtext.h"

namespace
{
constexpr int ANSWER_MONTHS = 4;
}  // namespace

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
	if (immediate.GetLength() > 1)
		m_Description = m_Description + "\n\n\xA7W" + immediate;
	for (const CEventOption* option : event.GetOptions())
		m_OptionTexts.push_back(FormatEventText(m_Scope, option->GetName(), none));
	m_Deadline = GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetCurrentDate() : CKyvDate();
	m_Deadline.AddMonths(ANSWER_MONTHS);
	if (m_pScreen != nullptr)
		m_pScreen->AddShownEvent(event.GetNumber());
}

CEventWindow::~CEventWindow()
{
	if (m_pScreen != nullptr)
		m_pScreen->RemoveShownEvent(m_EventNumber);
}

CString CEventWindow::GetWindowName() const
{
	return CString(m_Scope._nProvince > 0 ? "Event_Province_Window" : "EventWindow");
}

bool CEventWindow::Update()
{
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
	if (!m_Open || index < 0 || index >= m_Event.GetOptionCount())
		return;
	Post(index);
}

void CEventWindow::Post(int index)
{
	m_Open = false;
	auto command = std::make_unique<CSelectEventOptionCommand>(m_Event, m_Scope, index);
	if (m_pScreen != nullptr)
		m_pScreen->PostCommand(std::move(command));
}
