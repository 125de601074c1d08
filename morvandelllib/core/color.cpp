#include "core/color.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "files/rangecheck.h"
#include "files/token.h"
#include "files/writer.h"

#include <cmath>

namespace
{
constexpr float OPAQUE_LIMIT = 0.999f;

// Truncation toward zero that is defined for every float: NaN gives 0 and values
// beyond the 64-bit range are held at its ends.
int64_t Truncate(float value)
{
	if (std::isnan(value))
		return 0;
	if (value >= 9.2e18f)
		return INT64_MAX;
	if (value <= -9.2e18f)
		return INT64_MIN;
	return static_cast<int64_t>(value);
}

uint32_t ToByte(float component)
{
	return static_cast<uint32_t>(static_cast<uint64_t>(Truncate(component * 255.0f)) & 0xFFu);
}

float FromByte(uint32_t byte)
{
	return static_cast<float>(byte & 0xFFu) / 255.0f;
}

// A component text: 0..1 as it stands, above 1 a 0..255 value. False, and the
// component unchanged, when the text is no number. A value below 0 or above 255 is
// reported by the reader and clamped.
bool ScanComponent(CReader& reader, const CToken& token, float& component)
{
	float value = 0.0f;
	if (!token.ScanFloat(value))
		return false;
	value = static_cast<float>(ClampToRange(reader, "color component", value, 0.0, 255.0));
	component = value > 1.0f ? value / 255.0f : value;
	return true;
}

void PutInt(CWriter& writer, int64_t value)
{
	CToken token;
	token.SetInt(static_cast<int>(value));
	writer.PutToken(token);
}
} // namespace

CColor::CColor() = default;

CColor::CColor(float red, float green, float blue, float alpha)
{
	Set(red, green, blue, alpha);
}

CColor::CColor(const SColorComponents& components)
{
	Set(components.red, components.green, components.blue, components.alpha);
}

void CColor::Set(float red, float green, float blue, float alpha)
{
	m_Red = red;
	m_Green = green;
	m_Blue = blue;
	m_Alpha = alpha;
	UpdateOpaqueWhite();
}

void CColor::SetAlpha(float alpha)
{
	m_Alpha = alpha;
	UpdateOpaqueWhite();
}

void CColor::UpdateOpaqueWhite()
{
	m_OpaqueWhite = m_Red > OPAQUE_LIMIT && m_Green > OPAQUE_LIMIT && m_Blue > OPAQUE_LIMIT && m_Alpha > OPAQUE_LIMIT;
}

uint32_t CColor::GetARGB() const
{
	return (ToByte(m_Alpha) << 24) | (ToByte(m_Red) << 16) | (ToByte(m_Green) << 8) | ToByte(m_Blue);
}

void CColor::SetARGB(uint32_t packed)
{
	Set(FromByte(packed >> 16), FromByte(packed >> 8), FromByte(packed), FromByte(packed >> 24));
}

uint32_t CColor::GetPacked(int blueBits, int greenBits, int redBits, int alphaBits) const
{
	const int bits[4] = {blueBits, greenBits, redBits, alphaBits};
	const float components[4] = {m_Blue, m_Green, m_Red, m_Alpha};
	uint64_t sum = 0;
	int64_t shift = 0;
	for (int i = 0; i < 4; ++i)
	{
		if (bits[i] > 0 && shift < 64)
		{
			const float largest = std::ldexp(1.0f, bits[i] < 64 ? bits[i] : 64) - 1.0f;
			sum += static_cast<uint64_t>(Truncate(largest * components[i])) << shift;
		}
		if (bits[i] > 0)
			shift += bits[i];
	}
	return static_cast<uint32_t>(sum);
}

