#pragma once
// CCountryDiplomacy: a country's standing toward the others: its diplomatic status toward
// every country (with the digest of threats and bonds each status keeps up to date), the
// statuses the country file gave, which a reset puts back, the actions waiting to be
// posted, the diplomatic influence to spend on them, the faction the country belongs
// to, with the one the country file put it in, and the agreements toward other countries
// that the relation blocks of the country file (or of an older save) gave.
//
// The country owns the statuses, the starting statuses and the pending actions (it
// deletes them when it goes or resets); the factions belong to the game.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/goodspool.h"

#include <cstddef>
#include <memory>
#include <vector>

class CDiplomacyStatus;
class CDiplomaticAction;
class CFaction;
struct SDiplomacyDigest;

// An agreement toward another country that a relation block of the country file
// gives besides the status's own values ("ITA = { overlord = yes }", "FRA = {
// trade_route = { from = { metal = 2 } to = { money = 1 } convoy = 4 } }"): "war",
// "limited_war", "alliance", "overlord", "vassal", "guarantee" (the target guarantees
// this country), "guaranteeing", "nap", "embargo" (this country imposes it),
// "embargoed" and "trade_route". A new game makes each a relation of the register;
// the wars among them become wars of the war list.
struct SStartingAgreement
{
	CCountryTag m_Target;
	CString m_Key;
	CGoodsPool m_From;
	CGoodsPool m_To;
	int m_Convoy = 0;
};

class CCountryDiplomacy
{
public:
	// Back to a new game, the faction aside (the country sets it): no influence, no
	// pending actions (each deleted), every relation empty but for the values the
	// country file gave, and no agreements read.
	void Reset();

	CCountryDiplomacy();
	~CCountryDiplomacy();
	CCountryDiplomacy(const CCountryDiplomacy&) = delete;
	CCountryDiplomacy& operator=(const CCountryDiplomacy&) = delete;

	// The status toward every country, by country index.
	std::vector<CDiplomacyStatus*>& GetRelations() { return m_Relations; }
	const std::vector<CDiplomacyStatus*>& GetRelations() const { return m_Relations; }
	// The digests of the statuses, one per country in the same order, made afresh (all
	// empty) for count countries; the statuses are made to point into them.
	void MakeDigests(size_t count);
	SDiplomacyDigest* GetDigest(size_t index) const;
	// The statuses the country file gave that differ from a blank one.
	std::vector<CDiplomacyStatus*>& GetStartRelations() { return m_StartRelations; }

	// Actions prepared by the AI or read from a file, posted by the hourly update.
	CList<CDiplomaticAction*>& GetPendingActions() { return m_PendingActions; }
	const CList<CDiplomaticAction*>& GetPendingActions() const { return m_PendingActions; }

	// Diplomatic influence points.
	CFixedPoint GetInfluence() const { return m_Influence; }
	void SetInfluence(const CFixedPoint& influence) { m_Influence = influence; }

	// The faction the country belongs to (the null faction when none), and the one the
	// country file put it in, which the reset puts it back in.
	CFaction* GetFaction() const { return m_Faction; }
	void SetFaction(CFaction* faction) { m_Faction = faction; }
	CFaction* GetStartFaction() const { return m_StartFaction; }
	void SetStartFaction(CFaction* faction) { m_StartFaction = faction; }

	// The agreements the last read of the country gave, in the order read; the reset
	// forgets them.
	std::vector<SStartingAgreement>& GetReadAgreements() { return m_ReadAgreements; }
	const std::vector<SStartingAgreement>& GetReadAgreements() const { return m_ReadAgreements; }
	// The country file's agreements, kept when the country file has been read; a new
	// game's start reads them again.
	const std::vector<SStartingAgreement>& GetStartAgreements() const { return m_StartAgreements; }
	void KeepReadAgreementsAsStart() { m_StartAgreements = m_ReadAgreements; }
	void RereadStartAgreements() { m_ReadAgreements = m_StartAgreements; }

private:
	std::vector<CDiplomacyStatus*> m_Relations;
	std::unique_ptr<SDiplomacyDigest[]> m_Digests;
	std::vector<CDiplomacyStatus*> m_StartRelations;
	CList<CDiplomaticAction*> m_PendingActions;
	CFixedPoint m_Influence;
	CFaction* m_Faction = nullptr;
	CFaction* m_StartFaction = nullptr;
	std::vector<SStartingAgreement> m_ReadAgreements;
	std::vector<SStartingAgreement> m_StartAgreements;
};
