// Layout of the notification records: they cross module boundaries, so their
// sizes and offsets must be the same in both trees.
#include "ScanNotification.h"

#include <cstddef>
#include <gtest/gtest.h>

TEST(ScanNotificationLayout, FieldsSitWhereTheHostExpectsThem) {
    EXPECT_EQ(sizeof(ScanNotification), 1032u);
    EXPECT_EQ(offsetof(ScanNotification, type), 0u);
    EXPECT_EQ(offsetof(ScanNotification, priority), 4u);
    EXPECT_EQ(offsetof(ScanNotification, text), 8u);
    EXPECT_EQ(sizeof(QRL_FP_CALLBACK), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(QRL_FP_CALLBACK, context), sizeof(void*));
}
