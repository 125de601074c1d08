#pragma once
// The kinds of diplomatic action the game knows, as the factory of the diplomatic actions
// (diplomacy/diplomaticaction.h) makes them: every kind of this folder by its keyword, a
// least action of the base for a kind whose class is not built yet, "limited_war" as a
// declaration of war whose value is 0, and the command that carries an action to every
// machine. The game state installs it while the program starts.

class CDiplomaticActionFactory;

// The one factory of every kind; never destroyed.
CDiplomaticActionFactory& GetDiplomaticActionKinds();
