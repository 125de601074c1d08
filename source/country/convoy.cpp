/*
 * Moves goods by sea between two provinces and keeps the lists that let provinces and owner areas
 * find the convoys touching them. A route search fills the path and attaches the convoy to the
 * provinces on it, and the daily run then checks the route, takes goods from a stock at the start
 * and delivers them at the end. The transport count over the desired count scales what is carried,
 * and the date of the last raid raises the wanted escorts and triggers a new search the day after.
 * Lists hold plain pointers, so a convoy has to leave them before it goes. Reading a block fills
 * fields only; it attaches nothing.
 */
#include "country/convoy.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "platform/profile.h"
#include "sound/sound.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{
// Amount of each good left untouched in a subject's national pool: a stock of 1500 offers 500, and
// a stock of 800 offers nothing.
const CFixedPoint SUBJECT_RESERVE = CFixedPoint(1000);
const CFixedPoint STOCK_CEILING = CFixedPoint(99999);

CKyvDate Today()
{
	const CUnitEnvironment& game = GetUnitEnvironment();
	return game.HasGame() ? game.GetCurrentDate() : GetCountryEnvironment().GetCurrentDate();
}

// Whole game days from one date to the other, counted by hours.
int DaysBetween(const CKyvDate& from, const CKyvDate& to)
{
	// The subtraction is done in 64 bits so that distant dates cannot overflow it. The division
	// drops part days: 47 hours count as 1 day, 23 hours as 0.
	return static_cast<int>((int64_t{to.GetHourCount()} - from.GetHourCount()) / 24);
}

bool Contains(const std::vector<CConvoy*>& list, const CConvoy* convoy)
{
	return std::find(list.begin(), list.end(), convoy) != list.end();
}

// Null covers a missing province, a province without an area and an area that is not valid, so
// callers need a single test.
COwnerArea* RealAreaOf(const CProvince* province)
{
	COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
	return area != nullptr && area->IsValid() ? area : nullptr;
}

// Plays the sound unless it is playing already; a data folder without it stays silent.
void PlayIfIdle(const char* name)
{
	if (CSound* sound = GetSound())
		if (const int index = GetSoundIndex(CString(name), false); index >= 0)
			sound->PlayIfIdle(index);
}

// The id is looked up on the first call and then kept, so the lookup does not run during static
// initialisation.
int LastAttackKeyword()
{
	static const int keyword = GetKeywordId(CString("last_attack"));
	return keyword;
}
}  // namespace

CConvoy::CConvoy(const CCountryTag& owner) : m_Owner(owner), m_StartDate(Today()), m_LastAttack(CKyvDate::GetNullDate())
{
}

CConvoy::~CConvoy()
{
	// An abandoned convoy touches no province, area or country here. Whoever sets the flag must
	// make sure that no list still holding the pointer is used afterwards.
	if (m_Abandoned)
		return;
	CProfileSample sample("CConvoy::~CConvoy()");
	Detach();
	// Areas rebuilt since the convoy joined them may still list it: every country's areas
	// are searched.
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
		if (CCountry* country = countries.GetCountry(index))
			for (COwnerArea* area : country->GetOwnerAreas())
				if (area != nullptr)
				{
					area->RemoveOutgoingConvoy(this);
					area->RemoveIncomingConvoy(this);
				}
}

