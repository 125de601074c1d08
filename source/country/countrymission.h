#pragma once
// CCountryMission: what a country asks of the mission it pursues in its daily step, its
// texts and its save: whether one is active, whether it succeeded or was aborted, its
// effect, the choice of a new one, and the texts its messages carry. The effects' active
// mission (CActiveMission) derives from it; the effects make a country's mission through
// CCountryEventHooks, which they install while the program starts. Until they do, a
// country holds this base: no mission is ever active, as in a program without missions.

#include "core/string.h"
#include "country/countrytag.h"
#include "files/persistent.h"

class CCountryMission : public CPersistent
{
public:
	virtual bool IsActive() const { return false; }
	// Back to no mission.
	virtual void Reset() {}
	// The mission's name; empty for none.
	virtual CString GetName() const { return CString(); }
	// Tested each day while the mission is active.
	virtual bool IsSuccessful() { return false; }
	virtual bool IsAborted() { return false; }
	virtual void ExecuteEffect() {}
	// Chooses a new mission for the holder, never the excluded one; none may be found.
	virtual void Start(const CCountryTag& holder, const CString& excluded)
	{
		(void)holder;
		(void)excluded;
	}
	// The country the mission's conditions and effect run for.
	virtual CCountryTag GetScopeCountry() const { return CCountryTag(); }
	// The texts of the mission's messages.
	virtual CString GetTitle() const { return CString(); }
	virtual CString GetDescription() const { return CString(); }
	virtual CString GetEffectText() const { return CString(); }
	virtual CString GetHeader() const { return CString(); }
};
