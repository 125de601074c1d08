/*
 * Converts between screen pixels, which run down from the top left, and the centred, upward world
 * coordinates kept in the objects' matrices, and tests points against the result. GetScreenMatrix
 * does the forward conversion for the placing methods, and GetCenter undoes it for hit tests. Both
 * depend on the virtual GetSize, so a subclass that changes its size also changes where its corner
 * is found. The placed-by-pass flag tells the plain object's tests whether its translation holds
 * pixels or world units.
 */
#include "objects/object2d.h"

#include <algorithm>

#include "graphics/graphics.h"

#include <cmath>

namespace
{
constexpr int DEFAULT_SCREEN_WIDTH = 1024;
constexpr int DEFAULT_SCREEN_HEIGHT = 768;

int16_t ToShort(float value)
{
	// Drops the fraction towards zero, so -0.9 becomes 0.
	return static_cast<int16_t>(static_cast<int>(value));
}
} // namespace

C2dObject::C2dObject(int screenWidth, int screenHeight)
{
	// One missing dimension replaces both: (800, 0) does not keep the 800. Each half of the
	// resolution then falls back on its own.
	if (screenWidth <= 0 || screenHeight <= 0)
	{
		const CGraphics* graphics = CGraphics::GetInstance();
		const std::pair<int, int> resolution = graphics ? graphics->GetResolution() : std::pair<int, int>{0, 0};
		screenWidth = resolution.first > 0 ? resolution.first : DEFAULT_SCREEN_WIDTH;
		screenHeight = resolution.second > 0 ? resolution.second : DEFAULT_SCREEN_HEIGHT;
	}
	m_ScreenWidth = static_cast<uint16_t>(screenWidth);
	m_ScreenHeight = static_cast<uint16_t>(screenHeight);
}

// On a 1024 x 768 screen, a picture 64 high at pixel (100, 50) gets the translation (-412, 270).
// The height is baked in, so the size must be known before placing.
CMatrix4x4 C2dObject::GetScreenMatrix(int x, int y) const
{
	const int height = GetSize().second;
	return CMatrix4x4::Translation(static_cast<float>(x) - m_ScreenWidth / 2.0f,
	                               m_ScreenHeight / 2.0f - static_cast<float>(height) - static_cast<float>(y), -1.0f);
}

// Undoes GetScreenMatrix on the local matrix, whereas GetCenter reads the world matrix; under a
// parent the two can differ.
std::pair<int, int> C2dObject::GetScreenPosition() const
{
	const CMatrix4x4& local = GetLocalMatrix();
	const float height = GetSize().second;
	return {static_cast<int>(m_ScreenWidth / 2.0f + local.m[3][0]),
	        static_cast<int>(-(height + local.m[3][1] - m_ScreenHeight / 2.0f))};
}

void C2dObject::SetScreenPosition(std::pair<int, int> position)
{
	m_PositionX = static_cast<float>(position.first);
	m_PositionY = static_cast<float>(position.second);
	// Without this the 2D pass would place the object again from its pixel offset.
	m_PlacedByPass = false;
	m_PlacedAbsolutely = true;
	SetMatrix(GetScreenMatrix(position.first, position.second));
}

void C2dObject::SetPosition(const std::pair<int, int>* position)
{
	// A null point leaves the object and its placing mode as they were.
	if (!position)
		return;
	m_PositionX = static_cast<float>(position->first);
	m_PositionY = static_cast<float>(position->second);
	m_PlacedByPass = false;
	m_PlacedAbsolutely = false;
	// The local matrix has to be set first, since the world matrix is worked out from it.
	SetLocalMatrix(GetScreenMatrix(position->first, position->second));
	UpdateWorldMatrix();
}

void C2dObject::Move(const std::pair<int, int>* offset)
{
	if (!offset)
		return;
	CMatrix4x4 local = GetLocalMatrix();
	// The stored position is not changed, so GetPositionX and GetPositionY still answer the last
	// placed point after a move.
	CMatrix4x4::Multiply(local, local,
	                     CMatrix4x4::Translation(static_cast<float>(offset->first), static_cast<float>(offset->second),
	                                             0.0f));
	SetLocalMatrix(local);
	m_PlacedByPass = false;
}

std::pair<float, float> C2dObject::GetCenter() const
{
	const std::pair<int16_t, int16_t> size = GetSize();
	// An object without a picture size uses its hit rectangle's height instead. With height 64 and
	// translation (-412, 270) the result is (100, 50).
	const float height = size.first == 0 && size.second == 0 ? m_HitHeight : size.second;
	const CMatrix4x4& world = GetMatrix();
	return {m_ScreenWidth / 2.0f + world.m[3][0], -(world.m[3][1] - m_ScreenHeight / 2.0f + height)};
}

std::pair<float, float> C2dObject::GetCenterWithOffset(uint32_t packedSize) const
{
	// The high half is read as signed: 0x00400020 gives a height of 64, and the low half is
	// ignored.
	const float height = static_cast<int16_t>(packedSize >> 16);
	const CMatrix4x4& world = GetMatrix();
	return {m_ScreenWidth / 2.0f + world.m[3][0], -(world.m[3][1] - m_ScreenHeight / 2.0f + height)};
}

bool C2dObject::SetName(const CString& name)
{
	m_Name = name;
	return true;
}

