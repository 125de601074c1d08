#pragma once
// The game's application: the engine application with the game's name and version,
// the start-up script and the game's initialisation. The start-up (startup.h) makes
// one, initialises it and runs its main loop.

#include "app/application.h"

#include <memory>

class CClock;
class CDefinesReloader;
class CSettings;

// The screen the game opens with until the front end takes its place: every frame it
// polls the mouse and keyboard, as every screen does.
class CStartIdler : public CIdler
{
public:
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	void Enter() override;
	void Leave() override;

private:
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
};

class CKyvApplication : public CApplication
{
public:
	static constexpr const char* NAME = "Zorv";
	static constexpr const char* VERSION_TEXT = "Zorv v2.03b";
	// The least version of the data set that the game accepts.
	static constexpr int DATA_MIN_VALUE = 1010;

	// Creates the window (see CApplication), the clock, runs the start-up script
	// "/autoexec.lua" of the script folder in every Lua state (a script that is missing
	// or fails is reported and the start goes on) and registers the reload of the
	// defines under "defines".
	CKyvApplication(CSystemInterface* system, CSettings* settings);
	// Forgets the defines.
	~CKyvApplication() override;

	// Reads the defines from the Lua table the start-up script built (CDefinesException
	// when it is missing), the engine's initialisation, then the game's first screen.
	void Init() override;

	// The clock that times the steps of the initialisation.
	CClock* GetClock() const { return m_pClock.get(); }
	CSettings& GetUserSettings() const { return *m_pUserSettings; }

	// The start-up script, from the game's script folder or the mod's, as the directory
	// settings say.
	static CString GetStartupScriptPath();

private:
	void RunStartupScript();
	void InitSound();
	void InitDatabases();

	std::unique_ptr<CClock> m_pClock;
	CSettings* m_pUserSettings;
	std::unique_ptr<CDefinesReloader> m_pDefinesReloader;
};
