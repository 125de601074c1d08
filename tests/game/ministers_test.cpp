// Ministers live in the engine's id registry, as data ids of their own type: a lookup
// by number and a lookup by CID find the same object, a later minister of the same
// number hides an earlier one until it is gone, and a minister that is gone is found
// no more.

#include "core/id.h"
#include "politics/ministers.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Ministers, AreFoundThroughTheEnginesIdRegistry)
{
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	auto minister = std::make_unique<CMinister>(424201u);
	EXPECT_EQ(minister->GetId(), 424201u);
	EXPECT_EQ(minister->CReferenceObject::GetId(), CID(CMinister::ID_TYPE, 424201));
	EXPECT_TRUE(minister->IsRegistered());
	EXPECT_EQ(CMinister::Find(424201u), minister.get());
	EXPECT_EQ(FindObjectById(CID(CMinister::ID_TYPE, 424201)), minister.get());
	// A number no minister has finds nothing.
	EXPECT_EQ(CMinister::Find(424202u), nullptr);

	{
		const CMinister later(424201u);
		EXPECT_EQ(CMinister::Find(424201u), &later);
	}
	EXPECT_EQ(CMinister::Find(424201u), minister.get());
	minister.reset();
	EXPECT_EQ(CMinister::Find(424201u), nullptr);
	EXPECT_FALSE(CMinister::GetNull().IsValid());
	EXPECT_FALSE(CMinister::GetNull().IsRegistered());
}
