#pragma once
// What a unit's presence does to the province it stands in, until combats are fought:
// an army standing on ground held by an enemy of its country takes control of it for its
// side. Fleets and air groups take nothing.

class CProvince;
class CUnit;

void OccupyProvince(CUnit& unit, CProvince& province);
