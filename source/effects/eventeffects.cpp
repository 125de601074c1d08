#include "effects/eventeffects.h"

#include "effects/effecttext.h"
#include "effects/eventtext.h"
#include "triggers/eventfiring.h"
#include "triggers/eventscope.h"

namespace
{
// The scope the event fires in: seeded from the running scope's generator, FROM the
// running THIS scope.
CEventScope MakeEventScope(CEventScope& scope)
{
	CEventScope fired(scope._Random.GetNext());
	const CEventScope& root = *scope._pThis;
	if (root._Country.GetIndex() != 0)
		fired._FromCountry = root._Country;
	else
		fired._nFromProvince = root._nProvince;
	return fired;
}

void FireIfHolds(int32_t id, CEventScope& fired)
{
	CEventFiring& events = GetEventFiring();
	if (events.Holds(id, fired))
		events.Fire(id, fired);
}
}  // namespace

int CCountryEventEffect::Execute(CEventScope& scope, int) const
{
	CEventScope fired = MakeEventScope(scope);
	fired._pThis = &fired;
	fired._Country = scope._Country;
	FireIfHolds(GetWholeValue(), fired);
	return 0;
}

int CProvinceEventEffect::Execute(CEventScope& scope, int) const
{
	CEventScope fired = MakeEventScope(scope);
	fired._pThis = &fired;
	fired._nProvince = scope._nProvince;
	FireIfHolds(GetWholeValue(), fired);
	return 0;
}

namespace
{
// "SPAWN_EVENT", with the event's title as the event window will show it when the
// event exists.
CString SpawnText(int32_t id, const CEventScope& scope)
{
	CLocalisedText text(CString("SPAWN_EVENT"));
	CString title;
	if (GetEventFiring().FindTitle(id, title))
		text.AddStringArgument("WHICH", FormatEventText(scope, title, CCountryTag()));
	return EffectText::Format(text);
}
}  // namespace

CString CCountryEventEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	// The receiver sees the THIS country as its FROM; the copy leaves the scope as it is.
	CEventScope shown = scope;
	shown._FromCountry = scope.GetThisCountry();
	return SpawnText(GetWholeValue(), shown);
}

CString CProvinceEventEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	return SpawnText(GetWholeValue(), scope);
}
