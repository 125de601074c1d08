#pragma once
// CGui: the GUI manager, as far as reloading an interface definition file needs it. The
// one manager at a time makes itself the current GUI when it is constructed; a reloaded
// ".gui" file is read into it with ReadBlock, after which RefreshAll lets every object
// of its type table rebuild from its (possibly changed) definition.
//
// This form reads nothing and rebuilds nothing; the GUI framework gives both their work.

#include "files/persistent.h"

class CGui : public CPersistent
{
public:
	CGui();
	~CGui() override;
	CGui(const CGui&) = delete;
	CGui& operator=(const CGui&) = delete;

	// Reads a block of interface definitions.
	void ReadBlock(CReader& reader) override;
	// Rebuilds every object of the type table from its definition.
	virtual void RefreshAll();
};

// The GUI manager constructed last and not yet destroyed, or null.
CGui* GetCurrentGui();
