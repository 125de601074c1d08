#pragma once
// CEffectEnvironment: what the effects do to the running game as a whole, beyond its
// countries and provinces: the player's country taking another tag. The game state
// installs its own implementation (SetEffectEnvironment); until it does, the default one
// answers as a program without a game: nothing changes. The provinces, the date and the
// global flags come from the trigger environment (triggers/triggerenvironment.h), the
// player and the intelligence refresh from the unit environment (units/unitenvironment.h).

class CCountryTag;

class CEffectEnvironment
{
public:
	virtual ~CEffectEnvironment() = default;

	// The country of the old tag plays on as the country of the new one (nothing without
	// a game).
	virtual void ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag)
	{
		(void)oldTag;
		(void)newTag;
	}
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CEffectEnvironment& GetEffectEnvironment();
void SetEffectEnvironment(CEffectEnvironment* environment);
