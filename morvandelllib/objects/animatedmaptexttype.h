#pragma once
// CAnimatedMapTextType: the object type of the "animatedmaptext" blocks of the ".gfx"
// files, the texts that rise over the map when a message names a province:
//
//   animatedmaptext = { name = "MessageMapText" font = "vic_18" duration = 4 rise = 30 }
//
// The 2D map texts take three defaults from their type: the background texture name,
// the number of frames side by side in it and the effect to draw with. The type reads
// the background as "textureFile" and the frames as "noOfFrames" (the keys of a sprite
// type); without them it answers no background and one frame, and always no effect. It
// makes no object by itself; its other keys (font, duration, rise and the rest) are
// passed over without a report until the type reads them.

#include "objects/objecttype.h"

class CAnimatedMapTextType : public C2dObjectType
{
public:
	static constexpr int NO_EFFECT = -1;

	const char* GetKindName() const override { return "animatedmaptext"; }
	// "name", "loadType" and "norefcount" as every type reads them, "textureFile" and
	// "noOfFrames"; the rest is skipped.
	void ReadToken(CReader& reader, int key) override;

	// The background texture a text without its own is drawn over; empty for none.
	const CString& GetDefaultBackground() const { return m_DefaultBackground; }
	// 1 ... 32767: a count of 0 would divide the background's width by zero.
	int GetFrameCount() const override { return m_FrameCount; }
	// The effect handler's id of the effect to draw with; NO_EFFECT for the shared
	// button effect.
	int GetEffectId() const { return NO_EFFECT; }

private:
	CString m_DefaultBackground;
	int m_FrameCount = 1;
};
