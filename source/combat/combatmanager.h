#pragma once
// CCombatManager: every running combat. Until combat exists there is none, and the
// hourly step fights no round.

class CKyvIdler;

class CCombatManager
{
public:
	virtual ~CCombatManager() = default;
	virtual void HourlyUpdate(CKyvIdler* idler) { (void)idler; }
};
