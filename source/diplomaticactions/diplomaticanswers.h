#pragma once
// How proposals get their answers: the computer's until the AI's foreign ministers are
// built, the local player's through the screen's offer dialogs.
//
// The computer: on the host, once an hour, every computer-run country that has an AI
// answers the proposals waiting for it. A draw from 0 to 99 of the AI's own generator
// below the action's GetAIAcceptance accepts, any other declines; only the first
// accepted trade agreement of a pass is answered, a later accepted one waits for the
// next pass. Each answer is posted as a command; the proposal leaves the country's list
// when the answer is carried out (on every machine alike), and is marked as answered
// here so that it is not answered twice in the meantime.
//
// A headless run's player: its played country answers the peace offers it receives as
// the computer does, once an hour (startup/headless.cpp).
//
// The local human: each frame, unless the player's diplomacy is automated, every
// proposal received by the player's country that was not asked yet is asked of the
// player (AskRecipient; trade proposals wait while the player's trade is automated).
// A kind that needs an answer asks the screen (diplomaticactions/diplomacyscreenhooks.h), whose
// offer dialog (ingame/diplomacydialog.h) posts the answer.

class CCountry;
class CKyvIdler;
class CSimpleRandom;

// Answers the proposals waiting at the country and posts the answers through the
// idler; with an action keyword (as "peace_action"), only the proposals of that kind, the
// others wait. Answers the number of answers posted.
int AnswerDiplomaticActions(CCountry& country, CSimpleRandom& random, CKyvIdler& idler, int onlyKind = 0);
// The hourly pass of the host over the computer's countries is the game state's
// (gamestate/gamediplomacyenvironment.h, AnswerComputerProposals).

// The per-frame walk over the local player's received proposals (see above).
void AskLocalRecipient(CKyvIdler& idler, CCountry& country);