float C2dObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	// The point is in world units with y negated, not in pixels: a translation of (-412, 270) with
	// a 20 x 10 rectangle takes x from -412 to -392 and y from -270 to -260.
	const CMatrix4x4& world = GetMatrix();
	const int left = ToShort(world.m[3][0]);
	const int top = ToShort(-world.m[3][1]);
	return x >= left && x <= left + m_HitWidth && y >= top && y <= top + m_HitHeight ? 1.0f : 0.0f;
}

std::pair<float, float> C2dObject::GetScreenCorner() const
{
	if (!m_PlacedByPass)
		return GetCenter();
	// PlaceAtPixel of a plain object stores the pixel itself as the translation, so no conversion
	// is needed.
	const CMatrix4x4& world = GetMatrix();
	return {world.m[3][0], world.m[3][1]};
}

int C2dObject::HitTest2d(float x, float y) const
{
	if (!m_PlacedByPass)
	{
		// Placed in world units: the rectangle from its top-left screen pixel.
		const std::pair<float, float> corner = GetCenter();
		return x >= corner.first && x <= corner.first + m_HitWidth && y >= corner.second &&
		               y <= corner.second + m_HitHeight
		           ? 1
		           : 0;
	}
	const CMatrix4x4& world = GetMatrix();
	const float left = world.m[3][0];
	const float top = world.m[3][1];
	return x >= left && x <= left + m_HitWidth && y >= top && y <= top + m_HitHeight ? 1 : 0;
}

// Only the text and the font are kept; the other arguments have no effect here.
void C2dObject::SetFormattedText(CGraphics&, const CString& text, const CString& font, const CString&, int, int, int,
                                 int, int, int)
{
	m_Text = text;
	m_Font = font;
}

C2dVisibleObject::C2dVisibleObject(int screenWidth, int screenHeight) : C2dObject(screenWidth, screenHeight)
{
}

// The width spans all frames of the texture, as HitTest2d divides it by the frame count. Without a
// type the size is 0 x 0, which makes GetCenter use the hit height.
std::pair<int16_t, int16_t> C2dVisibleObject::GetSize() const
{
	const C2dObjectType* type = GetSpriteType();
	if (!type)
		return {0, 0};
	const std::pair<int, int> size = type->GetTextureSize();
	return {static_cast<int16_t>(size.first), static_cast<int16_t>(size.second)};
}

void C2dVisibleObject::PlaceAtPixel(float x, float y)
{
	// Stores world units, unlike the plain object, so GetCenter holds however the picture was
	// placed. Fractions of a pixel are dropped.
	SetMatrix(GetScreenMatrix(static_cast<int>(x), static_cast<int>(y)));
}

float C2dVisibleObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	// Here x and y are screen pixels, while the base class's test takes world units.
	return HitTest2d(x, y) != 0 ? 1.0f : 0.0f;
}

int C2dVisibleObject::HitTest2d(float x, float y) const
{
	const C2dObjectType* type = GetSpriteType();
	if (!type)
		return 0;
	const std::pair<float, float> center = GetCenter();
	const int cornerX = ToShort(center.first);
	const int cornerY = ToShort(center.second);
	const int pointX = ToShort(x);
	const int pointY = ToShort(y);
	const float scale = GetScale();
	// The cheap rectangle test goes first; only points inside it reach the texel lookup.
	if (!type->HitTestFrame(pointX, pointY, cornerX, cornerY, scale))
		return 0;
	// The offset inside the drawn picture, back in texels of one frame: a picture drawn
	// larger than its texture must not read past the frame.
	const std::pair<int, int> textureSize = type->GetTextureSize();
	const int frames = type->GetFrameCount() > 0 ? type->GetFrameCount() : 1;
	const int frameWidth = textureSize.first / frames;
	const int frameHeight = textureSize.second;
	// With no frame area there is no texel to look up, so the rectangle hit stands.
	if (frameWidth <= 0 || frameHeight <= 0)
		return 1;
	// A scale of 0 or less counts as 1, which avoids dividing by zero.
	const float divisor = scale > 0.0f ? scale : 1.0f;
	int column = static_cast<int>(static_cast<float>(pointX - cornerX) / divisor);
	int row = static_cast<int>(static_cast<float>(pointY - cornerY) / divisor);
	// With 64-texel frames at scale 2, a point 128 pixels in gives column 64, which is pulled back
	// to 63.
	column = column < 0 ? 0 : column >= frameWidth ? frameWidth - 1 : column;
	row = row < 0 ? 0 : row >= frameHeight ? frameHeight - 1 : row;
	return type->IsTransparentAt(column, row, GetId()) ? 0 : 1;
}


C2dSizedObject::C2dSizedObject(int screenWidth, int screenHeight, std::pair<int, int> size)
    : C2dVisibleObject(screenWidth, screenHeight), m_Width(size.first), m_Height(size.second)
{
	// The world matrix then stays as placed until SetPosition(x, y) hands the object back to the
	// 2D pass.
	SetPlacedByPass(false);
}

void C2dSizedObject::SetDrawnSize(int width, int height)
{
	// The matrix is not rewritten, so the bottom edge stays put: growing from 64 to 84 high moves
	// the top edge up by 20 pixels. Place the object again to keep its top-left corner.
	m_Width = std::max(0, width);
	m_Height = std::max(0, height);
}

std::pair<int16_t, int16_t> C2dSizedObject::GetSize() const
{
	return {static_cast<int16_t>(m_Width), static_cast<int16_t>(m_Height)};
}
