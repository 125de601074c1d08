// What a unit shows of itself on the map: the number and the label of its counter, and
// its name fitted to a field. The texts read the unit and the local player's view of it
// (the visibility level); they change nothing of the game.

#include "units/unitdisplay.h"

#include "core/fixedpoint.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "technology/subunitdefinitions.h"
#include "units/graphicsowner.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <cstdio>
#include <cstring>

CString FormatGroupedNumber(int64_t number)
{
	char text[32];
	if (number < 1000)
		std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
	else
		std::snprintf(text, sizeof text, "%lld,%03lld", static_cast<long long>(number / 1000),
		              static_cast<long long>(number % 1000));
	return CString(text);
}

CString FormatAbbreviatedNumber(const CFixedPoint& strength)
{
	// Strength in thousandths times 100 men: a tenth of the raw value, exact.
	const int64_t men = strength.GetRaw() / 10;
	char text[32];
	if (men >= 2000000)
	{
		// The strength over 10,000 in thousandths, printed with two decimals cut.
		const int64_t value = strength.GetRaw() / 10000;
		std::snprintf(text, sizeof text, "%lld.%02lldM", static_cast<long long>(value / 1000),
		              static_cast<long long>(value % 1000 / 10));
		return CString(text);
	}
	if (men >= 100000)
	{
		std::snprintf(text, sizeof text, "%lldK", static_cast<long long>(men / 1000));
		return CString(text);
	}
	return FormatGroupedNumber(men);
}

CString CSubUnit::GetStrengthText() const
{
	if (IsRegiment())
		return FormatAbbreviatedNumber(GetStrength());
	return CString(GetStrength().GetTruncated()) + "%";
}

// Names --------------------------------------------------------------------------------

CString CUnit::GetShortName(int length) const
{
	const CString name = GetName();
	if (length > 2 && length < name.GetLength())
		return name.Mid(0, length - 3) + "...";
	return name;
}

// The counter ------------------------------------------------------------------------------

void CUnit::RefreshCounterLabel()
{
	CString label;
	if (GetVisibilityLevel() <= 4)
		label = CString("???");
	else if (CSettings::GetInstance().GetMapRenderingOptions().GetShowUnitNames())
		label = GetName();
	else if (m_pLeader != nullptr && m_pLeader->IsValid())
		label = m_pLeader->GetName();
	m_Display.SetCounterLabel(label);
	if (CZorvAvatar* avatar = m_Display.GetAvatar())
		m_Display.GetGraphicsOwner()->SetCounterTexts(*avatar, label, GetCounterText());
}

void CUnit::UpdateCounter()
{
	if (m_Display.GetAvatar() != nullptr)
		RefreshCounterLabel();
}

void CUnit::UpdateCounter(float, bool counterMode, int value, bool)
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	CZorvAvatar* avatar = m_Display.GetAvatar();
	if (owner == nullptr || avatar == nullptr)
		return;
	owner->SetCounterMode(*avatar, counterMode, value);
	// The level is the player's view of the unit, the same on every frame of an hour
	// unless the intel changed: the counter's picture (the type shows from level 3) and
	// label ("???" up to 4) are made anew only then.
	const int level = owner->RefreshesVisibility() ? GetVisibilityLevel() : UpdateVisibility();
	if (level != m_Display.GetCounterLevel())
	{
		m_Display.SetCounterLevel(level);
		owner->SetCounterLook(*avatar, GetCounterLook());
		RefreshCounterLabel();
	}
}

void CNavy::UpdateCounter()
{
	CUnit::UpdateCounter();
}

void CNavy::UpdateCounter(float elapsed, bool counterMode, int value, bool moving)
{
	CUnit::UpdateCounter(elapsed, counterMode, value, moving);
	CUnitDisplay& display = AccessDisplay();
	CGraphicsOwner* owner = display.GetGraphicsOwner();
	CZorvAvatar* avatar = display.GetAvatar();
	if (owner == nullptr || avatar == nullptr)
		return;
	if (moving || !GetPath().IsEmpty())
		owner->SetCounterActive(*avatar, true, false);
	// The figure takes its target facing at once (the step of 1.25 rad a second towards
	// it would end there all the same); the counters are drawn in its place otherwise.
	if (!counterMode)
	{
		display.SetFacing(display.GetTargetFacing());
		owner->SetAvatarFacing(*avatar, display.GetFacing());
	}
}

CString CUnit::GetCounterText() const
{
	return FormatGroupedNumber(GetSubUnitCount());
}

CString CArmy::GetCounterText() const
{
	// Brigades count their men (a hundred per point of strength), other sub-units their
	// strength, each cut to a whole number.
	int64_t men = 0;
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr)
			men += subUnit->IsRegiment() ? subUnit->GetStrength().GetRaw() / 10 : subUnit->GetStrength().GetTruncated();
	const CString number = FormatGroupedNumber(men);
	return GetEntryStrengthRatio() < GetRequiredStrengthRatio() ? CString("\xA7R") + number : number;
}

