#pragma once
// The air order base. Every order of an air unit is an air mission: a CAirOrder adds to the
// order base what all missions share: the target area (the provinces over which the mission
// acts, built from the order's province as centre and a shape), the current target inside
// it, the wings the unit should have, the readiness test (start date, strength,
// organisation), the range and time-of-day rules, and the base part of the hour that brings
// the unit home and ends the mission. The missions themselves are in orders/airmissions.h.
//
// Save form, inside the order's block after the base fields:
//
//     provinces = 12 provinces = 13 fighter = 2.000 tactical_bomber = 0.000
//
// one "provinces" per target province in list order, then the wanted count of every air
// type of the sub-unit database by its key, then "current_target = 14" while the mission
// has one (the province it flies to or acts over, which its next hour goes on from). The
// visited list and the area shape are not saved: they serve only a player shaping an
// area, and a loaded order has a point area that holds the saved provinces.
//
// The area geometry (bearings, sectors) is single precision. It runs only while a player
// shapes an area; the set-order command carries the resulting provinces, so the simulation
// never computes it.

#include "orders/order.h"

#include <vector>

class CAirOrder : public COrder
{
public:
	enum EAreaKind
	{
		AREA_POINT = 0,
		AREA_LINE = 1,
		AREA_CIRCLE = 2,
		AREA_SECTOR = 3,
		AREA_REGION = 4,
	};
	enum ETime
	{
		TIME_DAY = 0,
		TIME_NIGHT = 1,
		TIME_ANY = 2,
	};
	// π/3 in single precision: the opening of a new sector.
	static constexpr float DEFAULT_WIDTH = 1.0471975803375244f;
	static constexpr float DEFAULT_RADIUS = 100.0f;

	// The wanted composition is the unit's wings counted by type.
	CAirOrder(CUnit* unit, CProvince* province);
	~CAirOrder() override;

	void Write(CWriter& writer) const override;
	// "provinces" (an id that names no province is logged with file and line and dropped),
	// the key of a sub-unit type (its wanted count, whole wings), the base keys otherwise.
	void ReadToken(CReader& reader, int key) override;
	// A unit with a base that stands elsewhere is sent home.
	void Start() override;
	// The base part of the hour: false when the mission is finished.
	bool HourlyUpdate() override;
	// The start date reached, strength and organisation at the stance's limits.
	bool IsReadyForMission() const override;

	// Whether the area may take that kind (every kind here).
	virtual bool IsAreaKindAllowed(int kind) const;
	// Appends the province when CanTargetProvince allows it and it is not listed yet.
	virtual void AddAreaProvince(CProvince* province);
	// Whether the province may be one of the target provinces: IsProvinceInRange here.
	virtual bool CanTargetProvince(const CProvince& province) const;
	// Within the unit's range from its base (CUnit::IsInRange for this order's type).
	virtual bool IsProvinceInRange(const CProvince& province) const;
	// The next current target from the target provinces: none here.
	virtual CProvince* PickTarget();

	// The names the order panel and the commands use for the area operations.
	void AddTargetProvince(CProvince* province) { AddAreaProvince(province); }
	void SetAreaType(int kind) { SetAreaKind(kind); }
	void SetSecondTarget(CProvince* province, bool toggle) { SetAreaPoint(province, toggle); }

	// Adds 1 to the table's entry of the type index for each wing of the unit; the table
	// is grown to the database's size when shorter.
	void CountWings(std::vector<int>& table) const;
	// The wanted composition minus the unit's wings, per type (entries may be negative).
	std::vector<int> GetMissingWings() const;
	const std::vector<int>& GetWantedComposition() const { return m_Wanted; }

	// Area shaping (the order panel).
	void SetAreaKind(int kind) { m_AreaKind = kind; }
	// With toggle, the province goes in or out of the area; otherwise the area is rebuilt
	// for its kind with the province giving radius and direction (null: radius kept).
	void SetAreaPoint(CProvince* province, bool toggle);
	void SetAreaDirection(float angle);
	void SetAreaRadius(float radius);
	void SetAreaWidth(float angle);
	// Clears the marks of the last collection and empties the visited list.
	void ClearAreaMarks();
	int GetAreaKind() const { return m_AreaKind; }
	float GetAreaDirection() const { return m_AreaDirection; }
	float GetAreaRadius() const { return m_AreaRadius; }
	float GetAreaWidth() const { return m_AreaWidth; }

	// The time-of-day rule at a province now: true when the unit may go on flying;
	// otherwise the unit is sent home, or stops when it stands at its base.
	bool ApplyTimeOfDay(CUnit* unit, int time, CProvince* province);
	// The flight to the order's province (the nuclear strike's).
	void FlyToTarget();

	const CList<CProvince*>& GetTargetProvinces() const { return m_TargetProvinces; }
	const CList<CProvince*>& GetVisitedProvinces() const { return m_VisitedProvinces; }
	CProvince* GetCurrentTarget() const { return m_pCurrentTarget; }
	void SetCurrentTarget(CProvince* province) { m_pCurrentTarget = province; }

protected:
	// The unit's base province (null without a base) and whether the unit stands there.
	CProvince* GetBaseProvince() const;
	bool IsInBaseProvince() const;
	// Night at the province at the unit's arrival: the arrival-time form of the rule
	// (the unit is sent home, or stops at its base).
	void ApplyArrivalTimeOfDay(const CProvince& target);

private:
	void RebuildArea();
	void FloodArea(int reach, CProvince* province);
	bool IsMarked(const CProvince& province) const;
	void Mark(const CProvince& province);

	std::vector<int> m_Wanted;
	CList<CProvince*> m_TargetProvinces;
	CList<CProvince*> m_VisitedProvinces;
	CProvince* m_pCurrentTarget = nullptr;
	int m_AreaKind = AREA_POINT;
	float m_AreaDirection = 0.0f;
	float m_AreaRadius = DEFAULT_RADIUS;
	float m_AreaWidth = DEFAULT_WIDTH;
	// The visit marks of an area collection, by province id: kept with the order, so that
	// no province state changes while a player shapes an area.
	std::vector<unsigned char> m_Marks;
};

// The bearing from c to n on the provinces' map positions, single precision:
// atan2(n.y - c.y, c.x - n.x) + 3π/2.
float GetAreaBearing(const CProvince& c, const CProvince& n);
// Whether bearing b lies in the sector of direction d and half width h (all reduced into
// [0, 2π); a sector across direction 0 takes both ends).
bool IsBearingInSector(float b, float d, float h);
