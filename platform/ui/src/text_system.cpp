/*
 * Shapes text into measured lines with Qt and caches the results. layout and min_content_width
 * look up a key that views the caller's strings; on a miss they do the Qt work and store a key
 * that owns copies. end_frame drops what was not asked for since its previous call, so it sets the
 * lifetime of both caches. Colour and alignment are not in the key: text that differs just in
 * these shares an entry.
 */
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <tuple>

#include "shaped_line.hpp"

namespace platform::ui {

QFont qt_font(const TextStyle& style) {
    QFont font;
    if (style.family.empty()) {
        // Fontconfig resolves the interface face and its weights (fonts-inter has all nine).
        font.setFamilies({QStringLiteral("Inter"), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    } else if (style.family == "Menlo" || style.family == "monospace") {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamily(QString::fromStdString(style.family));
    }
    // Size and weight come after the family, as the fixed font above replaces the whole object.
    // Sizes round to whole pixels, at least 1: 13.4 becomes 13 and 0.2 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(style.weight), 1, 1000)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

namespace {

QString to_q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cache key as looked up: views into the caller's text and style.
struct KeyView {
    std::string_view text;
    std::string_view family;
    float size, weight, line_height;
    bool nowrap, ellipsis;
    float width;  // -1: unbounded; -2: the widest word
    // Equality compares this tuple and KeyHash mixes the same fields. A new field that affects
    // shaping belongs in both, and in Key, view, key_of and stored, or different layouts would
    // share an entry.
    auto tie() const { return std::tie(text, family, size, weight, line_height, nowrap, ellipsis, width); }
};

// A cache key as stored, owning its strings.
struct Key {
    std::string text;
    std::string family;
    float size, weight, line_height;
    bool nowrap, ellipsis;
    float width;
    KeyView view() const { return {text, family, size, weight, line_height, nowrap, ellipsis, width}; }
};

const KeyView& view_of(const KeyView& k) { return k; }
KeyView view_of(const Key& k) { return k.view(); }

// Depends on the order of mixing, so that swapping two fields' values generally changes the hash.
std::size_t mix(std::size_t seed, std::size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Equal floats hash equally: 0 and -0 alike.
std::size_t float_hash(float v) { return std::hash<float>{}(v == 0 ? 0.f : v); }

// Being transparent, like KeyEqual, it lets find take a KeyView, so that a hit copies no strings.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const auto& key) const {
        const KeyView k = view_of(key);
        std::size_t h = std::hash<std::string_view>{}(k.text);
        h = mix(h, std::hash<std::string_view>{}(k.family));
        h = mix(h, float_hash(k.size));
        h = mix(h, float_hash(k.weight));
        h = mix(h, float_hash(k.line_height));
        // Packs both flags into one number: nowrap alone is 2, ellipsis alone 1, both 3.
        h = mix(h, std::size_t(k.nowrap) << 1 | std::size_t(k.ellipsis));
        return mix(h, float_hash(k.width));
    }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(const auto& a, const auto& b) const { return view_of(a).tie() == view_of(b).tie(); }
};

KeyView key_of(std::string_view text, const TextStyle& s, float width, bool nowrap, bool ellipsis) {
    return {text, s.family, s.size, s.weight, s.line_height, nowrap, ellipsis, width};
}

Key stored(const KeyView& k) {
    return {std::string(k.text), std::string(k.family), k.size, k.weight, k.line_height, k.nowrap, k.ellipsis, k.width};
}

// Shapes text as lines of at most width (unbounded when negative) and appends them.
void shape_into(WrappedText& out, const QString& text, const QFont& font, float width,
                bool wrap) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    float y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        if (wrap && width >= 0) {
            line.setLineWidth(width);
        } else {
            // Room for one character more than the text has keeps the paragraph on a single line.
            line.setNumColumns(text.size() + 1);
        }
        line.setPosition(QPointF(0, y));
        y += static_cast<float>(line.height());
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        auto shaped = std::make_shared<ShapedLine>();
        shaped->runs = line.glyphRuns();
        shaped->qt_top = static_cast<float>(line.y());
        shaped->qt_height = static_cast<float>(line.ascent() + line.descent());
        QString part = text.mid(line.textStart(), line.textLength());
        while (part.endsWith(QLatin1Char(' '))) part.chop(1);
        out.lines.push_back({part.toStdString(), static_cast<float>(line.naturalTextWidth()),
                             static_cast<float>(line.ascent()), static_cast<float>(line.descent()),
                             std::move(shaped)});
    }
}

}  // namespace

struct TextSystem::Impl {
    struct Entry {
        std::shared_ptr<const WrappedText> text;
        bool used = true;
    };
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries;
    // The widest word's width, with the same used flag as in Entry.
    std::unordered_map<Key, std::pair<float, bool>, KeyHash, KeyEqual> widths;
};

TextSystem::TextSystem() : impl_(std::make_unique<Impl>()) {}
TextSystem::~TextSystem() = default;

// The result is shared and read-only, so a caller may hold it after end_frame has dropped the
// entry.
std::shared_ptr<const WrappedText> TextSystem::layout(std::string_view text, const TextStyle& style,
                                                      std::optional<float> max_width) {
    const bool wrap = !style.nowrap && max_width;
    const bool shorten = style.ellipsis && max_width;
    // A width that has no effect becomes -1, so such calls share an entry: a nowrap style without
    // ellipsis, asked for at 100 and then at 200, is shaped once.
    const float width = max_width && (wrap || shorten) ? *max_width : -1;
    const KeyView key = key_of(text, style, width, style.nowrap, shorten);
    auto found = impl_->entries.find(key);
    if (found != impl_->entries.end()) {
        ++hits_;
        found->second.used = true;
        return found->second.text;
    }
    ++misses_;
    auto out = std::make_shared<WrappedText>();
    QFont font = qt_font(style);
    QFontMetricsF metrics(font);
    out->line_height = style.line_height;
    const QStringList paragraphs = to_q(text).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Shortening applies to text that does not wrap; a style that allows wrapping wraps in
        // full, even with ellipsis set.
        if (shorten && !wrap) {
            QString shown = paragraph;
            // Half a pixel of slack spares text that is barely over: at a width of 100, 100.4
            // stays whole and 101 is shortened.
            if (metrics.horizontalAdvance(paragraph) > width + 0.5) {
                shown = metrics.elidedText(paragraph, Qt::ElideRight, width);
                // Qt may return an empty string when even "…" does not fit; keep the marker.
                if (shown.isEmpty()) shown = QString(QChar(0x2026));
            }
            shape_into(*out, shown, font, -1, false);
        } else {
            shape_into(*out, paragraph, font, width, wrap);
        }
    }
    for (const TextLine& line : out->lines) out->width = std::max(out->width, line.width);
    // The key's views last no longer than the caller's strings, so the map gets copies.
    impl_->entries.emplace(stored(key), Impl::Entry{out, true});
    return out;
}

