#pragma once
// CPersistent: the base of every object that is read from or written to the token
// format. Reading is a block of key = value statements: the block loop (ReadBlock)
// hands each key's token id to the object's ReadToken, which switches on the keyword
// id, reads the value with the reader's value readers and passes every id it does not
// handle to its base class, so that unknown keys end in "Unexpected". When the block
// has been read without errors, FinishRead sets defaults and checks values; a block
// with errors logs them once with the file name and skips FinishRead.
//
//     void CRule::ReadToken(CReader& reader, int key)
//     {
//         switch (key)
//         {
//         case KW_name: reader.ReadString(m_Name); break;
//         default: CPersistent::ReadToken(reader, key);
//         }
//     }
//
// Writing is the mirror image: WriteBlock puts braces around Write, which writes the
// fields as key = value statements through a CWriter.
//
// CFactory is the interface through which a reader asks an owner to create the object
// that a keyword names (sprite types by their keyword, commands by their type).

class CReader;
class CWriter;

class CPersistent
{
public:
	// Inline: loaders make a reading object on the stack for every block they read.
	virtual ~CPersistent() = default;

	// BeginBlock, Write, EndBlock. Classes whose written form is not a key block (a
	// colour written as { r g b }) override it.
	virtual void WriteBlock(CWriter& writer) const;
	// Writes the fields as key = value statements; the base writes nothing.
	virtual void Write(CWriter& writer) const;
	// Reads statements up to the "}" that closes the block, or the end of the input,
	// then FinishRead or the error report. Classes that read a bare list instead of
	// statements override it and consume the final "}" themselves.
	virtual void ReadBlock(CReader& reader);
	// One statement whose key has the token id key: the base records "Unexpected" and
	// skips the value.
	virtual void ReadToken(CReader& reader, int key);
	// Called after a block read without errors; the base does nothing.
	virtual void FinishRead();

protected:
	CPersistent() = default;
	CPersistent(const CPersistent&) = default;
	CPersistent& operator=(const CPersistent&) = default;
};

class CFactory
{
public:
	virtual ~CFactory();

	// Both record "Unexpected" on the reader (skipping the value) and answer null;
	// implementations of Create answer a new, unread object for the keyword, or defer
	// to their base. The context of CreateFor is the caller's own.
	virtual CPersistent* CreateFor(CReader& reader, int key, void* context);
	virtual CPersistent* Create(CReader& reader, int key);

protected:
	CFactory() = default;
	CFactory(const CFactory&) = default;
	CFactory& operator=(const CFactory&) = default;
};
