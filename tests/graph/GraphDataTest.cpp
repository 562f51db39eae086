#include "graph/GraphData.h"
#include <gtest/gtest.h>
TEST(GraphData, Placeholder) { graph::GraphData d; EXPECT_EQ(d.SeriesCount(), 1); }
