#pragma once
// CCameraView: one rectangle of the screen looked at through one camera (the map view,
// the front end's view, a loading screen's view). It holds the scenes drawn in it, in
// order, and the six planes of its camera's frustum (near, far, left, right, top,
// bottom; normals pointing into the frustum) as of the last UpdateFrustum.
//
// The pointer ray of a screen point is taken relative to the view's own top-left
// corner, so that picking works in views placed anywhere on the screen.

#include "graphics/camera.h"
#include "graphics/dxtypes.h"
#include "gui/objectgroup.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCameraView
{
public:
	// 1024 x 768 at (0, 0) with the default camera.
	CCameraView();
	// width x height at (0, 0) with the default camera.
	CCameraView(uint32_t width, uint32_t height);
	CCameraView(std::pair<uint16_t, uint16_t> position, std::pair<uint16_t, uint16_t> size, const CVector3& eye,
	            const CVector3& lookAt, const CVector3& up, bool orthographic, float fovOrWidth,
	            float aspectOrHeight, float nearPlane, float farPlane, bool pickable);
	CCameraView(const CCameraView&) = delete;
	CCameraView& operator=(const CCameraView&) = delete;

	const SViewport& GetViewport() const { return m_Viewport; }
	int GetViewportX() const { return static_cast<int>(m_Viewport.x); }
	int GetViewportY() const { return static_cast<int>(m_Viewport.y); }
	int GetViewportWidth() const { return static_cast<int>(m_Viewport.width); }
	int GetViewportHeight() const { return static_cast<int>(m_Viewport.height); }
	float GetMinZ() const { return m_Viewport.minZ; }
	float GetMaxZ() const { return m_Viewport.maxZ; }
	void SetViewport(const SViewport& viewport) { m_Viewport = viewport; }
	CCamera& GetCamera() { return m_Camera; }
	const CCamera& GetCamera() const { return m_Camera; }
	bool IsPickable() const { return m_Pickable; }
	void SetPickable(bool pickable) { m_Pickable = pickable; }
	bool IsOrthographic() const { return m_Orthographic; }

	// Appends a scene drawn in the view (not owned).
	void AddObject(CScene* scene) { m_Scenes.push_back(scene); }
	const std::vector<CScene*>& GetScenes() const { return m_Scenes; }
	std::vector<CScene*>& GetScenes() { return m_Scenes; }

	// Forward to the camera; the frustum waits for UpdateFrustum.
	void SetNearPlane(float nearPlane) { m_Camera.SetNearPlane(nearPlane); }
	void SetFarPlane(float farPlane) { m_Camera.SetFarPlane(farPlane); }
	// The view's camera takes over the other camera's state; the frustum waits for
	// UpdateFrustum.
	void CopyCamera(const CCamera& camera) { m_Camera.CopyFrom(camera); }
	// The projection kind (and an orthographic volume's size) of the view and its
	// camera; the frustum follows at once.
	void SetProjection(bool orthographic, float width, float height);

	// Recomputes the frustum planes from the camera's view and projection.
	void UpdateFrustum();
	const CVector4* GetFrustumPlanes() const { return m_FrustumPlanes; }
	// False when the sphere lies wholly outside one of the planes (a sphere that
	// straddles a plane counts as visible).
	bool IsSphereVisible(const CVector3& centre, float radius) const;
	// The screen mapped onto a 4 x 3 rectangle centred on the origin.
	CVector3 ScreenToPlane(uint16_t x, uint16_t y) const;

	// Whether the screen point lies in the viewport (all four edges included).
	bool ContainsPoint(float x, float y) const;
	// The pointer ray through the screen point in camera space, starting at the eye.
	CVector3 GetPickRay(float x, float y) const;

private:
	SViewport m_Viewport{0, 0, 1024, 768, 0.0f, 1.0f};
	bool m_Pickable = true;
	CCamera m_Camera;
	bool m_Orthographic = false;
	std::vector<CScene*> m_Scenes;
	CVector4 m_FrustumPlanes[6];
};
