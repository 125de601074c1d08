#pragma once
// CFrontEnd: the screen the game opens with (main menu, game setup, lobby). Until those
// screens exist it only runs the application's sessions and polls the input devices
// every frame. Messages are not shown while it runs.

#include "gui/kyvidler.h"

class CKyvApplication;

class CFrontEnd : public CKyvIdler
{
public:
	// The application is not owned; null runs no sessions.
	explicit CFrontEnd(CKyvApplication* application = nullptr);
	void Update() override;

private:
	CKyvApplication* m_pApplication;
};
