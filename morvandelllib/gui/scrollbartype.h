#pragma once
// CScrollbarType: the type of a "scrollbarType" block. It names the four parts of the
// bar (slider, track, two arrow buttons) and two optional range-limit icons; the parts'
// own "guiButtonType" and "iconType" blocks nest inside it and are found there first,
// then in the scroll bar types up its "parent" chain.
//
//     scrollbarType = {
//         name = "slider_h"  parent = "slider_base"  horizontal = 1
//         slider = "knob"  track = "groove"  leftButton = "less"  rightButton = "more"
//         size = { x = 200 y = 20 }  minValue = 0  maxValue = 10  stepSize = 2  startValue = 4
//         lockable = yes  drag = yes  useRangeLimit = yes  rangeLimitMin = 2  rangeLimitMax = 8
//         rangeLimitMinIcon = "low_mark"  rangeLimitMaxIcon = "high_mark"
//         guiButtonType = { name = "knob" quadTextureSprite = "GFX_knob" }
//     }
//
// After every file is read, the keys the type leaves unset (see INHERITABLE_KEYS) come
// from the nearest type up its "parent" chain. A parent that names no scroll bar type,
// a chain that loops and a part name that no table holds are reported once, with the
// type's name and file, and passed over.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"
#include "gui/guitype.h"
#include "gui/scrollbar.h"

#include <memory>
#include <vector>

class CScrollbarType : public CGuiType, public CScrollbarPartFactory, public CFactory
{
public:
	static constexpr const char* MISSING_PARENT_TEXT = "Error: the scroll bar type's parent does not exist: ";
	static constexpr const char* PARENT_LOOP_TEXT = "Error: the scroll bar type's parents loop: ";
	static constexpr const char* MISSING_PART_TEXT = "Error: the scroll bar type's part does not exist: ";

	CScrollbarType();
	~CScrollbarType() override;

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "scrollbarType"; }
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;
	CPersistent* Create(CReader& reader, int key) override;

	// The inheritable keys by their keyword: a pair is set when both values are not 0,
	// a name when not empty, a float when not 0, "horizontal" always.
	bool IsSet(const char* key) const;
	// Copies the field of the key from another scroll bar type.
	void CopyValue(const char* key, const CScrollbarType& source);

	// A bar with its parts, under the parent object (null: the screen's root); the caller
	// owns it.
	CScrollbar* CreateScrollbar(CGraphics* graphics, CGui* gui, C2dObject* parent);
	SScrollbarSetup GetSetup() const;

	// The part factory: the part type is looked up here, then up the parent chain.
	CTooltipButton* CreateTooltipPart(const CString& name, C2dObject* parent) override;
	CSpriteButton* CreateSpritePart(const CString& name, C2dObject* parent) override;
	CGuiButton* CreateGuiButtonPart(const CString& name, C2dObject* parent) override;
	CIcon* CreateIconPart(const CString& name, int value, C2dObject* parent) override;
	CGuiType* FindPartType(const CString& name) const;

	float GetMinValue() const { return m_MinValue; }
	float GetMaxValue() const { return m_MaxValue; }
	float GetStepSize() const { return m_StepSize; }
	float GetStartValue() const { return m_StartValue; }
	float GetPriority() const { return m_Priority; }
	int GetHorizontal() const { return m_Horizontal; }
	bool IsLockable() const { return m_Lockable; }
	bool IsDrag() const { return m_Drag; }
	bool GetUseRangeLimit() const { return m_UseRangeLimit; }
	const CString& GetSlider() const { return m_Slider; }
	const CString& GetTrack() const { return m_Track; }
	const CString& GetRightButton() const { return m_RightButton; }
	const CString& GetLeftButton() const { return m_LeftButton; }
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	std::pair<int, int> GetPosition() const { return {m_X, m_Y}; }

private:
	// Reads a nested button or icon type (the scrollbar takes it over) and adopts it.
	void ReadPart(CReader& reader, CGuiType* part);
	void AdoptPart(CGuiType* part);
	void Report(const char* text, const CString& name) const;

	CString m_Slider;
	CString m_Track;
	CString m_RightButton;
	CString m_LeftButton;
	CString m_RangeLimitMinIcon;
	CString m_RangeLimitMaxIcon;
	CString m_Parent;
	int m_X = 0, m_Y = 0;
	int m_Width = 0, m_Height = 0;
	int m_BorderX = 0, m_BorderY = 0;
	float m_MaxValue = 0.0f;
	float m_MinValue = 0.0f;
	float m_StepSize = 0.0f;
	float m_StartValue = 0.0f;
	float m_Priority = 0.0f;
	std::vector<std::unique_ptr<CGuiType>> m_OwnedParts;
	std::unique_ptr<CGuiTypeTable> m_pParts;
	int m_Horizontal = 0;
	bool m_Lockable = false;
	bool m_Drag = true;
	CFixedPoint m_RangeLimitMin;
	CFixedPoint m_RangeLimitMax;
	bool m_UseRangeLimit = false;
};
