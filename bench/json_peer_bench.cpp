// Our token format side by side with JSON read by simdjson: the same generated values
// (provinces with numbers, strings, words, dated history blocks and units) written once
// in each form, then read and walked the way loaders read them: numbers as fixed point,
// strings and words as strings, blocks as children. Each iteration reads both; the
// benchmark reports each reader's throughput over its own bytes and the ratio of the
// times (above 1.0: ours reads the values faster), both from the thread's CPU time.

#include "core/fixedpoint.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"

#include "framemeasure.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr size_t PEER_DATA_SIZE = 32 * 1024 * 1024;

// Writes one value tree in both forms at once.
class CTwinWriter
{
public:
	std::string m_Text;
	std::string m_Json;

	CTwinWriter() { m_Json += '{'; m_First.push_back(true); }

	void Number(const char* key, const char* number)
	{
		Indent();
		m_Text += key;
		m_Text += '=';
		m_Text += number;
		m_Text += '\n';
		JsonKey(key);
		m_Json += number;
	}
	void String(const char* key, const char* text)
	{
		Indent();
		m_Text += key;
		m_Text += "=\"";
		m_Text += text;
		m_Text += "\"\n";
		JsonKey(key);
		m_Json += '"';
		m_Json += text;
		m_Json += '"';
	}
	void Bool(const char* key, bool value)
	{
		Indent();
		m_Text += key;
		m_Text += value ? "=yes\n" : "=no\n";
		JsonKey(key);
		m_Json += value ? "true" : "false";
	}
	void Open(const char* key)
	{
		Indent();
		m_Text += key;
		m_Text += "=\n";
		Indent();
		m_Text += "{\n";
		JsonKey(key);
		m_Json += '{';
		m_First.push_back(true);
	}
	void Close()
	{
		m_First.pop_back();
		Indent();
		m_Text += "}\n";
		m_Json += '}';
	}
	std::string FinishJson() { return m_Json + '}'; }

private:
	void Indent() { m_Text.append(m_First.size() - 1, '\t'); }
	void JsonKey(const char* key)
	{
		if (!m_First.back())
			m_Json += ',';
		m_First.back() = false;
		m_Json += '"';
		m_Json += key;
		m_Json += "\":";
	}

	std::vector<bool> m_First;
};

struct STwinData
{
	CBlob m_Text;
	simdjson::padded_string m_Json;
};

const STwinData& TwinData()
{
	static const STwinData data = [] {
		static const char* const tags[] = {"GER", "FRA", "ENG", "SOV", "ITA", "USA", "JAP", "POL"};
		std::mt19937 random(1936);
		CTwinWriter out;
		char number[64];
		auto decimal = [&](int whole, int thousandths) {
			std::snprintf(number, sizeof(number), "%d.%03d", whole, thousandths);
			return number;
		};
		for (int province = 1; out.m_Text.size() < PEER_DATA_SIZE; ++province)
		{
			out.Open("province");
			std::snprintf(number, sizeof(number), "%d", province);
			out.Number("id", number);
			out.String("owner", tags[random() % 8]);
			out.String("controller", tags[random() % 8]);
			out.Number("manpower", decimal(static_cast<int>(random() % 20), static_cast<int>(random() % 1000)));
			out.Number("infra", decimal(static_cast<int>(random() % 10), static_cast<int>(random() % 1000)));
			out.Open("history");
			for (int year = 0; year < 2; ++year)
			{
				char date[32];
				std::snprintf(date, sizeof(date), "%d.%d.%d", 1936 + year, 1 + static_cast<int>(random() % 12),
				              1 + static_cast<int>(random() % 28));
				out.Open(date);
				out.String("owner", tags[random() % 8]);
				std::snprintf(number, sizeof(number), "%d", static_cast<int>(random() % 10));
				out.Number("points", number);
				out.Close();
			}
			out.Close();
			for (int unit = 0; unit < 2; ++unit)
			{
				out.Open("unit");
				std::snprintf(number, sizeof(number), "%d", province * 4 + unit);
				out.Number("id", number);
				char name[64];
				std::snprintf(name, sizeof(name), "%d. Infanterie-Division", province % 400 + unit);
				out.String("name", name);
				out.Number("strength", decimal(static_cast<int>(random() % 100), static_cast<int>(random() % 1000)));
				out.Number("organisation", decimal(static_cast<int>(random() % 80), 500));
				out.Bool("is_reserve", random() % 2 == 0);
				out.Close();
			}
			out.Close();
		}
		STwinData twin;
		twin.m_Text = CBlob(out.m_Text.data(), out.m_Text.size());
		twin.m_Json = simdjson::padded_string(out.FinishJson());
		return twin;
	}();
	return data;
}

