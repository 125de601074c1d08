// Empty bodies of the theatre planner's members of CAIStrategy, so that the strategy and
// its callers build until the theatre planner replaces this whole file with its own.

#include "ai/aistrategy.h"

void CAIStrategy::CalcTheatres(bool)
{
}

void CAIStrategy::UpdateTheatres(bool)
{
}

void CAIStrategy::UpdateTheatreWeights(bool)
{
}

void CAIStrategy::AssignProvinceToTheatre(CProvince&)
{
}

CFixedPoint CAIStrategy::GetTheatreOverlap(const CTheatre&, const CTheatre&)
{
	return CFixedPoint();
}

CTheatre* CAIStrategy::FindTheatreOfHeadquarters(const CUnit&) const
{
	return nullptr;
}

void CAIStrategy::NotifyWarAllies()
{
}
