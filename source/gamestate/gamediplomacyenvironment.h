#pragma once
// The game state's answers to what the diplomatic actions and commands ask of the running
// game (diplomacy/diplomacyenvironment.h), and the host's hourly answers for the
// computer's countries.

class CCurrentGameState;
class CDiplomacyEnvironment;

// The one adapter, over the current game state: it asks CCurrentGameState::GetInstance()
// on every call, so that actions carried out without a game state get the answers of no
// game. Installed while the program starts (currentgamestate.cpp) and never destroyed.
CDiplomacyEnvironment& GetGameStateDiplomacyEnvironment();

// The hourly pass of the host over every computer-run country with an AI (nothing on
// any other machine): each answers the proposals waiting for it
// (diplomaticactions/diplomaticanswers.h).
void AnswerComputerProposals(CCurrentGameState& state);
