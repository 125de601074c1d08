/*
 * Fills a window for choosing a unit's leader: a block for the present leader, sort buttons and a
 * list with one row per candidate. Panel and rows hold the unit and the leaders as references
 * looked up at use, so a click on something that is gone posts nothing. CollectLeaders filters and
 * sorts the candidates, and FillLeaderList brings the existing rows into that order. Clicks change
 * no leader directly; they post commands, and a later Refresh shows the new ranks. Glues bound in
 * a constructor are unbound in its destructor while the GUI still holds the gadgets.
 */
#include "militaryviews/leaderpanel.h"

#include "commands/leadercommands.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/localplayer.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/upgradeselection.h"
#include "units/leader.h"
#include "units/unit.h"

#include <algorithm>
#include <string>

// The sort key and direction are static, so a new panel opens with the order last chosen. The
// first one sorts by name.
int CLeaderAssignmentPanel::s_SortKey = CLeaderAssignmentPanel::SORT_NAME;
bool CLeaderAssignmentPanel::s_Reversed = false;

namespace
{
CLeader* FindLeader(const CID& id)
{
	// An id that belongs to an object of another class also gives null, through the cast.
	return id.IsNull() ? nullptr : dynamic_cast<CLeader*>(FindObjectById(id));
}

// The leader's identity in the id registry (his GetId is its number alone).
CID IdOf(const CLeader& leader)
{
	return static_cast<const CReferenceObject&>(leader).GetId();
}

CString Decimal(int value)
{
	return CString(std::to_string(value).c_str());
}

void SetText(TWindow* window, const char* name, const CString& text)
{
	if (window == nullptr)
		return;
	// A plain text box of that name is preferred and an instant one is the fallback. With neither,
	// nothing is written.
	if (CTextBox* box = window->GetTextBox(CString(name)))
		box->SetText(text);
	else if (CInstantTextBox* instant = window->GetInstantTextBox(CString(name)))
		instant->SetText(text);
}

void Bind(TWindow* window, const char* name, CButtonObserver* glue)
{
	if (TButton* button = window != nullptr ? window->GetButton(CString(name)) : nullptr)
		button->Attach(glue);
}

void Unbind(TWindow* window, const char* name, CButtonObserver* glue)
{
	if (TButton* button = window != nullptr ? window->GetButton(CString(name)) : nullptr)
		button->Detach(glue);
}

COverlappingElementsBox* TraitBox(TWindow* window, const char* name)
{
	// Overlapping boxes are asked for on a CFixedWindow, so a null window or one of another class
	// gives null.
	const auto* fixed = dynamic_cast<const CFixedWindow*>(window);
	return fixed != nullptr ? fixed->GetOverlappingBox(CString(name)) : nullptr;
}

}  // namespace

// The row -------------------------------------------------------------------------------

CLeaderAssignmentEntry::CLeaderAssignmentEntry(CLeaderAssignmentPanel* panel, CUnitViewHost* host, CLeader* leader,
                                               CUnit* unit)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(ROW_TYPE)), m_pPanel(panel),
      m_pHost(host), m_Unit(unit)
{
	// Without a leader the id stays null, so GetLeader returns null and the row's handlers post
	// nothing.
	if (leader != nullptr)
	{
		m_LeaderId = IdOf(*leader);
		m_LeaderName = leader->GetName();
	}
	TWindow* row = GetRowWindow();
	if (row == nullptr || leader == nullptr)
		return;
	SetText(row, "leader_name", leader->GetName());
	SetText(row, "leader_skill", Decimal(leader->GetSkill()));
	Bind(row, "leader_button", &m_AssignGlue);
	Bind(row, "promote", &m_PromoteGlue);
	Bind(row, "demote", &m_DemoteGlue);
	if (CIcon* photo = row->GetIcon(CString("photo")))
		CLeaderAssignmentPanel::ShowPortrait(photo, *leader);
	FillTraitBox(TraitBox(row, "leader_traits"), host, leader);
	// Refresh comes last because the rank icon and the state of leader_button are set there and
	// not above.
	Refresh();
}

CLeaderAssignmentEntry::~CLeaderAssignmentEntry()
{
	// The GUI may be gone before the row, so IsAlive is asked about the pointer before anything is
	// called on it. When the panel's destructor deletes the rows the window still stands, and they
	// can detach their glues.
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (GetRow() == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(GetRow()))
		return;
	TWindow* row = GetRowWindow();
	FillTraitBox(TraitBox(row, "leader_traits"), m_pHost, nullptr);
	Unbind(row, "leader_button", &m_AssignGlue);
	Unbind(row, "promote", &m_PromoteGlue);
	Unbind(row, "demote", &m_DemoteGlue);
}

