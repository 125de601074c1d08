#pragma once
// CFrontManager: the drawer of the fronts of the selected units' plans on the map. The
// screen makes it when a game is entered, lets it load its shader, keeps a strip list per
// unit and draws it after the map every frame. The strips themselves come with the
// military planners' fronts: until then the manager keeps which units have fronts built
// and draws nothing.

#include <vector>

class CCameraView;
class CKyvGraphics;
class CUnit;

class CFrontManager
{
public:
	// Empty lists, no graphics object.
	CFrontManager() = default;
	CFrontManager(const CFrontManager&) = delete;
	CFrontManager& operator=(const CFrontManager&) = delete;
	~CFrontManager() = default;

	// Keeps the graphics object; runs once after construction and again on a reload.
	void Init(CKyvGraphics* graphics);
	// The unit's strips are built again from its current plan.
	void BuildForUnit(CUnit* unit);
	// The unit's strips go.
	void RemoveUnit(CUnit* unit);
	// The strips of units no longer selected go.
	void Prune();
	// Draws every strip (none yet).
	void Draw(CCameraView& view);

	CKyvGraphics* GetGraphics() const { return m_pGraphics; }
	int GetUnitCount() const { return static_cast<int>(m_Units.size()); }
	int GetDrawCount() const { return m_DrawCount; }

private:
	CKyvGraphics* m_pGraphics = nullptr;
	std::vector<CUnit*> m_Units;
	int m_DrawCount = 0;
};
