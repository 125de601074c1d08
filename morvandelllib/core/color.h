#pragma once
// CColor: a colour of four float components, nominally 0 to 1, readable and writable in
// the data-file format and convertible to and from packed integer forms. It keeps a flag
// for opaque white (all four components above 0.999) so that renderers can skip colour
// modulation; every change of a component recomputes it.
//
// Data-file form: { r g b } or { r g b a }. Each component may be written 0..1 or
// 0..255 (values above 1 are divided by 255), mixed freely; alpha is 1 when left out.
// Writing gives 0..255 integers, and alpha only when it is not exactly 1.

#include "files/persistent.h"

#include <cstdint>

// The four components as one record.
struct SColorComponents
{
	float red = 1.0f;
	float green = 1.0f;
	float blue = 1.0f;
	float alpha = 1.0f;
};

class CColor : public CPersistent
{
public:
	// Opaque white.
	CColor();
	CColor(float red, float green, float blue, float alpha);
	explicit CColor(const SColorComponents& components);

	void Set(float red, float green, float blue, float alpha);
	void SetAlpha(float alpha);

	float GetRed() const { return m_Red; }
	float GetGreen() const { return m_Green; }
	float GetBlue() const { return m_Blue; }
	float GetAlpha() const { return m_Alpha; }
	SColorComponents GetComponents() const { return {m_Red, m_Green, m_Blue, m_Alpha}; }
	bool IsOpaqueWhite() const { return m_OpaqueWhite; }

	// Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; each component times 255,
	// truncated toward zero, its low 8 bits.
	uint32_t GetARGB() const;
	// Components from a packed colour, each byte divided by 255.
	void SetARGB(uint32_t packed);
	// Any bit layout: each component c with n bits gives trunc((2^n - 1) * c); blue at
	// bit 0, then green, red and alpha above it; the low 32 bits of the sum.
	uint32_t GetPacked(int blueBits, int greenBits, int redBits, int alphaBits) const;

	// Brighter toward white for factors above 1, darker below 1; alpha stays.
	CColor Scale(float factor) const;

	// { r g b } or { r g b a }, as integers 0..255.
	void WriteBlock(CWriter& writer) const override;
	// Reads the block whose "{" is the reader's current token. Wrong tokens record
	// "Malformed" and the colour keeps what was read; a component that does not scan
	// keeps its value. The block is always read up to its own "}".
	void ReadBlock(CReader& reader) override;

	bool operator==(const CColor& other) const;

private:
	void UpdateOpaqueWhite();

	float m_Red = 1.0f;
	float m_Green = 1.0f;
	float m_Blue = 1.0f;
	float m_Alpha = 1.0f;
	bool m_OpaqueWhite = true;
};

// Hue, saturation and value (each 0 to 1) to red, green and blue.
void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue);
