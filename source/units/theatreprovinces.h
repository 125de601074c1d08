#pragma once
// What naming a theatre command reads of the theatre registered under a province's
// theatre id: the ids of the theatre's provinces, in the theatre's order. The theatre
// class implements it; the naming code finds it through the id registry.

#include <vector>

class CTheatreProvinces
{
public:
	virtual ~CTheatreProvinces() = default;
	virtual const std::vector<int>& GetTheatreProvinceIds() const = 0;
};
