#pragma once
// When a country took a province: the date of the province history's first "controller"
// entry for the country's tag, "1.1.1" when there is none (the rebels' control date).
// The province history answers it (history/provincehistory.cpp).

#include "text/kyvdate.h"

class CCountryTag;
class CProvince;

CKyvDate GetControllerDate(const CProvince& province, const CCountryTag& tag);
