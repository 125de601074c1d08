// Fuzz target: the binary cache of the key-frame animations over arbitrary bytes, with
// and without a digest to match. Besides crashes and sanitizer reports: a cache that is
// refused leaves no frames behind, and one that is taken must match its own digest and
// write a form that reads back and writes again to the same bytes.

#include "objects/vertexanimation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CVertexAnimation animation;
	const bool read = animation.FromBinary(data, size, nullptr);
	if (!read)
	{
		if (animation.GetFrameCount() != 0)
			std::abort();
		return 0;
	}
	for (size_t i = 0; i < animation.GetFrameCount(); ++i)
	{
		const CVertexAnimationFrame& frame = animation.GetFrame(i);
		volatile float sum = 0.0f;
		for (float value : frame.GetVertices())
			sum = sum + value;
		for (uint16_t index : frame.GetIndices())
			sum = sum + index;
	}
	// The digest and the stamp close the bytes: asked for, the digest must match.
	CVertexAnimation::CDigest digest{};
	CVertexAnimation::SStamp stamp;
	if (!CVertexAnimation::ReadTrailer(data, size, digest, stamp))
		std::abort();
	CVertexAnimation again;
	if (!again.FromBinary(data, size, &digest))
		std::abort();
	const std::vector<uint8_t> written = animation.ToBinary(digest, stamp);
	if (written.empty())
		return 0;
	CVertexAnimation back;
	if (!back.FromBinary(written.data(), written.size(), &digest) || back.ToBinary(digest, stamp) != written)
		std::abort();
	return 0;
}
