#include "tools/test_disc/test_disc.hpp"

#include <gtest/gtest.h>

#include "platform/disc_image.hpp"
#include "tests/platform/disc_test_support.hpp"
#include "tests/platform/temp_folder.hpp"

namespace {

// The launcher recognises the game's disc by its boot file; the test disc must pass that check
// through the same reader.
TEST(TestDisc, HoldsTheBootFileTheLauncherLooksFor) {
    TempFolder temp;
    DiscImagePtr disc = open_image(test_disc::build_test_disc(), temp.file("test-disc.iso"));
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(read_disc_file(disc.get(), "cdrom0:\\QTRX_418.06;1"), test_disc::boot_file_contents());
    EXPECT_FALSE(test_disc::boot_file_contents().empty());
}

}  // namespace
