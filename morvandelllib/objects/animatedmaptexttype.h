#pragma once
// CAnimatedMapTextType: the object type of the "animatedmaptext" blocks of the ".gfx"
// files, the texts that rise over the map when a message names a province:
//
//   animatedmaptext = { name = "MessageMapText" font = "vic_18" duration = 4 rise = 30 }
//
// The 2D map texts take three defaults from their type: the background texture name,
// the number of frames side by side in it and the effect to draw with. This type
// answers no background, one frame and no effect, and makes no object by itself; its
// own keys (font, duration, rise and the rest) are passed over without a report until
// the type reads them.

#include "objects/objecttype.h"

class CAnimatedMapTextType : public C2dObjectType
{
public:
	static constexpr int NO_EFFECT = -1;

	const char* GetKindName() const override { return "animatedmaptext"; }
	// "name", "loadType" and "norefcount" as every type reads them; the rest is skipped.
	void ReadToken(CReader& reader, int key) override;

	// The background texture a text without its own is drawn over; empty for none.
	const CString& GetDefaultBackground() const { return m_DefaultBackground; }
	int GetFrameCount() const override { return 1; }
	// The effect handler's id of the effect to draw with; NO_EFFECT for the shared
	// button effect.
	int GetEffectId() const { return NO_EFFECT; }

private:
	CString m_DefaultBackground;
};