CString CNavy::GetCounterText() const
{
	return CUnit::GetCounterText();
}

CString CAir::GetCounterText() const
{
	return CUnit::GetCounterText();
}

// The figure ---------------------------------------------------------------------------------

CZorvAvatar* CUnit::CreateFigure(const CString& culture, const CString& type, const CSubUnit* first)
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return nullptr;
	// The candidate names are written into one buffer of the thread, kept between calls:
	// the hour in which many units are raised or changed rebuilds every figure, and
	// would otherwise make each candidate anew.
	thread_local CString prefix;
	thread_local CString name;
	bool found = false;
	if (first != nullptr)
	{
		// The builder's own figures of the type, from the sub-unit's model down.
		const char* tag = first->GetBuilderOrOwner().GetTag();
		prefix.Assign(tag, static_cast<int>(std::strlen(tag)));
		prefix += '_';
		prefix += first->GetDefinition().GetKey();
		prefix += '_';
		for (int model = first->GetHistoricalModel() > 0 ? first->GetHistoricalModel() : 0; model >= 0 && !found; --model)
		{
			name.Assign(prefix.GetCharPtr(), prefix.GetLength());
			name += CString(model);
			name += "_actor";
			found = owner->HasObjectType(name);
		}
	}
	else
	{
		name.Assign("0_actor", 7);
		found = owner->HasObjectType(name);
	}
	if (!found)
	{
		name.Assign(culture.GetCharPtr(), culture.GetLength());
		name += type;
		found = owner->HasObjectType(name);
	}
	if (!found)
	{
		name.Assign("Generic", 7);
		name += type;
		found = owner->HasObjectType(name);
	}
	if (!found)
	{
		LOG_STREAM(LOG_ERROR) << "Missing avatar graphics for type: " << type << "\n";
		name.Assign("GenericInfantry", 15);
		if (!owner->HasObjectType(name))
			return nullptr;
	}
	const float height = type == "Infantry" ? 0.0f : 0.2f;
	return owner->MakeAvatar(*this, name, GetEchelonSymbolIndex(), height);
}

void CUnit::DeleteAvatar()
{
	CZorvAvatar* avatar = m_Display.GetAvatar();
	if (avatar == nullptr)
		return;
	m_Display.SetAvatar(nullptr);
	if (CGraphicsOwner* owner = m_Display.GetGraphicsOwner())
		owner->DeleteAvatar(*this, avatar);
}

void CUnit::CreateAvatar()
{
	// 1.
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return;
	// 2, 3.
	DeleteAvatar();
	const CString culture = GetGraphicalCultureName();
	const CString type = GetSpriteName();
	const CSubUnit* first = HasSubUnits() ? GetHead()->GetData() : nullptr;
	CZorvAvatar* avatar = CreateFigure(culture, type, first);
	m_Display.SetAvatar(avatar);
	// The display-dirty flag stays: the hourly step reads it on every machine alike.
	if (avatar == nullptr)
		return;
	// 4. The equipment of foot and horse.
	if (type == "Infantry")
	{
		const bool large = GetEchelonSymbolIndex() > 1 || GetSubUnitCount() > 1;
		owner->AttachWeapon(*avatar, culture, CString(large ? "Gun2" : "Gun1"));
		owner->AttachHelmet(*avatar, culture, CString(large ? "Helmet2" : "Helmet1"));
	}
	else if (type == "Cavalry")
	{
		owner->AttachWeapon(*avatar, culture, CString("Gun1"));
		owner->AttachHelmet(*avatar, culture, CString("CavalryHelmet1"));
		owner->AttachSecondWeapon(*avatar, culture, CString("Gun3"), CString("PistolNode"));
	}
	// 5.
	owner->SetAvatarCountry(*avatar, GetOwner());
	// 6, 7. A lent unit shows the lender's shield in its new owner's colour.
	owner->SetCounterLook(*avatar, GetCounterLook());
	// 8.
	RefreshCounterLabel();
	// 9, 10.
	owner->PlaceAvatar(*this, *avatar);
	if (!GetPath().IsEmpty())
		StartMoveAnimation();
	else
		owner->PlayAnimation(*avatar, IsInCombat() ? "attack" : "idle");
}

CGraphicsOwner::SCounterLook CUnit::GetCounterLook() const
{
	CGraphicsOwner::SCounterLook look;
	look.m_ColourOf = GetOwner();
	look.m_ShieldOf = GetExpeditionaryOwner().IsNull() ? GetOwner() : GetExpeditionaryOwner();
	look.m_SizeSymbol = GetEchelonSymbolIndex();
	look.m_TypeName = GetVisibleTypeName();
	return look;
}
