/*
 * Keeps a convoy's route, ships and load as fields beside the save block they were read from.
 * ReadBlock fills the fields from the block's tokens, and Write puts the block back, replacing the
 * ship counts when they differ from those read. CanOperate builds on the path, the transports and
 * IsRouteOpen. The desired escorts and the efficiency use the stored desired transports, so
 * UpdateDesiredTransports has to run before them when the route has changed.
 */
#include "economy/convoy.h"

#include "country/country.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// The whole-number value of a token text; 0 for one that is no number.
int ToInt(const CString& text)
{
	// Parsing stops at the first character that is no digit, so "12.5" gives 12.
	return static_cast<int>(std::strtol(text.GetStdString().c_str(), nullptr, 10));
}

bool IsYes(const CString& text)
{
	return text.GetStdString() == "yes" || text.GetStdString() == "1";
}

// The number tokens of the list "key = { ... }" at the block's own level, in order;
// nothing when the block has no such list.
std::vector<int> ReadTopLevelList(const std::vector<COpaqueBlock::SToken>& tokens, const char* key)
{
	std::vector<int> values;
	// The depth keeps a list of the same name inside a nested block from being taken for this one.
	int depth = 0;
	for (size_t i = 0; i < tokens.size(); ++i)
	{
		const COpaqueBlock::SToken& token = tokens[i];
		if (token.m_Id == TOKEN_OPEN_BRACE)
			++depth;
		else if (token.m_Id == TOKEN_CLOSE_BRACE)
			--depth;
		else if (depth == 0 && i + 2 < tokens.size() && tokens[i + 1].m_Id == TOKEN_EQUALS &&
		         tokens[i + 2].m_Id == TOKEN_OPEN_BRACE && token.m_Text.GetStdString() == key)
		{
			// The key is at i, the equals sign at i + 1 and the brace at i + 2, so the values
			// begin at i + 3. They end at the first closing brace; tokens that are not numbers are
			// passed over.
			for (size_t j = i + 3; j < tokens.size() && tokens[j].m_Id != TOKEN_CLOSE_BRACE; ++j)
				if (tokens[j].m_Id == TOKEN_INT || tokens[j].m_Id == TOKEN_UINT || tokens[j].m_Id == TOKEN_FLOAT)
					values.push_back(ToInt(tokens[j].m_Text));
			return values;
		}
	}
	return values;
}

CToken IntToken(int value)
{
	return CToken(TOKEN_INT, std::to_string(value).c_str());
}

// Whole days between two dates, counted by hours.
int DaysBetween(const CKyvDate& from, const CKyvDate& to)
{
	// Part days are dropped: 71 hours count as 2 days.
	return (to.GetHourCount() - from.GetHourCount()) / 24;
}
}  // namespace

CProvince* CConvoy::GetStartProvince() const
{
	return m_Start > 0 ? CProvince::FindById(m_Start) : nullptr;
}

CProvince* CConvoy::GetEndProvince() const
{
	return m_End > 0 ? CProvince::FindById(m_End) : nullptr;
}

CCountry* CConvoy::GetOwnerCountry() const
{
	return m_Owner.GetCountry();
}

bool CConvoy::Carries(int category) const
{
	return category >= 0 && category < CGoodsPool::_GC_NUMOF_ && m_Ship[category];
}

void CConvoy::SetCarries(int category, bool carries)
{
	if (category >= 0 && category < CGoodsPool::_GC_NUMOF_)
		m_Ship[category] = carries;
}

bool CConvoy::IsSupplyConvoy() const
{
	return !m_Trade && (Carries(CGoodsPool::_SUPPLIES_) || Carries(CGoodsPool::_FUEL_));
}

int CConvoy::CalculateDesiredTransports() const
{
	const CDefines* defines = CDefines::GetInstance();
	CFixedPoint length = defines->GetEconomyValue(CDefines::CONVOY_PATH_LENGTH_MULT) * CFixedPoint(GetPathLength());
	if (m_Trade)
		length = defines->GetEconomyValue(CDefines::CONVOY_TRADE_WEIGHT_MULT) * length;
	const CProvince* end = GetEndProvince();
	// A missing end counts as level 0, which leaves a wish for 1 transport. With level 5 and a
	// weighted length of 6, the result is 1 + 0.5 x 6 = 4.
	const CFixedPoint port = end != nullptr ? CFixedPoint(end->GetNavalBaseLevel()) / CFixedPoint(10) : CFixedPoint();
	const int wanted = (CFixedPoint(1) + port * length).GetTruncated();
	return wanted < 1 ? 1 : wanted;
}

