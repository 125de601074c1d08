#pragma once
// Whether a province is land, in the two readings the game uses: by its template alone (a
// province without one is no land: the path finder's and the theatres' view), or as land
// unless its template says sea (a province read without a template, as in a bare test
// world, counts as land). A null province is no land in either. And whether it is sea by
// its template (a province without one, or a null one, is no sea).

#include "map/province.h"
#include "map/provincetemplate.h"

namespace ProvinceLand
{
// The province has a template, and the template is land.
inline bool HasLandTemplate(const CProvince& province)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	return provinceTemplate != nullptr && provinceTemplate->IsLand();
}

inline bool HasLandTemplate(const CProvince* province)
{
	return province != nullptr && HasLandTemplate(*province);
}

// The province is land unless its template says sea.
inline bool IsLandUnlessSea(const CProvince& province)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	return provinceTemplate == nullptr || provinceTemplate->IsLand();
}

inline bool IsLandUnlessSea(const CProvince* province)
{
	return province != nullptr && IsLandUnlessSea(*province);
}

// The province has a template, and the template is sea (lakes too).
inline bool HasSeaTemplate(const CProvince* province)
{
	return province != nullptr && !IsLandUnlessSea(*province);
}
}  // namespace ProvinceLand
