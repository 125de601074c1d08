/*
 * Turns a diplomatic proposal into a dialog and the player's answer into a command. Create picks
 * the dialog class by request kind; that class's constructor composes a description with one of
 * the text functions and passes it to Construct, which fills the window. The dialog keeps its own
 * clone of the action, and the clone's type is the state the methods share: while it is PROPOSE
 * the question is open, and Answer changes it and posts the command. The IsValid checks can answer
 * too: a proposal that has expired or lost its point is declined from inside the check.
 */
#include "ingame/diplomacydialog.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "country/listtexts.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/factionaction.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/tradeaction.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "map/province.h"
#include "sound/sound.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <string>
#include <vector>

using FactionActions::CountryOf;
using FactionActions::FactionName;
using FactionActions::FormatFixed;
using FactionActions::Localise;
using FactionActions::StatusOf;

namespace
{
// A country's name: the localised text of its tag.
CLocalisedText NameText(const CCountryTag& tag)
{
	return CLocalisedText(CString(tag.GetTag()));
}

CString Name(const CCountryTag& tag)
{
	return Localise(NameText(tag));
}

// Passes the name on as a nested localised text, where Name gives the finished string.
void AddNameText(CLocalisedText& text, const char* argument, const CCountryTag& tag)
{
	text.AddTextArgument(CString(argument), NameText(tag));
}

// The localised name of a country's faction (empty for none).
CString FactionNameOf(const CCountryTag& tag)
{
	const CCountry* country = CountryOf(tag);
	return country ? FactionName(country->GetFaction()) : CString();
}

// The argument's name is a parameter because the texts differ in it: the alliance text calls the
// actor ACTOR, the military access text COUNTRY.
CString WithActor(const char* key, const char* argument, const CDiplomaticAction& action)
{
	CLocalisedText text{CString(key)};
	AddNameText(text, argument, action.GetActor());
	return Localise(text);
}

// " IS_BOUGHT_WITH_DEBT" when the actor, at war, may run into debt toward the recipient.
CString DebtNote(const CDiplomaticAction& action)
{
	const CCountry* actor = CountryOf(action.GetActor());
	const CDiplomacyStatus* status = StatusOf(action.GetActor(), action.GetTarget());
	// All three conditions are needed, and a missing country or status counts as no debt. The note
	// is then empty, so callers can append it without a test; the leading space belongs to the
	// note.
	if (actor && status && status->AllowDebts() && actor->IsAtWar())
		return CString(" ") + Localise("IS_BOUGHT_WITH_DEBT");
	return CString();
}

// "Name (TAG)" entries joined as country lists are.
CString TaggedList(const std::vector<CCountryTag>& tags)
{
	std::vector<CString> entries;
	for (const CCountryTag& tag : tags)
		entries.push_back(Name(tag) + " (" + tag.GetTag() + ")");
	return JoinListTexts(entries);
}

std::vector<CCountryTag> ToVector(const CList<CCountryTag>& list)
{
	return std::vector<CCountryTag>(list.begin(), list.end());
}

bool Holds(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	for (const CCountryTag& entry : tags)
		if (entry == tag)
			return true;
	return false;
}

// Every unit below the unit in its command chain, at all levels.
int CountUnitsBelow(const CUnit& unit)
{
	// The unit itself is not counted. An army with two corps of three divisions each gives (1 + 3)
	// + (1 + 3) = 8.
	int count = 0;
	for (const CUnit* child : unit.GetChildren())
		count += 1 + CountUnitsBelow(*child);
	return count;
}

CString AllianceText(const CDiplomaticAction& action)
{
	return WithActor("ALLIANCEREQDESC", "ACTOR", action);
}

CString NapText(const CDiplomaticAction& action)
{
	return WithActor("NAPREQDESC", "ACTOR", action);
}

CString FactionText(const CDiplomaticAction& action)
{
	// A value other than 0 means the actor asks to join, so the faction named is the recipient's;
	// 0 means the actor invites, and the faction is the actor's own.
	const bool asksToJoin = action.GetValue() != 0;
	CLocalisedText text{CString(asksToJoin ? "ASKFACTIONREQDESC" : "INVITEFACTIONREQDESC")};
	AddNameText(text, "ACTOR", action.GetActor());
	text.AddStringArgument(CString("FACTION"), FactionNameOf(asksToJoin ? action.GetTarget() : action.GetActor()));
	return Localise(text);
}

CString DebtText(const CDiplomaticAction& action)
{
	// With the value 0 there is no text, and Construct then sets no description.
	if (action.GetValue() == 0)
		return CString();
	CLocalisedText text{CString("ASKDEBTREQDESC")};
	AddNameText(text, "ACTOR", action.GetActor());
	text.AddStringArgument(CString("FACTION"), FactionNameOf(action.GetTarget()));
	return Localise(text);
}

CString PeaceText(const CDiplomaticAction& action)
{
	if (action.GetValue() == 0)
		return CString();
	CLocalisedText text{CString("PEACEREQDESC")};
	text.AddStringArgument(CString("COUNTRY"), Name(action.GetActor()));
	text.AddStringArgument(CString("FACTION"), FactionNameOf(action.GetTarget()));
	// An action of another class still gets its text, only with an empty RESULT.
	const auto* peace = dynamic_cast<const CPeaceAction*>(&action);
	text.AddStringArgument(CString("RESULT"), peace ? peace->GetTermsText() : CString());
	return Localise(text);
}

CString TradeText(const CDiplomaticAction& action)
{
	const auto* trade = dynamic_cast<const CTradeAction*>(&action);
	CLocalisedText text{CString("TRADEREQDESC")};
	text.AddStringArgument(CString("COUNTRY"), Name(action.GetActor()));
	text.AddStringArgument(CString("FROM"), trade ? GetTradeGoodsText(trade->GetRoute().GetTradeFrom()) : CString());
	text.AddStringArgument(CString("TO"), trade ? GetTradeGoodsText(trade->GetRoute().GetTradeTo()) : CString());
	CString description = Localise(text);
	const CCountry* actor = CountryOf(action.GetActor());
	// The trade pointer is tested first because the block reads the route from it. The convoy
	// sentence names the country that the route holds responsible for the convoys, which may be
	// either side.
	if (trade && actor && actor->NeedConvoyToTradeWith(action.GetTarget()))
	{
		CLocalisedText convoy{CString("CONV_AT_TRADE")};
		convoy.AddStringArgument(CString("CONV"), Name(trade->GetRoute().GetConvoyResponsible()));
		description += Localise(convoy);
	}
	return description + DebtNote(action);
}

CString ExpeditionText(const CDiplomaticAction& action)
{
	const auto* expedition = dynamic_cast<const CSendExpeditionaryForceAction*>(&action);
	// The action refers to its unit through a handle that can come back null, so the unit is
	// looked up here and tested before use. CAskExpedition::IsValid makes the same test later, as
	// the unit can disappear while the question is open.
	const CUnit* unit = expedition ? expedition->GetUnit().Get() : nullptr;
	if (action.GetValue() == 0 || unit == nullptr)
		return CString();
	CLocalisedText text{CString("ASKEXPEDITIONREQDESC")};
	AddNameText(text, "ACTOR", action.GetActor());
	text.AddStringArgument(CString("UNIT"), unit->GetName());
	// NUM leaves out the unit that is sent and counts only those below it, so a single division
	// without children gives 0.
	text.AddIntArgument(CString("NUM"), CountUnitsBelow(*unit));
	const CProvince* province = unit->GetLocationProvince();
	text.AddStringArgument(CString("PROV"), province ? province->GetSelectableName() : CString());
	// The navy test comes first, then the air test; a unit that is neither is called a division.
	text.AddStringArgument(CString("TYPE"),
	                       Localise(unit->IsNavy() ? "EXP_SHIP" : unit->IsAir() ? "EXP_SQUADRON" : "EXP_DIVISION"));
	return Localise(text);
}

CString LicenceText(const CDiplomaticAction& action)
{
	const auto* licence = dynamic_cast<const CLicenceTechnologyAction*>(&action);
	if (action.GetValue() == 0 || licence == nullptr)
		return CString();
	// Parallel lines times the serial run of each: 2 parallel and 3 serial make 6. GetMoney is
	// taken as the price of one, so at 1.5 each CASH shows the total of 9 and not the single
	// price.
	const int count = licence->GetParalell() * licence->GetSerial();
	CLocalisedText text{CString("ASKBUYLICENCEREQDESC")};
	AddNameText(text, "ACTOR", action.GetActor());
	text.AddStringArgument(CString("TYPE"), licence->GetSubunit() ? licence->GetSubunit()->GetName() : CString());
	text.AddIntArgument(CString("NUM"), count);
	text.AddStringArgument(CString("CASH"), FormatFixed(licence->GetMoney() * CFixedPoint(count), 1));
	return Localise(text) + DebtNote(action);
}

// Serves both the request for access and the offer of it; the caller's key decides which sentence
// appears.
CString MilitaryAccessText(const CDiplomaticAction& action, const char* key)
{
	return WithActor(key, "COUNTRY", action);
}
// The call to arms: which side the actor stands on, whom the recipient would fight, and
// the warnings about who else would join the enemy.
CString JoinWarText(const CDiplomaticAction& action)
{
	const auto* call = dynamic_cast<const CCallAllyAction*>(&action);
	// The war is searched by its two opponents, the caller and the enemy named in the call. It
	// stays null when the action is no call to arms or no such war is found, and the code below
	// has to cope with that.
	const CWar* war = call ? CPeaceAction::FindWar(call->GetActor(), call->GetVersus()) : nullptr;
	const CCountryTag enemy = call ? call->GetVersus() : CCountryTag();
	const CCountryTag& actor = action.GetActor();
	// Attacker is the starting assumption. Only finding the actor among the defenders changes it;
	// without a war, or with the actor on neither side, opponents stays null and the attacker's
	// wording is used.
	bool attacks = true;
	const std::vector<CCountryTag>* opponents = nullptr;
	if (war && Holds(war->GetAttackers(), actor))
		opponents = &war->GetDefenders();
	else if (war && Holds(war->GetDefenders(), actor))
	{
		attacks = false;
		opponents = &war->GetAttackers();
	}
	CLocalisedText text{CString("CALLREQDESC")};
	AddNameText(text, "COUNTRY", actor);
	if (opponents)
	{
		std::vector<CString> names;
		for (const CCountryTag& tag : *opponents)
			names.push_back(Name(tag));
		text.AddStringArgument(CString("LIST"), JoinListTexts(names));
	}
	CString description = Localise(text);
	if (attacks)
		description += Localise("WCRD_ATT");
	else
	{
		// The first tie that fits decides the sentence: an alliance goes before vassalage, and
		// vassalage before a guarantee. A recipient with none of them, or without a status toward
		// the actor, gets the warning that names the enemy.
		const CDiplomacyStatus* status = StatusOf(actor, action.GetTarget());
		if (status && status->GetAlliance() != nullptr)
			description += Localise("WCRD_DEF");
		else if (status && status->IsVassal())
			description += Localise("WCRD_VAS");
		else if (status && status->IsGuaranteed())
			description += Localise("WCRD_GUA");
		else
		{
			CLocalisedText warning{CString("WCRD_WARNING")};
			warning.AddStringArgument(CString("WHO"), Name(enemy));
			description += Localise(warning);
		}
	}
	const CCountry* enemyCountry = CountryOf(enemy);
	// The enemy's allies are listed whichever side the actor is on.
	if (enemyCountry && !enemyCountry->GetAllies().IsEmpty())
	{
		CLocalisedText allies{CString("CW_WARNALLIES2")};
		allies.AddStringArgument(CString("ENEMY"), Name(enemy));
		allies.AddStringArgument(CString("COUNTRY"), TaggedList(ToVector(enemyCountry->GetAllies())));
		description += Localise(allies);
	}
	// What follows concerns an attacking actor only: the countries in its list of warnings and the
	// enemy's overlord.
	if (!attacks)
		return description;
	const CCountry* actorCountry = CountryOf(actor);
	if (actorCountry && !actorCountry->GetWarnings().IsEmpty())
	{
		CLocalisedText warned{CString("CW_WARNWARN2")};
		warned.AddStringArgument(CString("FRIEND"), Name(actor));
		warned.AddStringArgument(CString("COUNTRY"), TaggedList(ToVector(actorCountry->GetWarnings())));
		description += Localise(warned);
	}
	if (enemyCountry && enemyCountry->HasOverlord())
	{
		// An overlord allied with the enemy is not named here. A missing status between the two
		// counts as no alliance, so the overlord is named then.
		const CDiplomacyStatus* withOverlord = StatusOf(enemy, enemyCountry->GetOverlord());
		if (withOverlord == nullptr || withOverlord->GetAlliance() == nullptr)
		{
			CLocalisedText overlord{CString("CW_WARNOVERLORD2")};
			overlord.AddStringArgument(CString("ENEMY"), Name(enemy));
			overlord.AddStringArgument(CString("COUNTRY"), TaggedList({enemyCountry->GetOverlord()}));
			description += Localise(overlord);
		}
	}
	return description;
}
} // namespace

