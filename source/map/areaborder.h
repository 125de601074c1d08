#pragma once
// CAreaBorder: an ordered, connected run of provinces of one owner area that face the
// outside. A land border holds members next to land of another controller; a coast
// border holds members with a port whose sea zones share a region. Every owner area
// keeps its land and coast borders (RecalcBorders after each change around it), and the
// theatres cut fronts from the land borders: runs grouped by the enemy they face.
//
// Saved inside a theatre's "front" block:
//
//     provinces = { 12 13 14 }  local_enemy = "FRA"  front = yes  sea = no
//
// Province ids are checked when read: an id that names no province of the running game
// is reported with the file and line and left out.

#include "core/list.h"
#include "defs/countrytag.h"
#include "files/persistent.h"

#include <cstddef>

class CProvince;
class COwnerArea;

class CAreaBorder : public CPersistent, public CList<CProvince*>
{
public:
	CAreaBorder() = default;
	explicit CAreaBorder(bool sea) : m_Sea(sea) {}
	~CAreaBorder() override = default;
	CAreaBorder(const CAreaBorder&) = delete;
	CAreaBorder& operator=(const CAreaBorder&) = delete;

	// The theatres cut their fronts anew from the borders at every rebuild and drop most
	// of what they cut: a freed border's memory waits in the thread's free list of blocks
	// of its size (the list nodes' pool) for the next border made.
	static void* operator new(std::size_t size);
	static void operator delete(void* memory, std::size_t size) noexcept;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	bool IsSea() const { return m_Sea; }
	void SetSea(bool sea) { m_Sea = sea; }
	bool IsFront() const { return m_Front; }
	void SetFront(bool front) { m_Front = front; }
	const CCountryTag& GetLocalEnemy() const { return m_LocalEnemy; }
	void SetLocalEnemy(const CCountryTag& tag) { m_LocalEnemy = tag; }
	COwnerArea* GetFacingArea() const { return m_pFacingArea; }
	void SetFacingArea(COwnerArea* area) { m_pFacingArea = area; }

	// Some adjacency entry of the province, impassable ones aside, leads into the border.
	bool Touches(const CProvince& province) const;
	// The border holds a province with this id.
	bool HoldsId(int id) const;

private:
	bool m_Sea = false;
	CCountryTag m_LocalEnemy;
	COwnerArea* m_pFacingArea = nullptr;   // fronts only; not saved
	bool m_Front = false;
};

// A list of borders that owns them: an owner area's land or coast borders.
class CAreaBorderList : public CList<CAreaBorder*>
{
public:
	CAreaBorderList() = default;
	~CAreaBorderList() { DeleteAll(); }
	CAreaBorderList(const CAreaBorderList&) = delete;
	CAreaBorderList& operator=(const CAreaBorderList&) = delete;

	void DeleteAll();
	// The border holding the province; null when none.
	CAreaBorder* FindHolding(const CProvince* province) const;
};

// Rebuilds the land and coast borders of every owner area (after the areas are built).
void RecalcAllAreaBorders();
// After the province changed controller: the borders of its own area and of every area
// around it are rebuilt, and so are the fronts of the theatres that reach them.
void RecalcBordersAroundProvince(CProvince& province);
