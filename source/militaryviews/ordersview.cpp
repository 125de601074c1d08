#include "militaryviews/ordersview.h"

#include "map/province.h"
#include "units/unit.h"

COrdersView::COrdersView(CInGameIdler* screen, CUnit* unit, CProvince* province)
    : m_pScreen(screen), m_Unit(unit != nullptr ? unit->GetId() : CID()),
      m_Province(province != nullptr ? province->GetId() : 0)
{
}

COrdersView::~COrdersView() = default;