void CConvoy::UpdateDesiredEscorts()
{
	const CCountry* owner = GetOwnerCountry();
	if (owner == nullptr || !owner->IsAtWar())
	{
		m_DesiredEscorts = 0;
		return;
	}
	// Example: 12 transports where 15 are wanted, attacked 2 days ago, give 7 + 3 + 4 + 5 = 19
	// escorts.
	int escorts = m_Transports / 2 + 1;
	if (m_Transports < m_DesiredTransports)
		escorts += 3;
	if (m_Transports > 10)
		escorts += 4;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// The null date stands for a convoy that was never attacked, so it adds nothing.
	if (state != nullptr && m_LastAttack.GetHourCount() != CKyvDate::GetNullDate().GetHourCount())
	{
		// The addition fades with time: 5 up to day 2, 3 from day 3, 1 from day 7 and none from
		// day 15.
		const int days = DaysBetween(m_LastAttack, state->GetCurrentDate());
		if (days < 3)
			escorts += 5;
		else if (days < 7)
			escorts += 3;
		else if (days < 15)
			escorts += 1;
	}
	m_DesiredEscorts = escorts;
}

void CConvoy::TakeLosses(int escorts, int transports, const CCountryTag& attacker, const CProvince* province)
{
	(void)attacker;
	(void)province;
	// A negative loss leaves that count unchanged, and a loss greater than the count ends at 0.
	// The attack date is set even when no ship was lost.
	m_Escorts = escorts < 0 ? m_Escorts : std::max(m_Escorts - escorts, 0);
	m_Transports = transports < 0 ? m_Transports : std::max(m_Transports - transports, 0);
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		m_LastAttack = state->GetCurrentDate();
}

bool CConvoy::IsRouteOpen() const
{
	const CProvince* start = GetStartProvince();
	const CProvince* end = GetEndProvince();
	if (start == nullptr || end == nullptr || start->GetController().IsNull() || end->GetController().IsNull())
		return false;
	// Two ends in one real owner area need no sea route (the null area joins nothing).
	const COwnerArea* area = start->GetOwnerArea();
	// Supply convoys are exempt, so they may run between two ends in the same area.
	if ((m_Trade || !IsSupplyConvoy()) && area != nullptr && area->IsValid() && area == end->GetOwnerArea())
		return false;
	const CCountry* owner = GetOwnerCountry();
	if (owner == nullptr)
		return false;
	if (m_Trade)
		return !owner->IsEnemy(start->GetController()) && !owner->IsEnemy(end->GetController());
	// The ends are held by the owner or by one of its subjects.
	auto held = [this](const CCountryTag& controller) {
		// Compares the controller with the owner first; otherwise the controller must be a subject
		// whose overlord is the owner.
		if (controller == m_Owner)
			return true;
		const CCountry* holder = controller.GetCountry();
		return holder != nullptr && holder->IsSubject() && holder->GetOverlord() == m_Owner;
	};
	// Blocked sea routes come with the convoy code's path search.
	return held(start->GetController()) && held(end->GetController());
}

bool CConvoy::CanOperate() const
{
	return m_Path.size() > 1 && m_Transports > 0 && IsRouteOpen();
}

void CConvoy::RefreshLoad()
{
	if (m_Trade)
		return;
	// Cleared before the checks, so a convoy without a start or an owner area carries nothing
	// instead of yesterday's load.
	m_Load.Clear();
	const CProvince* start = GetStartProvince();
	if (start == nullptr || start->GetOwnerArea() == nullptr)
		return;
	for (CProvince* province : start->GetOwnerArea()->GetProvinces())
		if (province != nullptr)
			m_Load += province->GetCurrentProducing();
}

CFixedPoint CConvoy::GetResourceValue() const
{
	if (m_HasFixedResourceValue)
		return m_FixedResourceValue;
	const CCountry* owner = GetOwnerCountry();
	CFixedPoint value;
	// The loop relies on the order of the enum: crude oil and the categories after it are the
	// resources counted here.
	for (int category = CGoodsPool::_CRUDE_OIL_; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		const CFixedPoint amount = m_Load.Get(category);
		const CFixedPoint income = owner != nullptr ? owner->GetDailyIncome(category) : CFixedPoint();
		CFixedPoint weight = CFixedPoint(1);
		// Raw values are thousandths, so 100 is a tenth and 20 a fiftieth. With a daily income of
		// 50 the limits are 5 and 1: a load of 6 counts as 12, 3 stays 3, and 0.5 counts as 0.25.
		// A load exactly on a limit keeps weight 1. Without an owner the income is 0, so any
		// positive load counts double.
		if (amount > MulFixed(CFixedPoint::FromRaw(100), income))
			weight = CFixedPoint(2);
		if (amount < MulFixed(CFixedPoint::FromRaw(20), income))
			weight = CFixedPoint::FromRaw(500);
		value += MulFixed(amount, weight);
	}
	return value;
}

