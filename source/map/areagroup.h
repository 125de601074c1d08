#pragma once
// Area groups: owner areas that border each other and belong to friendly or allied
// controllers, gathered by a walk over the areas' neighbour links. There are two
// independent groupings over the same areas:
//   - access groups: the areas whose controllers are friendly to the controller of the
//     group's first area (its founder);
//   - allied groups: the areas whose controllers are allied with the founder's, or merely
//     friendly for an area without a naval base that is not its controller's capital area.
//     An allied group chooses one hub province, which becomes the supply source of all
//     its provinces.
// Every area is in at most one group of each kind, and every country keeps the groups its
// areas belong to (access groups by serial number, allied groups by pointer). The
// groupings are rebuilt whole, access groups first, after every change of control or of
// relations; between rebuilds only the destruction of an area touches them.
//
//     RebuildAccessAreaGroups();
//     RebuildAlliedAreaGroups();

#include "core/list.h"
#include "files/persistent.h"

class COwnerArea;

// The areas of a group, in the order they joined; the first is the founder.
class CAreaGroup
{
public:
	CAreaGroup() = default;
	virtual ~CAreaGroup() = default;
	CAreaGroup(const CAreaGroup&) = delete;
	CAreaGroup& operator=(const CAreaGroup&) = delete;

	const CList<COwnerArea*>& GetAreas() const { return m_Areas; }
	bool IsEmpty() const { return m_Areas.IsEmpty(); }
	// The sum of the member counts of the group's valid areas.
	int GetProvinceCount() const;
	// One of the group's valid areas borders an enemy of its controller.
	bool BordersEnemy() const;

protected:
	CList<COwnerArea*> m_Areas;
};

class CAccessAreaGroup : public CAreaGroup
{
public:
	CAccessAreaGroup();

	// The number by which the countries list the group.
	int GetSerial() const { return m_Serial; }
	// Adds the area and grows the group from it through every bordering area without an
	// access group whose controller is friendly to the founder's.
	void AddArea(COwnerArea* area);
	// Puts the area in the group, and the group in its controller's set, without growing.
	void TakeArea(COwnerArea* area);
	// Removes the area; a group left empty is dropped from every country and from the
	// program-wide list, and kept for a later build to take again.
	void RemoveArea(COwnerArea* area);
	// Every area's country forgets the group, every area its link to it; the list is emptied.
	void Release();
	// Makes a released group as a new one is: no areas and the next serial number.
	void Renew();

	// The group with that serial among the live groups; null when none.
	static CAccessAreaGroup* FindBySerial(int serial);

private:
	int m_Serial;
};

class CAlliedAreaGroup : public CAreaGroup
{
public:
	// As for access groups, with the allied joining rule.
	void AddArea(COwnerArea* area);
	// Puts the area in the group, and the group in its controller's list, without growing.
	void TakeArea(COwnerArea* area);
	void RemoveArea(COwnerArea* area);
	void Release();
	// Makes a released group as a new one is: no areas and no hub.
	void Renew();
	// Chooses the hub province and makes it the supply source of every member province.
	void ChooseHub();
	// Makes the province the hub (0: none), the supply source of every member province.
	void SetHub(int province);
	// The hub's province id; 0 when the group has none.
	int GetHubProvince() const { return m_HubProvince; }

private:
	int m_HubProvince = 0;
};

void BuildAccessAreaGroups();
void ClearAccessAreaGroups();
void RebuildAccessAreaGroups();
void BuildAlliedAreaGroups();
void ClearAlliedAreaGroups();
void RebuildAlliedAreaGroups();

// The groups made by the last build that still live, in the order made.
const CList<CAccessAreaGroup*>& GetAccessAreaGroups();
const CList<CAlliedAreaGroup*>& GetAlliedAreaGroups();

// The supply state of the areas that the running game holds where a build from the
// provinces would give another, for a save: the base flags of an area are worked out when
// its members change, the allied groups and their hubs at each rebuild, and the provinces'
// supply sources each day, so a capital moved into an area or a port finished since
// leaves them as they were, and a province outside a hub's group keeps the source of its
// last day. The block names each area by its first member: the areas whose flags differ;
// when the groups differ from a rebuild, every group with its hub and areas in order; the
// provinces whose source is not their group's hub (or none); when the access groups
// differ from a build (they are rebuilt at changes of control and of some relations only),
// every access group's areas in order. Reading keeps it for the steps below, which a load
// runs after building the areas (ApplySavedOwnerAreaOrder).
class CAreaSupplyBlock : public CPersistent
{
public:
	// Whether the areas or groups stand otherwise than a build would give: only then is the
	// block written.
	static bool IsNeeded();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
};
// The saved base flags onto the areas just built, before the groups are built over them.
void ApplySavedAreaBaseFlags();
// The saved allied groups in place of those just built (not without saved groups, nor
// where a saved group names an area that is not one built), then the saved sources.
void ApplySavedAlliedGroups();
// The saved access groups in place of those just built (not without saved groups, nor
// where the saved groups do not name every area built once).
void ApplySavedAccessGroups();
// Drops what a block gave and no load applied (a new game).
void ForgetSavedAreaSupply();
// Drops the hub choices kept from rebuild to rebuild (the areas are cleared).
void ForgetHubChoices();