// Measures through layout and shares its cache. Newlines still split the text, so the result is
// the width of its widest paragraph.
float TextSystem::line_width(std::string_view text, const TextStyle& style) {
    TextStyle single = style;
    single.nowrap = true;
    single.ellipsis = false;
    return layout(text, single, std::nullopt)->width;
}

// The width of the widest word, below which wrapping would have to break inside one: "a longer
// word" gives that of "longer". Text that may not wrap needs its whole line.
float TextSystem::min_content_width(std::string_view text, const TextStyle& style) {
    if (style.nowrap) return line_width(text, style);
    const KeyView key = key_of(text, style, -2, false, false);
    auto found = impl_->widths.find(key);
    if (found != impl_->widths.end()) {
        ++hits_;
        found->second.second = true;
        return found->second.first;
    }
    ++misses_;
    QFont font = qt_font(style);
    QFontMetricsF metrics(font);
    float widest = 0;
    for (const QString& word : to_q(text).split(QRegularExpression(QStringLiteral("\\s+")),
                                               Qt::SkipEmptyParts)) {
        widest = std::max(widest, static_cast<float>(metrics.horizontalAdvance(word)));
    }
    impl_->widths.emplace(stored(key), std::pair{widest, true});
    return widest;
}

// Reads and clears each flag in one go. An entry used this frame stays with its flag off and goes
// at the next call unless used again; new entries start with it on, so they outlast the first
// call.
void TextSystem::end_frame() {
    for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
        it = std::exchange(it->second.used, false) ? std::next(it) : impl_->entries.erase(it);
    }
    for (auto it = impl_->widths.begin(); it != impl_->widths.end();) {
        it = std::exchange(it->second.second, false) ? std::next(it) : impl_->widths.erase(it);
    }
}

}  // namespace platform::ui
