#pragma once
// Effects that run their children somewhere else or only sometimes:
//
//     any_owned = { limit = { is_core = THIS } add_province_modifier = { ... } }
//     random_country = { limit = { government = fascism } relation = { who = THIS value = 20 } }
//     western_europe = { set_province_flag = liberated }         (a region's name)
//     owner = { manpower = 5 }     GER = { ... }     123 = { ... }   (a scope to enter)
//     random = { chance = 30 money = 100 }
//     random_list = { 60 = { money = 100 } 40 = { supplies = 500 } }
//
// The iterating effects ("any_...", a region) run their children once for every target
// for which the "limit" block holds, in copies of the scope whose country or province is
// the target; the random-target effects ("random_...") draw one such target. Every draw
// is made from the generator of the scope the effect runs in, so an effect list run from
// the same seed makes the same choices on every machine.
//
// The candidate lists of the random-target effects are scratch space, refilled by every
// run and description; the list is done with before any child runs, so a child may run
// the same effect again.

#include "core/list.h"
#include "country/countrytag.h"
#include "effects/scripteffect.h"
#include "effects/valueeffects.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"

#include <cstdint>

class CRegion;

// The base of the effects over several targets: an optional "limit" (a condition block,
// empty: always) beside the child effects. The iterating kinds name their targets
// (VisitTargets); the base runs the children in each, and describes them there.
class CMultipleTargetEffect : public CScriptEffect
{
public:
	// "limit" reads the condition block; every other key is a child effect.
	void ReadToken(CReader& reader, int key) override;
	// The children in the scope of every target, in the order of the targets; the
	// changes one target's children make are seen by the next.
	int Execute(CEventScope& scope, int flag) const override;
	// The children's description in every target's scope that IsDescribed, each headed
	// by the target country's tag when the kind iterates over countries.
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;
	const CAndTrigger& GetLimit() const { return m_Limit; }

protected:
	class CTargetVisitor
	{
	public:
		virtual void Visit(CEventScope& target) = 0;

	protected:
		~CTargetVisitor() = default;
	};
	// Calls the visitor with the scope of every target for which the limit holds; none
	// in the base.
	virtual void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const;
	virtual bool IsCountryTarget() const { return false; }
	virtual bool IsDescribed(const CEventScope&) const { return true; }
	bool Holds(CEventScope& target) const { return m_Limit.Evaluate(target); }

	CAndTrigger m_Limit;
};

// Every country of the database in turn (the scope's own country apart), in one copy of
// the scope. The description shows only countries that own provinces.
class CAnyCountryEffect : public CMultipleTargetEffect
{
protected:
	void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const override;
	bool IsCountryTarget() const override { return true; }
	bool IsDescribed(const CEventScope& target) const override;
};

// Every province the scope's country owns, each in a fresh copy of the scope.
class CAnyOwnedEffect : public CMultipleTargetEffect
{
protected:
	void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const override;
};

// Every owned neighbour of the scope's province, in one copy of the scope.
class CAnyNeighborProvinceEffect : public CMultipleTargetEffect
{
protected:
	void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const override;
};

// Every neighbour country of the scope's country (itself apart), in one copy of the scope.
class CAnyNeighborCountryEffect : public CMultipleTargetEffect
{
protected:
	void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const override;
	bool IsCountryTarget() const override { return true; }
};

// One country that owns provinces (the scope's own apart) for which the limit holds.
class CRandomCountryEffect : public CMultipleTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;

private:
	// The candidates in database order; false without one. The pick draws one number.
	bool Pick(CEventScope& scope, CCountryTag& picked) const;
	mutable CList<CCountryTag> m_Candidates;
};

// The random-target effects over provinces: the kinds fill the candidates, the base
// draws one and runs the children there.
class CRandomProvinceEffect : public CMultipleTargetEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;

