#pragma once
// COwnerArea: a connected group of provinces with one controller. Until the owner areas
// are built, every province belongs to the single null area, which answers that it is
// not a valid area.

class COwnerArea
{
public:
	virtual ~COwnerArea() = default;
	virtual bool IsValid() const { return true; }
};

class CNullOwnerArea : public COwnerArea
{
public:
	bool IsValid() const override { return false; }
};

// The one null owner area.
COwnerArea* GetNullOwnerArea();
