#pragma once
// Small remembered pairs that survive a save: the AI's values per object id, province
// and country (threat, interest, distances, war targets) and a country's dates per other
// country. Each holder writes its fields as one block of statements and reads them
// back; the owners keep them in lists.
//
//     CIDValue               { id = { id = N type = T } value = 3.000 }
//     CProvinceValue         { id = 1234 value = 5 }
//     CProvinceFloat         { id = 1234 value = 0.500000 }
//     CStringIntInt          { key = "name" id = 7 value = 5 }
//     CCountryValue          { id = "GER" value = 5 }
//     CCountryDate           { id = "ENG" date = "1936.1.1.0" }
//
// A country tag that names nothing reads as the null tag, without a report; other
// unknown keys are reported as unexpected. The AI's war targets (ai/wartargetvalue.h)
// are kept the same way.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

class CReader;

// Reads the value of a country statement: the registry's tag of the text, the null tag
// when none has it; a block value is skipped as malformed.
void ReadCountryTagValue(CReader& reader, CCountryTag& country);

class CIDValue : public CPersistent
{
public:
	// That id with the value n (n x 1000 raw).
	explicit CIDValue(const CID& id = CID(), int n = 0) : m_Id(id), m_Value(n) {}

	const CID& GetId() const { return m_Id; }
	const CFixedPoint& GetValue() const { return m_Value; }
	void SetValue(const CFixedPoint& value) { m_Value = value; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CID m_Id;
	CFixedPoint m_Value;
};

class CProvinceValue : public CPersistent
{
public:
	explicit CProvinceValue(int provinceId = 0, int value = 0) : m_ProvinceId(provinceId), m_Value(value) {}

	int GetProvinceId() const { return m_ProvinceId; }
	int GetValue() const { return m_Value; }
	void SetValue(int value) { m_Value = value; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	int m_ProvinceId;
	int m_Value;
};

class CProvinceFloat : public CPersistent
{
public:
	explicit CProvinceFloat(int provinceId = 0, float value = 0.0f) : m_ProvinceId(provinceId), m_Value(value) {}

	int GetProvinceId() const { return m_ProvinceId; }
	float GetValue() const { return m_Value; }
	void SetValue(float value) { m_Value = value; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	int m_ProvinceId;
	float m_Value;
};

class CStringIntInt : public CPersistent
{
public:
	CStringIntInt() = default;
	CStringIntInt(const CString& key, int id, int value) : m_Id(id), m_Key(key), m_Value(value) {}

	int GetId() const { return m_Id; }
	const CString& GetKey() const { return m_Key; }
	int GetValue() const { return m_Value; }
	void SetValue(int value) { m_Value = value; }

	// "key" (quoted), then "id" and "value".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	int m_Id = 0;
	CString m_Key;
	int m_Value = 0;
};

class CCountryValue : public CPersistent
{
public:
	CCountryValue() = default;
	CCountryValue(const CCountryTag& country, int value) : m_Country(country), m_Value(value) {}

	const CCountryTag& GetCountry() const { return m_Country; }
	int GetValue() const { return m_Value; }
	void SetValue(int value) { m_Value = value; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CCountryTag m_Country;
	int m_Value = 0;
};

class CCountryDate : public CPersistent
{
public:
	// The null tag and the given date: what a save block about to be read starts from
	// (the reader passes the game's date in; a block's own "date" replaces it).
	explicit CCountryDate(const CKyvDate& date) : m_Date(date) {}
	CCountryDate(const CCountryTag& country, const CKyvDate& date) : m_Country(country), m_Date(date) {}

	const CCountryTag& GetCountry() const { return m_Country; }
	const CKyvDate& GetDate() const { return m_Date; }
	void SetDate(const CKyvDate& date) { m_Date = date; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CCountryTag m_Country;
	CKyvDate m_Date;
};