CProvince* CConvoy::GetStartProvince() const
{
	// Province ids start at 1; 0 stands for no province and is never looked up.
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

void CConvoy::SetReferenceId(int id)
{
	SetId(CID(ID_TYPE, id));
}

// Route --------------------------------------------------------------------------------

void CConvoy::Detach()
{
	// The start and end may also be on the path, so the same province can be left twice; the
	// removals have to accept a convoy that is no longer listed. Both area lists are cleared for
	// each province because the path does not say which role an area had.
	auto leave = [this](int id) {
		if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
		{
			province->RemoveConvoy(this);
			if (COwnerArea* area = RealAreaOf(province))
			{
				area->RemoveOutgoingConvoy(this);
				area->RemoveIncomingConvoy(this);
			}
		}
	};
	for (int id : m_Path)
		leave(id);
	leave(m_Start);
	leave(m_End);
}

// Lists the convoy in its provinces and in the areas of its two ends. Each add to a province is
// preceded by a removal, since AddConvoy does not look for duplicates, so calling this twice still
// leaves one entry.
void CConvoy::Attach()
{
	CProvince* start = GetStartProvince();
	if (start != nullptr)
	{
		start->RemoveConvoy(this);
		start->AddConvoy(this);
	}
	// Entry 0 is the start, which was handled above; the comparison with start also skips a path
	// that returns to it.
	for (size_t at = 1; at < m_Path.size(); ++at)
		if (CProvince* province = CProvince::FindById(m_Path[at]); province != nullptr && province != start)
		{
			province->RemoveConvoy(this);
			province->AddConvoy(this);
		}
	// A convoy made before its route was found still names its end province.
	if (CProvince* end = GetEndProvince(); end != nullptr && m_Path.empty())
	{
		end->RemoveConvoy(this);
		end->AddConvoy(this);
	}
	// A convoy already listed by its ends' areas keeps its place there (a new route keeps
	// its ends): the lists stay in the order of the owners' convoy lists, as a load makes them.
	if (COwnerArea* area = RealAreaOf(start))
		if (!Contains(area->GetOutgoingConvoys(), this))
			area->AddOutgoingConvoy(this);
	if (COwnerArea* area = RealAreaOf(GetEndProvince()))
		if (!Contains(area->GetIncomingConvoys(), this))
			area->AddIncomingConvoy(this);
}

// Replaces the route while the ends stay the same. The old path must be left before it is cleared,
// as it is the record of which provinces list the convoy. When no route is found the path stays
// empty, the convoy is listed at its ends alone, and DailyUpdate moves nothing.
void CConvoy::RecalculatePath()
{
	// Off the provinces of the old route; the areas of its ends stay (see Attach).
	auto leave = [this](int id) {
		if (CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr)
			province->RemoveConvoy(this);
	};
	for (int id : m_Path)
		leave(id);
	leave(m_Start);
	leave(m_End);
	m_Path.clear();
	CProvince* start = GetStartProvince();
	CProvince* end = GetEndProvince();
	CList<int> route;
	if (start != nullptr && end != nullptr && FindConvoyPath(start, end, route))
	{
		m_Path.reserve(static_cast<size_t>(route.GetSize()) + 1);
		// The start goes in front of the stops found, so a route of 4 stops gives a path of 5
		// entries. Attach relies on this position.
		m_Path.push_back(m_Start);
		for (int id : route)
			m_Path.push_back(id);
	}
	Attach();
}

// Cargo ----------------------------------------------------------------------------------

bool CConvoy::Carries(int category) const
{
	// A category outside the goods range is answered with false instead of reading past the array.
	return category >= 0 && category < CGoodsPool::_GC_NUMOF_ && m_Ship[category];
}

void CConvoy::SetCarries(int category, bool carries)
{
	if (category >= 0 && category < CGoodsPool::_GC_NUMOF_)
		m_Ship[category] = carries;
}

void CConvoy::SetSupplyGoods()
{
	// Every flag is overwritten, so goods chosen earlier are dropped.
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		m_Ship[category] = category == CGoodsPool::_SUPPLIES_ || category == CGoodsPool::_FUEL_;
}

bool CConvoy::IsSupplyConvoy() const
{
	return !m_Trade && (Carries(CGoodsPool::_SUPPLIES_) || Carries(CGoodsPool::_FUEL_));
}

// Ships ------------------------------------------------------------------------------------

int CConvoy::CalculateDesiredTransports() const
{
	// One transport plus the weighted path length times a tenth of the end's naval base level,
	// truncated. With a length multiplier of 1, a path length of 30 and a level 5 base this is 1 +
	// 0.5 * 30 = 16. A missing end or a level of 0 leaves 1.
	const CDefines* defines = CDefines::GetInstance();
	CFixedPoint length = defines->GetEconomyValue(CDefines::CONVOY_PATH_LENGTH_MULT) * CFixedPoint(GetPathLength());
	if (m_Trade)
		length = defines->GetEconomyValue(CDefines::CONVOY_TRADE_WEIGHT_MULT) * length;
	const CProvince* end = GetEndProvince();
	const CFixedPoint port = end != nullptr ? CFixedPoint(end->GetNavalBaseLevel()) / CFixedPoint(10) : CFixedPoint();
	return (CFixedPoint(1) + port * length).GetTruncated();
}

void CConvoy::UpdateDesiredEscorts()
{
	// Peace, or an owner that does not resolve to a country, wants no escorts.
	const CCountry* owner = GetOwnerCountry();
	if (owner == nullptr || !owner->IsAtWar())
	{
		m_DesiredEscorts = 0;
		return;
	}
	// The surcharges add up. At war, with 12 transports of 15 desired and a raid 5 days ago: 12 /
	// 2 + 1 = 7, plus 3 for the shortage, plus 4 for more than 10 transports, plus 3 for the
	// recent raid, makes 17. The desired transports must be up to date before this runs.
	int escorts = m_Transports / 2 + 1;
	if (m_Transports < m_DesiredTransports)
		escorts += 3;
	if (m_Transports > 10)
		escorts += 4;
	const int days = DaysBetween(m_LastAttack, Today());
	if (days < 3)
		escorts += 5;
	else if (days < 7)
		escorts += 3;
	else if (days < 15)
		escorts += 1;
	m_DesiredEscorts = escorts;
}

CFixedPoint CConvoy::GetEfficiency() const
{
	// A fixed value overrides the ratio altogether. Otherwise 6 transports of 8 desired give 0.75,
	// and a desired count of 0 answers 1 so that nothing is divided by zero.
	if (m_HasFixedEfficiency)
		return m_FixedEfficiency;
	if (m_DesiredTransports == 0)
		return CFixedPoint(1);
	return CFixedPoint(m_Transports) / CFixedPoint(m_DesiredTransports);
}

CFixedPoint CConvoy::GetEscortStrength() const
{
	// Each escort counts 5, thinned out over the path length: 6 escorts on a length of 10 give 30
	// / 10 = 3, and a technology bonus of 0.2 raises that to 3.6. Without a path the division is
	// skipped.
	CFixedPoint strength = CFixedPoint(m_Escorts) * CFixedPoint(5);
	if (!m_Path.empty())
		strength = strength / CFixedPoint(GetPathLength());
	const CCountry* owner = GetOwnerCountry();
	const CFixedPoint bonus = owner != nullptr ? owner->GetTechStatistic(GetKeywordId(CString("escort_efficiency"))) : CFixedPoint();
	return strength * (CFixedPoint(1) + bonus);
}

void CConvoy::TakeLosses(int escorts, int transports, const CCountryTag& attacker, const CProvince* province)
{
	// Losses are held to what the convoy has, so the counts cannot go below 0: 5 escorts asked of
	// 3 take 3. The threat and the message below use these held figures.
	const int escortsLost = std::clamp(escorts, 0, m_Escorts);
	const int transportsLost = std::clamp(transports, 0, m_Transports);
	m_Escorts -= escortsLost;
	m_Transports -= transportsLost;

	const CDefines* defines = CDefines::GetInstance();
	if (CCountry* raider = attacker.GetCountry())
		raider->SpreadThreat(CFixedPoint(transportsLost + escortsLost) * defines->GetEconomyValue(CDefines::THREAT_FROM_CONVOYS_MODIFIER),
		                     CFixedPoint(1), province);

	CMessageHandler* handler = GetMessageHandler();
	const CCountryTag local = GetUnitEnvironment().GetPlayerTag();
	// The sound and message are only for a local player who owns the convoy or raided it; which of
	// the two picks both the sound and the message type.
	if (handler != nullptr && !local.IsNull() && (local == m_Owner || local == attacker))
	{
		const CCountry* player = local.GetCountry();
		CMessageTokens values;
		values.push_back({CString("PROV"), SelectableNameOf(province)});
		values.push_back({CString("TRANSPORTS"), CString(std::to_string(transportsLost).c_str())});
		values.push_back({CString("ESCORTS"), CString(std::to_string(escortsLost).c_str())});
		values.push_back({CString("CONVOY"), SelectableNameOf(GetStartProvince()) + CString(" - ") + SelectableNameOf(GetEndProvince())});
		values.push_back({CString("EVIL"), CString(attacker.GetTag())});
		values.push_back({CString("TITLE"), player != nullptr ? player->GetGovernmentName() : CString()});
		const bool ours = local == m_Owner;
		PlayIfIdle(ours ? "convoys_1" : "convoys_2");
		if (CMessageType* type = handler->GetMessageType(ours ? "CONVOY_ATTACK_ON_US" : "WE_ATTACK_CONVOY"))
			handler->PostMessage(CMessage(type, values, m_Owner, province != nullptr ? province->GetId() : 0, attacker));
	}
	// Stamped even when nothing was sunk. UpdateDesiredEscorts counts days from this date, and
	// DailyUpdate searches a new route on the day after it.
	m_LastAttack = Today();
}

// Route checks -------------------------------------------------------------------------------

bool CConvoy::IsPathBlocked() const
{
	// An empty path has nothing to block it and answers false, so callers must test the path's
	// length themselves, as CanOperate and DailyUpdate do.
	const CCountry* owner = GetOwnerCountry();
	const CProvince* start = GetStartProvince();
	for (int id : m_Path)
	{
		const CProvince* province = CProvince::FindById(id);
		// Provinces without a land template are passed over; the tests below concern the land
		// provinces on the path.
		if (!ProvinceLand::HasLandTemplate(province))
			continue;
		// A trade convoy calls at its partner's port, where the owner's units may not go:
		// whether that partner is no enemy is the route's own test (IsRouteOpen).
		if (!m_Trade && (owner == nullptr || !owner->CanMoveInto(province)))
			return true;
		// Between ports: the waters of the two must be open to each other for the owner.
		if (start != nullptr && start->HasPort() && province->HasPort() && !start->IsStraitPassable(m_Owner, *province))
			return true;
	}
	return false;
}

bool CConvoy::IsRouteOpen() const
{
	const CProvince* start = GetStartProvince();
	const CProvince* end = GetEndProvince();
	if (start == nullptr || end == nullptr || start->GetController().IsNull() || end->GetController().IsNull())
		return false;
	// Two ends in one real owner area need no sea route.
	const COwnerArea* area = RealAreaOf(start);
	// The shared area closes the route for a trade convoy and for one carrying neither supplies
	// nor fuel. A supply convoy may still run inside one area. An area that is not real comes back
	// as null and so never counts as shared.
	const bool carriesSupply = Carries(CGoodsPool::_SUPPLIES_) || Carries(CGoodsPool::_FUEL_);
	if ((m_Trade || !carriesSupply) && area != nullptr && area == end->GetOwnerArea())
		return false;
	const CCountry* owner = GetOwnerCountry();
	if (owner == nullptr)
		return false;
	if (m_Trade)
	{
		if (owner->IsEnemy(end->GetController()) || owner->IsEnemy(start->GetController()))
			return false;
	}
	else
	{
		// The ends are held by the owner or by one of its subjects.
		auto held = [this](const CCountryTag& controller) {
			// Only a direct subject of the owner qualifies; a subject of a subject has another
			// overlord and fails.
			if (controller == m_Owner)
				return true;
			const CCountry* holder = controller.GetCountry();
			return holder != nullptr && holder->IsSubject() && holder->GetOverlord() == m_Owner;
		};
		if (!held(end->GetController()) || !held(start->GetController()))
			return false;
	}
	return !IsPathBlocked();
}

bool CConvoy::CanOperate() const
{
	// The same conditions DailyUpdate starts with, so a convoy refused here would move nothing
	// that day. The cheap tests come first, and two path entries are the least that make a
	// journey.
	return m_Path.size() > 1 && m_Transports > 0 && IsRouteOpen();
}

// The day --------------------------------------------------------------------------------------

void CConvoy::DailyUpdate()
{
	// Cleared before any early return, so an idle day shows no cargo left over from the day
	// before.
	m_Daily.Clear();
	if (m_Path.size() < 2 || m_Transports <= 0 || !IsRouteOpen())
		return;
	CProvince* start = GetStartProvince();
	CProvince* end = GetEndProvince();
	CCountry* source = start->GetController().GetCountry();
	if (source == nullptr)
		return;
	const bool subject = source->IsSubject() && source->GetOverlord() == m_Owner;
	const COwnerArea* capitalArea = RealAreaOf(source->GetActingCapitalLocation());
	// A start in the same area as the acting capital of its controller draws on the national pool;
	// any other start draws on the province's own pool. This choice also decides where the goods
	// are delivered below.
	const bool atHome = capitalArea != nullptr && start->GetOwnerArea() == capitalArea;
	CGoodsPool& stock = atHome ? source->GetPool() : start->GetPool();

	const CFixedPoint efficiency = GetEfficiency();
	const CFixedPoint capacity = end->GetNavalBaseCapacity();
	CGoodsPool moved;
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		// The order of the limits matters: reserve, then efficiency, then port capacity. A
		// subject's home stock of 3000 at efficiency 0.5 and a capacity of 800 goes 2000, 1000,
		// 800. Away from home only the efficiency applies.
		CFixedPoint amount = stock.Get(category);
		if (atHome && subject)
			amount = std::clamp(amount - SUBJECT_RESERVE, CFixedPoint(), STOCK_CEILING);
		amount = amount * efficiency;
		if (atHome)
			amount = std::max(std::min(amount, capacity), CFixedPoint());
		moved.Set(category, amount);
	}
	// A start held by a country that is neither the owner nor its subject moves nothing. A trade
	// convoy can get this far with such a start, because IsRouteOpen only asks that the holder be
	// no enemy.
	if (!(source->GetTag() == m_Owner) && !subject)
		return;

	CFixedPoint supplyNeed;
	CFixedPoint fuelNeed;
	source->GetConvoySupplyNeed(*end, supplyNeed, fuelNeed);
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		if (!Carries(category))
			moved.Set(category, CFixedPoint());
	// Supplies and fuel are sent only up to the need reported for the end, with a negative need
	// taken as 0: 1000 ready against a need of 300 sends 300. Other goods have no such limit.
	if (Carries(CGoodsPool::_SUPPLIES_))
		moved.Set(CGoodsPool::_SUPPLIES_, std::min(moved.Get(CGoodsPool::_SUPPLIES_), std::max(supplyNeed, CFixedPoint())));
	if (Carries(CGoodsPool::_FUEL_))
		moved.Set(CGoodsPool::_FUEL_, std::min(moved.Get(CGoodsPool::_FUEL_), std::max(fuelNeed, CFixedPoint())));

	// Done once all limits are applied, so the stock loses the final amounts and not the first
	// estimate.
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		stock.Add(category, -moved.Get(category));

	CCountry* receiver = end->GetController().GetCountry();
	// From outside the home area the goods go straight into the national pool of the end's
	// controller; from home they go into the end province's pool. The convoyed-in and convoyed-out
	// totals of a home shipment are kept only when the two ends lie in different areas.
	if (!atHome)
	{
		if (receiver != nullptr)
		{
			receiver->GetPool() += moved;
			receiver->GetGoodsPool(CCountry::POOL_CONVOYED_IN) += moved;
		}
	}
	else
	{
		const bool overseas = start->GetOwnerArea() != end->GetOwnerArea();
		if (overseas)
			source->GetGoodsPool(CCountry::POOL_CONVOYED_OUT) += moved;
		end->GetPool() += moved;
		if (overseas && receiver != nullptr)
			receiver->GetGoodsPool(CCountry::POOL_CONVOYED_IN) += moved;
	}
	end->GetThroughputPool() += moved;
	m_Daily = moved;

	// The day after a raid the route is searched again, around the raided waters.
	if (Today().GetTotalDays() == m_LastAttack.GetTotalDays() + 1)
		RecalculatePath();
}