void CConvoy::ReadBlock(CReader& reader)
{
	// The base class must read first, because the lookups below search the tokens it stores.
	COpaqueBlock::ReadBlock(reader);
	auto intValue = [this](const char* key) {
		const SToken* token = FindNamedValue(CString(key));
		return token != nullptr ? ToInt(token->m_Text) : 0;
	};
	m_Start = intValue("start");
	m_End = intValue("end");
	// The count goes into both the working field and the read copy, so that Write can tell whether
	// it changed.
	m_Transports = m_ReadTransports = intValue("convoys");
	m_Escorts = m_ReadEscorts = intValue("escorts");
	const SToken* trade = FindNamedValue(CString("trade"));
	m_Trade = trade != nullptr && IsYes(trade->m_Text);
	if (const SToken* attack = FindNamedValue(CString("last_attack")))
		m_LastAttack = CKyvDate(attack->m_Text);
	m_ReferenceId = intValue("id");
	if (const SToken* created = FindNamedValue(CString("created")))
		m_Created = CKyvDate(created->m_Text);
	m_Path = ReadTopLevelList(GetTokens(), "path");
	const std::vector<int> ship = ReadTopLevelList(GetTokens(), "ship");
	// Flags missing from a short or absent list become false.
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		m_Ship[category] = static_cast<size_t>(category) < ship.size() && ship[static_cast<size_t>(category)] != 0;
	// Negative counts from a damaged block are no ships.
	if (m_Transports < 0)
		m_Transports = 0;
	// The read copies keep the negative number, so Write sees a difference and stores 0 in the
	// block.
	if (m_Escorts < 0)
		m_Escorts = 0;
}

void CConvoy::Write(CWriter& writer) const
{
	if (m_MadeInGame && IsEmpty())
	{
		// A convoy made in the game: its fields, in the form ReadBlock takes back.
		writer.WriteInt(GetKeywordId("id"), m_ReferenceId);
		writer.WriteInt(GetKeywordId("start"), m_Start);
		writer.WriteInt(GetKeywordId("end"), m_End);
		writer.WriteBool(GetKeywordId("trade"), m_Trade);
		std::vector<int> ship;
		// One flag for each category in index order, 0s included, because ReadBlock assigns them
		// by position.
		for (bool carries : m_Ship)
			ship.push_back(carries ? 1 : 0);
		writer.WriteIntVector(GetKeywordId("ship"), ship);
		writer.WriteIntVector(GetKeywordId("path"), m_Path);
		writer.WriteInt(GetKeywordId("convoys"), m_Transports);
		writer.WriteInt(GetKeywordId("escorts"), m_Escorts);
		writer.WriteString(GetKeywordId("created"), m_Created.ToString());
		return;
	}
	// With both counts unchanged, the block goes out as it was read.
	if (m_Transports == m_ReadTransports && m_Escorts == m_ReadEscorts)
	{
		COpaqueBlock::Write(writer);
		return;
	}
	// Write is const, so the new counts go into a copy of the base part and the convoy's own block
	// stays as read.
	COpaqueBlock block(*this);
	block.SetStatement(GetKeywordId("escorts"), IntToken(m_Escorts));
	block.SetStatement(GetKeywordId("convoys"), IntToken(m_Transports));
	block.COpaqueBlock::Write(writer);
}

CFixedPoint CConvoy::GetEfficiency() const
{
	if (m_HasFixedEfficiency)
		return m_FixedEfficiency;
	// Also keeps the division below from dividing by 0.
	if (m_DesiredTransports <= 0 || m_Transports >= m_DesiredTransports)
		return CFixedPoint(1);
	// The product is taken in 64 bits so that a large count can't overflow. For 2 transports of 3
	// wanted, 2000 / 3 gives 666, which is 0.666.
	return CFixedPoint::FromRaw(static_cast<int>(int64_t{m_Transports} * 1000 / m_DesiredTransports));
}

void CConvoy::CalculatePath()
{
	// Emptied first, so a missing end leaves no old path behind and CanOperate refuses the convoy.
	// With both ends present the path length is 2, however far apart they are.
	m_Path.clear();
	if (GetStartProvince() != nullptr && GetEndProvince() != nullptr)
	{
		m_Path.push_back(m_Start);
		m_Path.push_back(m_End);
	}
}
