/*
 * Loads a static mesh with one material per subset and answers culling, picking and height
 * questions for the objects that share it. ReadToken only records names; Load turns them into a
 * mesh, materials and textures, and can run again because it first drops what the previous run
 * made. The bounds computed at the end of loading feed both the ray test and the frustum test. The
 * graphics object's material list holds plain pointers to the materials owned here, so Load and
 * Unload run Unlist before Clear.
 */
#include "objects/meshtype.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/dxtypes.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/mesh.h"
#include "graphics/meshloader.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/meshmaterial.h"

#include <string>

namespace
{
// The folder part of a file name, separator included (either kind); empty when none.
CString DirectoryOf(const CString& fileName)
{
	const std::string& name = fileName.GetStdString();
	size_t cut = name.find_last_of('\\');
	if (cut == std::string::npos)
		cut = name.find_last_of('/');
	return cut == std::string::npos ? CString() : CString(name.substr(0, cut + 1).c_str());
}

// Whether the ray's line passes within the radius of the centre in front of the
// origin (or starts inside): every face of the mesh lies in its bounding sphere, so a
// ray that misses the sphere misses the mesh. A little slack keeps rays that graze it.
bool RayMeetsSphere(const CVector3& origin, const CVector3& direction, const CVector4& centre, float radius)
{
	// The direction need not have unit length: with the centre 10 ahead and 3 to the side and a
	// direction of length 2, the last line compares 109 - 400 / 4 = 9, the squared miss distance.
	const CVector3 toCentre{centre.x - origin.x, centre.y - origin.y, centre.z - origin.z};
	const float slack = radius * 1.001f + 1e-4f;
	const float outside = toCentre.LengthSquared() - slack * slack;
	if (outside <= 0.0f)
		return true;
	const float along = CVector3::Dot(toCentre, direction);
	if (along <= 0.0f)
		return false;
	const float length = direction.LengthSquared();
	if (length <= 0.0f)
		return false;
	// The squared distance from the centre to the line is |c|^2 - (c.d)^2 / |d|^2.
	return toCentre.LengthSquared() - along * along / length <= slack * slack;
}

float PlaneDistance(const CVector4& plane, const CVector3& point)
{
	return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}
// The graphics object's list of materials keeps its places: the entries of materials
// about to be deleted are emptied, so that nothing draws through them.
void Unlist(CGraphics& graphics, const std::vector<CMeshMaterial*>& materials)
{
	std::vector<CMeshMaterial*>& listed = graphics.GetMeshShaders();
	for (CMeshMaterial* material : materials)
	{
		// An index of -1, or one whose place now holds something else, is left alone: only the
		// entry that points to this very material is emptied.
		const int index = material->GetIndex();
		if (index >= 0 && static_cast<size_t>(index) < listed.size() && listed[size_t(index)] == material)
			listed[size_t(index)] = nullptr;
	}
}
} // namespace

CMeshType::CMeshType(CEffectHandler* effectManager) : m_pEffectManager(effectManager) {}

CMeshType::~CMeshType()
{
	// Deleting the materials gives back their own texture references; the loop gives back those
	// the type took in Load, which Clear leaves alone.
	Clear();
	if (m_pTextureManager)
		for (int id : m_TextureIds)
			if (id != -1)
				m_pTextureManager->ReleaseTexture(id);
}

