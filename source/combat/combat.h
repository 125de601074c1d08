#pragma once
// CCombat: a fight going on in a province, as far as the map asks about it until the
// combat subsystem is built: its kind (1 land, 2 naval, 3 air).

class CCombat
{
public:
	enum EKind
	{
		LAND = 1,
		NAVAL = 2,
		AIR = 3,
	};

	explicit CCombat(int kind) : m_Kind(kind) {}
	virtual ~CCombat() = default;
	int GetKind() const { return m_Kind; }

private:
	int m_Kind;
};
