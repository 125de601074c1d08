#pragma once
// The effects whose value is a block of their own keys (not of child effects):
//
//     add_country_modifier = { name = war_economy duration = 365 }
//     relation = { who = FRA value = -50 }
//     threat = { who = all value = 10 }
//     fascist = { organisation = 5 popularity = -2.5 }      (an ideology's name)
//     add_ai_strategy = { ... }                               (an AI strategy block)
//
// A key a block effect does not know is skipped with its whole value.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "effects/scripteffect.h"
#include "effects/valueeffects.h"

#include <memory>

class CIdeology;
class CStaticModifier;

// "name" (a static modifier; an unknown name is logged and null kept) and "duration"
// (whole days).
class CAddModifierEffect : public CScriptEffect
{
public:
	void ReadToken(CReader& reader, int key) override;
	const CStaticModifier* GetModifier() const { return m_pModifier; }
	int32_t GetDuration() const { return m_nDuration; }

protected:
	const CStaticModifier* m_pModifier = nullptr;
	int32_t m_nDuration = 0;
};

// "who" ("this", "from" or a tag) and "value" (a decimal).
class CRelationEffect : public CScriptEffect
{
public:
	void ReadToken(CReader& reader, int key) override;
	// Carried out with the diplomatic effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CCountryTag& GetTag() const { return m_Tag; }
	const CFixedPoint& GetValue() const { return m_Value; }

protected:
	CCountryTag m_Tag;
	CFixedPoint m_Value;
};

// "who" or "which" ("all" sets the all flag, else a tag) and "value" (an integer × 1000).
class CThreatEffect : public CScriptEffect
{
public:
	void ReadToken(CReader& reader, int key) override;
	// Carried out with the diplomatic effects.
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CCountryTag& GetTag() const { return m_Tag; }
	bool IsAll() const { return m_bAll; }
	int32_t GetValue() const { return m_nValue; }

protected:
	CCountryTag m_Tag;
	int32_t m_nValue = 0;
	bool m_bAll = false;
};

// An ideology's name as the key: "organisation" and "popularity" of that ideology's
// party, each a decimal.
class CAllOrganisationPopularityEffect : public CIntEffect
{
public:
	explicit CAllOrganisationPopularityEffect(const CIdeology* ideology) : m_pIdeology(ideology) {}
	void ReadToken(CReader& reader, int key) override;
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	const CIdeology* GetIdeology() const { return m_pIdeology; }
	const CFixedPoint& GetOrganisation() const { return m_Organisation; }
	const CFixedPoint& GetPopularity() const { return m_Popularity; }

protected:
	const CIdeology* m_pIdeology;
	CFixedPoint m_Organisation;
	CFixedPoint m_Popularity;
};

// "add_ai_strategy": the whole block is the AI strategy's to read.
// The block is read into a strategy of the AI's own (effects/effectaihooks.h); without the
// AI there is none and the block is skipped.
class CAddAIStrategyEffect : public CScriptEffect
{
public:
	CAddAIStrategyEffect();
	~CAddAIStrategyEffect() override;
	void ReadBlock(CReader& reader) override;
	int Execute(CEventScope& scope, int flag) const override;

protected:
	std::unique_ptr<CPersistent> m_pStrategy;
};
