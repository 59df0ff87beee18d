/*
 * Finds elements in a window's dump, a JSON tree, and answers position and presence questions from
 * that one search, with a new dump for each question. Drawn texts come from the scene instead, and
 * golden pictures from the window's rendered pixels.
 */
#include "widget_window.hpp"

namespace ui::widgets::testing {

namespace {

// The match must start at a path segment: track fits slider/track but not slider/soundtrack.
bool ends_with_id(const std::string& global, std::string_view id) {
    if (global == id) return true;
    return global.size() > id.size() && global.ends_with(id) &&
           global[global.size() - id.size() - 1] == '/';
}

}  // namespace

const base::JsonObject* find_node(const base::JsonValue& dump, std::string_view id) {
    const base::JsonObject* object = dump.as_object();
    if (!object) return nullptr;
    // A node is tested before its children, so an outer match wins over one inside it. Nodes
    // without an id still have their children searched.
    if (const base::JsonValue* own = object->find("id");
        own && own->as_string() && ends_with_id(*own->as_string(), id))
        return object;
    const base::JsonValue* children = object->find("children");
    if (!children || !children->as_array()) return nullptr;
    for (const base::JsonValue& child : *children->as_array())
        if (const base::JsonObject* found = find_node(child, id)) return found;
    return nullptr;
}

std::array<float, 4> bounds_of(const pui::TestWindow& window, std::string_view id) {
    const base::JsonObject* node = find_node(window.dump(), id);
    if (!node) {
        ADD_FAILURE() << "no element " << id;
        return {NAN, NAN, NAN, NAN};
    }
    const base::JsonArray& b = *node->find("bounds")->as_array();
    return {float(*b[0].as_double()), float(*b[1].as_double()), float(*b[2].as_double()),
            float(*b[3].as_double())};
}

pui::Point centre_of(const pui::TestWindow& window, std::string_view id) {
    const auto b = bounds_of(window, id);
    // bounds_of sets all four values to NaN together, so testing the first is enough. std::abort
    // ends the whole test program, not just the running test.
    if (std::isnan(b[0])) std::abort();
    return {b[0] + b[2] / 2, b[1] + b[3] / 2};
}

bool has_node(const pui::TestWindow& window, std::string_view id) {
    return find_node(window.dump(), id) != nullptr;
}

std::vector<std::string> drawn_texts(const pui::TestWindow& window) {
    std::vector<std::string> texts;
    for (const pui::GlyphRun* run : window.scene().all<pui::GlyphRun>())
        texts.push_back(run->line.text);
    return texts;
}

void expect_golden(const pui::TestWindow& window, const std::string& name, float scale) {
    const std::filesystem::path path =
        std::filesystem::path(LUMORA_TEST_DATA) / "goldens" / (name + ".png");
    pui::Pixmap pixels = window.render(scale);
    // Updating writes the picture and then reads it back, so the comparison below runs in this
    // mode too.
    if (std::getenv("LUMORA_UPDATE_GOLDENS")) {
        ASSERT_TRUE(pui::write_png(pixels, path));
    }
    auto golden = pui::read_png(path);
    ASSERT_TRUE(golden) << golden.error();
    // Feeds only the failure text; matches_golden decides.
    pui::PixmapDifference d = pui::compare(pixels, *golden, 2);
    EXPECT_TRUE(pui::matches_golden(pixels, *golden))
        << name << ": " << d.differing << " pixels differ, by up to " << int(d.largest);
}

}  // namespace ui::widgets::testing
