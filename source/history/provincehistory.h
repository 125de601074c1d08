#pragma once
// CProvinceHistory: the dated changes of one province, as a province history file or the
// "history" block of a saved province holds them:
//
//     owner = GER
//     manpower = 2.5
//     1936.1.1 = { controller = GER add_core = GER infra = 4 }
//     1938.3.12 = { revolt = { type = communist name = "Red Guard" size = 2 } }
//
// Every statement becomes one change entry (CHistoryEntry): owner, controller,
// add_core, remove_core, manpower, leadership, revolt_risk, points, terrain, a
// building's name (its level), the seven goods (supplies, fuel, money, crude_oil,
// metal, energy, rare_materials: current and maximum production) and revolt. A key
// that names nothing is reported and skipped with its value.
//
// Two kinds exist per province: the history manager's, which runs between two dates
// and sets the province up at any start date, and the province's own, embedded in it,
// where its setters record changes made during play; the province saves that one and
// answers from it when a country first owned or controlled the province.
//
// Running an entry forward saves the exact value or state it overwrites; running it
// backward puts exactly that back, so moving the start date back and forth leaves the
// province as it was.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/historyentry.h"
#include "history/valuechange.h"
#include "text/kyvdate.h"

class CBuilding;
class CProvince;
class CRebelType;
class CTerrain;

class CProvinceHistoryEntry : public CHistoryEntry
{
public:
	// The keyword id of "province": the kind of every province entry's base.
	int GetType() const override;
	CProvince* GetProvince() const { return m_pProvince; }

protected:
	explicit CProvinceHistoryEntry(CProvince* province) : m_pProvince(province) {}
	CProvince* m_pProvince;
};

// A decimal value of the province: the value set and the value it replaced.
using CProvinceValueChange = TValueChange<CProvinceHistoryEntry, CProvince>;

