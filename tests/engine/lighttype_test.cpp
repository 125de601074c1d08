// Light types of the ".gfx" files and the lights they make: the light kind, the values
// copied into the light record, the shadow camera of a new light and the one fitted to a
// target at a zoom.

#include "objects/lighttype.h"

#include "graphics/camera.h"
#include "graphics/graphics.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
class MapObjectTypesLights : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	// Reads one light type block of the given body and answers the type of that name.
	CLightType* ReadLight(const std::string& name, const std::string& body)
	{
		const std::string path =
		    m_Folder.WriteFile(name + ".gfx", "lightTypes = {\n  lightType = { name = \"" + name + "\" " + body + " }\n}\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path));
		return dynamic_cast<CLightType*>(m_pGraphics->GetLightType(CString(name.c_str())));
	}
	CTempFolder m_Folder{"zorv-lights"};
};

// A point seen through a view and a projection.
CVector4 Project(const CVector3& point, const CMatrix4x4& view, const CMatrix4x4& projection)
{
	const CVector4 seen = CMatrix4x4::TransformRow(CVector4{point.x, point.y, point.z, 1.0f}, view);
	return CMatrix4x4::TransformRow(seen, projection);
}
} // namespace

TEST_F(MapObjectTypesLights, TheLightKindIsReadExactlyAndAnythingElseIsASpot)
{
	const struct
	{
		const char* body;
		uint32_t kind;
	} cases[] = {
	    {"", SLightRecord::SPOT},
	    {"light = \"SpotLight\"", SLightRecord::SPOT},
	    {"light = \"DirectionalLight\"", SLightRecord::DIRECTIONAL},
	    {"light = \"PointLight\"", SLightRecord::POINT},
	    {"light = \"pointlight\"", SLightRecord::SPOT},
	    {"light = \"DirectionalLights\"", SLightRecord::SPOT},
	};
	int index = 0;
	for (const auto& test : cases)
	{
		CCapturedLog log;
		const std::string name = "Light" + std::to_string(index++);
		CLightType* type = ReadLight(name, test.body);
		ASSERT_NE(type, nullptr) << test.body;
		std::unique_ptr<CLight> light(type->CreateLight());
		EXPECT_EQ(light->GetLightRecord().type, test.kind) << test.body;
		// An unknown kind is no fault: nothing is said about it.
		EXPECT_TRUE(log.Lines().empty()) << test.body;
	}
}

TEST_F(MapObjectTypesLights, EveryValueOfTheBlockReachesTheLightRecord)
{
	CLightType* type =
	    ReadLight("MapSetLight", "light = \"DirectionalLight\" diffuse = { 0.9 0.8 0.7 0.6 } specular = { 0.1 0.2 0.3 0.4 }"
	                             " ambient = { 0.3 0.3 0.4 } position = { 1 2 3 } direction = { 0.3 -1 0.5 }"
	                             " attenuation = { 1 0.5 0.25 } falloff = 2 range = 300 theta = 0.5 phi = 1.25");
	ASSERT_NE(type, nullptr);
	EXPECT_STREQ(type->GetKindName(), "lightType");
	std::unique_ptr<CLight> light(type->CreateLight());
	const SLightRecord& record = light->GetLightRecord();
	EXPECT_EQ(record.type, SLightRecord::DIRECTIONAL);
	EXPECT_FLOAT_EQ(record.diffuse[0], 0.9f);
	EXPECT_FLOAT_EQ(record.diffuse[3], 0.6f);
	EXPECT_FLOAT_EQ(record.specular[2], 0.3f);
	// A colour of three numbers is opaque.
	EXPECT_FLOAT_EQ(record.ambient[2], 0.4f);
	EXPECT_FLOAT_EQ(record.ambient[3], 1.0f);
	EXPECT_EQ(record.position.y, 2.0f);
	EXPECT_EQ(record.direction.x, 0.3f);
	EXPECT_EQ(record.direction.y, -1.0f);
	EXPECT_EQ(record.attenuation0, 1.0f);
	EXPECT_EQ(record.attenuation1, 0.5f);
	EXPECT_EQ(record.attenuation2, 0.25f);
	EXPECT_EQ(record.falloff, 2.0f);
	EXPECT_EQ(record.range, 300.0f);
	EXPECT_EQ(record.theta, 0.5f);
	EXPECT_EQ(record.phi, 1.25f);
	// What the shaders read.
	EXPECT_FLOAT_EQ(light->GetDiffuse().GetGreen(), 0.8f);
	EXPECT_FLOAT_EQ(light->GetAmbient().GetBlue(), 0.4f);
	EXPECT_EQ(light->GetDirection().z, 0.5f);

	// A block without values gives a record of zeros.
	std::unique_ptr<CLight> empty(ReadLight("Empty", "")->CreateLight());
	EXPECT_EQ(empty->GetLightRecord().diffuse[0], 0.0f);
	EXPECT_EQ(empty->GetLightRecord().range, 0.0f);
	EXPECT_EQ(empty->GetDirection().y, 0.0f);
}

