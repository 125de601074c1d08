// How a unit builds its figure through its graphics owner: the object type it picks (the
// builder's figure of its model, else culture and type, else the generic one, else
// "GenericInfantry" with the error line), the equipment of its size, the counters' look
// (the visible type at the player's intel, the lender's shield in the owner's colour),
// and the animation it starts with. A recording owner stands for the map.

#include "unittestkit.h"

#include "country/countrytag.h"
#include "log/logstream.h"
#include "units/graphicsowner.h"

#include "../../common/allocationcounter.h"
#include "../../common/logcapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using UnitTestKit::AddSubUnit;

// Knows the object types it is given, records every call and hands out tokens for
// figures (never touched).
class CRecordingOwner final : public CGraphicsOwner
{
public:
	explicit CRecordingOwner(std::set<std::string> types) : m_Types(std::move(types)) {}

	bool HasObjectType(const CString& name) const override { return m_Types.count(name.GetStdString()) > 0; }
	CZorvAvatar* MakeAvatar(CUnit&, const CString& typeName, int sizeSymbol, float height) override
	{
		m_Made.push_back(typeName.GetStdString());
		m_SizeSymbol = sizeSymbol;
		m_Height = height;
		return reinterpret_cast<CZorvAvatar*>(&m_Token);
	}
	void DeleteAvatar(CUnit&, CZorvAvatar*) override { ++m_Deleted; }
	void AttachWeapon(CZorvAvatar&, const CString& culture, const CString& item) override
	{
		m_Calls.push_back("weapon " + culture.GetStdString() + item.GetStdString());
	}
	void AttachHelmet(CZorvAvatar&, const CString& culture, const CString& item) override
	{
		m_Calls.push_back("helmet " + culture.GetStdString() + item.GetStdString());
	}
	void AttachSecondWeapon(CZorvAvatar&, const CString& culture, const CString& item, const CString& node) override
	{
		m_Calls.push_back("second " + culture.GetStdString() + item.GetStdString() + " at " + node.GetStdString());
	}
	void SetCounterLook(CZorvAvatar&, const SCounterLook& look) override { m_Look = look; }
	void SetCounterTexts(CZorvAvatar&, const CString& label, const CString& number) override
	{
		m_Label = label.GetStdString();
		m_Number = number.GetStdString();
	}
	void PlayAnimation(CZorvAvatar&, const char* name) override { m_Animation = name; }

	std::set<std::string> m_Types;
	std::vector<std::string> m_Made;
	std::vector<std::string> m_Calls;
	SCounterLook m_Look;
	std::string m_Label;
	std::string m_Number;
	std::string m_Animation;
	int m_SizeSymbol = -1;
	float m_Height = -1.0f;
	int m_Deleted = 0;
	int m_Token = 0;
};

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}
} // namespace

TEST(UnitAvatar, TheFigureIsTheFirstTypeThatExists)
{
	struct SCase
	{
		const char* name;
		std::set<std::string> types;
		int model;            // the first brigade's historical model
		const char* figure;   // empty: no figure
	};
	// The sample brigades' type is "kit_brigade_100000", sprite "Infantry", built by Germany.
	const SCase cases[] = {
	    {"the builder's figure of the model", {"GER_kit_brigade_100000_3_actor", "GenericInfantry"}, 3,
	     "GER_kit_brigade_100000_3_actor"},
	    {"model 3 with figures for 1 and 0 only takes model 1",
	     {"GER_kit_brigade_100000_1_actor", "GER_kit_brigade_100000_0_actor"}, 3, "GER_kit_brigade_100000_1_actor"},
	    {"culture and type", {"GenericInfantry", "GenericGun1"}, 0, "GenericInfantry"},
	    {"no figure at all leaves none", {}, 0, ""},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CRecordingOwner owner(c.types);
		CArmy army;
		army.SetOwner(Tag("ITA"));
		CSubUnit* brigade = AddSubUnit(army, CFixedPoint(100), CFixedPoint(100));
		brigade->SetBuilder(Tag("GER"));
		brigade->SetHistoricalModel(c.model);
		army.SetGraphicsOwner(&owner);
		if (*c.figure == 0)
		{
			EXPECT_TRUE(owner.m_Made.empty());
			EXPECT_EQ(army.GetAvatar(), nullptr);
		}
		else
		{
			ASSERT_EQ(owner.m_Made.size(), 1u);
			EXPECT_EQ(owner.m_Made[0], c.figure);
			EXPECT_NE(army.GetAvatar(), nullptr);
		}
		army.SetGraphicsOwner(nullptr);
		EXPECT_EQ(owner.m_Deleted, *c.figure == 0 ? 0 : 1);
	}
}

