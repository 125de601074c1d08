// The production queue's items on their own: a day's progress and status, an item
// finished with the work left over carried into the next, and the save blocks of the
// convoy kind (its escort flag under its own key, the funding status read back, and the
// older block that wrote "status" twice), and a military item's own keys read back.

#include "../../common/memorysource.h"

#include "country/construction.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/blob.h"
#include "files/writer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CFixedPoint Fp(int thousandths)
{
	return CFixedPoint::FromRaw(thousandths);
}

std::string Written(const CConstruction& construction)
{
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		writer.WriteKeyedObject(construction.GetType(), construction);
		writer.GetFile()->Flush();
	}
	return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// The block of "key=\n{ ... }" text, read into a new construction of the key.
CConstruction* ReadBack(const std::string& text)
{
	const size_t open = text.find('{');
	const std::string key = text.substr(0, text.find('='));
	CConstruction* construction = CConstruction::Create(GetOrAddKeywordId(key.c_str()));
	if (construction == nullptr)
		return nullptr;
	CMemorySource source(text.substr(open + 1));
	construction->ReadBlock(source.Reader());
	return construction;
}
}  // namespace

TEST(Construction, ADayOfWorkAddsItsFractionAndSetsTheStatus)
{
	const struct
	{
		int m_Cost;
		int m_Fraction;
		int m_Progress;
		int m_Status;
	} cases[] = {
		{2000, 1000, 1000, 1000},  // fully funded
		{2000, 1500, 1500, 1000},  // more than a day counts as full funding
		{2000, 250, 250, 250},     // a quarter of the cost
		{2000, 0, 0, 0},           // nothing left for it today
		{0, 1000, 1000, 0},        // free: a full day of work, shown unfunded
		{0, 400, 400, 0},
	};
	for (const auto& c : cases)
	{
		CConvoyConstruction construction;
		construction.SetCost(Fp(c.m_Cost));
		construction.AddProgress(Fp(c.m_Fraction));
		EXPECT_EQ(construction.GetProgress().GetRaw(), c.m_Progress) << c.m_Cost << " / " << c.m_Fraction;
		EXPECT_EQ(construction.GetStatus().GetRaw(), c.m_Status) << c.m_Cost << " / " << c.m_Fraction;
	}
}

TEST(Construction, AFinishedItemCarriesItsExtraWorkIntoTheNext)
{
	CConstruction* construction = CConstruction::Create(GetOrAddKeywordId("military_construction"));
	ASSERT_NE(construction, nullptr);
	construction->SetDuration(Fp(1000));
	construction->SetProgress(Fp(1500));
	construction->SetSize(2);
	// No brigades: the item builds nothing, but the run still counts down.
	EXPECT_TRUE(construction->CompleteOne());
	delete construction;

	CConvoyConstruction ships;  // no owner: the pools are nobody's, the run goes on
	ships.SetDuration(Fp(1000));
	ships.SetProgress(Fp(1500));
	ships.SetSize(2);
	EXPECT_FALSE(ships.CompleteOne());
	EXPECT_EQ(ships.GetProgress().GetRaw(), 500);
	EXPECT_EQ(ships.GetSize(), 1);
	EXPECT_TRUE(ships.CompleteOne());
	EXPECT_EQ(ships.GetSize(), 0);
}

TEST(Construction, AConvoyConstructionKeepsItsStatusAndEscortFlagThroughASave)
{
	for (const bool escort : {true, false})
	{
		CConvoyConstruction construction;
		construction.SetEscort(escort);
		construction.SetCost(Fp(1200));
		construction.SetDuration(Fp(30000));
		construction.SetSize(3);
		construction.AddProgress(Fp(400));
		const std::string first = Written(construction);
		EXPECT_NE(first.find(escort ? "escort=yes" : "escort=no"), std::string::npos) << first;

		CConstruction* read = ReadBack(first);
		ASSERT_NE(read, nullptr) << first;
		ASSERT_TRUE(read->IsConvoy());
		EXPECT_EQ(static_cast<CConvoyConstruction*>(read)->IsEscort(), escort);
		EXPECT_EQ(read->GetStatus().GetRaw(), 400) << "the funding status comes back";
		EXPECT_EQ(read->GetSize(), 3);
		EXPECT_EQ(Written(*read), first) << "save, load, save: the same bytes";
		delete read;
	}
}

TEST(Construction, AnOlderConvoyBlockWithStatusTwiceReadsBothByTheirKind)
{
	CConstruction* read = ReadBack("convoy_construction=\n{\n\tsize=2\n\tstatus=0.500\n\tstatus=yes\n}\n");
	ASSERT_NE(read, nullptr);
	EXPECT_TRUE(static_cast<CConvoyConstruction*>(read)->IsEscort());
	EXPECT_EQ(read->GetStatus().GetRaw(), 500);
	delete read;

	read = ReadBack("convoy_construction=\n{\n\tstatus=no\n\tstatus=0.250\n}\n");
	ASSERT_NE(read, nullptr);
	EXPECT_FALSE(static_cast<CConvoyConstruction*>(read)->IsEscort());
	EXPECT_EQ(read->GetStatus().GetRaw(), 250);
	delete read;
}

TEST(Construction, AMilitaryConstructionWithoutAUsableNameIsNamedForThePlayerToFix)
{
	CMilitaryConstruction construction;
	EXPECT_EQ(construction.GetName().GetStdString(), "TODO name the division construction");
	construction.SetName(CString("A"));
	EXPECT_EQ(construction.GetName().GetStdString(), "TODO name the division construction")
	    << "one character is no name";
	construction.SetName(CString("7. Division"));
	EXPECT_EQ(construction.GetName().GetStdString(), "7. Division");
}

TEST(Construction, AMilitaryConstructionReadsEachOfItsOwnKeysBack)
{
	CMilitaryConstruction construction;
	construction.SetName(CString("7. Division"));
	construction.SetUnitId(CID(40, 12));
	construction.SetTarget(CID(40, 9));
	construction.SetManpower(Fp(3500));
	construction.SetReserve(true);
	std::string text = Written(construction);
	// The factor has no setter: the saved text gets one of its own.
	const size_t factor = text.find("factor=");
	ASSERT_NE(factor, std::string::npos) << text;
	text.replace(factor, text.find('\n', factor) - factor, "factor=0.750");

	CConstruction* read = ReadBack(text);
	ASSERT_NE(read, nullptr) << text;
	ASSERT_TRUE(read->IsMilitary());
	const CMilitaryConstruction& military = *read->GetMilitary();
	EXPECT_EQ(military.GetOwnName().GetStdString(), "7. Division");
	EXPECT_EQ(military.GetUnitId().id, 12);
	EXPECT_EQ(military.GetTarget().id, 9);
	EXPECT_EQ(military.GetManpower().GetRaw(), 3500);
	EXPECT_TRUE(military.IsReserve());
	EXPECT_EQ(military.GetFactor().GetRaw(), 750);
	EXPECT_EQ(Written(*read), text) << "save, load, save: the same bytes";
	delete read;
}
