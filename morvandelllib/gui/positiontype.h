#pragma once
// Named screen points of the interface files, for the game to place its own objects:
//
//     positionType = { name = "flag_spot" position = { x = 40 y = 12 } }
//     layout = {
//         name = "ledger_layout"
//         positionType = { name = "title" position = { x = 10 y = 5 } }
//         positionType = { name = "total" position = { x = 10 y = 300 } }
//     }
//
// A position type without "position" stands at (0, 0). A layout finds its position
// types by name without regard to case; a later one of the same name wins. Neither
// inherits anything nor makes a gadget.

#include "core/ternary.h"
#include "gui/guitype.h"

#include <memory>
#include <utility>
#include <vector>

class CPositionType : public CGuiType
{
public:
	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable&) override {}
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return "positionType"; }

	std::pair<int, int> GetPosition() const { return {m_X, m_Y}; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }

private:
	int m_X = 0;
	int m_Y = 0;
};

class CLayoutType : public CGuiType
{
public:
	CLayoutType() = default;
	~CLayoutType() override;

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable&) override {}
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return "layout"; }

	// The position type of that name, or null.
	CPositionType* FindPosition(const CString& name) const { return m_Positions.Find(name); }

private:
	CTernary<CPositionType*> m_Positions;
	std::vector<std::unique_ptr<CPositionType>> m_Owned;  // every one read, replaced ones too
};
