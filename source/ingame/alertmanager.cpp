#include "ingame/alertmanager.h"

#include "ingame/kyvidler.h"

#include <algorithm>

CAlertManager::CAlertManager(CKyvIdler* idler, CKyvGui* gui, CKyvGraphics* graphics)
    : m_pIdler(idler), m_pGui(gui), m_pGraphics(graphics)
{
}

void CAlertManager::Update()
{
	++m_Updates;
}

void CAlertManager::OnAlertClicked(const CString& key)
{
	if (m_pIdler != nullptr && std::find(m_Alerts.begin(), m_Alerts.end(), key) != m_Alerts.end())
		m_pIdler->ShowAlert(key);
}

void CAlertManager::Raise(const CString& key)
{
	if (std::find(m_Alerts.begin(), m_Alerts.end(), key) == m_Alerts.end())
		m_Alerts.push_back(key);
}

void CAlertManager::Clear(const CString& key)
{
	m_Alerts.erase(std::remove(m_Alerts.begin(), m_Alerts.end(), key), m_Alerts.end());
}
