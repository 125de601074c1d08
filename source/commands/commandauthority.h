#pragma once
// Who may send which command. In a networked game the hosting machine stamps every
// command with the machine that really sent it (CCommand::GetSenderMachine) and relays
// the stamp; a command made on this machine and not yet through a host carries -1 and
// passes every check. Every command that acts for a country asks IsSentFor from its
// IsValid, so a refused command is skipped the same way on every machine; commands that
// steer the whole game (tick, seed, setup) ask IsSentByHost.
//
// A refusal is logged in the error log with the command's type keyword and the sender.

#include "country/countrytag.h"

class CCommand;

// The sender's machine as stamped by the host; -1 for a command made here.
int GetCommandSender(const CCommand& command);

// Whether the sender may act for the country: a command made here passes; a player's
// machine may act for the country its player plays; the host may act for its own
// player's country and for every country no player plays (the computer's). An empty tag
// is refused for a stamped command.
bool IsSentFor(const CCommand& command, const CCountryTag& country);

// Whether the command was made here or stamped as sent by the host itself.
bool IsSentByHost(const CCommand& command);
