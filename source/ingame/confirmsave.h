#pragma once
// CConfirmSave: the question before a save is written over one of the same name, in the
// dialog "DefaultConfirm" in the middle of the screen. Agreed, the save is written under
// the kept file name in the save folder (computed again then); declined, nothing is
// written and the save window stays open.

#include "core/string.h"
#include "dialogs/kyvdialog.h"

class CInGameIdler;

class CConfirmSave : public CKyvDialog
{
public:
	static constexpr const char* WINDOW_TYPE = "DefaultConfirm";
	// fileName: the name as completed (berlin.zorv), not the path.
	CConfirmSave(CInGameIdler* idler, const CString& fileName);
	~CConfirmSave() override;
	void OnAgree() override;
	void OnDecline() override;
	const CString& GetFileName() const { return m_FileName; }

private:
	CString m_FileName;
	CInGameIdler* m_pScreen;
};
