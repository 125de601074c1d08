#pragma once
// The province panel's lists of other countries and provinces:
//  - CAdjMember: one row of the neighbour list "adj" per adjacency of the shown
//    province, with the neighbour's name and an icon of the kind of border (land, sea,
//    strait, river, impassable);
//  - CAlliedItem: one row of the allied cooperation list per ally of the player, whose
//    check box "objective" gives that ally an objective in the province, or withdraws
//    it, through the command "set_allied_objective".

#include "defs/countrytag.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"

class CCheckBox;
class CProvince;
class CProvinceViewHost;

class CAdjMember : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "adj_member";

	// The row of the adjacency with that index (kept for life).
	CAdjMember(CProvinceViewHost* screen, int index);

	// Shows the province's adjacency at the row's index (nothing when it has none).
	void SetProvince(CProvince* province);
	// The title and body of the neighbour's tooltip by the kind of border; false (the
	// record untouched) for an impassable border or an index beyond the adjacencies.
	bool GetTooltip(CString& title, CString& body) const;

	CProvince* GetProvince() const { return m_pProvince; }
	int GetNeighbour() const { return m_Neighbour; }
	int GetIndex() const { return m_Index; }
	// The sprite type the icon was last given (empty before).
	const CString& GetIconSprite() const { return m_IconSprite; }

	// The icon of a border of that kind to a land or a sea province.
	static const char* GetIconSpriteFor(int kind, bool landNeighbour);

private:
	CProvince* m_pProvince = nullptr;
	int m_Neighbour = 0;
	int m_Index;
	CString m_IconSprite;
};

class CAlliedItem : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "allied_coop_item";

	explicit CAlliedItem(CProvinceViewHost* screen);
	~CAlliedItem() override;

	// Shows the ally; the check box is set to match without posting anything.
	void SetAlly(const CCountryTag& ally, bool checked, CProvince* province);
	// The check box: post the objective for the ally, or its withdrawal.
	void OnChecked();
	void OnUnchecked();

	const CCountryTag& GetAlly() const { return m_Ally; }
	CCheckBox* GetCheckBox() const { return m_pObjective; }

private:
	void Post(bool active);

	CProvinceViewHost* m_pScreen;
	CCountryTag m_Ally;
	CProvince* m_pProvince = nullptr;
	CCheckBox* m_pObjective = nullptr;
	CCheckBoxObserverGlue<CAlliedItem> m_BoxGlue{this, nullptr, &CAlliedItem::OnChecked, &CAlliedItem::OnUnchecked};
};