void CMeshType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CMeshType>;
	static constexpr Keys::Row rows[] = {
	    {"xFile", Keys::Value<&CMeshType::m_XFile>},
	    {"effectFile", Keys::Value<&CMeshType::m_EffectFile>},
	    {"effect", Keys::Value<&CMeshType::m_EffectName>},
	    {"textureFile",
	     [](CMeshType& type, CReader& reader) {
		     CString file;
		     reader.ReadString(file);
		     type.m_TextureFiles.push_back(file);
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

// Materials go before the mesh because they keep a plain pointer to it. Lowering the collected
// flag lets the materials of the next load be listed again.
void CMeshType::Clear()
{
	for (CMeshMaterial* material : m_Materials)
		delete material;
	m_Materials.clear();
	if (m_pMesh)
		m_pMesh->Release();
	m_pMesh = nullptr;
	m_MaterialsCollected = false;
}

void CMeshType::Load(CGraphics& graphics)
{
	m_pDevice = graphics.GetDevice();
	m_pTextureManager = &graphics.GetTextureHandler();
	if (!m_pEffectManager)
		m_pEffectManager = &graphics.GetEffectHandler();
	Unlist(graphics, m_Materials);
	Clear();
	for (int id : m_TextureIds)
		if (id != -1)
			m_pTextureManager->ReleaseTexture(id);
	m_TextureIds.clear();
	// The materials must exist before the loop below, which puts the type's textures over those
	// the materials loaded from their own names. After a failed load the loop still fills the id
	// list, but has no material to give the ids to.
	LoadMesh(graphics, m_XFile);
	for (size_t i = 0; i < m_TextureFiles.size(); ++i)
	{
		// A material has four texture slots.
		if (i >= CMeshMaterial::TEXTURE_SLOTS)
		{
			MakeLogStream("meshtype", __LINE__, LOG_MORVANDELL_ERROR)
			    << "Texture file " << m_TextureFiles[i] << " of mesh type " << GetName()
			    << " ignored: a material has four texture slots\n";
			continue;
		}
		const int id = m_pTextureManager->LoadTexture(m_TextureFiles[i], true);
		m_TextureIds.push_back(id);
		for (CMeshMaterial* material : m_Materials)
			material->SetTexture(static_cast<int>(i), id);
	}
}

void CMeshType::LoadMesh(CGraphics& graphics, const CString& fileName)
{
	std::vector<SLoadedMaterial> materials;
	CMesh* mesh = nullptr;
	const HRESULT hr = LoadMeshFromX(fileName, D3DXMESH_MANAGED, m_pDevice, &materials, &mesh);
	// A failure leaves the mesh null and the material list empty; Draw, IntersectRay and
	// GetHeightAt test for the null mesh.
	if (hr != D3D_OK)
	{
		MakeLogStream("meshtype", __LINE__, LOG_MORVANDELL_ERROR)
		    << "Error opeing file: " << fileName << " [" << GetDxErrorName(hr) << "]\n";
		return;
	}
	m_pMesh = mesh;
	// Only the first material gets its diffuse colour as ambient, and it must happen before the
	// constructors below read the colours.
	if (!materials.empty())
		for (int i = 0; i < 4; ++i)
			materials[0].colors.ambient[i] = materials[0].colors.diffuse[i];
	const CString directory = DirectoryOf(fileName);
	if (!m_EffectFile.IsEmpty())
	{
		if (m_EffectName.IsEmpty())
		{
			// Without an effect name the file name serves as one, with forward slashes:
			// gfx\FX\litmesh.fx becomes gfx/FX/litmesh.fx. The type keeps the result, so a later
			// Load finds the name already set.
			std::string name = m_EffectFile.GetStdString();
			for (char& c : name)
				if (c == '\\')
					c = '/';
			m_EffectName = CString(name.c_str());
		}
		const int effectId = m_pEffectManager->LoadEffect(m_EffectFile, m_EffectName, m_pDevice);
		CEffect* effect = m_pEffectManager->GetEffect(effectId);
		for (size_t i = 0; i < materials.size(); ++i)
			m_Materials.push_back(new CMeshMaterial(m_pDevice, m_pMesh, static_cast<int>(i), materials[i],
			                                        m_pTextureManager, effect, effectId, directory));
	}
	else
		for (size_t i = 0; i < materials.size(); ++i)
			m_Materials.push_back(new CMeshMaterial(m_pDevice, m_pMesh, static_cast<int>(i), materials[i],
			                                        m_pTextureManager, directory));
	(void)graphics;
	ComputeBoundingBox();
	ComputeBoundingSphere();
}

// Keeps the texture ids and their references, which the next Load or the destructor gives back.
void CMeshType::Unload(CGraphics& graphics)
{
	Unlist(graphics, m_Materials);
	Clear();
}

void CMeshType::ComputeBoundingBox()
{
	CVector3 minimum;
	CVector3 maximum;
	if (!m_pMesh || !ComputeMeshBoundingBox(*m_pMesh, minimum, maximum))
		return;
	m_BoundsMin = CVector4{minimum.x, minimum.y, minimum.z, 0.0f};
	m_BoundsMax = CVector4{maximum.x, maximum.y, maximum.z, 0.0f};
}

void CMeshType::ComputeBoundingSphere()
{
	CVector3 centre;
	float radius = 0.0f;
	if (!m_pMesh || !ComputeMeshBoundingSphere(*m_pMesh, centre, radius))
		return;
	m_SphereCentre = CVector4{centre.x, centre.y, centre.z, 0.0f};
	m_SphereRadius = radius;
}

void CMeshType::CollectMaterials(std::vector<CMeshMaterial*>& materials)
{
	// Objects that share the type may each ask for this; the flag lets only the first call after a
	// load add entries.
	if (m_MaterialsCollected || m_Materials.empty())
		return;
	for (CMeshMaterial* material : m_Materials)
	{
		// The size before the push is the material's position: with five entries listed, the next
		// gets index 5. Unlist finds the entry by this number.
		material->SetIndex(static_cast<int>(materials.size()));
		materials.push_back(material);
	}
	m_MaterialsCollected = true;
}

float CMeshType::IntersectRay(const CVector3& origin, const CVector3& direction, int, bool)
{
	float distance = 0.0f;
	if (!m_pMesh || !RayMeetsSphere(origin, direction, m_SphereCentre, m_SphereRadius) ||
	    !IntersectMesh(*m_pMesh, origin, direction, distance))
		return -1.0f;
	return distance;
}

float CMeshType::GetHeightAt(float x, float z) const
{
	if (!m_pMesh || m_Materials.empty())
		return -1.0f;
	// This is a squared distance, so only vertices within about 65536 units across the ground
	// count; if there is none, the answer stays -1.
	double best = 4294967295.0;
	float result = -1.0f;
	// Every material shares the one mesh: the walk is the same for each.
	for (size_t pass = 0; pass < m_Materials.size(); ++pass)
		for (uint32_t v = 0; v < m_pMesh->GetNumVertices(); ++v)
		{
			const CVector3 p = m_pMesh->GetPosition(v);
			const double d = double(x - p.x) * double(x - p.x) + double(z - p.z) * double(z - p.z);
			if (d <= best)
			{
				best = d;
				result = p.y;
			}
		}
	return result;
}

CMeshType::SFrustum CMeshType::ComputeFrustum(const CMatrix4x4& view, const CMatrix4x4& projection)
{
	SFrustum frustum;
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(view, viewProjection, projection);
	CMatrix4x4 inverse;
	if (!InvertMatrix(viewProjection, inverse))
		return frustum; // all planes zero: nothing is culled
	CVector3 corners[8];
	// Bits 0, 1 and 2 of i pick x, y and z of a clip-space corner, z running from 0 to 1 as in
	// Direct3D: corner 5 is (1, -1, 1), the right, bottom, far one. The inverse takes it back to
	// world space.
	for (int i = 0; i < 8; ++i)
		corners[i] = TransformCoord(
		    CVector3{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f}, inverse);
	// The order of the three points decides which way a normal faces, and IsVisible counts on
	// inward ones.
	frustum.planes[0] = PlaneFromPoints(corners[0], corners[1], corners[2]);
	frustum.planes[1] = PlaneFromPoints(corners[6], corners[7], corners[5]);
	frustum.planes[2] = PlaneFromPoints(corners[2], corners[6], corners[4]);
	frustum.planes[3] = PlaneFromPoints(corners[7], corners[3], corners[5]);
	frustum.planes[4] = PlaneFromPoints(corners[2], corners[3], corners[6]);
	frustum.planes[5] = PlaneFromPoints(corners[1], corners[0], corners[4]);
	return frustum;
}

bool CMeshType::IsVisible(const SFrustum& frustum, const CMatrix4x4& world, const CVector4& sphereCentre,
                          float sphereRadius, const CVector4& boxMin, const CVector4& boxMax)
{
	const CVector4(&planes)[6] = frustum.planes;
	// A zero normal in the first plane marks the volume that ComputeFrustum returns when the
	// matrix cannot be inverted.
	if (planes[0].x == 0.0f && planes[0].y == 0.0f && planes[0].z == 0.0f)
		return true;
	const CVector4 centre =
	    CMatrix4x4::TransformRow(CVector4{sphereCentre.x, sphereCentre.y, sphereCentre.z, 1.0f}, world);
	for (const CVector4& plane : planes)
		if (PlaneDistance(plane, CVector3{centre.x, centre.y, centre.z}) < -sphereRadius)
			return false;
	const CVector4 low = CMatrix4x4::TransformRow(CVector4{boxMin.x, boxMin.y, boxMin.z, 1.0f}, world);
	const CVector4 high = CMatrix4x4::TransformRow(CVector4{boxMax.x, boxMax.y, boxMax.z, 1.0f}, world);
	for (const CVector4& plane : planes)
	{
		// The box is rejected only when no corner lies in front of one and the same plane; a box
		// outside the volume that has a corner in front of each plane still counts as visible.
		bool anyInside = false;
		for (int i = 0; i < 8 && !anyInside; ++i)
		{
			const CVector3 corner{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
			anyInside = PlaneDistance(plane, corner) > 0.0f;
		}
		if (!anyInside)
			return false;
	}
	return true;
}

bool CMeshType::IsInFrustum(const CMatrix4x4& world, const CCameraView* view) const
{
	if (!view)
		return true;
	// Each call inverts a matrix to get the planes; a caller testing many objects under one camera
	// can compute the volume once and use IsVisible.
	const CCamera& camera = view->GetCamera();
	return IsVisible(ComputeFrustum(camera.GetViewMatrix(), camera.GetProjectionMatrix()), world);
}

void CMeshType::Draw(CGraphics&, CDevice& device, const CMatrix4x4& world, float, int16_t, int)
{
	if (!m_pMesh)
		return;
	// The world matrix serves the culling only; the subsets draw with the transforms already set
	// on the device.
	CMatrix4x4 view;
	CMatrix4x4 projection;
	device.GetTransform(D3DTS_VIEW, view);
	device.GetTransform(D3DTS_PROJECTION, projection);
	if (!IsVisible(ComputeFrustum(view, projection), world))
		return;
	for (CMeshMaterial* material : m_Materials)
	{
		for (int stage = 0; stage < CMeshMaterial::TEXTURE_SLOTS; ++stage)
		{
			// An empty slot binds null, so that the previous material's texture does not stay on
			// the stage.
			const int id = material->GetTextureId(stage);
			device.SetTexture(static_cast<uint32_t>(stage),
			                  id == -1 || !m_pTextureManager ? nullptr : m_pTextureManager->GetTexture(id));
		}
		material->DrawSubset();
	}
}