// Source production and resource value ---------------------------------------------------------

void CConvoy::SumSourceProduction()
{
	// Sums over the whole area of the start, not just the start province. Without a real area the
	// sum stays empty.
	m_SourceProduction.Clear();
	const COwnerArea* area = RealAreaOf(GetStartProvince());
	if (area == nullptr)
		return;
	for (CProvince* province : area->GetProvinces())
		if (province != nullptr)
			m_SourceProduction += province->GetCurrentProducing();
}

CFixedPoint CConvoy::GetResourceValue() const
{
	// A fixed value is answered as it stands; otherwise the result rests on the production last
	// gathered by SumSourceProduction.
	if (m_HasFixedResourceValue)
		return m_FixedResourceValue;
	const CCountry* owner = GetOwnerCountry();
	// This pool only selects the weight; the value added is the source production in either case.
	// A trade convoy is weighed by the day's cargo, others by that production.
	const CGoodsPool& compared = m_Trade ? m_Daily : m_SourceProduction;
	CFixedPoint value;
	for (int category = CGoodsPool::_CRUDE_OIL_; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		const CFixedPoint amount = compared.Get(category);
		const CFixedPoint income = owner != nullptr ? owner->GetDailyIncome(category) : CFixedPoint();
		CFixedPoint weight = CFixedPoint(1);
		// Goods large against the owner's income count double, and goods small against it count
		// less. Both comparisons are strict: with an income of 0, a positive amount weighs 2 and
		// an amount of 0 keeps weight 1.
		if (amount > CFixedPoint::FromRaw(100) * income)
			weight = CFixedPoint(2);
		if (amount < CFixedPoint::FromRaw(20) * income)
			weight = CFixedPoint::FromRaw(500);
		value += m_SourceProduction.Get(category) * weight;
	}
	return value;
}

