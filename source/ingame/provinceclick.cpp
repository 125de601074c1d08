#include "map/province.h"

#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "map/provincetemplate.h"
#include "sound/sound.h"

void CProvince::OnClick()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr;
	const bool land = GetTemplate() != nullptr && GetTemplate()->IsLand();
	if (screen != nullptr)
	{
		if (land)
			screen->SelectProvinceByIndex(m_Id);
		else
			screen->ClearSelection();
	}
	// A data folder without a "click" sound stays silent; the sound list reports missing
	// files when it is read.
	if (CSound* sound = GetSound())
		if (const int click = GetSoundIndex(CString("click"), false); click >= 0)
			sound->PlayIfIdle(click);
	if (screen != nullptr)
		screen->RefreshViews(m_Id, CKyvIdler::REFRESH_PROVINCE_SELECTION);
}
