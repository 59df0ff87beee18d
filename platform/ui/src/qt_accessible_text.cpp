/*
 * Measures where each character of a node's painted texts lies and answers screen reader queries
 * from that. lay_out_accessible_texts joins the texts; for each one, place_lines matches the
 * painted lines back to the source string and character_rects measures them with Qt. The queries
 * go through laid_out, which keeps the layout of one tree and rebuilds it when text_tree returns
 * another. The kept rectangles are in window coordinates and become screen coordinates at each
 * query, so a moved window does not make them stale.
 */
#include "qt_accessible_text.hpp"

#include <QFontInfo>
#include <QRectF>
#include <QTextLayout>

#include "shaped_line.hpp"

namespace platform::ui {

namespace {

QString to_q(const std::string& text) { return QString::fromStdString(text); }

QString attributes_of(const TextStyle& style) {
    const char* align = style.align == TextAlign::Center  ? "center"
                        : style.align == TextAlign::Right ? "right"
                                                          : "left";
    // QFontInfo gives the family Qt matched, which can differ from the one the style asks for. A
    // size of 16 becomes 16 * 72 / 96 = 12pt.
    return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;text-align:%4;")
        .arg(QFontInfo(qt_font(style)).family())
        .arg(static_cast<double>(style.size) * 72 / 96)
        .arg(static_cast<int>(style.weight))
        .arg(QLatin1String(align));
}

// Where each character of `shown` lies when painted as one line from `origin`, clipped to the
// mask; empty where the mask hides it.
std::vector<QRect> character_rects(const QString& shown, const AccessibleTextLine& line) {
    QTextLayout layout(shown, qt_font(line.style));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    // NoWrap and a column to spare keep the whole string on this one line.
    if (laid.isValid()) laid.setNumColumns(shown.size() + 1);
    layout.endLayout();
    std::vector<QRect> rects(shown.size());
    if (!laid.isValid()) return rects;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // In right-to-left text the edge after a character lies left of the edge before it: edges
        // 40 and 32 give a box from 32, 8 wide.
        const qreal left = laid.cursorToX(static_cast<int>(i));
        const qreal right = laid.cursorToX(static_cast<int>(i + 1));
        QRectF box(line.origin.x + std::min(left, right), line.origin.y, std::abs(right - left),
                   line.height);
        if (line.mask) {
            const Bounds& m = *line.mask;
            box = box.intersected(QRectF(m.left(), m.top(), m.size.width, m.size.height));
        }
        // Rounds outwards to whole pixels. A box without area leaves the null rectangle, which the
        // queries take as not shown.
        if (!box.isEmpty()) rects[i] = box.toAlignedRect();
    }
    return rects;
}

// Lays one text's lines over its characters from `start` in `out`: a line matches the text
// from where the last one ended (less the spaces dropped at a wrap and the line feeds between
// paragraphs); a line that matches only in part was shortened, and the rest of its paragraph
// is not shown.
void place_lines(const AccessibleText& text, int start, AccessibleTextLayout& out) {
    const QString whole = to_q(text.text);
    qsizetype p = 0;
    for (const AccessibleTextLine& line : text.lines) {
        const QString shown = to_q(line.shown);
        const bool leading_space = !shown.isEmpty() && shown.front().isSpace();
        // With "ab cd" wrapped into "ab" and "cd", p is 2 after the first line and steps over the
        // space to 3. A painted line that itself starts with a space keeps its spaces for the
        // match.
        while (p < whole.size() &&
               (whole[p] == QLatin1Char('\n') || (whole[p].isSpace() && !leading_space)))
            ++p;
        // For "Hello world" shown as "Hello w…", k stops at 7: seven characters get rectangles and
        // the ellipsis gets none.
        qsizetype k = 0;
        while (k < shown.size() && p + k < whole.size() && shown[k] == whole[p + k]) ++k;
        const std::vector<QRect> rects = character_rects(shown, line);
        for (qsizetype i = 0; i < k; ++i) out.rects[start + p + i] = rects[i];
        if (k == shown.size()) {
            p += k;
        } else {
            p = whole.indexOf(QLatin1Char('\n'), p + k);
            if (p < 0) p = whole.size();
        }
    }
}

}  // namespace

AccessibleTextLayout lay_out_accessible_texts(const std::vector<AccessibleText>& texts) {
    AccessibleTextLayout out;
    for (const AccessibleText& text : texts) {
        if (!out.text.isEmpty()) out.text += QLatin1Char('\n');
        const int start = static_cast<int>(out.text.size());
        out.text += to_q(text.text);
        // place_lines writes by index, so the rectangles must exist before it runs.
        out.rects.resize(out.text.size());
        place_lines(text, start, out);
        // Stretches the previous run over the line feed, so that runs touch: "ab" and "cd" give
        // "ab\ncd" with runs 0 to 3 and 3 to 5.
        if (!out.runs.empty()) out.runs.back().end = start;
        out.runs.push_back({start, static_cast<int>(out.text.size()),
                            text.lines.empty() ? QString() : attributes_of(text.lines[0].style)});
    }
    return out;
}

const AccessibleTextLayout& PaintedTextInterface::laid_out() const {
    auto tree = text_tree();
    // Comparing pointers is enough because laid_for_ keeps its tree alive, so a new tree cannot
    // reuse the address.
    if (tree != laid_for_) {
        const std::vector<AccessibleText>* texts = tree ? texts_in(*tree) : nullptr;
        laid_ = texts ? lay_out_accessible_texts(*texts) : AccessibleTextLayout{};
        laid_for_ = std::move(tree);
    }
    return laid_;
}

QString PaintedTextInterface::text(int start, int end) const {
    const QString& all = laid_out().text;
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    // An end before start gives an empty string; mid would take a length of -1 as the rest of the
    // text.
    end = std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int PaintedTextInterface::characterCount() const { return static_cast<int>(laid_out().text.size()); }

QRect PaintedTextInterface::characterRect(int offset) const {
    const AccessibleTextLayout& laid = laid_out();
    if (offset < 0 || static_cast<std::size_t>(offset) >= laid.rects.size()) return {};
    const QRect& r = laid.rects[offset];
    return r.isNull() ? QRect() : QRect(window_to_global(r.topLeft()), r.size());
}

int PaintedTextInterface::offsetAtPoint(const QPoint& point) const {
    const AccessibleTextLayout& laid = laid_out();
    for (std::size_t i = 0; i < laid.rects.size(); ++i) {
        const QRect& r = laid.rects[i];
        if (!r.isNull() && QRect(window_to_global(r.topLeft()), r.size()).contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

// Runs are half open, so an offset equal to the text's length finds none and gets an empty range
// at itself.
QString PaintedTextInterface::attributes(int offset, int* start, int* end) const {
    for (const AccessibleTextLayout::Run& run : laid_out().runs) {
        if (offset >= run.start && offset < run.end) {
            *start = run.start;
            *end = run.end;
            return run.attributes;
        }
    }
    *start = *end = offset;
    return {};
}

}  // namespace platform::ui
