#include "net/textbuffer.h"

#include "platform/input.h"

#include <algorithm>

CTextBufferObserver::~CTextBufferObserver() = default;

CTextBuffer::CTextBuffer() : m_Lines(1)
{
}

CTextBuffer::~CTextBuffer() = default;

void CTextBuffer::SetText(const CString& text)
{
	m_Lines[0] = text.GetLength() > m_Limit ? text.Mid(0, m_Limit) : text;
	m_Caret = m_Lines[0].GetLength();
}

void CTextBuffer::SetCaretPosition(int position)
{
	m_Caret = std::clamp(position, 0, m_Lines[0].GetLength());
}

int CTextBuffer::MeasureText(const CString& text) const
{
	return m_Measure ? m_Measure(text) : m_Format.GetTextWidth(text);
}

int CTextBuffer::GetCaretOffset() const
{
	return MeasureText(m_Lines[0].Mid(0, m_Caret));
}

void CTextBuffer::Insert(char c)
{
	std::string text = m_Lines[0].GetStdString();
	if (static_cast<int>(text.size()) >= m_Limit)
		return;
	text.insert(static_cast<size_t>(m_Caret), 1, c);
	m_Lines[0] = CString(text.c_str());
	++m_Caret;
	NotifyObservers(&CTextBufferObserver::OnTextBufferChanged, NOTIFY_INSERTED);
}

bool CTextBuffer::HandleKey(const CKeyEvent& key)
{
	const int length = m_Lines[0].GetLength();
	if (key.IsCharacter())
	{
		const int code = key.GetCode();
		if (code == VKEY_ENTER)
		{
			NotifyObservers(&CTextBufferObserver::OnTextBufferChanged, NOTIFY_ENTER);
			return true;
		}
		if (code == VKEY_BACKSPACE)
		{
			if (m_Caret > 0)
			{
				std::string text = m_Lines[0].GetStdString();
				text.erase(static_cast<size_t>(m_Caret - 1), 1);
				m_Lines[0] = CString(text.c_str());
				--m_Caret;
			}
			return true;
		}
		// Control characters are no text.
		if (code < 32 || code > 255)
			return false;
		Insert(static_cast<char>(code));
		return true;
	}
	if (key.IsLeftArrow())
		m_Caret = std::max(m_Caret - 1, 0);
	else if (key.IsRightArrow())
		m_Caret = std::min(m_Caret + 1, length);
	else if (key.IsHome())
		m_Caret = 0;
	else if (key.IsEnd())
		m_Caret = length;
	else if (key.IsDelete())
	{
		if (m_Caret < length)
		{
			std::string text = m_Lines[0].GetStdString();
			text.erase(static_cast<size_t>(m_Caret), 1);
			m_Lines[0] = CString(text.c_str());
		}
	}
	else
		return false;
	return true;
}
