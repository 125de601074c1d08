#pragma once
// The foreign minister of a country's AI. Every hour it answers the diplomatic
// requests made to its country; once a day, at its hour, it runs the script
//
//     function ForeignMinister_Tick(minister) ... end
//
// which may keep a proposal (Propose), name a war target (ProposeWar) or walk the
// diplomatic decisions (ExecuteDiploDecisions, which asks
// "ForeignMinister_EvaluateDecision"(minister, decision, scope) and takes those with a
// positive answer). After the script the minister posts the proposal when its score is
// above 50 and declares the wars the strategy is ready for. It also hands every war
// pair to "ForeignMinister_OnWar"(minister, tagA, tagB, war).
//
// It runs only where the country's AI runs; everything it does is posted as commands.

#include "ai/aiministers.h"
#include "country/countrytag.h"

#include <memory>

class CCountry;
class CDiplomaticAction;
class CKyvAIState;

class CAIForeignMinister : public CAIMinister
{
public:
	// A proposal is posted when its score is above this.
	static constexpr float PROPOSAL_THRESHOLD = 50.0f;
	// A new war target must beat the current one by more than this.
	static constexpr float WAR_TARGET_MARGIN = 40.0f;

	explicit CAIForeignMinister(CKyvAI* ai);
	~CAIForeignMinister() override;
	void Tick() override;
	void Activate() override;
	void Deactivate() override;
	void OnWar(CCountry& first, CCountry& second) override;

	// Keeps a copy of the action when its score beats the current proposal's.
	void Propose(const CDiplomaticAction& action, float score);
	void ProposeWar(const CCountryTag& tag, float score);
	void ClearWarProposal();
	const CCountryTag& GetProposedWarTarget() const { return m_WarTarget; }
	float GetWarTargetScore() const { return m_WarTargetScore; }
	const CDiplomaticAction* GetProposal() const { return m_pProposal.get(); }
	float GetProposalScore() const { return m_ProposalScore; }
	bool IsSkippingNextTick() const { return m_SkipNextTick; }
	// What the minister keeps between its ticks, for a save (ai/aisave.h).
	void SaveState(CKyvAIState& state) const;
	void RestoreState(const CKyvAIState& state);
	// The percentage (rounded) of the country's owned provinces held by others.
	int PercOccupied(const CCountryTag& tag) const;
	// Asks the script about every potential and allowed diplomatic decision and takes
	// those it answers with a number above 0. A script error or an answer that is no
	// number is thrown as a std::runtime_error, which the binding turns into a Lua
	// error of the calling script.
	void ExecuteDiploDecisions();
	// Answers the pending proposals made to the country with the AI generator: accepted
	// when the non-negative remainder of a draw by 100 is below the action's chance, at
	// most one trade deal a pass (diplomaticactions/diplomaticanswers.h).
	void AnswerRequests();

private:
	void PostProposal();
	void DeclareWars();

	std::unique_ptr<CDiplomaticAction> m_pProposal;
	float m_ProposalScore = 0.0f;
	CCountryTag m_WarTarget;
	float m_WarTargetScore = 0.0f;
	bool m_SkipNextTick = true;

protected:
	void PushSelf(lua_State* L) override;
};
