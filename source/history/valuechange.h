#pragma once
// TValueChange: a history entry that sets one decimal value of its object forward and puts
// back, backward, exactly the value the forward step found. TBase is the entry base of the
// object's history (it takes the object in its constructor); each kind says how the value is
// read and set. Written as "key = value", the key being the entry's type keyword.

#include "core/fixedpoint.h"
#include "files/writer.h"

template <class TBase, class TObject>
class TValueChange : public TBase
{
public:
	void SetValue(const CFixedPoint& value) { m_Value = value; }
	const CFixedPoint& GetValue() const { return m_Value; }
	void Execute(bool forward) override
	{
		if (forward)
			m_Saved = GetCurrent();
		Apply(forward ? m_Value : m_Saved);
	}
	void Write(CWriter& writer) const override { writer.WriteFixedPoint(this->GetType(), m_Value); }

protected:
	explicit TValueChange(TObject* object) : TBase(object) {}
	virtual CFixedPoint GetCurrent() const = 0;
	virtual void Apply(const CFixedPoint& value) = 0;

	CFixedPoint m_Value;
	CFixedPoint m_Saved;
};