CColor CColor::Scale(float factor) const
{
	CColor result(*this);
	if (factor > 1.0f)
	{
		result.Set(1.0f - (1.0f - m_Red) / factor, 1.0f - (1.0f - m_Green) / factor, 1.0f - (1.0f - m_Blue) / factor,
		           m_Alpha);
	}
	else if (factor < 1.0f)
	{
		result.Set(m_Red * factor, m_Green * factor, m_Blue * factor, m_Alpha);
	}
	return result;
}

void CColor::WriteBlock(CWriter& writer) const
{
	// The text form is " { r g b  }" and a newline. Braces and spaces go out as their
	// own tokens: a binary stream drops the spaces and keeps the braces, so the block
	// reads back from either form.
	const CToken space(TOKEN_SPACE, " ");
	writer.PutToken(space);
	writer.WriteToken(TOKEN_OPEN_BRACE);
	writer.PutToken(space);
	for (float component : {m_Red, m_Green, m_Blue})
	{
		PutInt(writer, Truncate(component * 255.0f));
		writer.PutToken(space);
	}
	if (m_Alpha != 1.0f)
	{
		PutInt(writer, Truncate(m_Alpha * 255.0f));
		writer.PutToken(space);
	}
	writer.PutToken(space);
	writer.WriteToken(TOKEN_CLOSE_BRACE);
	writer.WriteToken(TOKEN_NEWLINE);
}

void CColor::ReadBlock(CReader& reader)
{
	CLexer& lexer = reader.GetLexer();
	if (!lexer.GetToken().Is(TOKEN_OPEN_BRACE))
	{
		// No block: nothing of it is read, so the statements after it stay whole.
		reader.ReportMalformed();
		return;
	}

	// Red, green, blue. A block that closes early is malformed and ends there.
	for (float* component : {&m_Red, &m_Green, &m_Blue})
	{
		if (!lexer.ReadToken())
		{
			UpdateOpaqueWhite();
			return;
		}
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_CLOSE_BRACE))
		{
			reader.ReportMalformed();
			UpdateOpaqueWhite();
			return;
		}
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			reader.ReportMalformed();
			lexer.SkipToBlockClose();
			continue;
		}
		ScanComponent(reader, token, *component);
	}

	// Alpha: optional, an integer token.
	m_Alpha = 1.0f;
	bool closed = false;
	if (lexer.ReadToken() && !(closed = lexer.GetToken().Is(TOKEN_CLOSE_BRACE)))
	{
		const CToken& token = lexer.GetToken();
		if (!token.Is(TOKEN_INT))
			reader.ReportMalformed();
		if (token.Is(TOKEN_OPEN_BRACE))
			lexer.SkipToBlockClose();
		else
			ScanComponent(reader, token, m_Alpha);
		if (lexer.ReadToken() && !(closed = lexer.GetToken().Is(TOKEN_CLOSE_BRACE)))
		{
			// Too many values: the block still ends at its own "}".
			reader.ReportMalformed();
			if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
				lexer.SkipToBlockClose();
			lexer.SkipToBlockClose();
		}
	}
	UpdateOpaqueWhite();
}

bool CColor::operator==(const CColor& other) const
{
	return m_Red == other.m_Red && m_Green == other.m_Green && m_Blue == other.m_Blue && m_Alpha == other.m_Alpha;
}

void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue)
{
	if (saturation == 0.0)
	{
		red = green = blue = value;
		return;
	}
	const double h6 = hue * 6.0;
	const double sector = std::floor(h6);
	const double f = h6 - sector;
	const double p = value * (1.0 - saturation);
	const double q = value * (1.0 - saturation * f);
	const double t = value * (1.0 - saturation * (1.0 - f));
	if (sector == 0.0)
		red = value, green = t, blue = p;
	else if (sector == 1.0)
		red = q, green = value, blue = p;
	else if (sector == 2.0)
		red = p, green = value, blue = t;
	else if (sector == 3.0)
		red = p, green = q, blue = value;
	else if (sector == 4.0)
		red = t, green = p, blue = value;
	else
		red = value, green = p, blue = q;
}