// The clone lets Answer change the action's type without touching the caller's object, which may
// be gone by the time the player answers. The idler is kept by reference and has to outlive the
// dialog, because the answer is posted through it.
CDiplomacyDialog::CDiplomacyDialog(CKyvIdler& idler, const CDiplomaticAction& action, const CString& windowTypeName)
	: CKyvDialog(&idler, windowTypeName), m_Idler(idler), m_pAction(action.Clone())
{
}

CDiplomacyDialog::~CDiplomacyDialog() = default;

// Returns a new dialog, or null for a kind without one, so the caller has to test the result. The
// kind is not compared with the action's class: a mismatch shows only where a dynamic_cast fails,
// for example as an empty licence text.
CDiplomacyDialog* CDiplomacyDialog::Create(CKyvIdler& idler, const CDiplomaticAction& action, int kind)
{
	switch (kind)
	{
	case CPeaceAction::REQUEST_KIND:
		return new CAskPeace(idler, action);
	case CAllianceAction::REQUEST_KIND:
		return new CAskAlliance(idler, action);
	case CTradeAction::REQUEST_KIND:
		return new CAskTrade(idler, action);
	case CMilitaryAccessAction::REQUEST_KIND:
		return new CAskMilitaryAccess(idler, action);
	case COfferMilitaryAccessAction::REQUEST_KIND:
		return new CAskOfferMilitaryAccess(idler, action);
	case CCallAllyAction::REQUEST_KIND:
		return new CAskJoinWar(idler, action);
	case CNapAction::REQUEST_KIND:
		return new CAskNap(idler, action);
	case CFactionAction::REQUEST_KIND:
		return new CAskFaction(idler, action);
	case CSendExpeditionaryForceAction::REQUEST_KIND:
		return new CAskExpedition(idler, action);
	case CLicenceTechnologyAction::REQUEST_KIND:
		return new CAskBuyLicence(idler, action);
	case CDebtAction::REQUEST_KIND:
		return new CAskDebt(idler, action);
	default:
		return nullptr;
	}
}

