#pragma once
// The game state's answers to what the countries read of it directly (CCountryGameHooks,
// country/countryhooks.h).

class CCountryGameHooks;

// The one adapter, over the current game state (answering as no game when there is none;
// it never makes one). Installed while the program starts (currentgamestate.cpp) and never
// destroyed.
CCountryGameHooks& GetGameStateCountryHooks();