// An hour in which many units are raised rebuilds every one's figure: looking for the
// object type makes no string of its own once the names' length has been seen, however
// far down the models and the fallbacks it goes.
TEST(UnitAvatar, LookingForTheFigureAllocatesNothingOnceWarm)
{
	CRecordingOwner owner({"GenericInfantry"});
	CArmy army;
	army.SetOwner(Tag("ITA"));
	CSubUnit* brigade = AddSubUnit(army, CFixedPoint(100), CFixedPoint(100));
	brigade->SetBuilder(Tag("GER"));
	brigade->SetHistoricalModel(12);
	army.SetGraphicsOwner(&owner);
	owner.m_Made.reserve(64);
	const CString culture("a_culture_name_longer_than_short_strings_");
	const CString type("Infantry");
	army.CreateFigure(culture, type, brigade);
	const uint64_t before = GetThreadAllocationCount();
	for (int i = 0; i < 20; ++i)
		army.CreateFigure(culture, type, brigade);
	const uint64_t made = GetThreadAllocationCount() - before;
	EXPECT_EQ(made, 0u);
	ASSERT_FALSE(owner.m_Made.empty());
	EXPECT_EQ(owner.m_Made.back(), "GenericInfantry");
	army.SetGraphicsOwner(nullptr);
}

TEST(UnitAvatar, AMissingFigureIsLoggedAndTheGenericInfantryStandsIn)
{
	CRecordingOwner owner({"GenericInfantry"});
	CNavy fleet;  // "Destroyer" without ships
	CCapturedLog log;
	fleet.SetGraphicsOwner(&owner);
	ASSERT_EQ(owner.m_Made.size(), 1u);
	EXPECT_EQ(owner.m_Made[0], "GenericInfantry");
	EXPECT_EQ(log.Count(LOG_ERROR, "Missing avatar graphics for type: Destroyer"), 1);
	// Only infantry stands on the ground; every other type a little over it.
	EXPECT_FLOAT_EQ(owner.m_Height, 0.2f);
	fleet.SetGraphicsOwner(nullptr);
}

TEST(UnitAvatar, EquipmentCountersAndAnimationFollowTheUnit)
{
	CRecordingOwner owner({"GenericInfantry"});
	CArmy army;
	army.SetOwner(Tag("GER"));
	AddSubUnit(army, CFixedPoint(100), CFixedPoint(100));
	army.SetIntelLevel(2);
	army.SetGraphicsOwner(&owner);
	EXPECT_FLOAT_EQ(owner.m_Height, 0.0f);
	// A division of one brigade carries the light gun and helmet of its builder's culture.
	const std::string culture = army.GetGraphicalCultureName().GetStdString();
	EXPECT_EQ(owner.m_Calls, (std::vector<std::string>{"weapon " + culture + "Gun1", "helmet " + culture + "Helmet1"}));
	// Seen at intel 2 the counters show the unknown type, and the label "???".
	EXPECT_EQ(owner.m_Look.m_TypeName.GetStdString(), "unknown");
	EXPECT_EQ(owner.m_Label, "???");
	EXPECT_EQ(owner.m_Number, "10,000");
	EXPECT_EQ(owner.m_Animation, "idle");

	// Two brigades, seen at 3, lent by Italy: the heavy equipment, the type's sprite, the
	// lender's shield in the owner's colour; a path starts the march.
	AddSubUnit(army, CFixedPoint(100), CFixedPoint(100));
	army.SetIntelLevel(3);
	army.SetExpeditionaryOwner(Tag("ITA"));
	army.GetPath().AddTail(5);
	owner.m_Calls.clear();
	army.CreateAvatar();
	EXPECT_EQ(owner.m_Calls, (std::vector<std::string>{"weapon " + culture + "Gun2", "helmet " + culture + "Helmet2"}));
	EXPECT_EQ(owner.m_Look.m_TypeName.GetStdString(), "kit_brigade_100000");
	EXPECT_EQ(owner.m_Look.m_ShieldOf, Tag("ITA"));
	EXPECT_EQ(owner.m_Look.m_ColourOf, Tag("GER"));
	EXPECT_EQ(owner.m_Look.m_SizeSymbol, 1);
	EXPECT_EQ(owner.m_Animation, "move");
	EXPECT_EQ(owner.m_Deleted, 1);
	army.GetPath().RemoveAll();
	army.SetGraphicsOwner(nullptr);
}
