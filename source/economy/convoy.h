#pragma once
// A convoy, as far as its owner's ship sharing needs it until the convoy code of the
// economy subsystem is built: the route (start, end and the path between them), what it
// carries, the transports and escorts assigned to it, the numbers of each it wants, and
// the date an enemy last attacked it.
//
// The convoy keeps its save block as read and writes it back, so that whatever the
// convoy code will keep there survives a load and a save; the fields the owner works
// with are read out of the block ("start", "end", "convoys", "escorts", "trade",
// "path", "last_attack", "ship") and the two ship counts are written back into it when
// they changed.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "economy/goodspool.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <vector>

class CCountry;
class CProvince;

class CConvoy : public COpaqueBlock
{
public:
	explicit CConvoy(const CCountryTag& owner) : m_Owner(owner) {}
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
	// The start province followed by the sea provinces to the end.
	const std::vector<int>& GetPath() const { return m_Path; }
	void SetPath(const std::vector<int>& path) { m_Path = path; }
	int GetPathLength() const { return static_cast<int>(m_Path.size()); }
	bool IsPathTooShort() const { return m_Path.size() < 2; }

	// Cargo -------------------------------------------------------------------------------
	bool IsTrade() const { return m_Trade; }
	void SetTrade(bool trade) { m_Trade = trade; }
	// Whether the convoy carries a goods category (false outside 0 to 6).
	bool Carries(int category) const;
	void SetCarries(int category, bool carries);
	// Not a trade convoy and carries supplies or fuel.
	bool IsSupplyConvoy() const;
	// A convoy that runs for its owner's own supply (not a trade route) and so belongs to
	// the owner's ships first: the supply convoys.
	bool HasShipId() const { return IsSupplyConvoy(); }
	bool DeliversSupplies() const { return Carries(CGoodsPool::_SUPPLIES_); }
	bool DeliversFuel() const { return Carries(CGoodsPool::_FUEL_); }

	// Ships ------------------------------------------------------------------------------
	int GetTransports() const { return m_Transports; }
	int GetEscorts() const { return m_Escorts; }
	void SetTransports(int count) { m_Transports = count; }
	void SetEscorts(int count) { m_Escorts = count; }
	int GetDesiredTransports() const { return m_DesiredTransports; }
	int GetDesiredEscorts() const { return m_DesiredEscorts; }
	// The transports the route wants: 1 + (end's naval base level / 10) x
	// CONVOY_PATH_LENGTH_MULT x path length (for a trade convoy also x
	// CONVOY_TRADE_WEIGHT_MULT), whole part; at least 1.
	int CalculateDesiredTransports() const;
	// Stores CalculateDesiredTransports.
	void UpdateDesiredTransports() { m_DesiredTransports = CalculateDesiredTransports(); }
	// 0 unless the owner is at war; at war half the transports + 1, more when under-manned,
	// large or attacked lately.
	void UpdateDesiredEscorts();
	// Test and tool hook: the desired numbers as the convoy code would have refreshed them.
	void SetDesired(int transports, int escorts) { m_DesiredTransports = transports, m_DesiredEscorts = escorts; }

	// An enemy sank ships of the convoy: the escorts and transports lost go (never below
	// 0) and today becomes the date of the last attack. The attacker and the province are
	// what a report of the loss will name once convoys report their losses.
	void TakeLosses(int escorts, int transports, const CCountryTag& attacker, const CProvince* province);
	const CKyvDate& GetLastAttack() const { return m_LastAttack; }
	void SetLastAttack(const CKyvDate& date) { m_LastAttack = date; }

	// Route check: start and end have controllers; a convoy that is no supply convoy needs
	// the two ends in different owner areas; a trade convoy's ends are held by no enemy of
	// the owner, any other convoy's ends by the owner or its subjects.
	bool IsRouteOpen() const;
	// The path has more than one province, the convoy has transports and its route is open.
	bool CanOperate() const;

	// Load ---------------------------------------------------------------------------------
	// Today's load per goods: for a convoy that does not trade, the daily production of the
	// start's owner area (the provinces' "current_producing"); a trade convoy keeps what it
	// was given.
	const CGoodsPool& GetLoad() const { return m_Load; }
	void SetLoad(const CGoodsPool& load) { m_Load = load; }
	void RefreshLoad();
	// The worth of the resources the convoy brings home to its owner: the load of crude oil,
	// metal, energy and rare materials, each weighted 2.000 when above a tenth of the
	// owner's daily income of it, 0.500 below a fiftieth, else 1.000. A test may fix it.
	CFixedPoint GetResourceValue() const;
	void SetResourceValue(const CFixedPoint& value) { m_FixedResourceValue = value, m_HasFixedResourceValue = true; }

	// Identity, age, efficiency and cargo (the automatic convoys and trade routes) --------
	// The game-wide reference id ("id"); 0 for none.
	int GetReferenceId() const { return m_ReferenceId; }
	void SetReferenceId(int id) { m_ReferenceId = id; }
	// The game date the convoy was made ("created").
	const CKyvDate& GetCreationDate() const { return m_Created; }
	void SetCreationDate(const CKyvDate& date) { m_Created = date; }
	// The share of its goods the convoy delivers: its transports over the transports it
	// wants, at most 1.000; 1.000 while it wants none. A test may fix it.
	CFixedPoint GetEfficiency() const;
	void SetEfficiency(const CFixedPoint& efficiency) { m_FixedEfficiency = efficiency, m_HasFixedEfficiency = true; }
	// What a trade convoy carries today (the same pool as the load).
	CGoodsPool& GetCargo() { return m_Load; }
	// The path from the start to the end: the start followed by the end, until the sea
	// path search of the convoy code exists; empty when either end is missing.
	void CalculatePath();
	// Marks a convoy made in the running game rather than read: it has no block of its
	// own, so a save writes its fields.
	void MarkCreated() { m_MadeInGame = true; }

	// Persistence ------------------------------------------------------------------------
	void ReadBlock(CReader& reader) override;
	void Write(CWriter& writer) const override;

private:
	CCountry* GetOwnerCountry() const;

	CCountryTag m_Owner;
	int m_Start = 0;
	int m_End = 0;
	std::vector<int> m_Path;
	bool m_Trade = false;
	bool m_Ship[CGoodsPool::_GC_NUMOF_] = {};
	int m_Transports = 0;
	int m_Escorts = 0;
	// The ship counts as the block holds them, so that only a change is written back.
	int m_ReadTransports = 0;
	int m_ReadEscorts = 0;
	int m_DesiredTransports = 0;
	int m_DesiredEscorts = 0;
	CKyvDate m_LastAttack;
	CGoodsPool m_Load;
	CFixedPoint m_FixedResourceValue;
	bool m_HasFixedResourceValue = false;
	int m_ReferenceId = 0;
	CKyvDate m_Created;
	CFixedPoint m_FixedEfficiency;
	bool m_HasFixedEfficiency = false;
	bool m_MadeInGame = false;
};
