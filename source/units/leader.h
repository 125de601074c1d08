#pragma once
// Leaders, as far as units and countries need them until the leader records are built:
// each keeps its block as read and is found by its id.

#include "files/opaqueblock.h"

class CLeader : public COpaqueBlock
{
public:
	// Registers the leader under its id.
	explicit CLeader(unsigned id);
	~CLeader() override;
	CLeader(const CLeader&) = delete;
	CLeader& operator=(const CLeader&) = delete;

	unsigned GetId() const { return m_Id; }
	// "skill", "type" (land 0, sea 1, air 2) and "rank" of the leader's block; 0 for a
	// value the block does not give.
	int GetSkill() const;
	int GetType() const;
	int GetRank() const;
	// Back to the state the history gave it.
	void Reset() {}
	static CLeader* Find(unsigned id);

private:
	unsigned m_Id;
};
