#pragma once
// CFactionAction: a country asks the leader of a faction to join it (value 1), or a
// faction leader invites a country into its faction (value 0). The recipient answers
// either way; only an accepted action changes anything: the joiner and its subjects
// become the faction's last members, and the joiner's alliances with members end. The
// actor pays its direction's influence cost on acceptance only. The joiner must lie
// within FACTION_JOIN_DIST of the faction's pole on the political map.

#include "diplomacy/diplomaticaction.h"

class CCountry;
class CFaction;

class CFactionAction : public TDiplomaticAction<CFactionAction, "faction_action">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return true; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString(IsJoinRequest() ? "JOINFACTION" : "INVITEFACTION"); }

	// value 1: the actor asks to join; value 0: the actor invites.
	bool IsJoinRequest() const { return GetValue() != 0; }
	// The country that would join: the actor of a request, the recipient of an invitation.
	const CCountryTag& GetJoiner() const { return IsJoinRequest() ? GetActor() : GetTarget(); }
	// The faction joined: the recipient's for a request, the actor's for an invitation
	// (null when that country is in none).
	CFaction* GetFaction() const;

	// The request kind of a faction request shown to the local player.
	static constexpr int REQUEST_KIND = 8;

private:
	// The joiner or the faction side is at war with a member of the other's faction.
	bool IsBlockedByWar() const;
	CFixedPoint GetCost() const;
};
