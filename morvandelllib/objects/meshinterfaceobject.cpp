/*
 * Draws an animated mesh type as an interface object. The type holds the size, colour and texture
 * of the next draw, so UpdateBeforeRender must load this object's values before DrawAt; Render
 * makes that call itself.
 */
#include "objects/meshinterfaceobject.h"

#include "objects/animatedmeshtype.h"

CMeshInterfaceObject::CMeshInterfaceObject(CAnimatedMeshType* type, int screenWidth, int screenHeight)
    : C2dObject(screenWidth, screenHeight), m_pMeshType(type)
{
	SetType(type);
}

void CMeshInterfaceObject::UpdateBeforeRender()
{
	if (!m_pMeshType)
		return;
	m_pMeshType->SetSize(m_Size[0], m_Size[1]);
	m_pMeshType->SetColour(GetColor());
	// Not the texture of the figure drawn last.
	m_pMeshType->SetInstanceTexture(nullptr);
}

void CMeshInterfaceObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	UpdateBeforeRender();
	if (m_pMeshType)
		m_pMeshType->DrawAt(graphics, device, GetMatrix(), GetDrawAngle(), m_State);
}

void CMeshInterfaceObject::SetPosition(float x, float y)
{
	const auto [width, height] = GetScreenSize();
	SetPlacedByPass(false);
	// The world origin is the screen's centre and y points up: on an 800 x 600 screen, pixel (100,
	// 50) becomes (-300, 250, -1). GetCenter inverts this formula, so the two must change
	// together.
	SetMatrix(CMatrix4x4::Translation(x - width / 2.0f, height / 2.0f - y, -1.0f));
}

std::pair<float, float> CMeshInterfaceObject::GetCenter() const
{
	// Back from the world translation to the screen pixel.
	const auto [width, height] = GetScreenSize();
	const CMatrix4x4& world = GetMatrix();
	return {width / 2.0f + world.m[3][0], -(world.m[3][1] - height / 2.0f)};
}

CAnimatedMeshInterfaceObject::CAnimatedMeshInterfaceObject(CAnimatedMeshType* type, int screenWidth,
                                                           int screenHeight)
    : CMeshInterfaceObject(type, screenWidth, screenHeight)
{
}