// Called by the derived constructors, since each has its own description and its own line for the
// log.
void CDiplomacyDialog::Construct(const char* notAProposalLine, const CString& description)
{
	// Done before the type is tested, so the agree button has no shortcut even when the rest of
	// the window is left unfilled.
	if (TButton* agree = GetAgreeButton())
		agree->ClearShortcut();
	// An action already answered, or of another type, is logged and gets no shields, title or
	// button texts. The dialog object still exists, but Answer will post nothing for it.
	if (m_pAction->GetType() != CDiplomaticAction::PROPOSE)
	{
		LOG_STREAM(LOG_ERROR) << notAProposalLine << "\n";
		return;
	}
	SetLeftShield(m_pAction->GetActor());
	SetRightShield(m_pAction->GetTarget());
	if (!description.IsEmpty())
		SetDescription(description);
	SetTitle(m_pAction->GetTitle());
	if (CKyvDialogGui* window = GetWindow())
	{
		window->SetAgreeText(Localise("ACCEPT"));
		window->SetDeclineText(Localise("DECLINE"));
	}
}

// Const although it changes the action: only the object behind the pointer is altered, which lets
// the const IsValid checks decline.
void CDiplomacyDialog::Answer(int type) const
{
	// Lets one answer through at most. Once the type has left PROPOSE, a second click or a
	// repeated validity check posts no further command.
	if (m_pAction->GetType() != CDiplomaticAction::PROPOSE)
		return;
	// The type has to be set before the command is created, because the command is made from the
	// action and must carry the answer, not the proposal.
	m_pAction->SetType(type);
	m_Idler.PostCommand(m_pAction->CreateCommand());
}

