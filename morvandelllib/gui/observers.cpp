/*
 * Defines the destructors of the four observer interfaces out of line.
 */
#include "gui/observers.h"

CButtonObserver::~CButtonObserver() = default;
CCheckBoxObserver::~CCheckBoxObserver() = default;
CRadioButtonGroupObserver::~CRadioButtonGroupObserver() = default;
CScrollbarObserver::~CScrollbarObserver() = default;
