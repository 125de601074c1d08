/*
 * Asks the province's history when a tag first became controller, with a fixed early date as
 * fallback.
 */
#include "map/provincecontrol.h"

#include "history/provincehistory.h"
#include "map/province.h"

CKyvDate GetControllerDate(const CProvince& province, const CCountryTag& tag)
{
	CKyvDate first;
	if (const_cast<CProvince&>(province).GetHistory().FindFirstDate(CProvinceHistory::ControllerKey(), tag, first))
		return first;
	return CKyvDate("1.1.1");
}
