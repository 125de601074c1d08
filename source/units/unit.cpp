#include "units/unit.h"

#include "country/country.h"
#include "files/keywords.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"

#include "files/token.h"

#include <algorithm>
#include <cstdlib>
#include <map>

int CUnit::GetLocation() const
{
	const SToken* value = FindValue(GetKeywordId("location"));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}

bool CUnit::IsUnitKeyword(int keyword)
{
	for (const char* text : {"theatre", "armygroup", "army", "corps", "division", "navy", "air"})
		if (GetKeywordId(text) == keyword)
			return true;
	return false;
}

bool CUnit::IsArmy() const
{
	return IsUnitKeyword(m_Keyword) && !IsNavy() && !IsAir();
}

bool CUnit::IsNavy() const
{
	return m_Keyword == GetKeywordId("navy");
}

bool CUnit::IsAir() const
{
	return m_Keyword == GetKeywordId("air");
}

bool CUnit::IsOnStrikeMission() const
{
	return m_Mission != EUnitMission::NONE && m_Mission != EUnitMission::OTHER;
}

int CUnit::GetCommandLevel() const
{
	int level = 0;
	for (const char* text : {"theatre", "armygroup", "army", "corps", "division", "navy", "air"})
	{
		if (GetKeywordId(text) == m_Keyword)
			return level;
		++level;
	}
	return 4;
}


CFixedPoint CUnit::GetEntryStrengthRatio() const
{
	return m_Strength / m_HighestStrength;
}



bool CUnit::IsBlockading(const CCountryTag& controller) const
{
	if (m_Retreating || m_Disengaging || m_SubUnits <= 0)
		return false;
	const CCountry* country = m_Owner.GetCountry();
	return country != nullptr && country->IsEnemy(controller);
}

int SumEnemyNavalStrength(const CList<CUnit*>& units, const CCountryTag& tag)
{
	int64_t sum = 0;
	for (const CUnit* unit : units)
	{
		if (unit == nullptr || unit->IsArmy() || unit->IsAir())
			continue;
		const CCountry* country = unit->GetOwner().GetCountry();
		if (country != nullptr && country->IsEnemy(tag))
			sum += unit->GetStrength().GetRaw();
	}
	return static_cast<int>(sum / 1000);
}

int GetTotalAmountOfArmies(const CList<CUnit*>& units)
{
	int count = 0;
	for (const CUnit* unit : units)
		if (unit != nullptr && unit->IsArmy())
			++count;
	return count;
}

int GetTotalSubUnitCount(const CList<CUnit*>& units)
{
	int count = 0;
	for (const CUnit* unit : units)
		if (unit != nullptr)
			count += unit->GetSubUnitCount();
	return count;
}


// Chain of command, name and place ----------------------------------------------------------

CUnit::~CUnit()
{
	DetachFromParent();
	for (CUnit* child : m_Children)
		child->m_Parent = nullptr;
}

void CUnit::DetachFromParent()
{
	if (m_Parent == nullptr)
		return;
	std::vector<CUnit*>& siblings = m_Parent->m_Children;
	siblings.erase(std::find(siblings.begin(), siblings.end(), this));
	m_Parent = nullptr;
}

void CUnit::AttachTo(CUnit* parent)
{
	for (const CUnit* above = parent; above != nullptr; above = above->m_Parent)
		if (above == this)
			return;
	DetachFromParent();
	if (parent == nullptr)
		return;
	m_Parent = parent;
	parent->m_Children.push_back(this);
}

bool CUnit::IsUnderAIAgent() const
{
	for (const CUnit* unit = this; unit != nullptr; unit = unit->m_Parent)
		if (unit->m_AIAgent)
			return true;
	return false;
}

CString CUnit::GetName() const
{
	const SToken* value = FindValue(GetKeywordId("name"));
	return value == nullptr ? CString() : value->m_Text;
}

void CUnit::SetName(const CString& name)
{
	CToken token;
	token.SetString(name);
	SetStatement(GetOrAddKeywordId("name"), token);
}

void CUnit::SetLocation(int province)
{
	CToken token;
	token.SetInt(province);
	SetStatement(GetOrAddKeywordId("location"), token);
}

CUnit* CUnit::GetTheatreHQ() const
{
	for (CUnit* above = m_Parent; above != nullptr; above = above->GetParent())
		if (above->GetCommandLevel() == 0)
			return above;
	return nullptr;
}

// The unit kinds ----------------------------------------------------------------------------

CArmy::CArmy() : CUnit(KW_division)
{
	SetCommandLevel(LEVEL_DIVISION);
}

CArmy::~CArmy() = default;

CNavy::CNavy() : CUnit(KW_navy)
{
	SetCommandLevel(LEVEL_NAVY);
}

CNavy::~CNavy() = default;

CAir::CAir() : CUnit(KW_air)
{
	SetCommandLevel(LEVEL_AIR);
}

CAir::~CAir() = default;

int CUnit::GetSelectableType() const
{
	return CSelectable::GetSelectableType();
}

int CArmy::GetSelectableType() const
{
	return SELECTABLE_ARMY;
}

int CNavy::GetSelectableType() const
{
	return SELECTABLE_NAVY;
}

int CAir::GetSelectableType() const
{
	return SELECTABLE_AIR;
}

bool CUnit::IsSelectable() const
{
	return true;
}

CString CUnit::GetSelectableName() const
{
	return GetName();
}

CArmy* CUnit::AsArmy()
{
	return nullptr;
}

const CArmy* CUnit::AsArmy() const
{
	return nullptr;
}

CNavy* CUnit::AsNavy()
{
	return nullptr;
}

const CNavy* CUnit::AsNavy() const
{
	return nullptr;
}

CAir* CUnit::AsAir()
{
	return nullptr;
}

const CAir* CUnit::AsAir() const
{
	return nullptr;
}

int CUnit::CommandLevelFromToken(int keyword)
{
	for (int level = LEVEL_THEATRE; level < LEVEL_NONE; ++level)
		if (keyword == GetOrAddKeywordId(GetCommandLevelText(level)))
			return level;
	return LEVEL_NONE;
}

const char* CUnit::GetCommandLevelText(int level)
{
	static const char* const texts[] = {"theatre", "armygroup", "army", "corps", "division", "navy", "air"};
	return level >= 0 && level < 7 ? texts[level] : "none";
}

bool CUnit::IsViewerUnit() const
{
	return false;
}

void CUnit::SetGraphicsOwner(CGraphicsOwner* owner)
{
	m_pGraphicsOwner = owner;
}

void CNavy::SetGraphicsOwner(CGraphicsOwner* owner)
{
	CUnit::SetGraphicsOwner(owner);
	for (CUnit* unit : m_TransportedUnits)
		unit->SetGraphicsOwner(owner);
}

// The display of units: without a screen that owns the unit's graphics there is nothing
// to show, and no screen hands units graphics yet.

void CUnit::GetTooltip(CTooltipText&) const {}

void CUnit::OnSelect(CSelectionList&) {}

void CUnit::OnDeselect() {}

void CUnit::OnRightClick(CProvince*, bool) {}

CString CUnit::GetShortName(int length) const
{
	const CString name = GetName();
	return name.GetLength() <= length ? name : name.Mid(0, length);
}

void CUnit::SetPlanAxis(const CList<int>&, bool) {}

void CUnit::UpdateCounter() {}

void CNavy::UpdateCounter() {}

CString CUnit::GetCounterText() const
{
	return CString();
}

CString CArmy::GetCounterText() const
{
	return CString();
}

CString CNavy::GetCounterText() const
{
	return CString();
}

CString CAir::GetCounterText() const
{
	return CString();
}