// The answer is posted before the base class handles the click. If a validity check has declined
// in the meantime, the click posts nothing and only the base handling remains.
void CDiplomacyDialog::OnAgree()
{
	Answer(CDiplomaticAction::ACCEPT);
	CKyvDialog::OnAgree();
}

void CDiplomacyDialog::OnDecline()
{
	Answer(CDiplomaticAction::DECLINE);
	CKyvDialog::OnDecline();
}

// The result is false so that a check can decline and report the dialog as invalid in one return
// statement. Calling it again is harmless, as Answer ignores an action that is no longer a
// proposal.
bool CDiplomacyDialog::DeclineNow() const
{
	Answer(CDiplomaticAction::DECLINE);
	return false;
}

// The comparison is strict. With 168 hours, a proposal made at noon on 1 January is still open at
// noon on 8 January and expires once the current date is later.
bool CDiplomacyDialog::ExpiredAfterHours(int hours) const
{
	CKyvDate expiry = m_pAction->GetDate();
	expiry.AddHours(hours);
	return expiry < GetDiplomacyEnvironment().GetCurrentDate();
}

// Works on a copy of the date, so the action keeps the day it was proposed. With 2 months, a
// proposal of 1 January is still open on 1 March at the same hour.
bool CDiplomacyDialog::ExpiredAfterMonths(int months) const
{
	CKyvDate expiry = m_pAction->GetDate();
	expiry.AddMonths(months);
	return expiry < GetDiplomacyEnvironment().GetCurrentDate();
}

