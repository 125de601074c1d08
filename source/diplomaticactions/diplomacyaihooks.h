#pragma once
// What the diplomatic actions tell the countries' computer strategies: a declared war and
// a peace made. The AI installs its own hooks (SetDiplomacyAIHooks) while the program
// starts; until it does, nothing is told.

class CCountry;
class CCountryTag;
class CKyvDate;

class CDiplomacyAIHooks
{
public:
	virtual ~CDiplomacyAIHooks() = default;

	// The actor declares war on the target: a war it prepared against it is prepared no
	// more.
	virtual void WarDeclared(CCountry& actor, const CCountryTag& target) { (void)actor, (void)target; }
	// A country of the side that made peace works its strategy and its theatres out again.
	virtual void PeaceMade(CCountry& country, const CKyvDate& today) { (void)country, (void)today; }
};

// The hooks in use (the default ones until the AI installs its own; null puts the default
// ones back).
CDiplomacyAIHooks& GetDiplomacyAIHooks();
void SetDiplomacyAIHooks(CDiplomacyAIHooks* hooks);
