#pragma once
// CCountryTechnology: what a country knows and is learning: its research state (the level
// and progress of every technology, owned), the research list and the one the country
// file starts every new game with, its standing, research decay and licensor in each
// technology category, and the shares of categories it granted to others.
//
// The lists by category are sized once, to the technology database's categories.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <memory>
#include <utility>
#include <vector>

class CCountry;
class CTechnologyStatus;

class CCountryTechnology
{
public:
	// Back to a new game: no research, levels, skills or decay; the licensors and shares
	// stay.
	void Reset();

	using GrantedShares = std::vector<std::pair<CCountryTag, int>>;

	CCountryTechnology();
	~CCountryTechnology();
	CCountryTechnology(const CCountryTechnology&) = delete;
	CCountryTechnology& operator=(const CCountryTechnology&) = delete;

	// Makes the research state of the country, and sizes the lists by category.
	void Create(CCountry* country, int categories);

	// The research state: levels, progress and the sums of their effects.
	CTechnologyStatus& GetStatus() { return *m_Status; }
	const CTechnologyStatus& GetStatus() const { return *m_Status; }
	bool HasStatus() const { return m_Status != nullptr; }

	// Technologies being researched, in order, and the list of the country file, which
	// every new game starts with.
	CList<int>& GetResearch() { return m_Research; }
	const CList<int>& GetResearch() const { return m_Research; }
	CList<int>& GetStartResearch() { return m_StartResearch; }
	const CList<int>& GetStartResearch() const { return m_StartResearch; }
	// Appends a technology (above 0) unless the list holds it already.
	void AddResearch(int technology);
	// The research list becomes the one new games start with.
	void KeepStartResearch();

	// The country's standing in each category; 0 outside the categories, where setting
	// one does nothing.
	std::vector<CFixedPoint>& GetCategorySkills() { return m_CategorySkills; }
	const std::vector<CFixedPoint>& GetCategorySkills() const { return m_CategorySkills; }
	CFixedPoint GetCategorySkill(int category) const;
	void SetCategorySkill(int category, const CFixedPoint& value);
	void ClearCategorySkills();

	// Per category, the country sharing it with this one; the empty tag when none (and
	// outside the categories).
	std::vector<CCountryTag>& GetCategoryLicensors() { return m_CategoryLicensors; }
	const std::vector<CCountryTag>& GetCategoryLicensors() const { return m_CategoryLicensors; }
	const CCountryTag& GetLicensor(int category) const;
	bool IsCategory(int category) const { return category >= 0 && category < static_cast<int>(m_CategoryLicensors.size()); }

	// Shares this country granted: recipient and category index, in the order granted.
	GrantedShares& GetGrantedShares() { return m_GrantedShares; }
	const GrantedShares& GetGrantedShares() const { return m_GrantedShares; }

	// Research decay per category given by the ministers, in thousandths (recomputed).
	std::vector<int>& GetCategoryDecay() { return m_CategoryDecay; }
	const std::vector<int>& GetCategoryDecay() const { return m_CategoryDecay; }
	void ClearCategoryDecay();

private:
	std::unique_ptr<CTechnologyStatus> m_Status;
	CList<int> m_Research;
	CList<int> m_StartResearch;
	std::vector<CFixedPoint> m_CategorySkills;
	std::vector<CCountryTag> m_CategoryLicensors;
	GrantedShares m_GrantedShares;
	std::vector<int> m_CategoryDecay;
};
