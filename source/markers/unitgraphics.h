#pragma once
// CUnitGraphics: the playing screen's graphics owner of the units (units/graphicsowner.h).
// It makes each unit's figure (CZorvAvatar) with the map's groups (the model in G1, the
// far counter in G2), keeps it until the unit gives it back, and stands it at the unit's
// place in its location: the province's unit point. The units of one province form a
// stack (CProvinceGraphics::StackCounters): the first of the province's list lies on
// top and shows, the others only while they move or fight the player, fanned out under
// it; a click picks among the shown counters (CGraphicalMap::PickSelectable; near the
// ground only the top one), and a click on the selected unit's counter selects the next
// unit of the stack, which comes to the top. The province's counter stack (in G3, drawn near the
// ground while the counters are always shown) holds the close counters of the units shown
// and of those they cover, fanned out up to six deep under the top one. Without a map (before the
// screen has one) it makes no figure; the screen asks every unit for its figure once the
// map is there (RebuildAll) and gives all back before the map goes (Clear).
//
// Every frame the screen calls Update: each unit with a figure refreshes its counter
// (CUnit::UpdateCounter: the map's counter mode, the counter's place in its stack, the
// unit's intel level for the player, whose change remakes the counter's picture and
// texts); the stack of a province that a unit entered or left, or whose unit started or
// stopped moving, fighting or lying at its base, or changed its intel level, stacks
// again. The province's shown unit (CProvince::GetShownUnit: the selected unit, or the
// one a click brought up) lies on top. The same walk keeps the province templates' unit
// markers (markers/unitmarkers.h) up to date: a unit that entered a province is added to
// its markers and removed from those of the province it left, a unit that started or
// stopped moving, fighting or retreating is updated, a change of its intel level sets the
// province's display level; the markers draw their shields on the map. A unit's markers
// go with its figure. While the camera keeps the view the map last worked out, the walk
// goes only through the figures of the units that stand in the provinces in view or
// stood there at their last placing: what lies out of view is not drawn, and it catches
// up when it comes into view (or at the next walk of all, when the view moves). The walk
// allocates nothing after warm-up.
//
//     CUnitGraphics graphics(kyvGraphics);   // the units get it as their graphics owner
//     graphics.SetMap(&map); graphics.RebuildAll();
//     every frame: graphics.Update(frameSeconds, zoom > counterDistance);
//     graphics.Clear(); graphics.SetMap(nullptr);

#include "markers/zorvavatar.h"
#include "terrain/provincegraphics.h"
#include "units/graphicsowner.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCameraView;
class CGraphics;
class CGraphicalMap;
class CProvince;

class CUnitGraphics final : public CGraphicsOwner
{
public:
	// The step between two shown counters of one province's stack (map units).
	static constexpr float STACK_STEP_X = -0.6f;
	static constexpr float STACK_STEP_Y = 0.1f;
	static constexpr float STACK_STEP_Z = 0.6f;

	explicit CUnitGraphics(CGraphics* graphics) : m_pGraphics(graphics) {}
	~CUnitGraphics() override;