protected:
	virtual void FillCandidates(CEventScope& scope) const = 0;
	// The flag the children get.
	virtual int GetChildFlag(int flag) const { return flag; }
	// One shared copy of the scope: each neighbour of its province that the test accepts
	// and for which the limit holds.
	void AddNeighbourCandidates(CEventScope& scope, bool (*accepts)(int32_t)) const;
	mutable CList<int32_t> m_Candidates;

private:
	bool Pick(CEventScope& scope, int32_t& picked) const;
};

// One province the scope's country owns (each tested in a fresh copy).
class CRandomOwnedEffect : public CRandomProvinceEffect
{
protected:
	void FillCandidates(CEventScope& scope) const override;
};

// One owned neighbour of the scope's province.
class CRandomNeighborProvinceEffect : public CRandomProvinceEffect
{
protected:
	void FillCandidates(CEventScope& scope) const override;
};

// One neighbour of the scope's province that is water and has no owner. Its children
// run with flag 0.
class CRandomEmptyNeighborProvinceEffect : public CRandomProvinceEffect
{
protected:
	void FillCandidates(CEventScope& scope) const override;
	int GetChildFlag(int) const override { return 0; }
};

// A region's name as the key: every province of the region, in one copy of the scope.
class CRegionScopeEffect : public CMultipleTargetEffect
{
public:
	explicit CRegionScopeEffect(const CRegion* region) : m_pRegion(region) {}
	// The region's name, then the children as they read for no particular province.
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;
	const CRegion* GetRegion() const { return m_pRegion; }

protected:
	void VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const override;

private:
	const CRegion* m_pRegion;
};

// A scope to enter ("owner", "controller", "from", "this", "capital_scope", "sea_zone",
// "overlord", "ally", "local_enemy", a tag, a province number): the children run in the
// scope the target names, and not at all when it names none (or is no target word). A
// province number outside the map stands for province 0, with an error line.
class CContextEffect : public CScriptEffect
{
public:
	explicit CContextEffect(const CToken& key) : m_Target(key) {}
	int Execute(CEventScope& scope, int flag) const override;
	// "(TAG): " for a country other than the player's, else empty.
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	// The own text, then the children one level deeper in the entered scope; empty when
	// the children show nothing.
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;
	const CScopeTarget& GetTarget() const { return m_Target; }

private:
	// The entered scope: a copy of the parent changed as the target says; the parent's
	// generator moves on when the target draws ("ally", "local_enemy").
	void Enter(CEventScope& child, CEventScope& parent) const;

	CScopeTarget m_Target;
};

// "random": the children run in the scope itself, with flag 0, when a draw modulo 100 is
// below "chance" (a percentage, held × 1000). The draw is made whatever the chance.
class CRandomEffect : public CIntEffect
{
public:
	// "chance" reads the percentage; every other key is a child effect.
	void ReadToken(CReader& reader, int key) override;
	int Execute(CEventScope& scope, int flag) const override;
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;
	// The chance in whole percent.
	int32_t GetChance() const { return m_nValue / 1000; }
};

// "random_list": entries of an integer weight as key and an effect list as value; one
// entry is drawn by weight and run in the scope itself, with flag 0. With a total weight
// of 0 or less nothing is drawn. The children are the entries' effect lists.
class CRandomListEffect : public CScriptEffect
{
public:
	// An integer key reads an entry; any other key is skipped with its value.
	void ReadToken(CReader& reader, int key) override;
	int Execute(CEventScope& scope, int flag) const override;
	// "RANDOM_LIST_EFFECT" with the number of entries, then each entry's percentage and
	// its effects (or "NO_EFFECT").
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const override;
	int32_t GetTotalWeight() const { return m_nTotalWeight; }
	const CList<int32_t>& GetWeights() const { return m_Weights; }
	// The entry (0 first) that a draw picks, -1 for none: the first whose running sum
	// of weights is above the draw modulo the total.
	int PickEntry(uint32_t draw) const;

private:
	int32_t m_nTotalWeight = 0;
	CList<int32_t> m_Weights;
};
