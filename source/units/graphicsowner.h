#pragma once
// The screen that owns the map graphics of units: their figures, counters, path arrows
// and selection marks. Units ask it for nothing the simulation depends on; a unit with
// an owner only keeps its display up to date as well. The owner of this base class is a
// null screen: it knows no object type and makes no figure, so a unit with it shows
// nothing, and a game run with it gives the same saves and draws as a game run without
// one. The map's own owner (markers/unitgraphics.h) makes and drives the figures.
//
// A unit decides what its figure shows (CUnit::CreateAvatar, CUnit::CreateFigure); the
// owner makes the objects and hands them the unit's choices. The figures it makes are
// the unit's to keep until it gives them back through DeleteAvatar.

#include "core/string.h"
#include "defs/countrytag.h"

#include <vector>

class CProjectionObject;
class CUnit;
class CUnitArrow;
class CZorvAvatar;

class CGraphicsOwner
{
public:
	CGraphicsOwner() = default;
	virtual ~CGraphicsOwner() = default;
	CGraphicsOwner(const CGraphicsOwner&) = delete;
	CGraphicsOwner& operator=(const CGraphicsOwner&) = delete;

	// What a counter shows: the owner's colour, the size symbol, the type's sprite
	// ("GFX_small_counter_" or "GFX_map_counter_" + the type name) and a country's shield.
	struct SCounterLook
	{
		CCountryTag m_ColourOf;
		CCountryTag m_ShieldOf;
		int m_SizeSymbol = 0;
		CString m_TypeName;
	};

	// Whether an object type of that name exists.
	virtual bool HasObjectType(const CString&) const { return false; }
	// A new figure of the object type for the unit, with its size symbol and the height
	// it stands over the map; null when none can be made.
	virtual CZorvAvatar* MakeAvatar(CUnit&, const CString&, int, float) { return nullptr; }
	// Hides the figure, takes it off the map and deletes it.
	virtual void DeleteAvatar(CUnit&, CZorvAvatar*) {}
	// Equips the figure with a model of the culture at a node: a weapon ("Gun1"), a
	// helmet or a second weapon at "PistolNode".
	virtual void AttachWeapon(CZorvAvatar&, const CString&, const CString&) {}
	virtual void AttachHelmet(CZorvAvatar&, const CString&, const CString&) {}
	virtual void AttachSecondWeapon(CZorvAvatar&, const CString&, const CString&, const CString&) {}
	// The flag the figure carries.
	virtual void SetAvatarCountry(CZorvAvatar&, const CCountryTag&) {}
	// Both counters take the look (those the figure has).
	virtual void SetCounterLook(CZorvAvatar&, const SCounterLook&) {}
	// Only the size symbol of both counters.
	virtual void SetCounterSizeSymbol(CZorvAvatar&, int) {}
	// The label and the number the counters print.
	virtual void SetCounterTexts(CZorvAvatar&, const CString&, const CString&) {}
	// The map's counter mode (the far counter drawn in place of the model) and the
	// counter's place among the province's shown counters (0 the bottom), every frame.
	virtual void SetCounterMode(CZorvAvatar&, bool, int) {}
	// Whether the owner works out each unit's visibility level itself just before its
	// frame's counter update (one walk over all its figures, the shared-intel test asked
	// once for a run of one owner's units), so that the update reads the level the unit
	// holds; otherwise the update works it out.
	virtual bool RefreshesVisibility() const { return false; }
	// Plays the figure's animation ("idle", "move", "attack").
	virtual void PlayAnimation(CZorvAvatar&, const char*) {}
	// The figure stands at the unit's place in its location, shown.
	virtual void PlaceAvatar(CUnit&, CZorvAvatar&) {}
	// The figure and its counters face the angle (radians, 0 north).
	virtual void SetAvatarFacing(CZorvAvatar&, float) {}
	// The counters' highlight: 0 none, 1 selected, 3 under a selected unit.
	virtual void SetCounterHighlight(CZorvAvatar&, int) {}
	// The counters' marks of a unit on the move or in an attack (active), and of one
	// supporting an attack the player takes part in (support).
	virtual void SetCounterActive(CZorvAvatar&, bool, bool) {}

	// A point of a path arrow: x and z in map pixels, y the height over the map.
	struct SArrowPoint
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
	};
	// A new arrow of the arrow type along the points, in the map's arrow layer of the
	// kind (0 or 1), hung on the unit's location and hidden; null when none is made (no
	// map, no such type, a kind the map draws no arrows of).
	virtual CUnitArrow* MakePathArrow(CUnit&, int, const CString&, const std::vector<SArrowPoint>&, bool)
	{
		return nullptr;
	}
	// The arrow's animation advanced by the phase, the share of the path travelled, shown.
	virtual void ShowPathArrow(CUnitArrow&, int, float) {}
	// The arrow's animation phase (0 to 65,535).
	virtual int GetPathArrowPhase(const CUnitArrow&) const { return 0; }
	// Hides the arrow, takes it off the map and deletes it.
	virtual void DeletePathArrow(CUnit&, CUnitArrow*) {}

	// The "selection_projection" under the selected unit: made on the map object of the
	// unit's location and hung there, shown; null without a map or without the type.
	virtual CProjectionObject* MakeSelectionMark(CUnit&) { return nullptr; }
	// The mark stands at the point (x and z in map pixels) of the unit's location (hung
	// anew on the location's map object when the unit moved to another), shown or hidden.
	virtual void PlaceSelectionMark(CUnit&, CProjectionObject&, float, float, bool) {}
	// Takes the mark off the map and deletes it.
	virtual void DeleteSelectionMark(CUnit&, CProjectionObject*) {}
};
