#pragma once
// CPort: the harbour of a coastal province, facing one sea zone. Only what the map
// load needs for now: the sea zone the naval base position lies in.

class CProvince;

class CPort
{
public:
	CPort(CProvince* province, int seaZone) : m_pProvince(province), m_SeaZone(seaZone) {}

	CProvince* GetProvince() const { return m_pProvince; }
	int GetSeaZone() const { return m_SeaZone; }

private:
	CProvince* m_pProvince;   // not owned
	int m_SeaZone;
};
