#pragma once
// CActiveMission: the mission a country pursues now. It ties a mission definition
// (effects/mission.h) to two scopes: the scope in which the mission's conditions and
// effect run (the holder, or the target country of a mission aimed at countries, and
// the target province of a mission aimed at provinces) and the parent scope, whose
// country is the holder. The scope's THIS is the parent scope, so that "this" in the
// mission names the holder wherever the target lies. The country's daily update drives
// it (CCountry::UpdateMission): a new mission is chosen when none is active, an active
// one is checked for success and abortion.
//
// Saved under the holder's "active_mission" while it is active:
//
//     active_mission = {
//         type = "secure_the_rhine"           the mission's name
//         scope = { country = "GER" province = 12 seed = 4711 }
//         parent_scope = { country = "GER" seed = -93 }
//         start_date = "1936.1.2.0"
//         owner = "FRA"                       the target province's owner at the start (when any)
//     }
//
// A name that no mission has any more reads as the null mission: the mission is not
// active and a new one is chosen the next day.
//
// The scope's generator is reseeded from its saved seed before every check and before
// the effect runs, so that a game read from a save draws what the game that wrote it
// draws.

#include "country/countrymission.h"
#include "country/countrytag.h"
#include "effects/mission.h"
#include "files/persistent.h"
#include "text/kyvdate.h"
#include "triggers/eventscope.h"

class CReader;
class CWriter;

class CActiveMission final : public CCountryMission
{
public:
	// The null mission; both scopes seeded with 0 and each its own THIS; the start date
	// "1.1.1"; the owner the empty tag.
	CActiveMission();
	// Copies every field; the copy's scope names the copy's own parent scope (or itself,
	// when the source's scope was its own THIS), never a scope of the source.
	CActiveMission(const CActiveMission& other);
	CActiveMission& operator=(const CActiveMission& other);
	~CActiveMission() override;

	// A real mission is set (not null, not the null mission).
	bool IsActive() const override;
	// Becomes a freshly constructed active mission.
	void Reset() override { *this = CActiveMission(); }

	// The mission (the null mission when none; never null).
	CMission* GetMission() const { return m_pMission; }
	// The mission's name; empty when none is active.
	CString GetName() const override;
	const CEventScope& GetScope() const { return m_Scope; }
	CCountryTag GetScopeCountry() const override { return m_Scope._Country; }
	const CEventScope& GetParentScope() const { return m_ParentScope; }
	const CKyvDate& GetStartDate() const { return m_StartDate; }
	const CCountryTag& GetOwner() const { return m_Owner; }

	// The success condition holds in the scope.
	bool IsSuccessful() override;
	// The scope's country is set and owns no province; else the mission's abort holds.
	bool IsAborted() override;
	// Runs the mission's effect in the scope.
	void ExecuteEffect() override;

	// The localised title and description with the scope's words filled in (the owner
	// as the target province's owner), trimmed.
	CString GetTitle() const override;
	CString GetDescription() const override;
	// The effect's description text for the scope, trimmed.
	CString GetEffectText() const override;
	// The mission's header text; when that is empty, "*" or the key itself, the text of
	// "default_mission_header_" + the holder's tag.
	CString GetHeader() const override;

	// Where either scope's country has the old tag's index, it becomes the new tag.
	void ReplaceCountry(const CCountryTag& oldTag, const CCountryTag& newTag);
	// Starts a mission for the holder: two draws of the game random seed the scope and
	// the parent scope, the start date is today, the mission is the database's choice
	// (the excluded name left out) and, for a target province, the owner is its owner.
	void Start(const CCountryTag& holder, const CString& excluded) override;

	// Reading starts from a fresh active mission, so that keys missing from the block
	// keep the defaults.
	void ReadBlock(CReader& reader) override;
	void Write(CWriter& writer) const override;
	// "type", "scope", "parent_scope", "start_date", "owner"; any other key is passed
	// over without a report, its whole value with it.
	void ReadToken(CReader& reader, int key) override;

private:
	// The scope names the parent scope (for a fresh active mission: itself).
	void LinkScopes(bool scopeIsItsOwnThis);

	CMission* m_pMission;
	CEventScope m_Scope;
	CEventScope m_ParentScope;
	CKyvDate m_StartDate;
	CCountryTag m_Owner;
};
