#pragma once
// CAlignment: a country's place on the political map, where every ideology group has a
// pole ("position" of its block in "ideologies.txt").
//
// A country in no faction drifts: every ALIGNMENT_INTERVAL days each valid group pulls it
// toward (or pushes it away from) its pole by the pull of the group's faction, and the
// country moves by the sum of the pulls, kept inside the triangle the poles span (the
// bounding box of the poles and the origin, narrowed to a wedge whose tip lies at x = 0
// on the lowest line). A member of a faction sits on its leader's position.
//
// Save: the country's "alignment" block holds "position" = { x = .. y = .. } only; the
// pulls, bounds and centre are worked out again.
//
// The drift reads the country (Update, ComputePulls and the pulls): it is worked out beside
// the countries, in country/countryalignment.cpp.
//
// All arithmetic is fixed point, each product and quotient truncated in the order
// written, so that every machine computes the same positions.

#include "core/fixedpoint.h"
#include "defs/countrytag.h"
#include "files/persistent.h"

#include <vector>

class CCountry;
class CFaction;
class CIdeologyGroup;

class CAlignment : public CPersistent
{
public:
	struct SPoint
	{
		CFixedPoint x;
		CFixedPoint y;
	};

	// At the origin, one zero pull per ideology group; the bounds of the poles known now
	// are computed at once.
	CAlignment();

	// One drift step (the country's daily update calls it every ALIGNMENT_INTERVAL days).
	void Update(const CCountry& country);
	// Fills the pulls (one per group, in the database's group order) and answers their sum.
	SPoint ComputePulls(const CCountry& country);
	// The step kept inside the box and the wedge; computes the bounds on first use.
	SPoint Clamp(SPoint step);
	// Back to the origin with zero pulls (a game being set up); the bounds stay.
	void Reset();
	// The owner of one of the country's core provinces changed, or a core was added or
	// removed: the holders of its lost cores are counted again at the next update.
	void NoteCoresMoved() { m_CoresMoved = true; }

	// The pull components of one group's faction on a country; each is 0 for a country in
	// a faction.
	static CFixedPoint GetRelationsPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetIdeologyPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetProximityPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetRevanchismPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetThreatPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetRepulsionPull(const CIdeologyGroup& group, const CCountry& country);
	static CFixedPoint GetInfluencePull(const CIdeologyGroup& group, const CCountry& country);

	// The pull the group exerted at the last update; 0 for a group not in the table.
	CFixedPoint GetLastDrift(const CIdeologyGroup& group) const;
	// The squared distance to the group's pole (not its root).
	CFixedPoint GetDistanceFrom(const CIdeologyGroup& group) const;
	// The square root of GetDistanceFrom, in map units.
	float GetDistanceTo(const CIdeologyGroup& group) const;
	// Closer to the faction's pole than FACTION_JOIN_DIST.
	bool IsWithinJoinDistance(const CFaction& faction) const;

	const SPoint& GetPosition() const { return m_Position; }
	void SetPosition(const SPoint& position) { m_Position = position; }
	const SPoint& GetCentre() const { return m_Centre; }
	const std::vector<CFixedPoint>& GetPulls() const { return m_Pulls; }
	// The box of the poles and the origin: minimum x and y, width and height.
	CFixedPoint GetMinimumX() const { return m_MinX; }
	CFixedPoint GetMinimumY() const { return m_MinY; }
	CFixedPoint GetWidth() const { return m_Width; }
	CFixedPoint GetHeight() const { return m_Height; }

	void Write(CWriter& writer) const override;
	// "position"; any other key is reported as unexpected.
	void ReadToken(CReader& reader, int key) override;

private:
	void ComputeBounds();
	// The revanchism of a group's faction for a country whose cores that faction's
	// members hold heldCores of.
	static CFixedPoint RevanchismOf(const CIdeologyGroup& group, const CCountry& country, int heldCores);

	SPoint m_Position;
	SPoint m_Centre;
	std::vector<CFixedPoint> m_Pulls;
	std::vector<int> m_HeldCores;  // scratch of ComputePulls, by group
	// The country's core provinces others own, counted by owner, in the order of the
	// first such core; counted again only after NoteCoresMoved, so that an update does not
	// read every core province. The owner's faction is looked up at each use.
	struct SLostCores
	{
		CCountryTag m_Owner;
		int m_Count;
	};
	std::vector<SLostCores> m_LostCores;
	bool m_CoresMoved = true;
	// Counts m_LostCores again when the cores moved.
	void RefreshLostCores(const CCountry& country);
	CFixedPoint m_MinX;
	CFixedPoint m_MinY;
	CFixedPoint m_Width;
	CFixedPoint m_Height;
	CFixedPoint m_SquaredDiagonal;
	CFixedPoint m_RightSlope;
	CFixedPoint m_LeftSlope;
	CFixedPoint m_LeftBaseY;
	CFixedPoint m_RightBaseY;
};
