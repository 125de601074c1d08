#pragma once
// A convoy: a standing sea route of one country from a start province to an end
// province, worked by transports and protected by escorts. A supply convoy carries
// supplies and fuel from the owner's stock to a province overseas; a resource convoy
// carries crude oil, metal, energy and rare materials home from an overseas area; a
// trade convoy carries the goods of a trade route (the route moves them, the convoy only
// sets how much of them arrives and records today's load).
//
// The convoy stands in the convoy lists of the provinces of its path and in the
// outgoing list of its start's owner area and the incoming list of its end's; it takes
// itself out of all of them when its path changes or it is destroyed.
//
// Save form, inside the owner's block, in this order:
//
//     convoy = { id = { type = 42 id = 7 } start = 5 end = 12 escorts = 1 convoys = 2
//                path = { 5 44 50 43 47 12 } last_attack = "1936.3.2.0"
//                start_date = "1936.1.1.0" daily = { supplies = 4.000 } trade = no
//                ship = { 1 1 0 0 0 0 0 } }
//
// "start", "end" and every "path" entry must name provinces of the map: a number that
// names none is logged with the file and line and dropped (a convoy left without a
// start or an end is not taken by its owner).

#include "core/fixedpoint.h"
#include "core/id.h"
#include "country/countrytag.h"
#include "defs/goodspool.h"
#include "text/kyvdate.h"

#include <vector>

class CCountry;
class CProvince;

class CConvoy : public CReferenceObject
{
public:
	// A new convoy: nothing carried, no ships, no path, start and end 0, today as its
	// start date and "1.1.1" as its last attack.
	explicit CConvoy(const CCountryTag& owner);
	// Leaves the convoy lists of the provinces of its path and of its two ends, and the
	// outgoing and incoming lists of every owner area of every country.
	~CConvoy() override;
	CConvoy(const CConvoy&) = delete;
	CConvoy& operator=(const CConvoy&) = delete;
	// The owner is destroyed with all the countries (the world going away): the convoy
	// will leave no list when it is deleted, as the other countries, areas and provinces
	// may be gone already.
	void Abandon() { m_Abandoned = true; }

	const CCountryTag& GetOwner() const { return m_Owner; }
	// A new owner (the owner took another tag).
	void SetOwner(const CCountryTag& owner) { m_Owner = owner; }

	// Route ------------------------------------------------------------------------------
	int GetStartProvinceId() const { return m_Start; }
	int GetEndProvinceId() const { return m_End; }
	// The provinces with the ids "start" and "end"; null for an id that names none.
	CProvince* GetStartProvince() const;
	CProvince* GetEndProvince() const;
	void SetRoute(int start, int end) { m_Start = start, m_End = end; }
	// The start province followed by the sea provinces to the end (the end last).
	const std::vector<int>& GetPath() const { return m_Path; }
	// Sets the path as given, without touching any province's list (tests and tools).
	void SetPath(const std::vector<int>& path) { m_Path = path; }
	int GetPathLength() const { return static_cast<int>(m_Path.size()); }
	bool IsPathTooShort() const { return m_Path.size() < 2; }
	// Leaves the lists of the old path's provinces and areas, searches a sea route from
	// the start to the end (FindConvoyPath: waters raided in the last five days cost five
	// times as much) and joins the lists of the new path: the start and every province
	// of the route, the start's area (outgoing) and the end's (incoming). Without a route
	// the path stays empty and the convoy only stands in its start province's list.
	void RecalculatePath();
	// Joins the lists of the present path's provinces and of its ends' areas (a convoy
	// made or read with its path); Detach leaves every one of them.
	void Attach();
	void Detach();

	// Cargo -------------------------------------------------------------------------------
	bool IsTrade() const { return m_Trade; }
	bool IsForTradeRoute() const { return m_Trade; }
	void SetTrade(bool trade) { m_Trade = trade; }
	// Whether the convoy carries a goods category (false outside 0 to 6).
	bool Carries(int category) const;
	void SetCarries(int category, bool carries);
	// Makes the convoy carry supplies and fuel only.
	void SetSupplyGoods();
	// Not a trade convoy and carries supplies or fuel: the convoys the owner's ship
	// sharing serves first.
	bool IsSupplyConvoy() const;
	// Whether the convoy carries supplies, and fuel: how the owner's ship sharing tells a
	// supply convoy that delivers something from one that delivers nothing.
	bool DeliversSupplies() const { return Carries(CGoodsPool::_SUPPLIES_); }
	bool DeliversFuel() const { return Carries(CGoodsPool::_FUEL_); }

	// Ships ------------------------------------------------------------------------------
	int GetTransports() const { return m_Transports; }
	int GetEscorts() const { return m_Escorts; }
	void SetTransports(int count) { m_Transports = count; }
	void SetEscorts(int count) { m_Escorts = count; }
	// The values last stored by UpdateDesiredTransports and UpdateDesiredEscorts (not
	// saved: the owner's ship sharing stores them again every day).
	int GetDesiredTransports() const { return m_DesiredTransports; }
	int GetDesiredEscorts() const { return m_DesiredEscorts; }
	// The transports the route wants: the whole part of 1 + (end's naval base level / 10)
	// x CONVOY_PATH_LENGTH_MULT x path length (for a trade convoy also x
	// CONVOY_TRADE_WEIGHT_MULT), each product truncated.
	int CalculateDesiredTransports() const;
	// Stores CalculateDesiredTransports.
	void UpdateDesiredTransports() { m_DesiredTransports = CalculateDesiredTransports(); }
	// 0 unless the owner is at war; at war half the transports + 1, 3 more while short of
	// transports, 4 more above 10 transports, and 5, 3 or 1 more when the last attack was
	// fewer than 3, 7 or 15 whole days ago.
	void UpdateDesiredEscorts();
	// Test hook: the desired numbers as the ship sharing would have stored them.
	void SetDesired(int transports, int escorts) { m_DesiredTransports = transports, m_DesiredEscorts = escorts; }
	// 1.000 while no transports are wanted, else transports / desired transports (above
	// 1.000 with transports to spare). A test may fix it.
	CFixedPoint GetEfficiency() const;
	void SetEfficiency(const CFixedPoint& efficiency) { m_FixedEfficiency = efficiency, m_HasFixedEfficiency = true; }
	// Escorts x 5.000, divided by the path's province count when it has any, times 1 plus
	// the owner's "escort_efficiency" technology statistic.
	CFixedPoint GetEscortStrength() const;