// No status between the two countries counts as neither allied nor at war, so the proposal stays
// open.
bool CDiplomacyDialog::AlreadyAlliedOrAtWar() const
{
	const CDiplomacyStatus* status = StatusOf(m_pAction->GetActor(), m_pAction->GetTarget());
	return status && (status->GetAlliance() != nullptr || status->GetWar() != nullptr);
}

bool CDiplomacyDialog::IsUnanswered() const
{
	return m_pAction->GetType() == CDiplomaticAction::PROPOSE;
}

// The general check: two months, then the action's own validity. The alliance, trade, military
// access, pact and call to arms checks below replace it and do not ask the action's IsValid; the
// expedition check adds a test and then comes back here.
bool CDiplomacyDialog::IsValid() const
{
	// Expiry is tested first, so an expired action is not asked whether it is valid.
	if (ExpiredAfterMonths(2) || !m_pAction->IsValid())
		return DeclineNow();
	return IsUnanswered();
}

void CDiplomacyDialog::PlayOfferSound()
{
	// A negative index means the sound was not found, and the sound system is then not asked for
	// at all.
	const int index = GetSoundIndex(CString("diplomaticoffer"), true);
	CSound* sound = index < 0 ? nullptr : GetSound();
	// A sound still playing is not started again, so offers that arrive close together do not
	// restart it.
	if (sound != nullptr && !sound->IsPlaying(index))
		sound->Play(index);
}

CAskPeace::CAskPeace(CKyvIdler& idler, const CDiplomaticAction& action) : CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	// A peace action with the value 0 yields an empty text, so the window then gets no description
	// from here.
	Construct("Atempted to alliance proposal screen when not actually a proposal", PeaceText(GetAction()));
}

CAskAlliance::CAskAlliance(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to alliance proposal screen when not actually a proposal", AllianceText(GetAction()));
}

bool CAskAlliance::IsValid() const
{
	// An alliance offer lasts 168 hours, which is 7 days, while the other checks here allow two
	// months. It also lapses when the two countries have become allies or enemies by other means.
	if (ExpiredAfterHours(168) || AlreadyAlliedOrAtWar())
		return DeclineNow();
	return IsUnanswered();
}

CAskTrade::CAskTrade(CKyvIdler& idler, const CDiplomaticAction& action) : CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to nap proposal screen when not actually a proposal", TradeText(GetAction()));
}