// Persistence ----------------------------------------------------------------------------------

void CConvoy::Write(CWriter& writer) const
{
	// The owner, the desired counts, the source production and the fixed values are not written
	// here. The owner comes from the constructor; the rest has to be set again after a load.
	CReferenceObject::Write(writer);
	writer.WriteInt(KW_start, m_Start);
	writer.WriteInt(KW_end, m_End);
	writer.WriteInt(KW_escorts, m_Escorts);
	writer.WriteInt(KW_convoys, m_Transports);
	writer.WriteIntVector(KW_path, m_Path);
	writer.WriteString(LastAttackKeyword(), m_LastAttack.ToString());
	writer.WriteString(KW_start_date, m_StartDate.ToString());
	writer.WriteKeyedObject(KW_daily, m_Daily);
	writer.WriteBool(KW_trade, m_Trade);
	// One 0 or 1 per goods category, identified by position alone, so reordering the categories
	// would change what existing saves mean.
	std::vector<int> ship;
	ship.reserve(CGoodsPool::_GC_NUMOF_);
	for (bool carries : m_Ship)
		ship.push_back(carries ? 1 : 0);
	writer.WriteIntVector(KW_ship, ship);
}

int CConvoy::ReadProvinceId(CReader& reader, const char* key)
{
	int id = 0;
	// A value that cannot be read and an id naming no province both give 0, the mark for no
	// province.
	if (!reader.ReadInt(id))
		return 0;
	if (CProvince::FindById(id) == nullptr)
	{
		LOG_STREAM(LOG_ERROR) << "Convoy " << key << " names no province: " << id << " in " << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << "\n";
		return 0;
	}
	return id;
}

