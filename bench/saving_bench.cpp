// The message log and saving on the playing screen of the standard large world (10,000
// provinces, bench/generatedgame.h), as the player of its largest country, on the null back
// end:
//
//   MessageLogRebuild   the log rebuilt from a history of 200 messages whose log texts wrap
//                       to three lines each: 101 messages, their rows made and wrapped (CPU
//                       time a rebuild);
//   Autosave            the frame that writes the autosave: the three autosaves turned over
//                       and the whole game written through the save writer (CPU time and the
//                       wall time of a write; the target is at most 1 s).

#include "framemeasure.h"
#include "generatedgame.h"
#include "playingscreenbench.h"

#include "gamestate/currentgamestate.h"
#include "gui/listbox.h"
#include "ingame/ingameidler.h"
#include "ingame/savefolder.h"
#include "messages/message.h"
#include "messages/messagetype.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

void BM_MessageLogRebuild(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CInGameIdler* idler = screen.screen.get();
	// Without a text for its key a message's log shows the key: a long name wraps.
	static CMessageType* type = new CMessageType(CString((std::string(150, 'W') + " " + std::string(150, 'V')).c_str()));
	type->SetCategory(0);
	for (int index = 0; index < CKyvIdler::MESSAGE_LOG_LIMIT; ++index)
		idler->AddMessage(new CMessage(type, CMessageTokens(), CCountryTag(), 0, CCountryTag()));
	const std::vector<int> filter(6, 1);
	MeasureFrames(state, 2, 5, [idler, &filter] { idler->RebuildMessageLog(filter); }, "rebuild");
	CGuiListbox* list = idler->GetMessageLogList();
	state.counters["rows"] = list != nullptr ? list->GetItemCount() : 0;
}
BENCHMARK(BM_MessageLogRebuild)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Autosave(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CInGameIdler* idler = screen.screen.get();
	double longest = 0.0;
	MeasureFrames(state, 1, 3, [idler, &longest] {
		idler->SetAutosaveRequest(true);
		// The notice's frame, then the write.
		idler->UpdateAutosave();
		const auto start = std::chrono::steady_clock::now();
		idler->UpdateAutosave();
		const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		longest = std::max(longest, seconds);
	}, "autosave");
	state.counters["longest_write_s"] = longest;
	std::error_code error;
	state.counters["save_bytes"] =
	    static_cast<double>(std::filesystem::file_size(std::filesystem::path("save games") / savefolder::AUTOSAVE, error));
}
BENCHMARK(BM_Autosave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
