#pragma once
// What the unit code tells the military AI as units move (the unit code calls these; they
// do nothing for units no AI unit commands):
// - an army boarded a fleet: the fleet's AI unit (or its nearest superior's) may send the
//   convoy off;
// - an army entered a province: its AI unit may load it or recount its forces;
// - a fleet entered a province: its own AI unit gathers its transports, and the AI units
//   of every country at war with the fleet's owner watch a foreign troop convoy.

class CArmy;
class CNavy;

namespace MilitaryAICalls
{
void ArmyBoarded(CArmy& army);
void ArmyEntered(CArmy& army);
void NavyEntered(CNavy& navy);
} // namespace MilitaryAICalls
