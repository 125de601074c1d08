#pragma once
// Conditions that move the question elsewhere, and the leaves that test the scope
// itself.
//
//   owner = { ... }           CContextTrigger: the children, as an AND, in the scope the
//                             key names (CScopeTarget: "owner", "controller", "from",
//                             "ally", "this", "capital_scope", "sea_zone", "local_enemy",
//                             "overlord", a country tag, a province id)
//   <region name> = { ... }   CRegionScopeTrigger: holds for some province of the region
//   any_neighbor_province     owned neighbours of the scope's province
//   any_owned_province        provinces the scope's country owns
//   any_neighbor_country      neighbouring countries of the scope's country
//   any_core                  countries that have the scope's province as a core
//   province_id = 5           CProvinceIdTrigger: the scope's province is 5
//   always = yes              CAlwaysTrigger
//
// The scope nodes walk their items in a copy of the given scope made once, so the
// caller's scope stays as it was; only a context's random pick ("ally", "local_enemy")
// advances the given scope's generator.

#include "triggers/eventscope.h"
#include "triggers/trigger.h"

class CRegion;

class CContextTrigger : public CAndTrigger
{
public:
	explicit CContextTrigger(const CToken& key) : _Context(key) {}

	// False when the scope cannot be entered ("ally" without allies).
	bool Evaluate(CEventScope& scope) const override;
	// The heading (the tag, the province's name, or "TRIGGER_OWNER" ...), then the one
	// condition in lower case on the same line, or ":" and the conditions one level
	// deeper.
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	// The children as an AND counts them, in the entered scope (also when it is not
	// valid).
	void CountTrue(CEventScope& scope, int& count, int& total) const override;

	const CScopeTarget& GetContext() const { return _Context; }

private:
	CString GetHeading() const;

	CScopeTarget _Context;
};

// The base of the nodes that hold when their children hold for one item of a set: a
// province or a country set, in turn, in one copy of the scope.
class CScopeSetTrigger : public CAndTrigger
{
public:
	// True at the first item for which every child holds; false without items.
	bool Evaluate(CEventScope& scope) const override;
	// The heading and ":", then the children's lines one level deeper, unmarked.
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	// Every child with the full weight, once per item.
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;

	// What a walk does with each item; answering true ends the walk.
	class CVisitor
	{
	public:
		virtual bool Visit(int32_t item) = 0;

	protected:
		~CVisitor() = default;
	};

protected:
	// Whether the items are province ids or country indexes.
	virtual bool IsCountrySet() const = 0;
	// Visits the items of the scope in order until the visitor answers true; answers
	// whether it did.
	virtual bool WalkItems(const CEventScope& scope, CVisitor& visitor) const = 0;
	virtual CString GetHeading(const CEventScope& scope, int depth) const = 0;
};

class CRegionScopeTrigger : public CScopeSetTrigger
{
public:
	explicit CRegionScopeTrigger(const CRegion* region) : _pRegion(region) {}
	// As the base, but in a copy whose province is 0 when the region has provinces.
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	const CRegion* GetRegion() const { return _pRegion; }

protected:
	bool IsCountrySet() const override { return false; }
	bool WalkItems(const CEventScope& scope, CVisitor& visitor) const override;
	CString GetHeading(const CEventScope& scope, int depth) const override;

private:
	const CRegion* _pRegion;  // the map's, not owned
};

class CAnyNeighborProvinceTrigger : public CScopeSetTrigger
{
protected:
	bool IsCountrySet() const override { return false; }
	bool WalkItems(const CEventScope& scope, CVisitor& visitor) const override;
	CString GetHeading(const CEventScope& scope, int depth) const override;
};

class CAnyOwnedProvinceTrigger : public CScopeSetTrigger
{
protected:
	bool IsCountrySet() const override { return false; }
	bool WalkItems(const CEventScope& scope, CVisitor& visitor) const override;
	CString GetHeading(const CEventScope& scope, int depth) const override;
};

class CAnyNeighborCountryTrigger : public CScopeSetTrigger
{
protected:
	bool IsCountrySet() const override { return true; }
	bool WalkItems(const CEventScope& scope, CVisitor& visitor) const override;
	CString GetHeading(const CEventScope& scope, int depth) const override;
};

class CAnyCoreTrigger : public CScopeSetTrigger
{
protected:
	bool IsCountrySet() const override { return true; }
	bool WalkItems(const CEventScope& scope, CVisitor& visitor) const override;
	CString GetHeading(const CEventScope& scope, int depth) const override;
};

// "province_id = 5": the scope's province is 5. An id the province table does not hold
// is reported when read and never holds.
class CProvinceIdTrigger : public CIntTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	// "PROVINCE_IS" / "PROVINCE_IS_NOT" and the province's name.
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};

// "always = yes" always holds, "always = no" never.
class CAlwaysTrigger : public CBoolTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	// "ALWAYS_FALSE" when negated equals the value, else "ALWAYS_TRUE".
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};

// Whether an id names a province of the current game state's table (1 and up).
bool IsKnownProvinceId(int32_t id);
