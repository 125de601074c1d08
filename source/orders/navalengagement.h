#pragma once
// Whether a fleet finds the other fleet and engages it: the class and pause tests, what the
// owner sees, and a detection roll of the game random per pair of ships. The naval orders
// ask it of the fleets they meet, and the combats before they start a naval battle.

class CUnit;

namespace NavalEngagement
{
bool WillEngage(const CUnit& fleet, const CUnit& other);
}
