#pragma once
// CArrowPathObject: the arrow that the arrow type makes between two map points, a
// textured ribbon rising from the start in a parabolic arc and coming down at the end,
// swelling in the middle of its length, with a head of its own at the end. The ribbon is
// a triangle strip drawn with the fixed-function stages and tinted by the object's
// colour; the parameter "tex0" switches its texture, "transparent" its alpha blending.
//
// Values: the placement matrix (its translation the start point), the end point, the
// ribbon's half width, the shape factor ("endAt": 1 puts the swelling in the middle),
// the arc height, the style of the swelling (0 smooth, 1 even, 2 pointed) and the head's
// length ("heading"). The ribbon has one segment per hundredth of the horizontal
// distance; a start over the end makes no ribbon and no head.

#include "objects/object3d.h"

#include <variant>
#include <vector>

class CArrowType;
class CTextureHandler;
struct SMeshBuffer;
struct SStripBuffer;

// A named value handed to an object before it draws.
struct SObjectParameter
{
	CString name;
	std::variant<bool, int, float, CString> value;
};

class CArrowPathObject : public C3dVisibleObject
{
public:
	static constexpr const char* WHITE_TEXTURE = "gfx/white.tga";
	static constexpr const char* STRIPED_TEXTURE = "gfx/striped.tga";
	// Deliberately not pi: the turn given to arrows pointing to smaller x.
	static constexpr float HALF_TURN = 3.141516f;
	static constexpr int WINDOW_SEGMENTS = 18;

	CArrowPathObject(CArrowType* type, CGraphics* graphics, const float (&first)[16], const float (&second)[16],
	                 float size, CString textureFile, float endAt, CTextureHandler* textures, float height, int style,
	                 float heading);
	~CArrowPathObject() override;

	// Tints by the colour unless opaque white, draws the ribbon with the texture named by
	// the last "tex0" (white at first), then the head.
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void SetFloatValue(float) override {}
	float GetFloatValue(int) const override { return 0.0f; }
	void UpdateBeforeRender() override {}
	// "tex0" (a text): the ribbon's texture, acquired; "transparent" (a bool): alpha
	// blending. Others are ignored.
	void ApplyParameters(const std::vector<SObjectParameter>& parameters);
	// The matrix turned about the vertical axis by -direction becomes the local matrix.
	void SetMatrix(const CMatrix4x4& matrix);
	// out = source x the same turn.
	void GetWorldMatrix(CMatrix4x4& out, const CMatrix4x4& source) const;
	// The world matrix, as given.
	void SetWorldMatrix(const CMatrix4x4& matrix) { C3dVisibleObject::SetMatrix(matrix); }

	float GetDirection() const { return m_Direction; }
	int GetSegmentCount() const { return m_SegmentCount; }
	const CString& GetTextureName() const { return m_TextureName; }
	const SStripBuffer* GetStrip() const { return m_pStrip; }
	const SMeshBuffer* GetHead() const { return m_pHead; }
	// The ribbon's vertices as built (strip order).
	const std::vector<CVector3>& GetRibbonPositions() const { return m_Positions; }

private:
	CMatrix4x4 Turn() const;

	float m_Direction = 0.0f;
	SMeshBuffer* m_pHead = nullptr;
	SStripBuffer* m_pStrip = nullptr;
	CGraphics* m_pGraphics;
	CTextureHandler* m_pTextureManager;
	CString m_TextureName;
	// A texture other than the two held from the start, acquired by "tex0".
	CString m_ExtraTexture;
	std::vector<CVector3> m_Positions;
	int m_SegmentCount = 0;
};
