#pragma once
// The orders views: the windows in which the player picks an order for the selected units
// and a target province, one of each kind (land, naval, air). The playing screen opens one
// at a time for a unit and a province (CInGameIdler::OpenOrdersView) when a right click on
// the map asks for the unit's orders, updates it every frame and closes it when it is done.
//
// Until the views build their windows and entries, each one is its record: the kind, the
// unit and the province it was opened for. It stays open until the screen closes it or
// Close is called, and posts nothing.

#include "core/id.h"

class CInGameIdler;
class CProvince;
class CUnit;

class COrdersView
{
public:
	// The kinds, numbered as the screen opens them.
	enum EViewType
	{
		NAVAL = 0,
		AIR = 1,
		LAND = 2,
	};

	COrdersView(CInGameIdler* screen, CUnit* unit, CProvince* province);
	virtual ~COrdersView();
	COrdersView(const COrdersView&) = delete;
	COrdersView& operator=(const COrdersView&) = delete;

	virtual EViewType GetViewType() const = 0;
	// The frame's update; false once the view is done (the screen then closes it).
	virtual bool Update() { return m_Open; }
	bool IsShown() const { return m_Open; }
	// Ends the view as its accept or cancel would.
	void Close() { m_Open = false; }
	// A click on a province of the map while the view is open (taken, and ignored here).
	virtual void OnProvinceClicked(CProvince* province, bool modifier) { (void)province, (void)modifier; }

	CInGameIdler* GetScreen() const { return m_pScreen; }
	const CID& GetUnitId() const { return m_Unit; }
	int GetProvinceId() const { return m_Province; }

private:
	CInGameIdler* m_pScreen;
	CID m_Unit;
	int m_Province = 0;
	bool m_Open = true;
};

class CLandOrdersView : public COrdersView
{
public:
	using COrdersView::COrdersView;
	EViewType GetViewType() const override { return LAND; }
};

class CNavalOrdersView : public COrdersView
{
public:
	using COrdersView::COrdersView;
	EViewType GetViewType() const override { return NAVAL; }
};

class CAirOrdersView : public COrdersView
{
public:
	using COrdersView::COrdersView;
	EViewType GetViewType() const override { return AIR; }
};
