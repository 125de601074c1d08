#pragma once
// CMessageType: where the messages of one kind go (log, pop-up, map text), whether they
// pause the game, and the category the message log filters by. The name is the type's
// key and the prefix of all its text keys (NAME_LOG, NAME_HEADER, NAME_1 ...).
//
// File form, one statement per type: NAME = { log = yes onmap = no popup = no idle = no
// option = no pausepopup = no categories = "cat_other" }.

#include "core/string.h"
#include "files/persistent.h"

// The message categories, in index order; an unknown name is "cat_other" (5).
constexpr int MESSAGE_CATEGORY_COUNT = 6;
constexpr int MESSAGE_CATEGORY_OTHER = 5;
const char* GetMessageCategoryName(int index);
int FindMessageCategory(const CString& name);

class CMessageType : public CPersistent
{
public:
	// Pop-up builders: the standard pop-up and the election result.
	static constexpr int LAYOUT_STANDARD = 0;
	static constexpr int LAYOUT_ELECTION_RESULT = 3;

	explicit CMessageType(const CString& name);
	~CMessageType() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Marks the block as read without errors.
	void FinishRead() override { m_ReadWithoutErrors = true; }
	bool WasReadWithoutErrors() const { return m_ReadWithoutErrors; }

	// Every setting but the name.
	void CopySettings(const CMessageType& other);

	const CString& GetName() const { return m_Name; }
	int GetCategory() const { return m_Category; }
	bool IsOnMap() const { return m_OnMap; }
	bool IsLog() const { return m_Log; }
	bool IsPopup() const { return m_Popup; }
	bool IsIdle() const { return m_Idle; }
	bool IsPausePopup() const { return m_PausePopup; }
	bool IsOption() const { return m_Option; }
	int GetPopupLayout() const { return m_PopupLayout; }

	void SetCategory(int category) { m_Category = category; }
	void SetOnMap(bool value) { m_OnMap = value; }
	void SetLog(bool value) { m_Log = value; }
	void SetPopup(bool value) { m_Popup = value; }
	void SetPausePopup(bool value) { m_PausePopup = value; }
	void SetOption(bool value) { m_Option = value; }
	void SetPopupLayout(int layout) { m_PopupLayout = layout; }

private:
	int m_Category = MESSAGE_CATEGORY_OTHER;
	bool m_OnMap = false;
	bool m_Log = true;
	bool m_Popup = false;
	bool m_Idle = false;
	bool m_PausePopup = false;
	CString m_Name;
	int m_PopupLayout = LAYOUT_STANDARD;
	bool m_Option = false;
	bool m_ReadWithoutErrors = false;
};

// The type of messages whose type name is unknown: "NULL_MESSAGE" with the defaults.
class CNullMessageType : public CMessageType
{
public:
	CNullMessageType() : CMessageType("NULL_MESSAGE") {}
};

// The one null type, made on first use and never destroyed.
CMessageType* GetNullMessageType();
