/*
 * Supplies the default answers of a hit-test observer and holds the one mouse capture flag that
 * all callers share.
 */
#include "gui/collisionobserver.h"

namespace
{
bool g_MouseCaptured = false;
} // namespace

TCollisionObserver::~TCollisionObserver() = default;

bool TCollisionObserver::ContainsPoint(float, float)
{
	return false;
}

void TCollisionObserver::OnMouseOver()
{
}

bool IsGuiMouseCaptured()
{
	return g_MouseCaptured;
}

void SetGuiMouseCaptured(bool captured)
{
	g_MouseCaptured = captured;
}
