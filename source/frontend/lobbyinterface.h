#pragma once
// CLobbyInterface: what the commands of the game setup tell the setup screen while it
// exists. The screen registers its interface in the id registry under LOBBY_INTERFACE_ID
// and takes it out when it closes; commands find it with FindLobbyInterface and leave
// out what they would tell it when there is none. Until the setup screen is built, this
// base records the calls (the screen overrides them).

#include "core/id.h"
#include "core/string.h"

class CHuman;

class CLobbyInterface : public CReferenceObject
{
public:
	static const CID LOBBY_INTERFACE_ID;

	// Registered under LOBBY_INTERFACE_ID for its life.
	CLobbyInterface();
	~CLobbyInterface() override;

	virtual void StartLobbyGame() { ++m_Starts; }
	virtual void OnPlayerConnected(const CHuman& player);
	virtual void OnPlayerDisconnected(const CHuman& player);
	virtual void OnPlayerChanged(const CHuman& player);
	virtual void ResetGame(bool clear)
	{
		(void)clear;
		++m_Resets;
	}
	virtual void OnGamePlayOptionsChanged() { ++m_OptionChanges; }

	int m_Starts = 0;
	int m_Connected = 0;
	int m_Disconnected = 0;
	int m_Changed = 0;
	int m_Resets = 0;
	int m_OptionChanges = 0;
	CString m_LastPlayer;
};

// The setup screen's interface, or null when no setup screen exists.
CLobbyInterface* FindLobbyInterface();
