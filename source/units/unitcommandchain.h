#pragma once
// CUnitCommandChain: where a unit stands in the chain of command beyond its parent and
// level (which the hourly walks read beside the owner, so the unit keeps them itself):
// the units directly below it in the order they were attached, the fleet or air group
// that carries it, the day a lent force is due home, the parent id a transported army
// was read with, and the marks of the reading, writing and joining under way.

#include "core/id.h"
#include "text/kyvdate.h"

#include <vector>

class CUnit;

class CUnitCommandChain
{
public:
	// The units directly below; they belong to their country's unit list, not to the
	// parent.
	const std::vector<CUnit*>& GetChildren() const { return m_Children; }
	bool HasChildren() const { return !m_Children.empty(); }
	void AddChild(CUnit* child) { m_Children.push_back(child); }
	// Takes a child that the list holds out of it.
	void RemoveChild(CUnit* child);

	CUnit* GetCarryingNavy() const { return m_pCarryingNavy; }
	void SetCarryingNavy(CUnit* navy) { m_pCarryingNavy = navy; }
	CUnit* GetCarryingAir() const { return m_pCarryingAir; }
	void SetCarryingAir(CUnit* air) { m_pCarryingAir = air; }

	const CKyvDate& GetExpeditionaryDate() const { return m_ExpeditionaryDate; }
	void SetExpeditionaryDate(const CKyvDate& date) { m_ExpeditionaryDate = date; }

	// Set by a parent's reader before the child's block is read, cleared when the read
	// has finished.
	bool IsCreatedByParent() const { return m_CreatedByParent; }
	void SetCreatedByParent(bool created) { m_CreatedByParent = created; }
	const CID& GetSavedParentId() const { return m_SavedParentId; }
	void SetSavedParentId(const CID& id) { m_SavedParentId = id; }

	// The save marks a unit once written, so that a unit the chain reaches twice (a
	// fleet and the armies it carries) is written once per save pass.
	bool IsWritten() const { return m_Written; }
	void SetWritten(bool written) const { m_Written = written; }

	bool IsJoinChanged() const { return m_JoinChanged; }
	void SetJoinChanged(bool changed) { m_JoinChanged = changed; }
	bool IsBeingJoined() const { return m_BeingJoined; }
	void SetBeingJoined(bool joined) { m_BeingJoined = joined; }

private:
	CUnit* m_pCarryingNavy = nullptr;
	CUnit* m_pCarryingAir = nullptr;
	std::vector<CUnit*> m_Children;
	CKyvDate m_ExpeditionaryDate;
	CID m_SavedParentId;
	bool m_CreatedByParent = false;
	bool m_JoinChanged = false;
	bool m_BeingJoined = false;
	mutable bool m_Written = false;
};