CLeader* CLeaderAssignmentEntry::GetLeader() const
{
	return FindLeader(m_LeaderId);
}

// The rank last shown decides whether there is work: while it is unchanged, neither the icon nor
// the assign button is touched. This keeps frequent refreshes cheap, and it means that
// leader_button is judged anew only when the rank changes.
void CLeaderAssignmentEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CLeader* leader = GetLeader();
	if (row == nullptr || leader == nullptr || leader->GetRank() == m_ShownRank)
		return;
	m_ShownRank = leader->GetRank();
	// The frame is the rank plus 1, so a leader of rank 2 shows frame 3.
	if (CIcon* rank = row->GetIcon(CString("leader_rank")))
		rank->SetId(m_ShownRank + 1);
	const CUnit* unit = m_Unit.Resolve();
	SetButtonEnabled(row->GetButton(CString("leader_button")), unit != nullptr && unit->CanBeLedBy(*leader, true));
}

void CLeaderAssignmentEntry::OnAssign()
{
	CLeader* leader = GetLeader();
	CUnit* unit = m_Unit.Resolve();
	if (leader != nullptr && unit != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CAssignLeaderCommand>(unit, leader, true));
	// The panel closes even when nothing could be posted. Hide only hides the window, so this row
	// still exists when its own click handler returns.
	if (m_pPanel != nullptr)
		m_pPanel->Hide();
}

void CLeaderAssignmentEntry::OnPromote()
{
	// The row itself is left alone here. The new rank appears when Refresh finds that the leader's
	// rank differs from the one shown.
	if (const CLeader* leader = GetLeader(); leader != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CPromoteLeaderCommand>(leader, false));
}

void CLeaderAssignmentEntry::OnDemote()
{
	// The same command as for a promotion, with the flag set to true for the step down.
	if (const CLeader* leader = GetLeader(); leader != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CPromoteLeaderCommand>(leader, true));
}

// The panel -----------------------------------------------------------------------------

CLeaderAssignmentPanel::CLeaderAssignmentPanel(CUnit* unit, CUnitViewHost* host) : m_pHost(host), m_Unit(unit)
{
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	m_pWindow = gui != nullptr ? dynamic_cast<CFixedWindow*>(gui->CreateWindow(CString(WINDOW_TYPE))) : nullptr;
	// Without a window the panel stays inert, because the later methods test m_pWindow or m_pList.
	// A null unit leaves the window without content.
	if (m_pWindow == nullptr || unit == nullptr)
		return;
	m_pList = FindOrAddList(m_pWindow, gui, "leaderlist", "leaderlist");
	Bind(m_pWindow, "back_button", &m_BackGlue);
	Bind(m_pWindow, "noleader_button", &m_NoLeaderGlue);
	Bind(m_pWindow, "promote", &m_PromoteGlue);
	Bind(m_pWindow, "demote", &m_DemoteGlue);
	Bind(m_pWindow, "sort_name", &m_SortNameGlue);
	Bind(m_pWindow, "sort_skill", &m_SortSkillGlue);
	Bind(m_pWindow, "sort_traits", &m_SortTraitsGlue);
	Bind(m_pWindow, "sort_rank", &m_SortRankGlue);
	CCheckBox* automatic = m_pWindow->GetCheckBox(CString("auto_assign"));

	// The unit's leader as the panel is built (the null leader when it has none).
	const CLeader* leader = unit->GetLeader() != nullptr ? unit->GetLeader() : GetNullLeader();
	// The null leader stands in for a missing one, so name and skill can be read without a null
	// test. This flag keeps the two cases apart.
	m_SelectedIsReal = leader->IsValid();
	// For the null leader the stored id stays null, which makes OnPromote and OnDemote find
	// nobody.
	if (m_SelectedIsReal)
		m_SelectedLeader = IdOf(*leader);
	SetText(m_pWindow, "selected_leader_name", leader->GetName());
	SetText(m_pWindow, "selected_leader_skill", Decimal(leader->GetSkill()));
	FillTraitBox(m_pWindow->GetOverlappingBox(CString("selected_leader_traits")), host, leader);
	CIcon* photo = m_pWindow->GetIcon(CString("selected_photo"));
	if (m_SelectedIsReal && photo != nullptr)
		ShowPortrait(photo, *leader);
	SetButtonEnabled(m_pWindow->GetButton(CString("promote")), m_SelectedIsReal);
	SetButtonEnabled(m_pWindow->GetButton(CString("demote")), m_SelectedIsReal);
	// A leaderless army shows the rank its command level asks for until the first refresh.
	if (!m_SelectedIsReal && unit->IsArmy() && 5 - unit->GetCommandLevel() > 0)
		if (CIcon* rank = m_pWindow->GetIcon(CString("selected_leader_rank")))
			rank->SetId(5 - unit->GetCommandLevel() + 1);
	if (automatic != nullptr)
	{
		const CCountry* country = LocalPlayer::Country();
		if (country != nullptr && country->IsAutoAssigningLeaders())
			automatic->SetChecked();
		else
			automatic->Uncheck();
		// The glue is attached after the box has its state, so setting that state cannot come back
		// as a click and post a toggle.
		automatic->Attach(&m_AutoAssignGlue);
	}
	FillLeaderList();
	m_pWindow->Show();
	if (photo != nullptr && m_SelectedIsReal)
		photo->Show();
}

