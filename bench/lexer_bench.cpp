// Throughput of the token format: the text lexer alone and the lexer with the reader
// over a save-like file of more than 50 MB generated in memory (nested blocks, numbers,
// dates, strings, id blocks), and the binary round trip of a typical command (written
// into a memory file, read back with the binary lexer). Targets on one core: the text
// lexer alone 1.5 GB/s, the lexer and reader 1 GB/s, at most 10 allocations a megabyte.

#include "../tests/common/allocationcounter.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "files/writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace
{
constexpr size_t LEXER_DATA_SIZE = 52 * 1024 * 1024;

void Append(std::string& out, int depth, const char* line)
{
	out.append(static_cast<size_t>(depth), '\t');
	out += line;
	out += '\n';
}

template <typename... Args>
void AppendFormat(std::string& out, int depth, const char* format, Args... args)
{
	char line[256];
	std::snprintf(line, sizeof(line), format, args...);
	Append(out, depth, line);
}

void AppendId(std::string& out, int depth, const char* key, int id, int type)
{
	AppendFormat(out, depth, "%s=", key);
	Append(out, depth, "{");
	AppendFormat(out, depth + 1, "id=%d", id);
	AppendFormat(out, depth + 1, "type=%d", type);
	Append(out, depth, "}");
}

// The bytes read a second in powers of 1000 (MB/s, GB/s), the unit the reading targets
// are given in. The library's own column counts in powers of 1024: its "G/s" is 2^30
// bytes a second, 7.4% more than a GB.
void SetDecimalBytesProcessed(benchmark::State& state, size_t bytesPerIteration)
{
	state.counters["bytes_per_second"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(bytesPerIteration),
		                   benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

// Provinces with their history, buildings and units, as saves and history files look.
const CBlob& SaveLikeData()
{
	static const CBlob data = [] {
		static const char* const tags[] = {"GER", "FRA", "ENG", "SOV", "ITA", "USA", "JAP", "POL"};
		std::mt19937 random(1936);
		std::string out;
		out.reserve(LEXER_DATA_SIZE + (1 << 20));
		AppendFormat(out, 0, "date=1936.1.1.%d", 12);
		for (int province = 1; out.size() < LEXER_DATA_SIZE; ++province)
		{
			const char* owner = tags[random() % 8];
			AppendFormat(out, 0, "province=");
			Append(out, 0, "{");
			AppendFormat(out, 1, "id=%d", province);
			AppendFormat(out, 1, "owner=\"%s\"", owner);
			AppendFormat(out, 1, "controller=%s", tags[random() % 8]);
			AppendFormat(out, 1, "manpower=%d.%03d", static_cast<int>(random() % 20), static_cast<int>(random() % 1000));
			AppendFormat(out, 1, "leadership=0.%03d", static_cast<int>(random() % 1000));
			AppendFormat(out, 1, "infra=%d.%03d", static_cast<int>(random() % 10), static_cast<int>(random() % 1000));
			Append(out, 1, "history=");
			Append(out, 1, "{");
			for (int year = 0; year < 2; ++year)
			{
				AppendFormat(out, 2, "%d.%d.%d=", 1936 + year, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
				Append(out, 2, "{");
				AppendFormat(out, 3, "owner=%s", tags[random() % 8]);
				AppendFormat(out, 3, "points=%d", static_cast<int>(random() % 10));
				Append(out, 2, "}");
			}
			Append(out, 1, "}");
			for (int unit = 0; unit < 2; ++unit)
			{
				Append(out, 1, "unit=");
				Append(out, 1, "{");
				AppendId(out, 2, "id", province * 4 + unit, 4713);
				AppendFormat(out, 2, "name=\"%d. Infanterie-Division\"", province % 400 + unit);
				AppendFormat(out, 2, "location=%d", province);
				AppendFormat(out, 2, "strength=%d.%03d", static_cast<int>(random() % 100), static_cast<int>(random() % 1000));
				AppendFormat(out, 2, "organisation=%d.500", static_cast<int>(random() % 80));
				AppendFormat(out, 2, "experience=-%d.25", static_cast<int>(random() % 5));
				Append(out, 2, "is_reserve=no");
				AppendId(out, 2, "leader", province, 12);
				Append(out, 1, "}");
			}
			Append(out, 0, "}");
		}
		return CBlob(out.data(), out.size());
	}();
	return data;
}

// Reads any statement the way loaders do: numbers as fixed point, words and strings as
// strings, "id" blocks as ids, other blocks as children (a stack object, so the tree
// itself costs nothing). Unknown kinds are skipped. Every node reads its strings into
// one string of the walk, so that what the allocation count measures is the lexer and
// the reader, not a new string per unit name.
class CBenchNode : public CPersistent
{
public:
	CBenchNode(int64_t& sum, CString& text) : m_Sum(sum), m_Text(text) {}

	void ReadToken(CReader& reader, int key) override
	{
		const CToken& value = reader.GetValue();
		if (value.Is(TOKEN_OPEN_BRACE))
		{
			if (key == KW_id || key == KW_leader)
			{
				CID id;
				reader.ReadId(id);
				m_Sum += id.id;
				return;
			}
			CBenchNode child(m_Sum, m_Text);
			reader.ReadObject(child);
			return;
		}
		if (value.Is(TOKEN_INT))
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
			m_Sum += value.GetId();
		}
	}

private:
	int64_t& m_Sum;
	CString& m_Text;
};

void BM_TextLexer(benchmark::State& state)
{
	const CBlob& data = SaveLikeData();
	for (auto _ : state)
	{
		CMemoryFile file(const_cast<CBlob*>(&data), false, CFile::MODE_TEXT);
		CTextLexer lexer(file);
		int64_t tokens = 0;
		while (lexer.ReadToken())
			++tokens;
		benchmark::DoNotOptimize(tokens);
	}
	SetDecimalBytesProcessed(state, data.GetSize());
}
BENCHMARK(BM_TextLexer)->Unit(benchmark::kMillisecond);

void BM_TextLexerAndReader(benchmark::State& state)
{
	const CBlob& data = SaveLikeData();
	const uint64_t allocationsBefore = GetAllocationCount();
	for (auto _ : state)
	{
		CMemoryFile file(const_cast<CBlob*>(&data), false, CFile::MODE_TEXT);
		CTextLexer lexer(file);
		CReader reader(lexer, "save.zorv");
		int64_t sum = 0;
		CString text;
		CBenchNode root(sum, text);
		root.ReadBlock(reader);
		benchmark::DoNotOptimize(sum);
	}
	SetDecimalBytesProcessed(state, data.GetSize());
	state.counters["allocations_per_MB"] = static_cast<double>(GetAllocationCount() - allocationsBefore) /
	                                       static_cast<double>(state.iterations()) / (static_cast<double>(data.GetSize()) / 1e6);
}
BENCHMARK(BM_TextLexerAndReader)->Unit(benchmark::kMillisecond);

// A typical command: its id, the country, a target id block, amounts and a name.
class CBenchCommand : public CPersistent
{
public:
	CID m_Id{4713, 77};
	CString m_Country = "GER";
	CID m_Target{4714, 12345};
	int m_Count = 3;
	CFixedPoint m_Amount = CFixedPoint::FromRaw(12500);
	CFixedPoint64 m_Money = CFixedPoint64::FromRaw(int64_t{5000000} * 32768);
	bool m_Flag = true;
	CString m_Name = "12. Panzer-Division";

	void Write(CWriter& writer) const override
	{
		writer.WriteId(KW_id, m_Id);
		writer.WriteString(KW_country, m_Country);
		writer.WriteId(KW_target, m_Target);
		writer.WriteInt(KW_size, m_Count);
		writer.WriteFixedPoint(KW_value, m_Amount);
		writer.WriteFixedPoint64(KW_money, m_Money);
		writer.WriteBool(KW_is_reserve, m_Flag);
		writer.WriteString(KW_name, m_Name);
	}
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_id: reader.ReadId(m_Id); break;
		case KW_country: reader.ReadString(m_Country); break;
		case KW_target: reader.ReadId(m_Target); break;
		case KW_size: reader.ReadInt(m_Count); break;
		case KW_value: reader.ReadFixedPoint(m_Amount); break;
		case KW_money: reader.ReadFixedPoint64(m_Money); break;
		case KW_is_reserve: reader.ReadBool(m_Flag); break;
		case KW_name: reader.ReadString(m_Name); break;
		default: CPersistent::ReadToken(reader, key);
		}
	}
};

void BM_BinaryCommandRoundTrip(benchmark::State& state)
{
	const CBenchCommand sent;
	CBenchCommand received;
	CBlob buffer;
	buffer.Reserve(4096);
	uint64_t allocationsBefore = 0;
	for (auto _ : state)
	{
		buffer.Clear();
		{
			CMemoryFile file(&buffer, true, CFile::MODE_BINARY);
			CWriter writer(&file, false);
			writer.WriteKeyedObject(KW_unit, sent);
		}
		CMemoryFile file(&buffer, false, CFile::MODE_BINARY);
		CBinaryLexer lexer(file);
		CReader reader(lexer, "session");
		reader.ReadNext();
		reader.ReadObject(received);
		benchmark::DoNotOptimize(received.m_Count);
		if (allocationsBefore == 0)   // counted from the second command on
			allocationsBefore = GetAllocationCount();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.GetSize()));
	state.counters["bytes_per_command"] = static_cast<double>(buffer.GetSize());
	if (state.iterations() > 1)
		state.counters["allocations_per_command"] =
			static_cast<double>(GetAllocationCount() - allocationsBefore) / static_cast<double>(state.iterations() - 1);
}
BENCHMARK(BM_BinaryCommandRoundTrip);
}  // namespace
