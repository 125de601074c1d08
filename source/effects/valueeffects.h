#pragma once
// The value kinds of the effects: how the value of a single-value statement is read
// and held ("manpower = 1.5", "capital = 12", "war = GER", "add_core = 123" ...). The
// effects of the keyword table derive from these; each kind accepts "this" and "from"
// where a country or a number may stand, which set the effect's flag instead of a
// value. Numbers are held as thousandths: decimals directly, integers × 1000.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "effects/scripteffect.h"

class CFaction;
class CGovernment;
class CStaticModifier;
class CSubUnitDefinition;

// A yes/no value: true only for "yes"; "this" and "from" set their flag.
class CBoolEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// "DIRECTION" ("GAIN" when set, else "LOSE") and "WHERE" (the scope's province).
	virtual CString GetValueText(const CEventScope& scope, const CString& key) const;
	bool GetValue() const { return m_bValue; }

protected:
	bool m_bValue = false;
};

// A decimal value in thousandths ("1.5" holds 1500); 0 for "this" and "from".
class CValueEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// "VALUE", "DIRECTION", "PERC" (the value as a factor) and "WHERE".
	virtual CString GetValueText(const CEventScope& scope, const CString& key) const;
	const CFixedPoint& GetValue() const { return m_Value; }

protected:
	CFixedPoint m_Value;
};

// An integer × 1000 ("12" holds 12000, "12.5" too); 0 for "this" and "from". A number
// whose thousandths do not fit 32 bits is held at the nearest end and reported.
class CIntEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// "VALUE" (the whole number), "DIRECTION" and "WHERE".
	virtual CString GetValueText(const CEventScope& scope, const CString& key) const;
	int32_t GetValue() const { return m_nValue; }
	// The held value as the whole number it was written as.
	int32_t GetWholeValue() const { return m_nValue / 1000; }

	// The leading integer of the text × 1000, held at the ends of the 32-bit range;
	// false when it had to be.
	static bool ScaleInteger(const char* text, int32_t& value);

protected:
	int32_t m_nValue = 0;
};

// Any text, kept as written ("this" and "from" set their flag and are kept too).
class CStringEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// String effects word their text themselves.
	virtual CString GetValueText(const CEventScope& scope, const CString& key) const;
	const CString& GetText() const { return m_Text; }

protected:
	CString m_Text;
};

// "change_province_name": the new name of the scope's province.
class CRenameProvinceEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the province effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CString& GetName() const { return m_Name; }

protected:
	CString m_Name;
};

// A country: "this", "from" or a tag (the empty tag when no country has it). The
// country the effect acts towards is TargetOf (scope).
class CCountryTargetEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	const CCountryTag& GetTag() const { return m_Tag; }
	// The THIS country for "this", the scope's FROM country for "from", else the tag.
	CCountryTag TargetOf(const CEventScope& scope) const;

protected:
	CCountryTag m_Tag;
};

// The same reading for the diplomatic effects that act on another country's land.
class CDiplomaticEffect : public CCountryTargetEffect
{
};

// "add_core": a country ("this", "from", a tag) or a province number. The integer value
// of the text is always kept, so "123" names province 123 and a tag province 0.
class CAddCoreEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the province effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	CString GetExtraText(const CEventScope& scope) const override;
	const CCountryTag& GetTag() const { return m_Tag; }
	int32_t GetProvince() const { return m_nProvince; }

protected:
	CCountryTag m_Tag;
	int32_t m_nProvince = 0;
};

// "remove_core": read as "add_core" is, and held as an integer effect's value too.
class CRemCoreEffect : public CIntEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the province effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	CString GetExtraText(const CEventScope& scope) const override;
	const CCountryTag& GetTag() const { return m_Tag; }
	int32_t GetProvince() const { return m_nProvince; }

protected:
	CCountryTag m_Tag;
	int32_t m_nProvince = 0;
};

// "release_vassal": "this", "from", a tag, or "random"; "random" and a text that names
// no country set the random flag.
class CReleaseVassalEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the vassal effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CCountryTag& GetTag() const { return m_Tag; }
	bool IsRandom() const { return m_bRandom; }

protected:
	CCountryTag m_Tag;
	bool m_bRandom = false;
};

// "government": a government's key (null when unknown, silently), or exactly "REB",
// which sets the rebel flag.
class CGovernmentEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the country and politics effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CGovernment* GetGovernment() const { return m_pGovernment; }
	bool IsRebel() const { return m_bRebel; }

protected:
	const CGovernment* m_pGovernment = nullptr;
	bool m_bRebel = false;
};

// A faction by its tag; an unknown tag logs "Unknown faction '<text>'." and keeps null.
class CJoinFactionEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the country and politics effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CFaction* GetFaction() const { return m_pFaction; }

protected:
	const CFaction* m_pFaction = nullptr;
};

class CLeaveFactionEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	// Carried out with the country and politics effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CFaction* GetFaction() const { return m_pFaction; }

protected:
	const CFaction* m_pFaction = nullptr;
};

// A static modifier by name; an unknown name logs "Unknown modifier-type '<name>'." and
// keeps null.
class CRemoveModifierEffect : public CScriptEffect
{
public:
	void ReadValue(CToken value) override;
	const CStaticModifier* GetModifier() const { return m_pModifier; }

protected:
	const CStaticModifier* m_pModifier = nullptr;
};

// A sub-unit type's name as the key: new sub-units of that type in the scope's province.
// The value is a count (× 1000), or one of the words "this", "from" and "current".
class CAddSubUnitEffect : public CIntEffect
{
public:
	explicit CAddSubUnitEffect(const CSubUnitDefinition* type) : m_pType(type) {}
	void ReadValue(CToken value) override;
	// One new sub-unit of the type where the value says (effects/troopeffects.h).
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	CString GetExtraText(const CEventScope& scope) const override;
	const CSubUnitDefinition* GetSubUnitType() const { return m_pType; }
	bool IsCurrent() const { return m_bCurrent; }

protected:
	const CSubUnitDefinition* m_pType;
	bool m_bCurrent = false;
};

// The static modifier of that name, or null with the "Unknown modifier-type" line.
const CStaticModifier* FindEffectModifier(const CString& name);
// The faction of that tag, or null with the "Unknown faction" line.
const CFaction* FindEffectFaction(const CString& tag);
