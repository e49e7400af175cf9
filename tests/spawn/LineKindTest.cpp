/*
 * Pins which kind of line the spawner's schedule assigns to a given line number.
 */
#include <gtest/gtest.h>

#include "spawn/DeployShapes.hpp"

using game::DeployShapes;
using Kind = DeployShapes::LineKind;

TEST(LineKind, SixteenLineSchedule) {
  struct Case {
    int n;
    Kind kind;
  } cases[] = {
      {0, Kind::Normal},        {7, Kind::Normal},       {9, Kind::Normal},
      {15, Kind::Normal},       {16, Kind::BigShape},    {17, Kind::BigShapeRow},
      {18, Kind::BigShapeRow},  {19, Kind::Normal},      {23, Kind::PowerUp},
      {25, Kind::Heavy},        {32, Kind::BigShape},    {33, Kind::BigShapeRow},
      {39, Kind::PowerUp},      {41, Kind::Heavy},       {55, Kind::PowerUp},
      {57, Kind::Heavy},        {1, Kind::Normal},       {2, Kind::Normal},
  };
  for (const Case& c : cases) EXPECT_EQ(DeployShapes::kindOf(c.n), c.kind) << "line " << c.n;
}