bool CAskTrade::IsValid() const
{
	// An alliance ends a trade offer just as a war does, not only an expired date.
	if (ExpiredAfterMonths(2) || AlreadyAlliedOrAtWar())
		return DeclineNow();
	return IsUnanswered();
}

CAskMilitaryAccess::CAskMilitaryAccess(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to open annexation proposal screen when not actually a proposal",
	          MilitaryAccessText(GetAction(), "MILACCREQDESC"));
}

bool CAskMilitaryAccess::IsValid() const
{
	// Time alone ends this request: neither an alliance nor a war between the two countries is
	// looked at.
	if (ExpiredAfterMonths(2))
		return DeclineNow();
	return IsUnanswered();
}

CAskOfferMilitaryAccess::CAskOfferMilitaryAccess(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	// Differs from the request dialog in its text key; the description is built by the same
	// function.
	Construct("Atempted to open annexation proposal screen when not actually a proposal",
	          MilitaryAccessText(GetAction(), "MILACCOFFDESC"));
}

CAskNap::CAskNap(CKyvIdler& idler, const CDiplomaticAction& action) : CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to nap proposal screen when not actually a proposal", NapText(GetAction()));
}

bool CAskNap::IsValid() const
{
	// The same limits as for a trade offer: a pact has no point between allies, and it cannot be
	// concluded by countries already at war.
	if (ExpiredAfterMonths(2) || AlreadyAlliedOrAtWar())
		return DeclineNow();
	return IsUnanswered();
}

CAskFaction::CAskFaction(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to alliance proposal screen when not actually a proposal", FactionText(GetAction()));
}

CAskExpedition::CAskExpedition(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to expedition proposal screen when not actually a proposal", ExpeditionText(GetAction()));
}

bool CAskExpedition::IsValid() const
{
	const auto* expedition = dynamic_cast<const CSendExpeditionaryForceAction*>(&GetAction());
	// Tested before the general check because the unit can be lost or disbanded while the question
	// waits. Without it there is nothing to accept, and the proposal is declined however recent it
	// is.
	if (expedition == nullptr || expedition->GetUnit().Get() == nullptr)
		return DeclineNow();
	return CDiplomacyDialog::IsValid();
}

CAskBuyLicence::CAskBuyLicence(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to buy licence when not actually a proposal", LicenceText(GetAction()));
}

CAskDebt::CAskDebt(CKyvIdler& idler, const CDiplomaticAction& action) : CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to alliance proposal screen when not actually a proposal", DebtText(GetAction()));
}

CAskJoinWar::CAskJoinWar(CKyvIdler& idler, const CDiplomaticAction& action)
	: CDiplomacyDialog(idler, action, WINDOW_TYPE)
{
	Construct("Atempted to open annexation proposal screen when not actually a proposal", JoinWarText(GetAction()));
}

bool CAskJoinWar::IsValid() const
{
	if (ExpiredAfterMonths(2))
		return DeclineNow();
	const auto* call = dynamic_cast<const CCallAllyAction*>(&GetAction());
	const CWar* war = call ? CPeaceAction::FindWar(call->GetActor(), call->GetVersus()) : nullptr;
	// Covers a war that has ended since the call as well as an action of another class. The lines
	// below use call and war without testing them, so this return must stay ahead of them.
	if (war == nullptr)
		return DeclineNow();
	const CCountryTag& recipient = GetAction().GetTarget();
	const CDiplomacyStatus* enemyStatus = StatusOf(call->GetVersus(), recipient);
	// A recipient already fighting the enemy, in this war or another, has nothing left to agree
	// to.
	if (enemyStatus && enemyStatus->GetWar() != nullptr)
		return DeclineNow();
	const CCountry* enemy = CountryOf(call->GetVersus());
	const CCountry* target = CountryOf(recipient);
	const CFaction* faction = enemy ? FactionActions::RealFaction(*enemy) : nullptr;
	// The faction has to be tested for null first; otherwise two countries without a faction would
	// compare as equal and the call would be declined.
	if (faction && target && target->GetFaction() == faction)
		return DeclineNow();
	// Either side counts: a recipient already in this war can neither join it again nor change
	// over through a call.
	if (Holds(war->GetAttackers(), recipient) || Holds(war->GetDefenders(), recipient))
		return DeclineNow();
	return IsUnanswered();
}