// A new light looks straight down from its position onto a box 20 x 20 from 1 to 50.
TEST_F(MapObjectTypesLights, ANewLightLooksStraightDownOverItsDefaultBox)
{
	CLight light;
	const CMatrix4x4& view = light.GetShadowView();
	const CMatrix4x4& projection = light.GetShadowProjection();
	// Straight below at depth 1 lies on the near plane, at depth 50 on the far one.
	EXPECT_NEAR(Project({0, -1, 0}, view, projection).z, 0.0f, 1e-6f);
	EXPECT_NEAR(Project({0, -50, 0}, view, projection).z, 1.0f, 1e-6f);
	// The box's edges: x is the light's up (the top of the box), so x = 10 gives y = 1.
	EXPECT_NEAR(Project({10, -5, 0}, view, projection).y, 1.0f, 1e-6f);
	const CVector4 side = Project({0, -5, 10}, view, projection);
	EXPECT_NEAR(std::fabs(side.x), 1.0f, 1e-6f);
	EXPECT_EQ(light.GetLightRecord().type, SLightRecord::SPOT);
}

TEST_F(MapObjectTypesLights, TheShadowCameraFitsTheTargetAtAZoom)
{
	const struct
	{
		CVector3 direction;
		float zoom;
		float width, height, zNear, zFar;
	} cases[] = {
	    // Straight down: a = b = 0, both cosines 1.
	    {{0, -1, 0}, 0.0f, 42.0f, 50.0f, 10.0f, 80.0f},
	    {{0, -1, 0}, 1.0f, 200.0f, 250.0f, 50.0f, 200.0f},
	    // A leaning light: the first components of (x, y) and (z, y) made one long.
	    {{0.6f, -0.8f, 0}, 0.0f, 42.0f, 50.0f * std::cos(0.6f), 10.0f, 80.0f},
	    {{0, -0.6f, 0.8f}, 0.5f, std::cos(0.8f) * 121.0f, 150.0f, 30.0f, 140.0f},
	};
	for (const auto& test : cases)
	{
		CLight light;
		light.SetDirection(test.direction);
		const CVector3 target{10.0f, 2.0f, 20.0f};
		light.FitShadowCamera(target, test.zoom);
		const CMatrix4x4& projection = light.GetShadowProjection();
		EXPECT_NEAR(projection.m[0][0], 2.0f / test.width, 1e-6f) << test.zoom;
		EXPECT_NEAR(projection.m[1][1], 2.0f / test.height, 1e-6f) << test.zoom;
		EXPECT_NEAR(projection.m[2][2], 1.0f / (test.zFar - test.zNear), 1e-6f);
		EXPECT_NEAR(projection.m[3][2], test.zNear / (test.zNear - test.zFar), 1e-6f);
		// The target lies on the view axis, 60 units from the eye.
		const CVector4 seen = CMatrix4x4::TransformRow(CVector4{target.x, target.y, target.z, 1.0f},
		                                               light.GetShadowView());
		EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
		EXPECT_NEAR(seen.y, 0.0f, 1e-4f);
		EXPECT_NEAR(seen.z, 60.0f, 1e-4f);
	}
}

// A light along the x axis cannot take x as its up: the view stays a rotation.
TEST_F(MapObjectTypesLights, ALightAlongItsUpVectorStillMakesAView)
{
	CLight light;
	light.SetDirection({-2.0f, 0.0f, 0.0f});
	light.FitShadowCamera({0, 0, 0}, 0.0f);
	for (const auto& row : light.GetShadowView().m)
		for (float value : row)
			EXPECT_TRUE(std::isfinite(value));
	const CVector4 seen = CMatrix4x4::TransformRow(CVector4{-10.0f, 0, 0, 1}, light.GetShadowView());
	EXPECT_NEAR(seen.z, 70.0f, 1e-4f);
}

// The game's sun is declared in the data: a directional light the models ask for by name.
TEST_F(MapObjectTypesLights, TheDataDeclaresTheMapLight)
{
	m_pGraphics->ReadDefinitionFile(CString(ZORV_DATA "/interface/core.gfx"));
	CScene scene;
	CLight* light = m_pGraphics->CreateLight("MapSetLight", &scene);
	ASSERT_NE(light, nullptr);
	EXPECT_EQ(light->GetLightRecord().type, SLightRecord::DIRECTIONAL);
	EXPECT_LT(light->GetDirection().y, 0.0f);
	EXPECT_GT(light->GetDiffuse().GetRed(), 0.5f);
}
