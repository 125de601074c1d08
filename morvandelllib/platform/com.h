#pragma once
// Component-model set-up for the sound and music players. It is done once per
// process, on first demand, by EnsureComInitialized. This platform has no component
// model, so the process-wide initializer answers "already initialised": the set-up
// succeeds and nothing is undone at exit. The steps stay in one place so that a player
// that needs a real set-up plugs in its own initializer.

#include <cstdint>

// Result codes of a set-up call.
inline constexpr int32_t COM_RESULT_OK = 0;                  // this call initialised it
inline constexpr int32_t COM_RESULT_ALREADY_DONE = 1;        // it was initialised before
inline constexpr int32_t COM_RESULT_CHANGED_MODE = static_cast<int32_t>(0x80010106u);  // another threading model is in use

// Threading-model options passed to Initialize.
inline constexpr uint32_t COM_MULTITHREADED = 0x0C;          // multithreaded, speed over memory, no OLE1 DDE
inline constexpr uint32_t COM_APARTMENT_THREADED = 0x0E;     // apartment threaded, same options

// What actually initialises and uninitialises the component model.
class CComInitializer
{
public:
	virtual ~CComInitializer();
	virtual int32_t Initialize(uint32_t options) = 0;
	virtual void Uninitialize() = 0;
};

// The initializer of this platform: there is nothing to set up.
class CNoComInitializer : public CComInitializer
{
public:
	int32_t Initialize(uint32_t options) override;
	void Uninitialize() override;
};

// Proof that the set-up ran. When this process's own call initialised the component
// model, the token undoes it when destroyed.
class CComToken
{
public:
	explicit CComToken(CComInitializer& initializer);
	~CComToken();
	CComToken(const CComToken&) = delete;
	CComToken& operator=(const CComToken&) = delete;

	// Runs the set-up: multithreaded first, apartment threaded when the thread already
	// uses another model. Throws CComInitException "Com initialization failed!" on any
	// result but "done" or "already done", after logging the code.
	void Initialize();

	// True when this process's own call did the initialisation.
	bool IsOwnInitialization() const { return m_OwnInitialization; }

private:
	CComInitializer& m_Initializer;
	bool m_OwnInitialization = false;
};

// The single owner of a token. Resetting to another token (or none) deletes the one held,
// which undoes its own set-up; resetting to the token already held does nothing. Moving
// an owner into another hands the token over and leaves the source empty.
class CComTokenOwner
{
public:
	explicit CComTokenOwner(CComToken* token = nullptr) : m_pToken(token) {}
	~CComTokenOwner() { Reset(nullptr); }
	CComTokenOwner(const CComTokenOwner&) = delete;
	CComTokenOwner& operator=(const CComTokenOwner&) = delete;
	CComTokenOwner(CComTokenOwner&& other) noexcept : m_pToken(other.m_pToken) { other.m_pToken = nullptr; }
	CComTokenOwner& operator=(CComTokenOwner&& other) noexcept
	{
		CComToken* token = other.m_pToken;
		other.m_pToken = nullptr;
		Reset(token);
		return *this;
	}

	CComToken* Get() const { return m_pToken; }
	void Reset(CComToken* token)
	{
		if (token != m_pToken)
		{
			delete m_pToken;
			m_pToken = token;
		}
	}

private:
	CComToken* m_pToken;
};

// The process-wide token, set up on the first call. A failed set-up throws once; the
// token stays, so later calls answer it without trying again.
CComToken& EnsureComInitialized();
