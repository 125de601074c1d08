#pragma once
// CUnitGraphics: the playing screen's graphics owner of the units (units/graphicsowner.h).
// It makes each unit's figure (CZorvAvatar) with the map's groups (the model in G1, the
// far counter in G2), keeps it until the unit gives it back, and stands it at the unit's
// place in its location: the province's unit point, several units of one province one
// above the other in the order of the province's unit list. Without a map (before the
// screen has one) it makes no figure; the screen asks every unit for its figure once the
// map is there (RebuildAll) and gives all back before the map goes (Clear).
//
// Every frame the screen calls Update: a figure whose unit changed province, or whose
// place in the province's stack moved, stands again; a unit whose intel level for the
// player changed refreshes its counter's texts. The walk allocates nothing.
//
//     CUnitGraphics graphics(kyvGraphics);   // the units get it as their graphics owner
//     graphics.SetMap(&map); graphics.RebuildAll();
//     every frame: graphics.Update();
//     graphics.Clear(); graphics.SetMap(nullptr);

#include "markers/zorvavatar.h"
#include "units/graphicsowner.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CCameraView;
class CGraphics;
class CGraphicalMap;

class CUnitGraphics final : public CGraphicsOwner
{
public:
	// The height between two figures of one province's stack.
	static constexpr float STACK_STEP = 1.5f;

	explicit CUnitGraphics(CGraphics* graphics) : m_pGraphics(graphics) {}
	~CUnitGraphics() override;

	void SetMap(CGraphicalMap* map) { m_pMap = map; }
	CGraphicalMap* GetMap() const { return m_pMap; }
	// Every unit of every country whose graphics owner this is makes its figure anew.
	void RebuildAll();
	// Every unit gives its figure back.
	void Clear();
	void Update();
	// The figures alive.
	int GetAvatarCount() const { return static_cast<int>(m_Avatars.size()); }
	// The unit whose figure this is, or null.
	CUnit* FindUnit(const CZorvAvatar* avatar) const;
	// The unit whose shown counter lies under the screen point (the highest score of the
	// counters' hit tests, the lower counter of a stack where they overlap); null for none.
	CUnit* PickUnit(float x, float y, const CCameraView& view) const;

	// CGraphicsOwner.
	bool HasObjectType(const CString& name) const override;
	CZorvAvatar* MakeAvatar(CUnit& unit, const CString& typeName, int sizeSymbol, float height) override;
	void DeleteAvatar(CUnit& unit, CZorvAvatar* avatar) override;
	void AttachWeapon(CZorvAvatar& avatar, const CString& culture, const CString& item) override;
	void AttachHelmet(CZorvAvatar& avatar, const CString& culture, const CString& item) override;
	void AttachSecondWeapon(CZorvAvatar& avatar, const CString& culture, const CString& item,
	                        const CString& node) override;
	void SetAvatarCountry(CZorvAvatar& avatar, const CCountryTag& tag) override;
	void SetCounterLook(CZorvAvatar& avatar, const SCounterLook& look) override;
	void SetCounterSizeSymbol(CZorvAvatar& avatar, int sizeSymbol) override;
	void SetCounterTexts(CZorvAvatar& avatar, const CString& label, const CString& number) override;
	void PlayAnimation(CZorvAvatar& avatar, const char* name) override;
	void PlaceAvatar(CUnit& unit, CZorvAvatar& avatar) override;
	void SetAvatarFacing(CZorvAvatar& avatar, float angle) override;
	void SetCounterHighlight(CZorvAvatar& avatar, int highlight) override;
	void SetCounterActive(CZorvAvatar& avatar, bool active, bool support) override;
	// Kind 0 only: the map draws one layer of path arrows (G6) at every zoom, so a unit's
	// kind 1 list stays empty.
	CUnitArrow* MakePathArrow(CUnit& unit, int kind, const CString& typeName, const std::vector<SArrowPoint>& points,
	                          bool land) override;
	void ShowPathArrow(CUnitArrow& arrow, int phase, float progress) override;
	void DeletePathArrow(CUnit& unit, CUnitArrow* arrow) override;
	// The path arrows alive, with the unit of each.
	int GetPathArrowCount() const { return static_cast<int>(m_Arrows.size()); }
	// The map's group of the path arrows.
	static constexpr int ARROW_GROUP = 6;

private:
	struct SEntry
	{
		CUnit* unit = nullptr;
		std::unique_ptr<CZorvAvatar> avatar;
		float height = 0.0f;
		// Where the figure was stood last, and the intel level its texts were made at.
		int province = 0;
		int stackIndex = -1;
		int intel = -1;
		bool shown = false;
	};
	// The unit's place among the figures of its province's list of units (0 for the first).
	static int StackIndexOf(const CUnit& unit);
	// Stands the figure at that place of its unit's location.
	void Stand(SEntry& entry, int stackIndex);
	// Stands again every figure of the province whose place moved.
	void Restack(int provinceId);

	CGraphics* m_pGraphics;
	CGraphicalMap* m_pMap = nullptr;
	std::unordered_map<const CZorvAvatar*, SEntry> m_Avatars;
	std::unordered_map<CUnitArrow*, CUnit*> m_Arrows;
	// The provinces whose stacks changed this frame (kept, so that a frame allocates nothing).
	std::vector<int> m_Moved;
};
