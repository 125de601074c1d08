#pragma once
// The computer's foreign minister, as far as decisions go: once a day it walks the
// diplomatic decisions in load order and, for each that is potential and allowed in a
// scope of its country, asks the AI script
//
//     function ForeignMinister_EvaluateDecision(ai, tag, decision)   -- decision: its key
//         return 1                                                    -- > 0: take it
//     end
//
// and takes the decision (TakeDecision, which posts the decision command) when the
// answer is a number greater than 0. A script without the function, an error or an
// answer that is no number takes nothing. It runs only on the machine that runs the
// computer players; the command carries the scope's seed to every machine.

#include <cstdint>

class CCountry;
class CKyvAI;

// Walks the diplomatic decisions for the country, in a scope seeded with the seed;
// answers how many decisions it took.
int EvaluateDiplomaticDecisions(const CCountry& country, const CKyvAI* ai, int32_t seed);