// Our walk: every statement read as a loader reads it, into one string buffer.
class CWalkNode : public CPersistent
{
public:
	CWalkNode(int64_t& sum, CString& text) : m_Sum(sum), m_Text(text) {}

	void ReadToken(CReader& reader, int) override
	{
		const CToken& value = reader.GetValue();
		if (value.Is(TOKEN_OPEN_BRACE))
		{
			CWalkNode child(m_Sum, m_Text);
			reader.ReadObject(child);
		}
		else if (value.Is(TOKEN_INT))
		{
			CFixedPoint number;
			reader.ReadFixedPoint(number);
			m_Sum += number.GetRaw();
		}
		else if (value.Is(TOKEN_STRING))
		{
			reader.ReadString(m_Text);
			m_Sum += m_Text.GetLength();
		}
		else
		{
			bool flag = false;
			reader.ReadBool(flag);
			m_Sum += flag;
		}
	}

private:
	int64_t& m_Sum;
	CString& m_Text;
};

int64_t WalkText(const CBlob& data)
{
	CMemoryFile file(const_cast<CBlob*>(&data), false, CFile::MODE_TEXT);
	CTextLexer lexer(file);
	CReader reader(lexer, "side-by-side");
	int64_t sum = 0;
	CString text;
	CWalkNode root(sum, text);
	root.ReadBlock(reader);
	return sum;
}

// The same walk over the JSON document.
void WalkJson(simdjson::dom::element element, int64_t& sum, std::string& text)
{
	switch (element.type())
	{
	case simdjson::dom::element_type::OBJECT:
		for (simdjson::dom::key_value_pair field : simdjson::dom::object(element))
			WalkJson(field.value, sum, text);
		break;
	case simdjson::dom::element_type::INT64:
		sum += int64_t{element.get_int64().value()} * 1000;
		break;
	case simdjson::dom::element_type::DOUBLE:
		sum += static_cast<int64_t>(std::floor(element.get_double().value() * 1000.0 + 0.5));
		break;
	case simdjson::dom::element_type::STRING:
	{
		const std::string_view view = element.get_string().value();
		text.assign(view.data(), view.size());
		sum += static_cast<int64_t>(text.size());
		break;
	}
	case simdjson::dom::element_type::BOOL:
		sum += element.get_bool().value();
		break;
	default:
		break;
	}
}

void BM_TextFormatAgainstJson(benchmark::State& state)
{
	const STwinData& data = TwinData();
	simdjson::dom::parser parser;
	std::string jsonText;
	double oursSeconds = 0;
	double jsonSeconds = 0;
	// Both readers once before timing: the parser sizes its buffers for the document.
	{
		int64_t sum = WalkText(data.m_Text);
		simdjson::dom::element root;
		if (parser.parse(data.m_Json).get(root) != simdjson::SUCCESS)
		{
			state.SkipWithError("simdjson could not parse the generated JSON");
			return;
		}
		WalkJson(root, sum, jsonText);
		benchmark::DoNotOptimize(sum);
	}
	state.SetLabel(simdjson::get_active_implementation()->name());
	for (auto _ : state)
	{
		// The thread's CPU time: each side's time leaves out whatever else the machine runs
		// meanwhile, as the library's own CPU time does.
		const double start = ThreadCpuSeconds();
		const int64_t ours = WalkText(data.m_Text);
		const double middle = ThreadCpuSeconds();
		int64_t theirs = 0;
		simdjson::dom::element root;
		if (parser.parse(data.m_Json).get(root) != simdjson::SUCCESS)
		{
			state.SkipWithError("simdjson could not parse the generated JSON");
			return;
		}
		WalkJson(root, theirs, jsonText);
		const double end = ThreadCpuSeconds();
		benchmark::DoNotOptimize(ours);
		benchmark::DoNotOptimize(theirs);
		oursSeconds += middle - start;
		jsonSeconds += end - middle;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["ours_MB/s"] = static_cast<double>(data.m_Text.GetSize()) * iterations / oursSeconds / 1e6;
	state.counters["simdjson_MB/s"] = static_cast<double>(data.m_Json.size()) * iterations / jsonSeconds / 1e6;
	state.counters["ratio"] = jsonSeconds / oursSeconds;
}
BENCHMARK(BM_TextFormatAgainstJson)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
