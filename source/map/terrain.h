#pragma once
// The surface of the map, as read from the map's definition files:
//
// CTerrain: a gameplay category (plains, mountain, urban, desert, arctic, water ...)
// with its movement cost, combat and attrition effects, its climate values for the
// weather (temperature, humidity, precipitation) and whether it is water. Terrain
// types are the statements of the "categories" block of the terrain definition file:
//
//     categories = {
//         plains = { color = { 120 200 80 } movement_cost = 1.0 temperature = 14.0 }
//         ocean  = { is_water = yes movement_cost = 1.0 }
//     }
//
// CTerrainGraphical: one entry of the terrain bitmap's palette (any other top-level
// statement of that file): the palette indices it claims, its terrain type by name,
// and what the renderer needs (altitude, texture, tree, decoration objects, priority):
//
//     grassland = { type = plains color = { 0 1 2 } tree = pine priority = 3 }
//
// CTree: a tree texture and density, one statement of the tree definition file:
//
//     pine = { texture = "pine.dds" tree_density = 0.5 }
//
// The map reads the files and owns the records (map/map.h). A province's base
// temperature is its terrain's temperature moved by its climate bitmap value
// (GetBaseTemperature); the few helpers at the end of this file are the rules the map
// applies when it picks a province's terrain and samples the climate bitmap.

#include "core/color.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>
#include <vector>

class CBitmap;

class CTerrain : public CPersistent
{
public:
	// Opaque white, every value 0, every flag false; the name flags from the name.
	CTerrain(int index, const CString& name);
	~CTerrain() override;

	// Unknown keys are reported on the Error channel and their values, blocks
	// included, are skipped. A movement cost below 0.010 is raised to 0.010.
	void ReadToken(CReader& reader, int key) override;

	// The localised name; the key when no text exists.
	virtual CString GetName() const;
	// The name as written in the file ("plains").
	virtual const CString& GetKey() const { return m_Name; }
	// One line per effect: movement cost always; attack, defence and attrition when
	// not 0. Each line is the localised label, "§Y", the value with two decimals,
	// "§W" and a line feed.
	CString GetDescription() const;

	// The province base temperature for this terrain at a climate bitmap value: the
	// terrain's temperature plus (value - 100) x 0.15, so 100 is neutral.
	CFixedPoint GetBaseTemperature(int climateValue) const;

	int GetIndex() const { return m_Index; }
	const CColor& GetColor() const { return m_Color; }
	CFixedPoint GetMovementCost() const { return m_MovementCost; }
	bool IsWater() const { return m_IsWater; }
	CFixedPoint GetDefence() const { return m_Defence; }
	CFixedPoint GetAttack() const { return m_Attack; }
	bool IsInlandSea() const { return m_InlandSea; }
	CFixedPoint GetTemperature() const { return m_Temperature; }
	CFixedPoint GetAttrition() const { return m_Attrition; }
	CFixedPoint GetHumidity() const { return m_Humidity; }
	CFixedPoint GetPrecipitation() const { return m_Precipitation; }
	bool IsPlains() const { return m_IsPlains; }
	bool IsMountain() const { return m_IsMountain; }
	bool IsUrban() const { return m_IsUrban; }
	bool IsDesert() const { return m_IsDesert; }
	bool IsArctic() const { return m_IsArctic; }

	// The smallest movement cost a terrain keeps (raw thousandths).
	static constexpr int32_t MIN_MOVEMENT_COST_RAW = 10;
	// 100.0: costs above it are taken as 100.
	static constexpr int32_t MAX_MOVEMENT_COST_RAW = 100000;

private:
	int m_Index;
	CColor m_Color;
	CString m_Name;
	CFixedPoint m_MovementCost;
	bool m_IsWater = false;
	CFixedPoint m_Defence;
	CFixedPoint m_Attack;
	bool m_InlandSea = false;
	CFixedPoint m_Temperature;
	CFixedPoint m_Attrition;
	CFixedPoint m_Humidity;
	CFixedPoint m_Precipitation;
	bool m_IsPlains = false;
	bool m_IsMountain = false;
	bool m_IsUrban = false;
	bool m_IsDesert = false;
	bool m_IsArctic = false;
};

// Resolves the name under "type" to a terrain type (the map's FindTerrain); null when
// no terrain has that name.
class CTerrainLookup
{
public:
	virtual ~CTerrainLookup();
	virtual CTerrain* FindTerrain(const CString& name) const = 0;
};

class CTerrainGraphical : public CPersistent
{
public:
	struct SObject
	{
		CString m_Name;
		float m_Weight;
	};

	// lookup resolves "type"; without one (or for an unknown name) the graphical has
	// no terrain type.
	CTerrainGraphical(int index, const CString& name, const CTerrainLookup* lookup = nullptr);
	~CTerrainGraphical() override;

	// Unknown keys are skipped silently, blocks included.
	void ReadToken(CReader& reader, int key) override;

	// A copy of the name (graphicals are not localised).
	virtual CString GetName() const { return m_Name; }
	virtual const CString& GetKey() const { return m_Name; }

	int GetIndex() const { return m_Index; }
	CTerrain* GetType() const { return m_pType; }
	void SetType(CTerrain* type) { m_pType = type; }
	// The name read under "type", for a reader that resolves types after the file.
	const CString& GetTypeName() const { return m_TypeName; }
	// The palette indices claimed, in file order (not checked here: the map rejects
	// indices outside 0 .. 255).
	const std::vector<int>& GetColors() const { return m_Colors; }
	float GetAltitude() const { return m_Altitude; }
	bool HasTexture() const { return m_HasTexture; }
	const CString& GetTree() const { return m_Tree; }
	int GetPriority() const { return m_Priority; }
	int GetCurrentPriority() const { return m_CurrentPriority; }
	void SetCurrentPriority(int priority) { m_CurrentPriority = priority; }
	int GetTreeDensity() const { return m_TreeDensity; }
	const std::vector<SObject>& GetObjects() const { return m_Objects; }

private:
	int m_Index;
	CTerrain* m_pType = nullptr;
	CString m_Name;
	CString m_TypeName;
	std::vector<int> m_Colors;
	float m_Altitude = 0.0f;
	bool m_HasTexture = true;
	CString m_Tree;
	int m_Priority = 0;
	int m_CurrentPriority = -1;
	int m_TreeDensity = -1;
	std::vector<SObject> m_Objects;
	const CTerrainLookup* m_pLookup;
};

class CTree : public CPersistent
{
public:
	explicit CTree(const CString& name);
	~CTree() override;

	// "texture" and "tree_density"; other keys are skipped silently.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetName() const { return m_Name; }
	const CString& GetTexture() const { return m_Texture; }
	float GetDensity() const { return m_Density; }

private:
	CString m_Name;
	CString m_Texture;
	float m_Density = 1.0f;
};

// The terrain most counted in a province's sampling window: the index with the
// highest count, the lower index on equal counts; -1 when nothing was counted.
int ChooseMostCountedTerrain(const std::vector<int>& counts);

// The terrain a land province falls back to when its own choice is missing or water:
// the first terrain that is not water; the first terrain when all are water; null
// when there is none.
CTerrain* GetDefaultLandTerrain(const std::vector<CTerrain*>& terrains);

// The value of the climate bitmap at a position: the pixel's byte (the palette index of
// an 8-bit image); 0 for a position outside the image or a missing image.
int GetClimateValueAt(const CBitmap* climate, int x, int y);
