#pragma once
// The diplomatic scores as the AI scripts give them (the "DiploScore_" functions, through
// the country's Lua state; see diplomaticactions/diploscore.h), and the game's yes-men switch.

class CDiploScorer;

// The one scorer; the scripts install it while the program starts (luabinding.cpp).
const CDiploScorer& GetScriptDiploScorer();
