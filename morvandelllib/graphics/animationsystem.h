#pragma once
// CAnimationSystem: the program's set-up of the animation kit. The one instance is made
// first when the application starts and deleted last: it starts the kit's core with
// its log file ("logs/EMFXLog.log"), starts the kit, installs the program's update
// callback and the kit's update schedule in the actor manager, and keeps a clock. Its
// Update, once per frame while animation is enabled, updates every actor instance by
// the clock time since the previous call (0 at the first).
//
// CKitObjectCallback: the program's update callback. An instance is visible when the
// graphical object it belongs to (its user object) is visible, shown and active; before
// the kit updates an instance its owner prepares (PrepareKitUpdate), after it the owner
// follows (OnKitUpdated); at render the
// owner draws, and an owner with its pending flag set runs OnPendingFlag once.

#include "core/string.h"
#include "graphics/animationkit.h"

#include <memory>

class CClock;
class CGraphics;

class CKitObjectCallback : public CKitUpdateCallback
{
public:
	void OnUpdateVisibilityFlags(CKitActorInstance& instance, double timeStep) override;
	void OnUpdate(CKitActorInstance& instance, double timeStep) override;
	void OnRender(CKitActorInstance& instance) override;
	// The graphics object owners render with (null: owners are not drawn).
	void SetGraphics(CGraphics* graphics) { m_pGraphics = graphics; }

private:
	CGraphics* m_pGraphics = nullptr;
};

class CAnimationSystem
{
public:
	static constexpr const char* LOG_FILE = "logs/EMFXLog.log";

	// Starts the kit with its log file; the clock comes from the system interface
	// unless one is given (the system takes it).
	explicit CAnimationSystem(const CString& logFile = LOG_FILE, CClock* clock = nullptr);
	~CAnimationSystem();
	CAnimationSystem(const CAnimationSystem&) = delete;
	CAnimationSystem& operator=(const CAnimationSystem&) = delete;

	// The instance alive, or null.
	static CAnimationSystem* GetInstance();

	// The global switch of the frame update (on at start).
	static void SetAnimationEnabled(bool enabled);
	static bool IsAnimationEnabled();

	// Once per frame: updates the actor manager by the clock time since the previous
	// call while animation is enabled, or by the fixed step when one is set.
	void Update();
	// A fixed step a frame (seconds; 0 follows the clock again): a run on a fixed frame
	// time animates alike on every machine.
	void SetFixedStep(double seconds) { m_FixedStep = seconds; }
	// The render callbacks of the visible instances.
	void Render();
	void SetGraphics(CGraphics* graphics);
	CKitManager& GetManager() { return *GetKitManager(); }
	CClock& GetClock() { return *m_pClock; }

private:
	std::unique_ptr<CClock> m_pClock;
	CKitObjectCallback* m_pCallback = nullptr;
	double m_LastTime = 0.0;
	bool m_HasTime = false;
	double m_FixedStep = 0.0;
};
