#pragma once
// The current game state, as far as the definitions need it until the game state
// subsystem is built: the game date, which the clock advances by one hour per tick.
// The real CCurrentGameState (game clock, countries, provinces, saves) replaces this
// one with the same names.

#include "text/kyvdate.h"

class CCurrentGameState
{
public:
	// The current object, or null when there is none; never creates one.
	static CCurrentGameState* GetInstance();

	const CKyvDate& GetCurrentDate() const { return m_CurrentDate; }
	void SetCurrentDate(const CKyvDate& date) { m_CurrentDate = date; }

private:
	friend CCurrentGameState* GetCurrentGameState();
	CCurrentGameState() = default;

	CKyvDate m_CurrentDate;
};

// The current game state, created on first use.
CCurrentGameState* GetCurrentGameState();
// Destroys the current game state; the next GetCurrentGameState makes a fresh one.
void DestroyCurrentGameState();
