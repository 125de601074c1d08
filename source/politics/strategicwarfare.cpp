/*
 * Keeps three lists of dated, signed incidents and turns each into an impact between -2.0 and 2.0.
 * Add scales an amount by the owner's industry, appends it and moves the impact at once;
 * DailyUpdate drops what has aged out and sums the lists afresh. Saves hold the scaled amounts but
 * not the impacts, so reading has to end with Recalculate. The lists own their incidents.
 */
#include "politics/strategicwarfare.h"

#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "politics/politicsenvironment.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
CFixedPoint Limited(int64_t raw)
{
	// The clamp works in 64 bits before the cast, so a sum too large for 32 bits ends at the limit
	// instead of wrapping: raw 2500 becomes 2000, which is 2.0.
	const int64_t limit = CStrategicWarfare::IMPACT_LIMIT;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp(raw, -limit, limit)));
}

// A fixed-point value as text with the given number of decimals (1 or 2), truncated.
CString DecimalText(int64_t raw, int decimals)
{
	const bool negative = raw < 0;
	const int64_t magnitude = negative ? -raw : raw;
	const int64_t divisor = decimals == 1 ? 100 : 10;
	const int64_t scaled = magnitude / divisor;
	// Raw values count thousandths. With 2 decimals, 1050 becomes 105, which splits into 1 and 5;
	// the padding below makes the 5 "05", giving "1.05".
	const int64_t unit = decimals == 1 ? 10 : 100;
	std::string fraction = std::to_string(scaled % unit);
	while (static_cast<int>(fraction.size()) < decimals)
		fraction.insert(fraction.begin(), '0');
	// The sign follows the truncated value, so a raw -4 shows as "0.00", not "-0.00".
	std::string text = (negative && scaled != 0 ? "-" : "") + std::to_string(scaled / unit) + "." + fraction;
	return CString(text.c_str());
}
}  // namespace

CStrategicWarfare::~CStrategicWarfare()
{
	Clear();
}

CFixedPoint CStrategicWarfare::GetImpactScale() const
{
	const int ic = m_pOwner != nullptr ? GetPoliticsEnvironment().GetTotalIC(*m_pOwner) : 0;
	const CFixedPoint scale = CFixedPoint(ic) / CFixedPoint(100);
	// 250 IC scales by 2.5; without an owner the 0 is raised to 0.1, so incidents still count.
	return CFixedPoint::FromRaw(std::clamp(scale.GetRaw(), 100, 10000));
}

CFixedPoint CStrategicWarfare::GetLimitedSum(const CList<SStrategicWarfareIncident*>& list)
{
	int64_t sum = 0;
	for (const SStrategicWarfareIncident* incident : list)
		sum += incident->m_Amount.GetRaw();
	return Limited(sum);
}

void CStrategicWarfare::Add(CList<SStrategicWarfareIncident*>& list, CFixedPoint& impact, const CFixedPoint& amount,
                            const CKyvDate& date)
{
	const CFixedPoint scaled = GetImpactScale() * amount;
	list.AddTail(new SStrategicWarfareIncident{date, scaled});
	// The limit applies at every step here, so this can differ from the limited sum: after 3.0 of
	// incidents it stands at 2.0, and a further -0.5 gives 1.5, while the next Recalculate limits
	// 2.5 to 2.0.
	impact = Limited(int64_t{impact.GetRaw()} + scaled.GetRaw());
}

void CStrategicWarfare::DailyUpdate(const CKyvDate& date)
{
	CKyvDate oldest = date;
	oldest.AddHours(-INCIDENT_HOURS);
	// Only the head is tested, which relies on the lists running from oldest to newest. An
	// incident exactly 168 hours old stays.
	for (CList<SStrategicWarfareIncident*>* list : {&m_Convoy, &m_Allies, &m_Bombing})
		while (!list->IsEmpty() && list->GetHeadData()->m_Date < oldest)
		{
			delete list->GetHeadData();
			list->RemoveHead();
		}
	Recalculate();
}

void CStrategicWarfare::Recalculate()
{
	m_ConvoyImpact = GetLimitedSum(m_Convoy);
	m_AlliesImpact = GetLimitedSum(m_Allies);
	m_BombingImpact = GetLimitedSum(m_Bombing);
}

void CStrategicWarfare::ClearList(CList<SStrategicWarfareIncident*>& list)
{
	for (SStrategicWarfareIncident* incident : list)
		delete incident;
	list.RemoveAll();
}

void CStrategicWarfare::Clear()
{
	ClearList(m_Convoy);
	ClearList(m_Allies);
	ClearList(m_Bombing);
	m_ConvoyImpact = m_AlliesImpact = m_BombingImpact = CFixedPoint();
}

CString CStrategicWarfare::Describe(const char* key, const CList<SStrategicWarfareIncident*>& list) const
{
	int good = 0;
	int evil = 0;
	int64_t goodSum = 0;
	int64_t evilSum = 0;
	for (const SStrategicWarfareIncident* incident : list)
	{
		if (incident->m_Amount.GetRaw() > 0)
		{
			++good;
			goodSum += incident->m_Amount.GetRaw();
		}
		else
		{
			// An amount of exactly 0 counts as bad. Neither sum is limited, so both may exceed the
			// cap shown beside them.
			++evil;
			evilSum += incident->m_Amount.GetRaw();
		}
	}
	CLocalisedText text{CString(key)};
	text.AddIntArgument(CString("GOOD"), good);
	text.AddIntArgument(CString("EVIL"), evil);
	text.AddStringArgument(CString("GSC"), DecimalText(goodSum, 2));
	text.AddStringArgument(CString("ESC"), DecimalText(evilSum, 2));
	text.AddStringArgument(CString("CAP"), DecimalText(IMPACT_LIMIT, 1));
	return text.Format(CSettings::GetTextSettings());
}

void CStrategicWarfare::WriteList(CWriter& writer, int key, const CList<SStrategicWarfareIncident*>& list)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	// Writing in list order lets ReadList, which appends, restore the order DailyUpdate relies on.
	for (const SStrategicWarfareIncident* incident : list)
		writer.WriteNamedFixedPoint(incident->m_Date.ToString(), incident->m_Amount);
	writer.EndBlock();
}

void CStrategicWarfare::Write(CWriter& writer) const
{
	WriteList(writer, GetOrAddKeywordId("alliance"), m_Allies);
	WriteList(writer, GetOrAddKeywordId("convoy"), m_Convoy);
	WriteList(writer, GetOrAddKeywordId("ground_bombing"), m_Bombing);
}

void CStrategicWarfare::ReadList(CReader& reader, CList<SStrategicWarfareIncident*>& list)
{
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		CFixedPoint amount;
		// An entry without a readable amount is passed over.
		if (!reader.ReadFixedPoint(amount))
			continue;
		list.AddTail(new SStrategicWarfareIncident{CKyvDate(reader.GetKey().GetString()), amount});
	}
}

void CStrategicWarfare::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "alliance"))
		ReadList(reader, m_Allies);
	else if (reader.IsKey(key, "convoy"))
		ReadList(reader, m_Convoy);
	else if (reader.IsKey(key, "ground_bombing"))
		ReadList(reader, m_Bombing);
	else
		reader.SkipBlock();
}
