#pragma once
// CPlayerArrivals: what hears of the players who arrive at a loaded multiplayer game, or
// leave it, before it starts (the in-game lobby's window is one). It has an id, by which
// the command that reports a connection (CPlayerConnected) refers to it.

#include "core/id.h"

class CString;

class CPlayerArrivals : public CReferenceObject
{
public:
	explicit CPlayerArrivals(const CID& id) : CReferenceObject(id) {}

	virtual void OnPlayerArrived(const CString& name, int machineId) = 0;
	virtual void OnPlayerLeft(const CString& name, int machineId) = 0;
};
