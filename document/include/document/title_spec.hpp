#pragma once
// The content and look of a title, the typed form of a title clip's "fields" object.

#include <string>

#include "base/json_value.hpp"
#include "document/rgba.hpp"

namespace document {

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TitleMotion : uint8_t { None, Fade, Rise, FromLeft, Zoom, Typewriter };

inline constexpr std::size_t max_title_text_chars = 2000;

struct TitleSpec {
    std::string text;
    std::string font = "Helvetica Neue";
    double size = 96.0;
    bool bold = true;
    bool italic = false;
    Rgba color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    // Letter spacing added between characters.
    double tracking = 0.0;
    // Position as fractions of the frame's width from the left and height from the top.
    double x = 0.5;
    double y = 0.5;
    bool shadow = true;
    // Outline width; 0 draws none.
    double outline = 0.0;
    Rgba outline_color{0, 0, 0, 1};
    bool boxed = false;
    Rgba box_color{0, 0, 0, 0.6f};
    TitleMotion enter = TitleMotion::Fade;
    TitleMotion exit = TitleMotion::Fade;
    // Length of the enter motion and of the exit motion.
    double motion_seconds = 0.5;
    // The style preset the title was made from; empty for none.
    std::string template_name;
    bool roll = false;
    // Keys of the stored object that are none of the above, in first-read order.
    base::JsonObject extras;

    // The default record holding `text`.
    static TitleSpec default_with_text(std::string text);

    // Numbers into their ranges (not finite: the default), colour components into 0..1 (not
    // finite: 1), the text to 2000 characters, a font of more than 200 characters or only white
    // space to "Helvetica Neue", the template to 64 characters.
    void sanitize();
};

// The sanitised record, or the sanitised default record when any known key has a value of the
// wrong form. Never fails; `fields` is not changed.
TitleSpec read_title_spec(const base::JsonObject& fields);

// The sanitised record in which each known key with a value of the wrong form has its default
// value and every other key is read as usual. Never fails; `fields` is not changed.
TitleSpec read_title_spec_repairing(const base::JsonObject& fields);

// Nineteen keys in a fixed order, "template" only when not empty, then the extras. Does not
// sanitise.
base::JsonObject write_title_spec(const TitleSpec& title);

}  // namespace document
