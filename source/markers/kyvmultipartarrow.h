#pragma once
// CKyvMultipartArrow: the map's multipart arrow (objects/multipartarrow.h), whose ribbon
// follows the graphical map's water level: the ground under a point is the mean level of
// the 3 x 3 pixels around it (0.02 over land, 0 over sea), so that the arrow lies just
// over the coast as over the land and the sea.
//
//     CKyvMultipartArrow arrow(type, graphics, &map.GetGroup(6), &legs, &origins, 0, false, &map);

#include "objects/multipartarrow.h"

class CGraphicalMap;

class CKyvMultipartArrow : public CMultipartArrow
{
public:
	// Builds the parts at once, on the map's heights (0 everywhere without a map).
	CKyvMultipartArrow(CArrowType* type, CGraphics* graphics, CScene* receiver, const std::vector<TRun>* paths,
	                   const std::vector<CVector3>* origins, int startIndex, bool openEnded, CGraphicalMap* map);
	~CKyvMultipartArrow() override;

	float GetHeightAt(float x, float z) override;
	CGraphicalMap* GetGraphicalMap() const { return m_pMap; }

private:
	CGraphicalMap* m_pMap;
};