CLeaderAssignmentPanel::~CLeaderAssignmentPanel()
{
	// Nothing to close once the GUI let the window go.
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// The same liveness test as in the rows: the GUI is checked first, then the window in it.
	if (m_pWindow == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(m_pWindow))
		return;
	Unbind(m_pWindow, "back_button", &m_BackGlue);
	Unbind(m_pWindow, "noleader_button", &m_NoLeaderGlue);
	Unbind(m_pWindow, "promote", &m_PromoteGlue);
	Unbind(m_pWindow, "demote", &m_DemoteGlue);
	Unbind(m_pWindow, "sort_name", &m_SortNameGlue);
	Unbind(m_pWindow, "sort_skill", &m_SortSkillGlue);
	Unbind(m_pWindow, "sort_traits", &m_SortTraitsGlue);
	Unbind(m_pWindow, "sort_rank", &m_SortRankGlue);
	if (CCheckBox* automatic = m_pWindow->GetCheckBox(CString("auto_assign")))
		automatic->Detach(&m_AutoAssignGlue);
	// The rows go with the list, the traits with their box; then the window with its gadgets.
	if (m_pList != nullptr)
		m_pList->DeleteAllItems();
	FillTraitBox(m_pWindow->GetOverlappingBox(CString("selected_leader_traits")), m_pHost, nullptr);
	m_pWindow->Remove();
	m_pWindow = nullptr;
}

void CLeaderAssignmentPanel::ShowPortrait(CIcon* icon, const CLeader& leader)
{
	if (icon == nullptr)
		return;
	// A picture named abc passes the test below and is looked for as abc.tga, while a/b, an empty
	// name and one with two dots in a row become empty_position.
	std::string name = leader.GetPicture().GetCharPtr();
	// The picture comes with the leader, from a save a host may have sent: a name that
	// could leave the portraits folder shows the empty portrait.
	if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
	    name.find("..") != std::string::npos)
		name = "empty_position";
	icon->SetPicture(CString(("gfx\\pictures\\portraits\\" + name + ".tga").c_str()), CString("GFX_empty_position"));
}

std::vector<CLeader*> CLeaderAssignmentPanel::CollectLeaders() const
{
	std::vector<CLeader*> leaders;
	// The lookup runs on a local copy, which leaves the member untouched in this const method.
	SUnitReference reference = m_Unit;
	const CUnit* unit = reference.Resolve();
	// The candidates come from the unit's owner, who need not be the local player. With no unit or
	// no owner the list is empty.
	const CCountry* owner = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
	if (owner == nullptr)
		return leaders;
	// Leaders of rank 0 are left out, as are those whose type does not suit the unit. Null entries
	// are dropped too, so the sort below can read each pointer.
	for (CLeader* leader : owner->GetLeaders())
		if (leader != nullptr && leader->GetRank() != 0 && unit->IsLeaderTypeSuitable(*leader, true))
			leaders.push_back(leader);
	const int key = s_SortKey;
	// Stable, with the id last: the same leaders always come in the same order.
	std::stable_sort(leaders.begin(), leaders.end(), [key](const CLeader* a, const CLeader* b) {
		// Names run upwards; skill, number of traits and rank run downwards, so skill 3 stands
		// before skill 2. Leaders equal in the chosen key fall through to the id.
		switch (key)
		{
		case SORT_NAME:
			if (a->GetName() != b->GetName())
				return a->GetName() < b->GetName();
			break;
		case SORT_SKILL:
			if (a->GetSkill() != b->GetSkill())
				return a->GetSkill() > b->GetSkill();
			break;
		case SORT_TRAITS:
			if (a->GetTraits().GetSize() != b->GetTraits().GetSize())
				return a->GetTraits().GetSize() > b->GetTraits().GetSize();
			break;
		default:
			if (a->GetRank() != b->GetRank())
				return a->GetRank() > b->GetRank();
			break;
		}
		return a->GetId() < b->GetId();
	});
	// The whole sorted list is turned round, so leaders with equal keys also swap to descending
	// ids.
	if (s_Reversed)
		std::reverse(leaders.begin(), leaders.end());
	return leaders;
}

