#pragma once
// Missions: the definitions of the missions folder (CMission, CMissionDataBase) and a
// country's mission in progress (CActiveMission).
//
//     secure_the_rhine = {           (data/missions/*.txt)
//         allow = { ... }            who may pick it (the choosing country's scope)
//         success = { ... }          reached: the effect runs
//         abort = { ... }            given up: the effect does not run
//         effect = {                 what success gives the country
//             national_unity = 2     added to national unity
//             neutrality = -5        added to neutrality
//             manpower = 10          added to manpower
//             dissent = -1           added to dissent
//         }
//     }
//
// The localisation holds key + "_title", key + "_desc" and key + "_header".
//
// A mission in progress is kept as the block a save holds ("key", the mission, and
// "scope", the tag of the country it is pursued for), so that a save written and read
// again is the same byte for byte; a key that no definition has any more counts as no
// mission for the conditions, and the mission neither succeeds nor fails.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "files/opaqueblock.h"
#include "triggers/trigger.h"

#include <memory>
#include <vector>

class CCountry;
class CReader;

class CMission : public CPersistent
{
public:
	explicit CMission(const CString& key) : m_Key(key) {}

	const CString& GetKey() const { return m_Key; }
	const CAndTrigger& GetAllow() const { return m_Allow; }
	const CAndTrigger& GetSuccess() const { return m_Success; }
	const CAndTrigger& GetAbort() const { return m_Abort; }
	bool HasAbort() const { return m_HasAbort; }

	// One effect value: the name read ("national_unity" ...) and its amount.
	struct SEffect
	{
		CString m_Name;
		CFixedPoint m_Amount;
	};
	const std::vector<SEffect>& GetEffects() const { return m_Effects; }

	void ReadToken(CReader& reader, int key) override;

private:
	void ReadEffects(CReader& reader);

	CString m_Key;
	CAndTrigger m_Allow;
	CAndTrigger m_Success;
	CAndTrigger m_Abort;
	bool m_HasAbort = false;
	std::vector<SEffect> m_Effects;
};

class CMissionDataBase
{
public:
	static CMissionDataBase& GetInstance();

	// "name = { ... }" statements; a name read again replaces the earlier definition in
	// its place. Errors are written to the error log with the file and the line.
	void Load(CReader& reader);
	// Every ".txt" file of the missions folder (the mod's where the directory settings
	// say so), in name order. A missing folder gives no missions.
	void LoadFolder();
	void Clear() { m_Missions.clear(); }

	// The mission of that key, or null.
	const CMission* Find(const CString& key) const;
	int GetCount() const { return static_cast<int>(m_Missions.size()); }
	const CMission& Get(int index) const { return *m_Missions[static_cast<size_t>(index)]; }

private:
	std::vector<std::unique_ptr<CMission>> m_Missions;  // file order
};

class CActiveMission : public COpaqueBlock
{
public:
	bool IsActive() const { return !IsEmpty(); }
	void Reset() { Clear(); }
	// The key of the mission's definition; empty without one.
	CString GetKey() const
	{
		const SToken* value = FindNamedValue(CString("key"));
		return value != nullptr ? value->m_Text : CString();
	}
	// The definition of the key (null when none is loaded under it).
	const CMission* GetMission() const;
	// The country the mission is pursued for; the empty tag when none is named.
	CCountryTag GetScope() const;

	// The scope country is set and owns no province, or else the "abort" condition holds
	// in the scope (false without one).
	bool IsFailed() const;
	// The "success" condition holds in the scope (false for an unknown mission or an
	// empty condition).
	bool IsSuccessful() const;
	// Gives the scope country what the mission's effect names.
	void ExecuteEffect() const;
	// Becomes the first mission of the database that is not the excluded key and whose
	// "allow" holds for the country, with the country as scope; empty when none fits.
	void ChooseNew(const CCountryTag& country, const CString& excluded);

	// The localised texts of key + "_title", "_desc" and "_header" with the scope
	// country's name as COUNTRY, and the text of the effect's values.
	CString GetTitleText() const;
	CString GetDescriptionText() const;
	CString GetHeaderText() const;
	CString GetEffectText() const;

private:
	CString GetScopedText(const char* suffix) const;
};
