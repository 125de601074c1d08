#pragma once
// A country's strategic warfare: how the war goes for it at sea (convoys), with its
// allies and under bombing. The fighting code reports incidents, each a date and a
// signed amount (positive good for the country, zero and below bad), scaled by the
// country's industry when reported; an area's impact is the sum of its incidents of
// the last seven days, limited to -2.0 .. 2.0. The country's daily update drops old
// incidents and adds the three impacts into its change of national unity.
//
//     strategic_warfare = {
//         alliance = { 1938.5.2.0 = -0.010 }
//         convoy = { 1938.5.1.0 = -0.500 1938.5.3.12 = 0.200 }
//         ground_bombing = { }
//     }
//
// The impacts are not saved: they are recomputed from the incidents after reading, so
// a loaded game keeps the amounts as they were scaled when reported.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

class CCountry;

struct SStrategicWarfareIncident
{
	CKyvDate m_Date;
	CFixedPoint m_Amount;  // already multiplied by the impact scale
};

class CStrategicWarfare : public CPersistent
{
public:
	// The most an area's impact moves national unity either way.
	static constexpr int32_t IMPACT_LIMIT = 2000;
	// Incidents older than this many hours before the day's update are dropped.
	static constexpr int INCIDENT_HOURS = 168;

	CStrategicWarfare() = default;
	~CStrategicWarfare() override;
	CStrategicWarfare(const CStrategicWarfare&) = delete;
	CStrategicWarfare& operator=(const CStrategicWarfare&) = delete;

	// The country whose industry scales the incidents; null scales by the least (0.1).
	void SetOwner(const CCountry* owner) { m_pOwner = owner; }

	// Records an incident of the area and moves the area's running impact by it.
	void AddConvoyIncident(const CFixedPoint& amount, const CKyvDate& date) { Add(m_Convoy, m_ConvoyImpact, amount, date); }
	void AddAlliesIncident(const CFixedPoint& amount, const CKyvDate& date) { Add(m_Allies, m_AlliesImpact, amount, date); }
	void AddBombingIncident(const CFixedPoint& amount, const CKyvDate& date) { Add(m_Bombing, m_BombingImpact, amount, date); }

	// Drops the incidents older than 168 hours before the date, then recalculates.
	void DailyUpdate(const CKyvDate& date);
	// Each impact becomes the limited sum of its list.
	void Recalculate();
	// Empties the lists; the impacts become 0.
	void Clear();

	CFixedPoint GetConvoyImpact() const { return m_ConvoyImpact; }
	CFixedPoint GetAlliesImpact() const { return m_AlliesImpact; }
	CFixedPoint GetBombingImpact() const { return m_BombingImpact; }
	const CList<SStrategicWarfareIncident*>& GetConvoyIncidents() const { return m_Convoy; }
	const CList<SStrategicWarfareIncident*>& GetAlliesIncidents() const { return m_Allies; }
	const CList<SStrategicWarfareIncident*>& GetBombingIncidents() const { return m_Bombing; }

	// "POL_SW_CON", "POL_SW_ALL" and "POL_SW_BOM" with the counts and sums of the good
	// (GOOD, GSC) and bad (EVIL, ESC) incidents and the limit (CAP).
	CString GetConvoyDescription() const { return Describe("POL_SW_CON", m_Convoy); }
	CString GetAlliesDescription() const { return Describe("POL_SW_ALL", m_Allies); }
	CString GetBombingDescription() const { return Describe("POL_SW_BOM", m_Bombing); }

	// The owner's total IC / 100, limited to 0.1 .. 10.0.
	CFixedPoint GetImpactScale() const;
	// The sum of a list's amounts limited to -2.0 .. 2.0.
	static CFixedPoint GetLimitedSum(const CList<SStrategicWarfareIncident*>& list);

	void Write(CWriter& writer) const override;
	// "alliance", "convoy" and "ground_bombing" read their incidents unchanged; other
	// keys are skipped without a report.
	void ReadToken(CReader& reader, int key) override;
	// Replaces the incidents with those of the block.
	void ReadBlock(CReader& reader) override
	{
		Clear();
		CPersistent::ReadBlock(reader);
	}
	void FinishRead() override { Recalculate(); }

private:
	void Add(CList<SStrategicWarfareIncident*>& list, CFixedPoint& impact, const CFixedPoint& amount, const CKyvDate& date);
	CString Describe(const char* key, const CList<SStrategicWarfareIncident*>& list) const;
	static void ReadList(CReader& reader, CList<SStrategicWarfareIncident*>& list);
	static void WriteList(CWriter& writer, int key, const CList<SStrategicWarfareIncident*>& list);
	static void ClearList(CList<SStrategicWarfareIncident*>& list);

	CFixedPoint m_ConvoyImpact;
	CFixedPoint m_AlliesImpact;
	CFixedPoint m_BombingImpact;
	const CCountry* m_pOwner = nullptr;
	CList<SStrategicWarfareIncident*> m_Convoy;   // owned, oldest first
	CList<SStrategicWarfareIncident*> m_Allies;   // owned
	CList<SStrategicWarfareIncident*> m_Bombing;  // owned
};
