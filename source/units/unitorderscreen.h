#pragma once
// CUnitOrderScreen: what a unit's order by right click asks of the player's screen: whether
// Ctrl is held, the sound of the order, the mark on the clicked province, and the orders
// view of the unit's kind. The playing screen installs its own (SetUnitOrderScreen); until
// it does, the default one answers as no screen would: no key held, nothing heard, shown
// or opened.

#include "core/string.h"

class CProvince;
class CUnit;

class CUnitOrderScreen
{
public:
	// The orders views, numbered as the screen opens them.
	enum EOrdersView
	{
		NAVAL_ORDERS = 0,
		AIR_ORDERS = 1,
		LAND_ORDERS = 2,
	};

	virtual ~CUnitOrderScreen() = default;

	// Whether the screen's keyboard has Ctrl held.
	virtual bool IsCtrlDown() const { return false; }
	// Plays the named sound unless it is playing already.
	virtual void PlaySoundOnce(const CString& name) { (void)name; }
	// Shows a mark of the named projection type on the province, at the unit's place in it.
	virtual void ShowMarker(const CUnit& unit, const CProvince& province, const CString& type)
	{
		(void)unit, (void)province, (void)type;
	}
	// Opens the orders view of the kind for the unit and the province (nothing when the
	// one open is of that kind already).
	virtual void OpenOrdersPanel(EOrdersView kind, CUnit& unit, CProvince& province)
	{
		(void)kind, (void)unit, (void)province;
	}
};

// The screen in use (the default one until a screen installs its own; null puts the
// default one back).
CUnitOrderScreen& GetUnitOrderScreen();
void SetUnitOrderScreen(CUnitOrderScreen* screen);
