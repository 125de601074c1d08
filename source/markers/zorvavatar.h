#pragma once
// CZorvAvatar: the figure of one unit on the map. It draws nothing itself: it makes,
// holds and drives the map objects that show the unit, an animated model in the
// country's colours with its equipment (gun, helmet, pistol) hung on the model's nodes,
// a rank badge above it for corps and higher, and two counters (the far one drawn
// instead of the model from afar, the close one in the province's counter stacks).
// The units make one per unit and move, turn, show and hide it; every operation on a
// part that could not be made does nothing.
//
//     CZorvAvatar avatar("GenericInfantry", rank, graphics, &map.GetGroup(1), &map.GetGroup(2), owner, 0.2f);
//     avatar.AttachGun("german_gfx", "Gun1");
//     avatar.SetCountry(tag, false);
//     avatar.AttachToProvince(&map, provinceId);
//     avatar.Show();

#include "defs/countrytag.h"
#include "objects/smallavatar.h"

#include <vector>

class CCamera;
class CCounterObject;
class CEMFXActorObject;
class CFlagTextureMap;
class CGraphicalMap;

class CZorvAvatar : public CSmallAvatarBase
{
public:
	// The place and node of each piece of equipment.
	static constexpr int HELMET_PLACE = 0;
	static constexpr int GUN_PLACE = 1;
	static constexpr int PISTOL_PLACE = 2;
	static constexpr const char* HELMET_NODE = "HelmetNode";
	static constexpr const char* GUN_NODE = "GunNode";
	static constexpr const char* PISTOL_NODE = "PistolNode";
	static constexpr const char* FAR_COUNTER_TYPE = "unit_counter";
	static constexpr const char* CLOSE_COUNTER_TYPE = "unit_counter_close";
	// The rank badge stands this high over the avatar.
	static constexpr float BADGE_HEIGHT = 7.0f;
	static constexpr float HALF_TURN = 3.1415927f;

	// Makes the parts when the model type exists (else the avatar stays empty): the model
	// and the badge under the model group, the far counter under the counter group, the
	// close counter in no group; all hidden, facing angle 0, playing "idle". Rank is the
	// unit's echelon index; from 2 (a corps) on the badge type is "Rank" + (rank + 1).
	CZorvAvatar(const CString& modelType, int rank, CGraphics* graphics, CObjectGroup* modelParent,
	            CObjectGroup* counterParent, void* ownerList, float turnFactor);
	~CZorvAvatar() override;
	CZorvAvatar(const CZorvAvatar&) = delete;
	CZorvAvatar& operator=(const CZorvAvatar&) = delete;

	// The name of the badge type of a rank; empty below 2.
	static CString GetBadgeTypeName(int rank);

	CEMFXActorObject* GetModel() const { return m_pModel; }
	C3dObject* GetBadge() const { return m_pBadge; }
	CCounterObject* GetFarCounter() const { return m_pFarCounter; }
	CCounterObject* GetCloseCounter() const { return m_pCloseCounter; }
	// The object at an equipment place, or null.
	CGraphicalObject* GetAttachment(int place) const;
	void* GetOwnerList() const { return m_pOwnerList; }

	// Equips the place with prefix + item, or "Generic" + item when the prefixed type
	// does not exist, hung on the model's node; the place's old piece goes first. Neither
	// type: the place stays empty.
	void AttachEquipment(const CString& prefix, const CString& item, int place, const CString& node);
	void AttachGun(const CString& prefix, const CString& item) { AttachEquipment(prefix, item, GUN_PLACE, GUN_NODE); }
	void AttachHelmet(const CString& prefix, const CString& item)
	{
		AttachEquipment(prefix, item, HELMET_PLACE, HELMET_NODE);
	}

	// The country's first two colours on the model; with flag also the country's cell of
	// the flag atlas and the atlas texture ("flagmap") on the model's first material.
	// Nothing for the empty tag or a tag without a country.
	void SetCountry(const CCountryTag& tag, bool withFlag, const CFlagTextureMap* atlas = nullptr);
	// Plays the model's animation of that name; only "idle" turns the model by the turn
	// factor. False without a model.
	bool SetAnimation(const CString& name, int ignored = 0);
	const CString& GetAnimationName() const { return m_AnimationName; }
	bool IsIdle() const { return m_Idle; }
	// The counters' arrows face the angle; the model too, less turn factor x pi while
	// idle.
	void SetRotationB(float angle) override;
	// The position becomes the translation of the world (and the local) matrix.
	void SetTranslation(const CVector3& position);
	// Hangs the avatar and its equipment on the province's map object (raised), through
	// the graphical map; remembers the province.
	void AttachToProvince(CGraphicalMap* map, int provinceId);
	int GetProvinceIndex() const { return m_ProvinceIndex; }
	bool Detach() override;
	void Show() override;
	void Hide() override;
	// The far counter picks in counter mode; with the map option "alwaysCounters" the
	// close counter while it is shown; otherwise the model. -1 for a miss.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The model's answer to the camera's view volume; false without a model.
	bool TestModelBounds(const CCamera& camera) const;

	// The counters ------------------------------------------------------------------
	void SetCounterMode(bool counterMode) { m_CounterMode = counterMode; }
	bool GetCounterMode() const { return m_CounterMode; }
	void SetCloseCounterOrder(int order);
	void SetCounterState(int state);
	void SetCounterArrows(bool show);
	void SetCounterArrowId(int id);
	void EnableFarCounter(bool enable);
	// "a - b" on both counters, "?" for a negative number.
	void SetCounterStrengthText(int a, int b);
	// The close counter's name: at most 8 characters.
	void SetCounterName(const CString& name);
	float GetTurnFactor() const { return m_TurnFactor; }
	void SetCreatorFlag(bool flag) { m_CreatorFlag = flag; }
	bool GetCreatorFlag() const { return m_CreatorFlag; }

private:
	// An object of the type under the group, taken out of any object tree; null (and
	// nothing kept) when the type makes none.
	CGraphicalObject* MakePart(const CString& typeName, CObjectGroup* group);
	void DestroyPart(CGraphicalObject* part, CObjectGroup* group);
	template <typename Operation>
	void ForEachCounter(Operation operation) const
	{
		for (CCounterObject* counter : {m_pFarCounter, m_pCloseCounter})
			if (counter)
				operation(*counter);
	}

	CObjectGroup* m_pCounterParent;
	void* m_pOwnerList;
	CEMFXActorObject* m_pModel = nullptr;
	C3dObject* m_pBadge = nullptr;
	std::vector<CGraphicalObject*> m_Attachments;
	CCounterObject* m_pFarCounter = nullptr;
	CCounterObject* m_pCloseCounter = nullptr;
	int m_ProvinceIndex = 0;
	float m_TurnFactor;
	bool m_ShowArrows = false;
	bool m_Idle = false;
	bool m_CounterMode = false;
	bool m_CreatorFlag = false;
};