class CManpowerChange : public CProvinceValueChange
{
public:
	explicit CManpowerChange(CProvince* province) : CProvinceValueChange(province) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CLeadershipChange : public CProvinceValueChange
{
public:
	explicit CLeadershipChange(CProvince* province) : CProvinceValueChange(province) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

class CRevoltRiskChange : public CProvinceValueChange
{
public:
	explicit CRevoltRiskChange(CProvince* province) : CProvinceValueChange(province) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

// Victory points: the whole part of the value.
class CPointsChange : public CProvinceValueChange
{
public:
	explicit CPointsChange(CProvince* province) : CProvinceValueChange(province) {}
	int GetType() const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;
};

// A building's level (the maximum level of the province's entry for it).
class CBuildingChange : public CProvinceValueChange
{
public:
	CBuildingChange(CProvince* province, const CBuilding* building)
		: CProvinceValueChange(province), m_pBuilding(building)
	{
	}
	int GetType() const override;
	const CBuilding* GetBuilding() const { return m_pBuilding; }
	void Execute(bool forward) override;
	void Write(CWriter& writer) const override;

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;

private:
	const CBuilding* m_pBuilding;
};

// The amount of one goods kind (0 supplies .. 6 rare materials) in both the current and
// the maximum production; undoing sets both to the maximum found.
class CProvinceDataChange : public CProvinceValueChange
{
public:
	CProvinceDataChange(CProvince* province, int kind) : CProvinceValueChange(province), m_Kind(kind) {}
	// The key of the kind ("none" for a kind out of range).
	int GetType() const override;
	int GetKind() const { return m_Kind; }
	// The goods kind a key names; -1 for other keys.
	static int KindOf(CReader& reader, int key);

protected:
	CFixedPoint GetCurrent() const override;
	void Apply(const CFixedPoint& value) override;

private:
	int m_Kind;
};

// A country named by an owner, controller or core statement; the empty tag for an
// unknown name (and, for owner and controller, for "XXX").
class CProvinceTagChange : public CProvinceHistoryEntry
{
public:
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }
	const CCountryTag& GetTag() const { return m_Tag; }
	// Looks the text up in the country database; false when it names no country.
	bool ReadTag(const CString& text);
	// key = "TAG", the empty tag as "XXX".
	void Write(CWriter& writer) const override;

protected:
	explicit CProvinceTagChange(CProvince* province) : CProvinceHistoryEntry(province) {}
	CCountryTag m_Tag;
};

class COwnerChange : public CProvinceTagChange
{
public:
	explicit COwnerChange(CProvince* province) : CProvinceTagChange(province) {}
	int GetType() const override;
	void Execute(bool forward) override;
	// The owner the forward step found.
	const CCountryTag& GetSavedTag() const { return m_Saved; }

private:
	CCountryTag m_Saved;
};

class CControllerChange : public CProvinceTagChange
{
public:
	explicit CControllerChange(CProvince* province) : CProvinceTagChange(province) {}
	int GetType() const override;
	void Execute(bool forward) override;

private:
	CCountryTag m_Saved;
};

// Adding or removing a core; undoing changes the cores only when the forward step did.
class CAddCoreChange : public CProvinceTagChange
{
public:
	explicit CAddCoreChange(CProvince* province) : CProvinceTagChange(province) {}
	int GetType() const override;
	void Execute(bool forward) override;

private:
	bool m_Changed = false;
};

class CRemoveCoreChange : public CProvinceTagChange
{
public:
	explicit CRemoveCoreChange(CProvince* province) : CProvinceTagChange(province) {}
	int GetType() const override;
	void Execute(bool forward) override;

private:
	bool m_Changed = false;
};

// The terrain put on the province's template; a name of no terrain changes nothing.
class CTerrainChange : public CProvinceHistoryEntry
{
public:
	explicit CTerrainChange(CProvince* province) : CProvinceHistoryEntry(province) {}
	int GetType() const override;
	void SetTerrain(CTerrain* terrain) { m_pTerrain = terrain; }
	CTerrain* GetTerrain() const { return m_pTerrain; }
	void Execute(bool forward) override;
	// terrain = name, only when a terrain is set.
	void Write(CWriter& writer) const override;

private:
	CTerrain* m_pTerrain = nullptr;
	CTerrain* m_pSaved = nullptr;
};

// Rebels of a type that rise in the province when the game starts:
//     revolt = { type = "communist" name = "Red Guard" leader = "Kurt" size = 2 }
class CRevoltChange : public CProvinceHistoryEntry
{
public:
	explicit CRevoltChange(CProvince* province) : CProvinceHistoryEntry(province) {}
	int GetType() const override;
	void Execute(bool forward) override;
	CRebelType* GetRebelType() const { return m_pType; }
	int GetSize() const { return m_Size; }
	// revolt = { ... }, only when a rebel type is set.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CRebelType* m_pType = nullptr;
	int m_Size = 0;
	CString m_Name;
	CString m_Leader;
	CRebelType* m_pSavedType = nullptr;
	int m_SavedSize = 0;
};

class CProvinceHistory : public CHistoryContainer
{
public:
	// A history whose entries change the province (not owned; null until bound).
	explicit CProvinceHistory(CProvince* province = nullptr) : m_pProvince(province) {}

	CProvince* GetProvince() const { return m_pProvince; }
	bool GetType() const override { return true; }

	// One statement: its entry, dated and added; a key of nothing is reported (with the
	// reader's file name) and skipped.
	void ReadEntry(const CKyvDate& date, CReader& reader, int key) override;

	// The date of the first entry of the type (the keyword id of "owner", "controller",
	// "add_core" or "remove_core") naming the tag; false when there is none.
	bool FindFirstDate(int type, const CCountryTag& tag, CKyvDate& date) const;

	// The keyword ids of the tag statements.
	static int OwnerKey();
	static int ControllerKey();
	static int AddCoreKey();
	static int RemoveCoreKey();

private:
	CProvince* m_pProvince;
};
