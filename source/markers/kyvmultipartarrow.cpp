#include "markers/kyvmultipartarrow.h"

#include "markers/graphicalmap.h"

CKyvMultipartArrow::CKyvMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver,
                                       const std::vector<TRun>* paths, const std::vector<CVector3>* origins,
                                       int startIndex, bool openEnded, CGraphicalMap* map)
    : CMultipartArrow(type, graphics, receiver, paths, origins, startIndex, openEnded, SDeferBuild{}), m_pMap(map)
{
	// The parts ask this object for heights: they are built once it is one.
	BuildParts();
}

CKyvMultipartArrow::~CKyvMultipartArrow() = default;

float CKyvMultipartArrow::GetHeightAt(float x, float z)
{
	return m_pMap ? m_pMap->GetAverageWaterLevel(x, z) : 0.0f;
}
