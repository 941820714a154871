// The scroll text buffer, on the embedded text.
#include "assets/ScrollMessage.h"

#include <gtest/gtest.h>

#include "assets/Resources.h"

namespace yb {
namespace {

// The framing bytes sit at index 0 and size() - 1, so the loop covers 1 to size() - 2. Text bytes
// must lie between 32 (space) and 122 ('z').
TEST(ScrollMessage, IsFramedByStartMarkerAndTerminator) {
    const auto message = ScrollMessage();
    ASSERT_GT(message.size(), 2u);
    EXPECT_EQ(message.front(), 0x01);
    EXPECT_EQ(message.back(), 0x00);
    EXPECT_EQ(message.size(), FindResource("SCROLLTEXT").size() + 2);
    for (size_t i = 1; i + 1 < message.size(); ++i) {
        ASSERT_GE(message[i], 32) << i;
        ASSERT_LE(message[i], 122) << i;
    }
}

}  // namespace
}  // namespace yb
