#pragma once
// CDiplomacy: the diplomatic register of the game. For now it keeps the record of the
// proposals waiting for an answer; the game state owns one and saves it as the
// "diplomacy" block.
//
//     diplomacy = { proposal = { actor = "GER" recipient = "ITA" kind = "allianceaction" ... } }

#include "diplomacy/proposalrecord.h"
#include "files/persistent.h"

class CDiplomacy : public CPersistent
{
public:
	CDiplomacy() = default;
	~CDiplomacy() override;

	// Empties the diplomatic history (done first when the game state goes away).
	void ClearHistory() {}
	// Forgets everything (a new game, or a save about to be read).
	void Clear() { m_Proposals.Clear(); }
	// Drops the proposals whose answer time is over.
	void DailyUpdate(const CKyvDate& now) { m_Proposals.DropExpired(now); }

	CDiplomaticProposalRecord& GetProposals() { return m_Proposals; }
	const CDiplomaticProposalRecord& GetProposals() const { return m_Proposals; }

	void Write(CWriter& writer) const override;
	// "proposal" blocks; any other key is reported ("Unknown tag in diplomacy field in
	// savegame <key>") and its value skipped.
	void ReadToken(CReader& reader, int key) override;

	// The register of the running game (installed by the game state); null without one.
	static CDiplomacy* GetActive();
	static void SetActive(CDiplomacy* diplomacy);

private:
	CDiplomaticProposalRecord m_Proposals;
};
