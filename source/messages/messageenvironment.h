#pragma once
// CMessageEnvironment: what a message asks of the running game: its date, which a message
// carries as its date text, a country's capital, where a message without a province of
// its own takes place, and the province of an id. The game state installs its own
// implementation (SetMessageEnvironment); until it does, the default one answers as a
// program without a game: the default date, no capital and no province.

#include "text/kyvdate.h"

class CProvince;

class CMessageEnvironment
{
public:
	virtual ~CMessageEnvironment() = default;

	// The game's date (the game is made when there is none yet, as the messages always
	// did).
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The capital province of the country of the index; 0 without one or without a world.
	virtual int GetCapital(int country) const
	{
		(void)country;
		return 0;
	}
	// The game's province of an id; null without a game or beyond its table.
	virtual CProvince* GetProvince(int id) const
	{
		(void)id;
		return nullptr;
	}
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CMessageEnvironment& GetMessageEnvironment();
void SetMessageEnvironment(CMessageEnvironment* environment);