	void SetMap(CGraphicalMap* map)
	{
		m_pMap = map;
		m_WalkedAll = false;
	}
	CGraphicalMap* GetMap() const { return m_pMap; }
	// Every unit of every country whose graphics owner this is makes its figure anew.
	void RebuildAll();
	// Every unit gives its figure back.
	void Clear();
	// counterMode: the map draws the far counters in place of the figures.
	void Update(float elapsed, bool counterMode);
	// The figures alive.
	int GetAvatarCount() const { return static_cast<int>(m_Avatars.size()); }
	// The unit whose figure this is, or null.
	CUnit* FindUnit(const CZorvAvatar* avatar) const;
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
	void SetCounterMode(CZorvAvatar& avatar, bool counterMode, int order) override;
	bool RefreshesVisibility() const override { return true; }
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
	CProjectionObject* MakeSelectionMark(CUnit& unit) override;
	void PlaceSelectionMark(CUnit& unit, CProjectionObject& mark, float x, float z, bool shown) override;
	void DeleteSelectionMark(CUnit& unit, CProjectionObject* mark) override;
	// The selection marks alive.
	int GetSelectionMarkCount() const { return static_cast<int>(m_Marks.size()); }
	// The map's group of the marks under selected units.
	static constexpr int SELECTION_MARK_GROUP = 5;
	static constexpr const char* SELECTION_MARK_TYPE = "selection_projection";

private:
	struct SEntry
	{
		CUnit* unit = nullptr;
		std::unique_ptr<CZorvAvatar> avatar;
		float height = 0.0f;
		// Where the figure was stood last (its province and place among the stack's shown
		// counters, 0 the bottom), the intel level its texts were made at and what the
		// stacking read.
		int province = 0;
		int position = -1;
		int intel = -1;
		int state = -1;
		bool shown = false;
		// The province whose counter stack holds the figure's close counter, 0 for none.
		int stackProvince = 0;
		// The province whose unit markers hold the unit (0 for none), and what its
		// marker's kind was read from.
		int markerProvince = 0;
		int markerState = -1;
		// The entry's place in m_Order.
		size_t order = 0;
	};
	// Adds the unit to the markers of its location, out of those it left, or updates its
	// marker when its state changed.
	void FollowMarker(SEntry& entry);
	// The frame's work of one figure (its counter, its stack, its markers).
	void WalkEntry(SEntry& entry, CUnit::SVisibilityWalk& walk, float elapsed, bool counterMode);
	// Whether this frame may walk only the figures in view: the map's view is the one it
	// worked out last, and a walk of all came after the map was set.
	bool CanWalkInView(bool counterMode) const;
	// Fills m_WalkOrder with the places in m_Order of the figures in view, in that order.
	void CollectInView();
	// Where the figure stands (entry.province), kept in m_StoodIn.
	void SetStood(SEntry& entry, int province);
	// Takes the unit out of the markers that hold it.
	void LeaveMarker(SEntry& entry);
	// The figures of the province's units in the order of its list, into m_Stack, with
	// what the stacking gives them in m_Flags; their count.
	int CollectStack(const CProvince& province);
	// The index in m_Stack of the province's shown unit, else 0.
	int TopOf(const CProvince& province) const;
	// Stands the figure at that place of its unit's location, or hides it.
	void Stand(SEntry& entry, int position, bool shown);
	// Stands again every figure of the province whose place moved.
	void Restack(int provinceId);
	// Fills the province's counter stack with the close counters of the units collected
	// in m_Stack that lie in it, each in its place from the bottom, shown (so that it
	// picks) while it lies there.
	void FillCounterStack(int provinceId, int count);
	// Takes the figure's close counter out of the stack that holds it.
	void LeaveCounterStack(SEntry& entry);
	// The texture of the counter picture prefix + the unit type's name (the sprite type of
	// that name, else prefix + "unknown"), -1 when neither has a picture.
	int CounterPicture(const char* prefix, const CString& typeName);

	CGraphics* m_pGraphics;
	CGraphicalMap* m_pMap = nullptr;
	std::unordered_map<const CZorvAvatar*, SEntry> m_Avatars;
	// The entries in the order their figures were made (a deleted one's place taken by the
	// last): the frame's walk goes through them so, as a country's units were made
	// together and share their owner's answer to the shared-intel test.
	std::vector<SEntry*> m_Order;
	std::unordered_map<CUnitArrow*, CUnit*> m_Arrows;
	std::unordered_map<CProjectionObject*, CUnit*> m_Marks;
	// The provinces whose stacks changed this frame (kept, so that a frame allocates nothing).
	std::vector<int> m_Moved;
	// Per province id, the figures standing there (their entry.province).
	std::vector<std::vector<SEntry*>> m_StoodIn;
	// The places in m_Order that a frame in view walks (kept likewise).
	std::vector<size_t> m_WalkOrder;
	// Per province id, its unit list's change count and the figures' count of makes and
	// give-backs when its list was last looked through for units come from elsewhere: while
	// both stay, none has come (one that came stands there from that frame on).
	struct SListSeen
	{
		uint16_t links = 0;
		uint64_t figures = 0;
		bool known = false;
	};
	std::vector<SListSeen> m_ListSeen;
	uint64_t m_FigureChanges = 0;
	// A walk of all figures came after the map was set, and in which counter mode.
	bool m_WalkedAll = false;
	bool m_LastCounterMode = false;
	// One province's stack while it is stacked or picked (kept likewise).
	std::vector<SEntry*> m_Stack;
	std::vector<CProvinceGraphics::SStackedCounter> m_Flags;
	// The provinces whose unit markers were given this map (their display goes with it).
	std::vector<int> m_MarkedProvinces;
	// The counter pictures loaded, by sprite name.
	std::unordered_map<std::string, int> m_Pictures;
};
