#pragma once
// CLineHierarchy: the lines from the selected army down its chain of command, drawn on
// the map while the hierarchy switch of the map rendering options is on. The screen
// updates it every frame with the selected army (or none) and draws it after the map
// while the camera is high enough for counters. It keeps the root it was built for and
// its animation time; the line geometry comes with the counters of the units, so it draws
// nothing yet.

class CCameraView;
class CUnit;

class CLineHierarchy
{
public:
	// The time wraps back by this much once above it.
	static constexpr float TIME_WRAP = 100.0f;
	// A drawn frame advances the time by at least this much.
	static constexpr float MIN_STEP = 0.2f;

	CLineHierarchy() = default;
	CLineHierarchy(const CLineHierarchy&) = delete;
	CLineHierarchy& operator=(const CLineHierarchy&) = delete;

	// Enabled while a root is given; rebuilt when the root is not the one it was built for.
	void Update(CUnit* root);
	bool IsUnchanged(const CUnit* root) const { return root == m_pRoot; }
	void Rebuild(CUnit* root);
	// Nothing while disabled; else the time advances by the elapsed seconds (at least
	// MIN_STEP) and wraps by TIME_WRAP.
	void Draw(CCameraView& view, float elapsedSeconds);

	bool IsEnabled() const { return m_Enabled; }
	const CUnit* GetRoot() const { return m_pRoot; }
	float GetTime() const { return m_Time; }
	int GetRebuildCount() const { return m_Rebuilds; }

private:
	CUnit* m_pRoot = nullptr;
	bool m_Enabled = false;
	float m_Time = 0.0f;
	int m_Rebuilds = 0;
};
