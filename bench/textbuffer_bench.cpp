// The text model of edit fields and chat logs, on the built-in 16 x 16 metrics:
//   - a keystroke at the end of a full chat text of 250 characters (a character typed
//     and taken back with Backspace: two keystrokes a frame);
//   - a keystroke in the middle of a 10,000-character text of many lines, rewrap included
//     (again typed and taken back);
//   - reading the wrapped lines of 20 unchanged chat texts, as a frame that shows them
//     does.
// CPU time and heap allocations per frame. Targets (frame budget 2 ms): 20 us a keystroke
// at the chat's end, 0.2 ms a keystroke in the long text, 0.1 ms for the 20 chat texts
// with no allocation after the warm-up.

#include "framemeasure.h"
#include "net/textbuffer.h"
#include "platform/input.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int TEXTBUFFER_WARM_UP_FRAMES = 20;

CString Words(int length)
{
	static const char* const words[] = {"alpha ", "bravo ", "charlie ", "delta ", "echo ", "foxtrot "};
	std::string text;
	for (int i = 0; static_cast<int>(text.size()) < length; ++i)
		text += words[i % 6];
	text.resize(static_cast<size_t>(length));
	return CString(std::move(text));
}

void BM_TextBufferKeystrokeAtTheEndOfAFullChat(benchmark::State& state)
{
	CTextBuffer buffer;
	buffer.SetMaximumLength(CTextBuffer::BOX_MAXIMUM_LENGTH);
	buffer.SetText(Words(CTextBuffer::BOX_MAXIMUM_LENGTH - 1));
	const CKeyEvent typed('x', KEY_MESSAGE_CHARACTER);
	const CKeyEvent backspace(VKEY_BACKSPACE, KEY_MESSAGE_CHARACTER);
	MeasureFrames(state, TEXTBUFFER_WARM_UP_FRAMES, 100, [&] {
		buffer.OnKey(typed);
		buffer.OnKey(backspace);
	});
}
BENCHMARK(BM_TextBufferKeystrokeAtTheEndOfAFullChat)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_TextBufferKeystrokeInALongText(benchmark::State& state)
{
	CTextBuffer buffer;
	std::string text;
	for (int line = 0; static_cast<int>(text.size()) < 10000; ++line)
		text += Words(40 + line % 60).GetStdString() + "\n";
	text.resize(10000);
	buffer.SetText(CString(std::move(text)));
	buffer.SetCursor(buffer.GetPositionOf(5000));
	const CKeyEvent typed('x', KEY_MESSAGE_CHARACTER);
	const CKeyEvent backspace(VKEY_BACKSPACE, KEY_MESSAGE_CHARACTER);
	MeasureFrames(state, TEXTBUFFER_WARM_UP_FRAMES, 20, [&] {
		buffer.OnKey(typed);
		buffer.OnKey(backspace);
	});
}
BENCHMARK(BM_TextBufferKeystrokeInALongText)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_TextBufferLinesOfTwentyChats(benchmark::State& state)
{
	std::vector<std::unique_ptr<CTextBuffer>> chats;
	for (int i = 0; i < 20; ++i)
	{
		chats.push_back(std::make_unique<CTextBuffer>());
		chats.back()->SetMaximumLength(CTextBuffer::BOX_MAXIMUM_LENGTH);
		chats.back()->SetText(Words(200 + i * 2));
	}
	size_t lines = 0;
	MeasureFrames(state, TEXTBUFFER_WARM_UP_FRAMES, 100, [&] {
		for (const auto& chat : chats)
			lines += chat->GetLines().size();
	});
	benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_TextBufferLinesOfTwentyChats)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);
} // namespace
