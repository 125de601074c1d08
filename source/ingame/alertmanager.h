#pragma once
// CAlertManager: the row of alert icons of the playing screen, each named by an alert key
// ("alert_bad_supply" ...). The screen makes it with itself, the GUI and the graphics,
// updates it every frame and resets it when a country view opens or closes; a click on an
// icon takes the player to what the alert is about (CKyvIdler::ShowAlert). Which alerts
// are raised, and when, comes with the alert rules: until then the row stays empty.

#include "core/string.h"

#include <vector>

class CKyvGraphics;
class CKyvGui;
class CKyvIdler;

class CAlertManager
{
public:
	CAlertManager(CKyvIdler* idler, CKyvGui* gui, CKyvGraphics* graphics);
	CAlertManager(const CAlertManager&) = delete;
	CAlertManager& operator=(const CAlertManager&) = delete;

	// Once a frame.
	void Update();
	// The row starts again from its first icon.
	void Reset() { m_FirstShown = 0; }
	// A click on the icon of the key: the screen shows what it is about. An alert not
	// raised does nothing.
	void OnAlertClicked(const CString& key);

	void Raise(const CString& key);
	void Clear(const CString& key);
	const std::vector<CString>& GetAlerts() const { return m_Alerts; }
	int GetFirstShown() const { return m_FirstShown; }
	int GetUpdateCount() const { return m_Updates; }

private:
	CKyvIdler* m_pIdler;
	CKyvGui* m_pGui;
	CKyvGraphics* m_pGraphics;
	int m_FirstShown = 0;
	int m_Updates = 0;
	std::vector<CString> m_Alerts;
};
