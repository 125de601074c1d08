#pragma once
// CDiplomacy: the game state's register of the diplomatic relations that exist as
// objects (alliances, guarantees, and the kinds kept as read until they are built), the
// diplomatic history as read, and the record of the proposals waiting for an answer.
// The game state owns one and saves it as its "diplomacy" block:
//
//     diplomacy = {
//         alliance = { first = "GER" second = "ITA" start_date = "1936.10.25.0" }
//         proposal = { actor = "GER" recipient = "HUN" kind = "allianceaction" ... }
//     }
//
// Cancelled relations are not written; the history block ("history", the dated form of
// every history) is written when it holds anything. The register owns its relations: a relation taken out with RemoveRelation
// becomes the caller's, and clearing the register deletes those it still holds.

#include "core/list.h"
#include "defs/countrytag.h"
#include "diplomacy/proposalrecord.h"
#include "files/opaqueblock.h"
#include "files/persistent.h"
#include "diplomacy/diplomatichistory.h"

class CRelation;

class CDiplomacy : public CPersistent
{
public:
	CDiplomacy() = default;
	~CDiplomacy() override;
	CDiplomacy(const CDiplomacy&) = delete;
	CDiplomacy& operator=(const CDiplomacy&) = delete;

	// Empties the diplomatic history (done first when the game state goes away). Its
	// entries are its own: the history manager hands over copies.
	void ClearHistory() { m_History.DeleteAll(); }
	// Forgets everything (a new game, or a save about to be read): the relations are
	// deleted (they are not unlinked: the countries are reset with the game).
	void Clear();
	// Drops the proposals whose answer time is over (the relations that run out end in
	// the statuses' daily checks).
	void DailyUpdate(const CKyvDate& now);

	// Appends a relation, which the register owns from then on; the caller applies it.
	void AddRelation(CRelation* relation);
	// Takes the relation out of the register (it is the caller's again); nothing when
	// it is not there.
	void RemoveRelation(CRelation* relation);
	const CList<CRelation*>& GetRelations() const { return m_Relations; }
	// The first relation of the kind from first to second (or, with eitherWay, from
	// second to first as well); null for none.
	CRelation* FindRelation(int kind, const CCountryTag& first, const CCountryTag& second, bool eitherWay) const;
	// Ends a relation: out of the register, unlinked from the statuses, deleted.
	void EndRelation(CRelation* relation);
	// Deletes every relation and empties the list.
	void ClearRelationList();
	// The diplomatic history of the game: what the history gave it up to the start date,
	// or a saved "history" block as read.
	CDiplomaticHistory& GetHistory() { return m_History; }
	const CDiplomaticHistory& GetHistory() const { return m_History; }

	CDiplomaticProposalRecord& GetProposals() { return m_Proposals; }
	const CDiplomaticProposalRecord& GetProposals() const { return m_Proposals; }
	// Nothing to save: no relation that is not cancelled, no proposal and no history.
	bool IsEmpty() const;

	// Every relation not cancelled, under its keyword, then the proposals and the history.
	void Write(CWriter& writer) const override;
	// "history" is kept; a relation keyword makes the relation, which reads its block and
	// is appended and applied; "proposal" enters the record; any other key is reported
	// ("Unknown tag in diplomacy field in savegame <key>") and its value skipped.
	void ReadToken(CReader& reader, int key) override;

	// The register of the running game (installed by the game state); null without one.
	static CDiplomacy* GetActive();
	static void SetActive(CDiplomacy* diplomacy);

private:
	CList<CRelation*> m_Relations;
	CDiplomaticHistory m_History;
	CDiplomaticProposalRecord m_Proposals;
};
