#pragma once
// Units, leaders and division templates, as far as countries need them until the
// military subsystem is built: each keeps its block as read. A unit knows the keyword
// it is saved under and takes its location from its block ("location").

#include "core/string.h"
#include "files/opaqueblock.h"

class CUnit : public COpaqueBlock
{
public:
	explicit CUnit(int keyword) : m_Keyword(keyword) {}
	int GetKeyword() const { return m_Keyword; }
	// The province id of "location", 0 when the block gives none.
	int GetLocation() const;

	// The unit keywords: "theatre", "armygroup", "army", "corps", "division", "navy", "air".
	static bool IsUnitKeyword(int keyword);

private:
	int m_Keyword;
};

class CLeader : public COpaqueBlock
{
public:
	// Registers the leader under its id.
	explicit CLeader(unsigned id);
	~CLeader() override;
	CLeader(const CLeader&) = delete;
	CLeader& operator=(const CLeader&) = delete;

	unsigned GetId() const { return m_Id; }
	// Back to the state the history gave it.
	void Reset() {}
	static CLeader* Find(unsigned id);

private:
	unsigned m_Id;
};

class CDivisionTemplate : public COpaqueBlock
{
public:
	explicit CDivisionTemplate(const CString& name) : m_Name(name) {}
	const CString& GetName() const { return m_Name; }
	void CopyFrom(const CDivisionTemplate& other) { COpaqueBlock::operator=(other); }

private:
	CString m_Name;
};
