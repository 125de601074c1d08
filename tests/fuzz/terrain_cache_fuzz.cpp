// Fuzz target: the quad caches of the 3D map as a damaged or hostile map folder could hold
// them. The first byte picks the file: even, the payload of quad_index.bin for a grid of
// (second and third byte) quads; odd, one record of all_quads.bin for quad (second byte)
// with (third byte mod 64) province entries. The rest is the bytes. Either parse must
// refuse what does not fit, never read outside the bytes, and what it accepts must hold
// together (the index's sizes add up to its total, the record's index starts ascend).

#include "terrain/provincemanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 3)
		return 0;
	const uint8_t* bytes = data + 3;
	const size_t count = size - 3;
	if ((data[0] & 1) == 0)
	{
		const size_t quads = static_cast<size_t>(data[1] | data[2] << 8);
		std::vector<std::pair<int32_t, int32_t>> entries;
		int32_t largest = 0, total = 0;
		if (CProvinceManager::ParseQuadIndex(std::string(reinterpret_cast<const char*>(bytes), count), quads, entries,
		                                     largest, total))
		{
			int64_t sum = 0;
			for (const auto& [quad, length] : entries)
			{
				if (quad < 0 || static_cast<size_t>(quad) >= quads || length <= 0 || length > largest)
					std::abort();
				sum += length;
			}
			if (sum != total)
				std::abort();
		}
		return 0;
	}
	CProvinceManager::SQuadRecordView view;
	if (CProvinceManager::ParseQuadRecord(data[1], data[2] % 64, bytes, count, view))
	{
		if (view.starts.size() != static_cast<size_t>(data[2] % 64) + 1)
			std::abort();
		for (size_t entry = 0; entry + 1 < view.starts.size(); ++entry)
			if (view.starts[entry] > view.starts[entry + 1])
				std::abort();
		// A border strip kept as pieces makes at most 65,536 vertices, each of 12 bytes, with
		// whole triangles.
		if (view.borderPieces &&
		    (view.borderVertexBytes % 12 != 0 || view.borderVertexBytes > 65536 * 12 || view.borderIndexBytes % 6 != 0))
			std::abort();
		// Every index lies inside the bytes and names a vertex of the record.
		for (size_t slice = 0; slice < view.slices.size(); ++slice)
			for (int32_t at = 0; at < view.sliceBytes[slice]; at += 2)
				if (static_cast<int32_t>(view.slices[slice][at] | view.slices[slice][at + 1] << 8) * 8 >= view.landBytes)
					std::abort();
	}
	return 0;
}
