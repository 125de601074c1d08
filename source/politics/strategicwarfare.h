#pragma once
// A country's strategic warfare state, kept as read until the politics subsystem is
// built. The three impacts on national unity are read from the block, and the dated
// entries of convoy damage and of the help allies gave in land combat follow them, one
// block each:
//
//     strategic_warfare = { convoy_impact = -0.500 allies_impact = 0 bombing_impact = -1.250
//                           convoy_loss = { date = "1938.5.1.0" damage = 0.050 }
//                           allies_help = { date = "1938.5.2.0" impact = -0.010 } }

#include "core/fixedpoint.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <vector>

class CStrategicWarfare : public COpaqueBlock
{
public:
	// One entry of the record: the damage convoy raids did on a day (negative for a raid
	// that the escorts turned away).
	struct SEntry
	{
		CKyvDate m_Date;
		CFixedPoint m_Damage;
	};

	void Reset()
	{
		Clear();
		m_Entries.clear();
		m_ReadEntries = 0;
		m_AlliesEntries.clear();
		m_ReadAlliesEntries = 0;
		m_BombingEntries.clear();
		m_ReadBombingEntries = 0;
	}
	// The monthly national unity impact of sunk convoys, of lost allies and of bombing;
	// 0 when the block gives none.
	CFixedPoint GetConvoyImpact() const { return ReadImpact("convoy_impact"); }
	CFixedPoint GetAlliesImpact() const { return ReadImpact("allies_impact"); }
	CFixedPoint GetBombingImpact() const { return ReadImpact("bombing_impact"); }

	// The entries, those read first, then those added in the order they were added.
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	void AddEntry(const CKyvDate& date, const CFixedPoint& damage) { m_Entries.push_back({date, damage}); }
	// The daily points of land combat fought in the country's capital area: the penalty
	// of its own units fighting there and the help of its supporters' units, one entry
	// per unit. Kept like the convoy entries (m_Damage holds the amount), those read first.
	const std::vector<SEntry>& GetAlliesEntries() const { return m_AlliesEntries; }
	void AddAlliesImpact(const CKyvDate& date, const CFixedPoint& amount) { m_AlliesEntries.push_back({date, amount}); }
	// The penalties of bombings started on the country, saved as "bombing_hit" blocks
	// ("date", "impact"); kept like the others, those read first.
	const std::vector<SEntry>& GetBombingEntries() const { return m_BombingEntries; }
	void AddBombingImpact(const CKyvDate& date, const CFixedPoint& amount) { m_BombingEntries.push_back({date, amount}); }

	// The block as read (its entries included); then the entries added since.
	void ReadBlock(CReader& reader) override;
	void Write(CWriter& writer) const override;

private:
	CFixedPoint ReadImpact(const char* key) const;
	// The "convoy_loss" and "allies_help" blocks of the block's own level, in order.
	void CollectEntries();

	std::vector<SEntry> m_Entries;
	// How many of the entries the block read holds (they are written with it).
	size_t m_ReadEntries = 0;
	std::vector<SEntry> m_AlliesEntries;
	size_t m_ReadAlliesEntries = 0;
	std::vector<SEntry> m_BombingEntries;
	size_t m_ReadBombingEntries = 0;
};
