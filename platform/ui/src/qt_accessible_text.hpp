#pragma once
// The QAccessible text interface of the texts painted in one node of a window's tree (or
// outside every node, for the window): the texts joined by line feeds; each character's
// rectangle on the screen where it is painted, and an empty one where it is not shown
// (shortened away behind "…", or outside the mask it was painted in); each text's font as text
// attributes (family, size in points at 96 per inch, weight, alignment). Screen readers read
// the texts through it, and a test can tell a text that does not fit from one that does. Every
// node has the interface, with no characters while nothing is painted in it: an accessible's
// set of interfaces does not change, since assistive technology keeps it.

#include <QAccessibleTextInterface>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "platform/ui/accessibility.hpp"

namespace platform::ui {

// The texts laid out for the interface, in window coordinates.
struct AccessibleTextLayout {
    struct Run {
        int start = 0;
        int end = 0;  // past the text's line feed, where one follows
        QString attributes;
    };
    QString text;
    std::vector<QRect> rects;  // one per UTF-16 unit of text
    std::vector<Run> runs;
};

AccessibleTextLayout lay_out_accessible_texts(const std::vector<AccessibleText>& texts);

// The text interface over a tree's texts: what an accessible node or window implements by
// saying which tree and texts are its own and where its window lies on the screen.
class PaintedTextInterface : public QAccessibleTextInterface {
  public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override;

  private:
    virtual std::shared_ptr<const AccessibilityTree> text_tree() const = 0;
    // The accessible's texts in `tree`, or null.
    virtual const std::vector<AccessibleText>* texts_in(const AccessibilityTree& tree) const = 0;
    virtual QPoint window_to_global(QPoint p) const = 0;

    const AccessibleTextLayout& laid_out() const;

    mutable std::shared_ptr<const AccessibilityTree> laid_for_;
    mutable AccessibleTextLayout laid_;
};

}  // namespace platform::ui
