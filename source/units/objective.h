#pragma once
// CObjective: one province a headquarters' plan aims at, with its priority, its value as
// a landing target and whether the province is to be held once taken.
//
//     objective = { province = 1412 priority = 400 invasion = 20 hold = yes }
//
// "priority" and "invasion" are written only when above 0, "hold" only when set.

#include "files/persistent.h"

#include <cstdint>

class CObjective : public CPersistent
{
public:
	CObjective() = default;
	CObjective(int32_t province, int32_t priority, bool hold, int32_t invasion)
		: m_Province(province), m_Priority(priority), m_Invasion(invasion), m_Hold(hold)
	{
	}
	CObjective(const CObjective&) = default;
	CObjective& operator=(const CObjective&) = default;

	int32_t GetProvince() const { return m_Province; }
	void SetProvince(int32_t province) { m_Province = province; }
	int32_t GetPriority() const { return m_Priority; }
	void SetPriority(int32_t priority) { m_Priority = priority; }
	int32_t GetInvasion() const { return m_Invasion; }
	void SetInvasion(int32_t invasion) { m_Invasion = invasion; }
	bool IsHold() const { return m_Hold; }
	void SetHold(bool hold) { m_Hold = hold; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	bool operator==(const CObjective& other) const
	{
		return m_Province == other.m_Province && m_Priority == other.m_Priority && m_Invasion == other.m_Invasion &&
		       m_Hold == other.m_Hold;
	}

private:
	int32_t m_Province = 0;
	int32_t m_Priority = 0;
	int32_t m_Invasion = 0;
	bool m_Hold = false;
};
