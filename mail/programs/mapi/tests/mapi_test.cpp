#include <gtest/gtest.h>
#include "mail/programs/mapi/simple_mapi.h"
TEST(SimpleMapi, Placeholder) { EXPECT_EQ(rvmapi::sendMessage(0), ""); }
