#pragma once
// A country's dated history, as far as countries need it until the history subsystem
// is built: the "history" block of the country file, kept as read, and the entries the
// running game adds (a country leaving its faction).

#include "core/string.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <vector>

class CFaction;

// The country left a faction on a date; written as "leave_faction" with the faction's
// key when the faction was a real one.
class CFactionLeave
{
public:
	CFactionLeave(CFaction* faction, const CString& factionKey) : m_pFaction(faction), m_FactionKey(factionKey) {}
	CFaction* GetFaction() const { return m_pFaction; }
	const CString& GetFactionKey() const { return m_FactionKey; }
	const CKyvDate& GetDate() const { return m_Date; }
	void SetDate(const CKyvDate& date) { m_Date = date; }

private:
	CFaction* m_pFaction;
	CString m_FactionKey;
	CKyvDate m_Date;
};

class CCountryHistory : public COpaqueBlock
{
public:
	void AddFactionLeave(const CFactionLeave& entry) { m_FactionLeaves.push_back(entry); }
	const std::vector<CFactionLeave>& GetFactionLeaves() const { return m_FactionLeaves; }

private:
	std::vector<CFactionLeave> m_FactionLeaves;
};
