// A test suite over the synthetic demo grid, written once for the whole suite into a folder of its own.
#pragma once

#include "apps/grid/GridTool.h"
#include "grid/DemoGrid.h"
#include "tests/support/GridFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace hte::test {

class DemoGridSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        grid_ = dir_->File("demo.dne");
        ASSERT_EQ(apps::WriteDemoGrid(grid_), "");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    inline static TempDir* dir_ = nullptr;
    inline static std::string grid_;
};

} // namespace hte::test