void CLeaderAssignmentPanel::FillLeaderList()
{
	if (m_pList == nullptr)
		return;
	CUnit* unit = m_Unit.Resolve();
	const std::vector<CLeader*> leaders = CollectLeaders();
	// The list is hidden while its rows move and shown again at the end, so every path after this
	// line must reach that Show.
	m_pList->Hide();
	// The rows walked with the leaders: a matching row stays, a later one moves forward,
	// else a new row goes in; rows past the last leader go.
	auto* node = m_pList->GetItems().GetHead();
	// With rows A B C D and leaders C A E, C is moved before A, A then matches, and E is inserted
	// before B, giving C A E B D. The leaders are used up at B, so B and D are deleted.
	size_t index = 0;
	for (; index < leaders.size() && node != nullptr; ++index)
	{
		CLeader* leader = leaders[index];
		auto* row = static_cast<CLeaderAssignmentEntry*>(node->GetData());
		// A row whose leader is gone returns null, which matches no candidate. Such a row is
		// pushed back step by step and ends among the deleted ones.
		if (row->GetLeader() == leader)
		{
			node = node->GetNext();
			continue;
		}
		// The search starts behind the current row, because the rows before it are already in
		// place.
		CLeaderAssignmentEntry* later = nullptr;
		for (auto* next = node->GetNext(); next != nullptr && later == nullptr; next = next->GetNext())
			if (auto* candidate = static_cast<CLeaderAssignmentEntry*>(next->GetData());
			    candidate->GetLeader() == leader)
				later = candidate;
		if (later != nullptr)
			m_pList->MoveItemBefore(later, row);
		else
			m_pList->InsertItem(new CLeaderAssignmentEntry(this, m_pHost, leader, unit),
			                    m_pList->GetOptions().Find(row), false);
		// The current row still waits for a later leader.
		node = m_pList->GetItems().Find(row);
	}
	// A row left here means that the leaders ran out first, so the loop after it has nothing to
	// add.
	if (node != nullptr)
		m_pList->DeleteItemsFrom(m_pList->GetOptions().Find(node->GetData()));
	// When the rows run out first, the remaining leaders are appended. Filling an empty list uses
	// this loop alone.
	for (; index < leaders.size(); ++index)
		m_pList->AddItem(new CLeaderAssignmentEntry(this, m_pHost, leaders[index], unit), false);
	m_pList->Show();
}

void CLeaderAssignmentPanel::SortBy(int key)
{
	// A second click on the same key turns the order round, and another key starts in its own
	// direction. From the initial state, a click on name gives Z to A, then one on skill gives the
	// highest first.
	if (key == s_SortKey)
		s_Reversed = !s_Reversed;
	else
	{
		s_SortKey = key;
		s_Reversed = false;
	}
	FillLeaderList();
}

void CLeaderAssignmentPanel::Refresh()
{
	if (m_pWindow == nullptr)
		return;
	// The leader is looked up by id on each refresh, so a promotion shows once it has taken
	// effect.
	const CLeader* selected = FindLeader(m_SelectedLeader);
	// No leader gives frame 1. For a leaderless army this replaces the frame set by the
	// constructor, which at command level 2 was 5 - 2 + 1 = 4.
	if (CIcon* rank = m_pWindow->GetIcon(CString("selected_leader_rank")))
		rank->SetId((selected != nullptr ? selected->GetRank() : 0) + 1);
	if (m_pList != nullptr)
		m_pList->RefreshItems();
}

void CLeaderAssignmentPanel::Hide()
{
	if (m_pWindow != nullptr && m_pWindow->IsShown())
		m_pWindow->Hide();
}

bool CLeaderAssignmentPanel::IsWindowShown() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

void CLeaderAssignmentPanel::OnNoLeader()
{
	// Taking the leader away is an assignment of the null leader, posted through the same command
	// as a normal choice. The panel hides whether or not the unit still exists.
	if (CUnit* unit = m_Unit.Resolve(); unit != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CAssignLeaderCommand>(unit, GetNullLeader(), true));
	Hide();
}

void CLeaderAssignmentPanel::OnPromote()
{
	// This acts on the leader the unit had when the panel was built, not on a row of the list.
	if (const CLeader* leader = FindLeader(m_SelectedLeader); leader != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CPromoteLeaderCommand>(leader, false));
}

void CLeaderAssignmentPanel::OnDemote()
{
	if (const CLeader* leader = FindLeader(m_SelectedLeader); leader != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CPromoteLeaderCommand>(leader, true));
}

void CLeaderAssignmentPanel::OnAutoAssign()
{
	// The command carries the country's tag and not the state of the box, so it flips the setting
	// as it stands when the command runs.
	if (const CCountry* country = LocalPlayer::Country(); country != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CToggleAutoAssignLeadersCommand>(country->GetTag()));
}
