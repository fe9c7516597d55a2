#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace ew {
namespace {

TEST(ObjectRef, ReadsAsAbsentAfterDeletionAndSlotReuse) {
    auto* first = new Object;
    Ref<Object> ref(first);
    EXPECT_TRUE(ref);
    delete first;
    EXPECT_FALSE(ref);
    // The freed slot is reused with a new generation: the old Ref stays absent.
    Object second;
    EXPECT_EQ(second.Id().index, ref.Id().index);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<Object>(second).get(), &second);
}

}  // namespace
}  // namespace ew
