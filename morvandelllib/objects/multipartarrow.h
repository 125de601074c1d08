#pragma once
// The movement arrows of the map: CMultipartArrow is a flat ribbon with an arrow head
// that hugs the ground along a path given as several runs of points (one run per leg).
// Each run becomes a CMultipartArrowPart, a 3D object of its own whose geometry is a
// smoothed triangle strip (a cardinal spline, four samples per interval plus the end);
// the last part also carries the arrow head. The arrow grows leg by leg (Advance: each
// part takes 100 units of progress, in order) and shrinks from the front
// (RemoveFirstPart). Width, colours, body texture and effect come from the arrow type;
// the ribbon lies 0.6 above the ground that GetHeightAt answers (0 here; the game's
// subclass asks the map).
//
// The reveal runs in the shader: every strip vertex carries its section number (0 to
// 255) in its colour's low byte, and "CurrentState" = progress / 100 x sections / 256.
//
//     std::vector<std::vector<CVector3>> legs = {{a, b, c}, {c, d}, {d, e, f}};
//     std::vector<CVector3> origins = {a, c, d};
//     CMultipartArrow arrow(type, graphics, scene, &legs, &origins, 0, false);
//     arrow.Show(); arrow.Advance(150); // the first leg whole, the second half

#include "core/color.h"
#include "graphics/effect.h"
#include "gui/objectgroup.h"
#include "objects/arrowtype.h"
#include "objects/object3d.h"

#include <list>
#include <utility>
#include <vector>

class CMultipartArrow;
struct SMeshBuffer;
struct SStripBuffer;

class CMultipartArrowPart : public C3dVisibleObject
{
public:
	static constexpr int SUBDIVISIONS = 4;

	// Copies the run (trimmed for the head when it is the last: its last point goes and
	// the one two before it moves 0.3 of the way towards the one before; a run of fewer
	// than three points is not trimmed) and builds the strip relative to the origin.
	CMultipartArrowPart(CArrowType* type, CGraphics* graphics, const std::vector<CVector3>& run, CScene* receiver,
	                    int startIndex, CMultipartArrow* arrow, const CVector3& origin, bool first, bool last);
	~CMultipartArrowPart() override;

	// Draws the strip and the head with the type's effect while a scene is drawn (a
	// current camera view), with depth writing off.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	bool IsShownAndActive() const override { return IsVisible(); }

	// The small operations of a part.
	void OnHook(int) {}
	float GetHookValue() const { return 0.0f; }
	float GetNoValue() const { return -1.0f; }
	bool IsShown() const { return IsVisible(); }
	void SetProgress(int progress) { m_Progress = progress; }
	int GetProgress() const { return m_Progress; }
	// Whether (c, d) is not to the left of (a, b): the angle of the direction from the
	// first to the second (atan of the slope, plus pi when c - a is negative) does not
	// exceed pi / 2. A vertical direction is not to the left; two equal points are.
	static bool IsNotLeftOf(float a, float b, float c, float d);

	// Builds the arrow head on the last two strip vertices (needs two).
	void BuildHead();

	const std::vector<CVector3>& GetPoints() const { return m_Points; }
	const std::vector<CVector3>& GetPositions() const { return m_Positions; }
	const std::vector<std::pair<float, float>>& GetTextureCoordinates() const { return m_TextureCoordinates; }
	const std::vector<uint32_t>& GetColors() const { return m_Colors; }
	const SStripBuffer* GetStrip() const { return m_pStrip; }
	const SMeshBuffer* GetHead() const { return m_pHead; }
	int GetSectionCount() const { return m_SectionCount; }
	const CVector3& GetOrigin() const { return m_Origin; }

private:
	void BuildGeometry(bool first, bool last);
	void ReleaseBuffers();

	CArrowType* m_pArrowType;
	SStripBuffer* m_pStrip = nullptr;
	CGraphics* m_pGraphics;
	CScene* m_pReceiver;
	std::vector<CVector3> m_Positions;
	std::vector<std::pair<float, float>> m_TextureCoordinates;
	std::vector<uint32_t> m_Colors;
	std::vector<CVector3> m_Points;
	SMeshBuffer* m_pHead = nullptr;
	D3DXHANDLE m_Technique = 0;
	D3DXHANDLE m_Texture = 0;
	D3DXHANDLE m_CurrentState = 0;
	D3DXHANDLE m_WorldViewProjection = 0;
	D3DXHANDLE m_FirstColour = 0;
	D3DXHANDLE m_SecondColour = 0;
	CMultipartArrow* m_pArrow;
	int m_SectionCount = 0;
	int m_Progress = 0;
	int m_StartIndex;
	CVector3 m_Origin;
};

class CMultipartArrow
{
public:
	using TRun = std::vector<CVector3>;

	// Keeps the arguments (the paths and origins are not owned) and builds the parts at
	// once: one per run that holds a point, each handed to the receiver; the head goes on
	// the last part. When not open ended the last run is the arrow's end (trimmed).
	CMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver, const std::vector<TRun>* paths,
	                const std::vector<CVector3>* origins, int startIndex, bool openEnded);
	// Hides and deletes every part.
	virtual ~CMultipartArrow();
	CMultipartArrow(const CMultipartArrow&) = delete;
	CMultipartArrow& operator=(const CMultipartArrow&) = delete;

	virtual void OnHook(int) {}
	virtual float GetHookValue() { return 0.0f; }
	// The ground height at world point (x, z); 0 here.
	virtual float GetHeightAt(float x, float z);

	void Show();
	void Hide();
	// Adds to the progress total; part k shows clamp(total - 100 k, 0, 100).
	void Advance(int amount);
	// Hides and deletes the first part and starts the progress of the others again;
	// nothing without parts. Always 0.
	int RemoveFirstPart();

	const std::list<CMultipartArrowPart*>& GetParts() const { return m_Parts; }
	int GetProgressTotal() const { return m_ProgressTotal; }

protected:
	// For subclasses whose heights the parts need: nothing is built until they call
	// BuildParts from their own constructor (a base constructor cannot reach their
	// GetHeightAt).
	struct SDeferBuild
	{
	};
	CMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver, const std::vector<TRun>* paths,
	                const std::vector<CVector3>* origins, int startIndex, bool openEnded, SDeferBuild);
	void BuildParts();

private:
	void DeletePart(CMultipartArrowPart* part);

	const std::vector<TRun>* m_pPaths;
	const std::vector<CVector3>* m_pOrigins;
	std::list<CMultipartArrowPart*> m_Parts;
	CGraphics* m_pGraphics;
	CScene* m_pReceiver;
	int m_ProgressTotal = 0;
	int m_StartIndex;
	CArrowType* m_pType;
	bool m_OpenEnded;
};
