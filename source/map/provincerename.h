#pragma once
// The listener told of every province's new name (CProvince::SetName), so that what shows
// the names, the 3D map's labels, follows them. None by default.

class CString;

using TProvinceRenameListener = void (*)(int provinceId, const CString& name);
void SetProvinceRenameListener(TProvinceRenameListener listener);
