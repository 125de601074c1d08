#pragma once
// Meshes shown in the interface: CMeshInterfaceObject draws its animated mesh type at
// its place on the screen, in its colour and at its size (the type takes the size's
// second value as the model's scale); CAnimatedMeshInterfaceObject also turns the model
// about its upright axis by its float value and hands the type a frame number in place
// of the size's first value.

#include "objects/object2d.h"

#include <cstdint>
#include <utility>

class CAnimatedMeshType;

class CMeshInterfaceObject : public C2dObject
{
public:
	CMeshInterfaceObject(CAnimatedMeshType* type, int screenWidth = 0, int screenHeight = 0);

	CAnimatedMeshType* GetMeshType() const { return m_pMeshType; }
	// The per-frame update, then the type draws at the object (turned by the angle the
	// class gives: 0 here).
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// Hands the type the size and the object's colour.
	void UpdateBeforeRender() override;
	void SetState(int state) override { m_State = static_cast<int16_t>(state); }
	int GetState() const override { return m_State; }
	// Places the object at the screen pixel: world translation (x - width / 2,
	// height / 2 - y, -1), width x height being the object's screen size. GetCenter
	// answers the pixel back.
	void SetPosition(float x, float y);
	std::pair<float, float> GetCenter() const override;
	std::pair<int16_t, int16_t> GetSize() const override { return {m_Size[0], m_Size[1]}; }
	void SetSize(int16_t first, int16_t second)
	{
		m_Size[0] = first;
		m_Size[1] = second;
	}

protected:
	virtual float GetDrawAngle() const { return 0.0f; }

	CAnimatedMeshType* m_pMeshType;
	int16_t m_State = 0;
	int16_t m_Size[2] = {0, 0};
};

class CAnimatedMeshInterfaceObject : public CMeshInterfaceObject
{
public:
	CAnimatedMeshInterfaceObject(CAnimatedMeshType* type, int screenWidth = 0, int screenHeight = 0);

	// The frame number, handed to the type with the size's second value.
	void SetFrame(int frame) override { m_Size[0] = static_cast<int16_t>(frame); }
	// The frame number (and the second value).
	std::pair<int16_t, int16_t> GetSize() const override { return {m_Size[0], m_Size[1]}; }
	// The angle the model is turned by.
	void SetFloatValue(float value) override { m_Angle = value; }
	float GetFloatValue(int) const override { return m_Angle; }
	const CString& GetTypeName() const { return m_TypeName; }

protected:
	float GetDrawAngle() const override { return m_Angle; }

private:
	float m_Angle = 0.0f;
	CString m_TypeName{"animated"};
};
