#include "gamestate/kyvapplication.h"

#include "app/reloaddispatch.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/musicmanager.h"
#include "defs/rule.h"
#include "defs/soundconfiguration.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "sound/sdlmusic.h"
#include "sound/sound.h"

void CStartIdler::Update()
{
	if (m_pMouse)
		m_pMouse->Update();
	if (m_pKeyboard)
		m_pKeyboard->Update();
}

void CStartIdler::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
}

void CStartIdler::Enter()
{
}

void CStartIdler::Leave()
{
}

CKyvApplication::CKyvApplication(CSystemInterface* system, CSettings* settings)
	: CApplication(system, settings, NAME, VERSION_TEXT), m_pUserSettings(settings)
{
	GetDataVersion().SetMinValue(DATA_MIN_VALUE);
	m_pClock.reset(system->CreateClock());
	RunStartupScript();
	m_pDefinesReloader = std::make_unique<CDefinesReloader>();
	RegisterReloadable("defines", m_pDefinesReloader.get());
}

CKyvApplication::~CKyvApplication()
{
	UnregisterReloadable("defines", m_pDefinesReloader.get());
	CDefines::DestroyInstance();
	ReleaseMusic();
	ReleaseSound();
	CModifierDefinition::DeleteAll();
	ClearRuleDefinitions();
}

CString CKyvApplication::GetStartupScriptPath()
{
	static const CString SCRIPT = "/autoexec.lua";
	if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		return folders->ResolvePath(FOLDER_SCRIPT, SCRIPT);
	return "script" + SCRIPT;
}

void CKyvApplication::RunStartupScript()
{
	const CString path = GetStartupScriptPath();
	if (!GetSystem()->FileExists(path))
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Start-up script " << path << " not found\n";
		return;
	}
	for (int index = 0; index < GetLuaStateCount(); ++index)
		if (CLuaState* state = GetLuaState(index))
			state->RunFile(path, CString());
}

namespace
{
// Loads one definition file of the common folder (the mod's where the directory settings
// say so) into a database; a missing file is reported and the start goes on.
template <class TDataBase>
void LoadCommonFile(TDataBase& database, const char* file)
{
	CString path = CString("common/") + file;
	if (const CDirectorySettings* folders = CDirectorySettings::GetInstance())
		path = folders->ResolvePath(FOLDER_COMMON, CString("/") + file);
	try
	{
		CReader reader(new CTextLexer(path), path, true);
		database.Load(reader);
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
	}
}
} // namespace

// Sound effects and music: silent forms when the master volume is negative or there is
// no audio device.
void CKyvApplication::InitSound()
{
	const float masterVolume = m_pUserSettings->GetMasterVolume();
	SetSound(CreateGameSound(masterVolume));
	SetMusic(CreateMusicForSettings(masterVolume));
	LoadSoundDefinitions();
	CMusicManager::GetInstance()->LoadFolder();
}

// The definition databases that need nothing of the map.
void CKyvApplication::InitDatabases()
{
	RegisterRuleDefinitions();
	CModifierDefinition::InitDefinitions();
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "static_modifiers.txt");
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "event_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Static Modifiers Initialized\n";
	LoadCommonFile(CTriggeredModifierDataBase::GetInstance(), "triggered_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Triggered Modifiers Initialized\n";
}

void CKyvApplication::Init()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Initialise Defines\n";
	CDefines::GetInstance()->ReadFromLua();
	// The steps of the initialisation are timed from here.
	m_pClock->Reset();
	m_pClock->Start();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "App Init\n";
	CApplication::Init();
	InitSound();
	InitDatabases();
	// The front end's place until it exists.
	SwitchIdler(new CStartIdler());
}
