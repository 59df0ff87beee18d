#pragma once
// A picture, or a test window's, against its golden under tests/data/goldens; with
// LUMORA_UPDATE_GOLDENS set it writes the golden first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/renderer.hpp"
#include "platform/ui/test_window.hpp"

namespace vantor_app::testing {

inline void expect_golden(const platform::ui::Pixmap& pixels, const std::string& name) {
    namespace pui = platform::ui;
    const auto path = std::filesystem::path(LUMORA_TEST_DATA) / "goldens" / (name + ".png");
    if (std::getenv("LUMORA_UPDATE_GOLDENS")) {
        ASSERT_TRUE(pui::write_png(pixels, path));
    }
    auto golden = pui::read_png(path);
    ASSERT_TRUE(golden) << golden.error();
    const pui::PixmapDifference d = pui::compare(pixels, *golden, 2);
    EXPECT_TRUE(pui::matches_golden(pixels, *golden))
        << name << ": " << d.differing << " pixels differ, by up to " << int(d.largest);
}

inline void expect_golden(const platform::ui::TestWindow& window, const std::string& name,
                          float scale = 1) {
    expect_golden(window.render(scale), name);
}

}  // namespace vantor_app::testing
