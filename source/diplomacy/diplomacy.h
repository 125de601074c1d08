#pragma once
// CDiplomacy: the diplomatic relations between the countries. Until the diplomacy
// subsystem exists it holds none; the game state owns one.

class CDiplomacy
{
public:
	virtual ~CDiplomacy() = default;
	// Empties the diplomatic history (done first when the game state goes away).
	virtual void ClearHistory() {}
};
