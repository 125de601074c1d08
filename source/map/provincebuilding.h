#pragma once
// CProvinceBuilding: a province's building of one type: its current (working) level
// and its maximum (built) level, both kept within 0 .. the type's max_level, and the
// type's modifier entry whose value the province's modifier recalculation keeps. Every
// province holds one per building type, in the database's index order, and writes it
// inside the block the province opens under the type's name:
//
//     infrastructure = { 0.500 0.800 }        current, then max
//
// It is also something the player can select on the map.
//
// Infrastructure: the province's max_infrastructure is always the infrastructure
// building's max times the type's modifier value (ScaleInfrastructure), whether the
// level was built, set or read from a save, so that a completed construction and a
// reload of the same save agree (and with them membership of owner areas, which needs
// more than 0.100).

#include "core/fixedpoint.h"
#include "files/persistent.h"
#include "map/buildingmodifierentry.h"
#include "map/selectable.h"

class CBuilding;
class CProvince;

class CProvinceBuilding : public CSelectable, public CPersistent, public CModifierEntry
{
public:
	// What the province does when a completed construction changes the maximum level
	// of its infrastructure building: it is handed the new max_infrastructure (already
	// scaled), stores it and, when OpensOwnerAreas(previous, new), rebuilds its owner
	// areas and groups, flags the AI of the countries around for recalculation and
	// recomputes its supply source. The province layer installs it; without one the
	// province is left alone.
	using InfrastructureHandler = void (*)(CProvince& province, CFixedPoint maxInfrastructure);
	static void SetInfrastructureHandler(InfrastructureHandler handler);
	static InfrastructureHandler GetInfrastructureHandler();

	// The modifier definition of the type, value 0, both levels 0. A null type stands
	// for the null building.
	CProvinceBuilding(CBuilding* building, CProvince* province);
	~CProvinceBuilding() override;
	CProvinceBuilding(const CProvinceBuilding&) = delete;
	CProvinceBuilding& operator=(const CProvinceBuilding&) = delete;

	// " current max " as two decimals without keys.
	void Write(CWriter& writer) const override;
	// The two decimals and the closing brace. Levels from a save are clamped to
	// 0 .. max_level like every other level change; tokens left before the brace are
	// skipped with the block.
	void ReadBlock(CReader& reader) override;

	// Adds delta to the maximum level, clamped to 0 .. max_level; for the
	// infrastructure type, hands the province its new max_infrastructure.
	void ChangeMax(CFixedPoint delta);

	CFixedPoint GetCurrent() const { return m_Current; }
	CFixedPoint GetMax() const { return m_Max; }
	// Set a level, clamped to 0 .. max_level (the province's own setters and combat
	// damage go through these).
	void SetCurrent(CFixedPoint level);
	void SetMax(CFixedPoint level);
	// Adds thousandths of a level to the current level, kept within 0 .. max_level.
	void AddLevel(int thousandths);
	// Lowers the current level by the amount (bomb damage), not below 0.
	void Damage(CFixedPoint amount);
	// The type's max_level as a fixed-point level.
	CFixedPoint GetLevelLimit() const;

	CBuilding* GetBuilding() const { return m_pBuilding; }
	CProvince* GetProvince() const { return m_pProvince; }
	bool IsInfrastructure() const;

	// Selectable
	int GetSelectableType() const override { return SELECTABLE_BUILDING; }
	bool IsSelectable() const override { return true; }
	// The map object's highlight is the renderer's; a headless game has none.
	void OnSelect(CSelectionList&) override {}
	void OnDeselect() override {}
	void OnRightClick(CProvince*, bool) override {}
	CString GetSelectableName() const override;
	CString GetShortName() const;

	// The province's max_infrastructure for an infrastructure building at a level: the
	// level times the type's modifier value.
	static CFixedPoint ScaleInfrastructure(const CBuilding& building, CFixedPoint level);
	// Whether a change of max_infrastructure from previous to current brings the
	// province into reach of owner areas: previous below 0.200 and current above 0.100.
	static bool OpensOwnerAreas(CFixedPoint previous, CFixedPoint current);

private:
	CFixedPoint Clamp(CFixedPoint level) const;
	// Tells the province that this building has repairs to do, when it has.
	void NoteBelowMax() const;

	CBuilding* m_pBuilding;
	CProvince* m_pProvince;
	CFixedPoint m_Max;
	CFixedPoint m_Current;
};
