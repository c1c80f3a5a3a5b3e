#include <gtest/gtest.h>
TEST(Objects, Placeholder) {}