	// An enemy sank ships of the convoy: the escorts and transports lost (cut to what the
	// convoy has) go, the attacker's threat rises by the ships lost x
	// THREAT_FROM_CONVOYS_MODIFIER around the province, the owner ("CONVOY_ATTACK_ON_US",
	// sound "convoys_1") or else the attacker ("WE_ATTACK_CONVOY", sound "convoys_2") is
	// told when it is the local player's country, and today becomes the last attack.
	void TakeLosses(int escorts, int transports, const CCountryTag& attacker, const CProvince* province);
	const CKyvDate& GetLastAttack() const { return m_LastAttack; }
	void SetLastAttack(const CKyvDate& date) { m_LastAttack = date; }

	// Route checks -------------------------------------------------------------------------
	// A land province of the path (the two ends) that the owner's units may not enter, or
	// that may not be crossed from the start for the owner.
	bool IsPathBlocked() const;
	// Start and end have controllers; a trade convoy, and one that carries neither
	// supplies nor fuel, needs its ends in different owner areas; a trade convoy's ends
	// are held by no enemy of the owner, any other convoy's ends by the owner or one of
	// its subjects; and the path is not blocked.
	bool IsRouteOpen() const;
	// The path has more than one province, the convoy has transports and its route is open.
	bool CanOperate() const;

	// The day --------------------------------------------------------------------------------
	// The day's delivery of a convoy that is no trade convoy: the goods it carries go from
	// the start's stock (the province's own outside the area of the start controller's
	// capital, else that country's national stock, of which a subject keeps 1000 of each)
	// to the end, scaled by the efficiency, limited to the end's naval base capacity at
	// home and to the end's need of supplies and fuel; they are booked in the convoyed
	// totals and the end's "throughput", and become the day's load. The day after an
	// attack the path is searched again.
	void DailyUpdate();
	// What the convoy moved today (a trade route's goods for a trade convoy).
	const CGoodsPool& GetDaily() const { return m_Daily; }
	CGoodsPool& GetCargo() { return m_Daily; }

	// Source production and resource value -------------------------------------------------
	// The day's production ("current_producing") of every province of the start's owner
	// area, kept as the source production.
	void SumSourceProduction();
	const CGoodsPool& GetSourceProduction() const { return m_SourceProduction; }
	void SetSourceProduction(const CGoodsPool& production) { m_SourceProduction = production; }
	// The worth of the resources the convoy brings home: the sum over crude oil, metal,
	// energy and rare materials of the compared amount x 2.000 when it is above a tenth of
	// the owner's daily income of it, x 0.500 when below a fiftieth, else x 1.000. The
	// compared amount is today's load for a trade convoy, else the source production. A
	// test may fix it.
	CFixedPoint GetResourceValue() const;
	void SetResourceValue(const CFixedPoint& value) { m_FixedResourceValue = value, m_HasFixedResourceValue = true; }

	// Identity and age --------------------------------------------------------------------
	// The number of the convoy's reference id ("id"); 0 for none.
	int GetReferenceId() const { return GetId().GetId(); }
	// Registers the convoy under the convoy id {42, id}.
	void SetReferenceId(int id);
	// The game date the convoy was made ("start_date").
	const CKyvDate& GetCreationDate() const { return m_StartDate; }
	void SetCreationDate(const CKyvDate& date) { m_StartDate = date; }

	// Persistence ------------------------------------------------------------------------
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Registers the convoy under the id read, when one was read.
	void FinishRead() override;
	// Both ends name provinces of the map (a convoy read with a start or end that named
	// none has 0 there).
	bool HasValidEnds() const { return GetStartProvince() != nullptr && GetEndProvince() != nullptr; }

	// The reference type of convoy ids.
	static constexpr int ID_TYPE = 42;

private:
	CCountry* GetOwnerCountry() const;
	// Reads a province id value; one that names no province is logged and answers 0.
	int ReadProvinceId(CReader& reader, const char* key);

	CCountryTag m_Owner;
	CGoodsPool m_Daily;
	bool m_Ship[CGoodsPool::_GC_NUMOF_] = {};
	CGoodsPool m_SourceProduction;
	int m_DesiredTransports = 0;
	int m_DesiredEscorts = 0;
	int m_Transports = 0;
	int m_Escorts = 0;
	bool m_Trade = false;
	std::vector<int> m_Path;
	int m_Start = 0;
	int m_End = 0;
	CKyvDate m_StartDate;
	CKyvDate m_LastAttack;

	CFixedPoint m_FixedResourceValue;
	bool m_HasFixedResourceValue = false;
	CFixedPoint m_FixedEfficiency;
	bool m_HasFixedEfficiency = false;
	bool m_Abandoned = false;
};