void CConvoy::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_start: m_Start = ReadProvinceId(reader, "start"); return;
	case KW_end: m_End = ReadProvinceId(reader, "end"); return;
	case KW_escorts:
		// Negative counts become 0. TakeLosses depends on this, since std::clamp needs an upper
		// bound no lower than its 0.
		if (reader.ReadInt(m_Escorts) && m_Escorts < 0)
			m_Escorts = 0;
		return;
	case KW_convoys:
		if (reader.ReadInt(m_Transports) && m_Transports < 0)
			m_Transports = 0;
		return;
	case KW_path:
	{
		CList<int> ids;
		reader.ReadIntList(ids);
		// A later path replaces an earlier one. Unknown ids are dropped one by one and the rest
		// keep their order, so the path can be shorter than the list in the file.
		m_Path.clear();
		for (int id : ids)
		{
			if (CProvince::FindById(id) != nullptr)
				m_Path.push_back(id);
			else
				LOG_STREAM(LOG_ERROR) << "Convoy path names no province: " << id << " in " << reader.GetFileName() << ":"
				                      << reader.GetLineNumber() << "\n";
		}
		return;
	}
	case KW_start_date:
	{
		CString text;
		if (reader.ReadString(text))
			m_StartDate.Parse(text);
		return;
	}
	case KW_daily: reader.ReadObject(m_Daily); return;
	case KW_trade: reader.ReadBool(m_Trade); return;
	case KW_ship:
	{
		CList<int> values;
		reader.ReadIntList(values);
		// Values beyond the last category are ignored, and a list that is too short leaves the
		// remaining flags as they were.
		int category = 0;
		for (int value : values)
			if (category < CGoodsPool::_GC_NUMOF_)
				m_Ship[category++] = value != 0;
		return;
	}
	default: break;
	}
	// Compared by name after the switch, because this keyword's id is looked up at run time and
	// cannot be a case label.
	if (reader.IsKey(key, "last_attack"))
	{
		CString text;
		if (reader.ReadString(text))
			m_LastAttack.Parse(text);
		return;
	}
	CReferenceObject::ReadToken(reader, key);
}

void CConvoy::FinishRead()
{
	// A block read without an id keeps its null id, and SetId is not called for it.
	if (!GetId().IsNull())
		SetId(GetId());
}

// The province's list of the convoys passing through ------------------------------------

void CProvince::AddConvoy(CConvoy* convoy)
{
	// By owner, then by id: the order does not depend on when a convoy was made or last
	// rerouted, so a loaded game lists a province's convoys as the game that saved did
	// (raids walk this list with their dice).
	const auto key = [](const CConvoy* entry) { return std::pair(entry->GetOwner().GetIndex(), entry->GetReferenceId()); };
	std::vector<CConvoy*>& convoys = m_Combat.AccessConvoys();
	// The search needs a list already in this order, so a convoy's owner and id must not change
	// while it is listed. Owner index 2 with id 7 goes after (2, 5) and before (3, 1). An equal
	// entry is not replaced: the new one lands behind it, which is why Attach removes first.
	const auto at = std::upper_bound(convoys.begin(), convoys.end(), convoy,
	                                 [&](const CConvoy* a, const CConvoy* b) { return key(a) < key(b); });
	convoys.insert(at, convoy);
}
