/*
 * Puts a Qt raster window behind the PlatformWindow interface. Qt events reach RasterWindow, which
 * turns them into the framework's input events and passes them to callbacks set through
 * QtPlatformWindow. Drawing runs the other way: request_frame sets a flag and asks Qt for an
 * update, the update runs on_frame, and a scene given to present is rendered into a picture that
 * paintEvent copies to the window. Callbacks can be empty, before they are set or after close, so
 * they are tested before a call.
 */
#include "qt_window.hpp"

#include <QAccessible>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QStyleHints>
#include <QPainter>
#include <QPalette>
#include <QRasterWindow>
#include <QScreen>
#include <cstdlib>

#include "painter.hpp"
#include "platform/ui/renderer.hpp"
#include "qt_accessible.hpp"
#include "qt_desktop_settings.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

namespace {

Modifiers modifiers_of(Qt::KeyboardModifiers m) {
    Modifiers out;
    // Ctrl is the platform's command key here, which "cmd" and "secondary" name, as listeners
    // that look for the command key expect; the Super key is the desktop's.
    out.platform = m & Qt::ControlModifier;
    out.alt = m & Qt::AltModifier;
    out.shift = m & Qt::ShiftModifier;
    return out;
}

// Buttons without a counterpart give none, and the press and release handlers then send no event.
std::optional<MouseButton> button_of(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return MouseButton::left();
        case Qt::RightButton: return MouseButton::right();
        case Qt::MiddleButton: return MouseButton::middle();
        case Qt::BackButton: return MouseButton::navigate(NavigationDirection::Back);
        case Qt::ForwardButton: return MouseButton::navigate(NavigationDirection::Forward);
        default: return std::nullopt;
    }
}

// The framework's move event carries one button, so with several held the first in this order
// wins: left and right together report left.
std::optional<MouseButton> held_button(Qt::MouseButtons held) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        if (held & b) return button_of(b);
    }
    return std::nullopt;
}

// The switch has no default, so a compiler can warn when a new cursor is not handled; the arrow
// after it serves values outside the enumeration.
Qt::CursorShape shape_of(Cursor c) {
    switch (c) {
        case Cursor::Arrow: return Qt::ArrowCursor;
        case Cursor::PointingHand: return Qt::PointingHandCursor;
        case Cursor::ResizeLeftRight: return Qt::SizeHorCursor;
        case Cursor::Crosshair: return Qt::CrossCursor;
        case Cursor::OpenHand: return Qt::OpenHandCursor;
        case Cursor::IBeam: return Qt::IBeamCursor;
        case Cursor::ResizeUpDown: return Qt::SizeVerCursor;
        case Cursor::ResizeUpLeftDownRight: return Qt::SizeFDiagCursor;
        case Cursor::ResizeUpRightDownLeft: return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

// The first character of the text, when it is one that shows (not a control character).
std::optional<char32_t> printable_start(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Converting to UTF-32 first joins a surrogate pair into one character; the first UTF-16 unit
    // alone would not be printable for an emoji.
    const char32_t c = text.toUcs4().front();
    return QChar::isPrint(c) ? std::optional(c) : std::nullopt;
}

// The key map's name of a Qt key press, or none for keys it has no name for (modifiers alone,
// dead keys): the named keys by their names, else the character the key typed, lower-cased,
// else the character of the key code (Ctrl+ä types no text but names "ä").
std::optional<std::string> key_name(int key, const QString& text) {
    // The named keys come before the text test because some of them type text as well: Space types
    // a printable blank and would otherwise be named " ".
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return "enter";
        case Qt::Key_Space: return "space";
        case Qt::Key_Escape: return "escape";
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return "tab";
        case Qt::Key_Backspace: return "backspace";
        case Qt::Key_Delete: return "delete";
        case Qt::Key_Insert: return "insert";
        case Qt::Key_Left: return "left";
        case Qt::Key_Right: return "right";
        case Qt::Key_Up: return "up";
        case Qt::Key_Down: return "down";
        case Qt::Key_Home: return "home";
        case Qt::Key_End: return "end";
        case Qt::Key_PageUp: return "pageup";
        case Qt::Key_PageDown: return "pagedown";
        default: break;
    }
    // Relies on Qt numbering the function keys in sequence: Key_F5 is Key_F1 + 4, which gives
    // "f5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return "f" + std::to_string(key - Qt::Key_F1 + 1);
    if (printable_start(text)) return text.toLower().toStdString();
    // Key codes below Qt's special keys are the upper-case form of the key's character.
    if (key > 0x20 && key < Qt::Key_Escape && QChar::isPrint(static_cast<char32_t>(key))) {
        const char32_t c = static_cast<char32_t>(key);
        return QString::fromUcs4(&c, 1).toLower().toStdString();
    }
    return std::nullopt;
}

// A key press as the framework sees it. Shift held for a character without case ("+" from
// Shift+= on a US layout, "?" from Shift+ß on a German one) produced that character.
std::optional<KeyDownEvent> key_down_of(QKeyEvent* e) {
    auto name = key_name(e->key(), e->text());
    if (!name) return std::nullopt;
    Modifiers m = modifiers_of(e->modifiers());
    // Qt reports Shift+Tab as a key of its own, which key_name folds into "tab"; the shift flag is
    // then what tells the two directions apart.
    if (e->key() == Qt::Key_Backtab) m.shift = true;
    KeyDownEvent event{Keystroke{m, *name}, std::nullopt, e->isAutoRepeat()};
    const QString character = QString::fromStdString(*name);
    // The name is already lower-cased, so a character that upper-casing leaves alone has no case:
    // "+" passes, "a" does not since it becomes "A", and "enter" fails for having five characters.
    event.shifted_character = m.shift && character.toUcs4().size() == 1 && character.toUpper() == character;
    // Ctrl alone makes a shortcut, never text; Ctrl with Alt is AltGr on some desktops.
    const bool shortcut = m.platform && !m.alt;
    // Ctrl+Alt+Q typing "@" on a German layout keeps its text, while Ctrl+S has none. The text
    // keeps its case: Shift+A is named "a" but types "A".
    if (!shortcut && printable_start(e->text())) event.key_char = e->text().toStdString();
    return event;
}

// The Qt side of the window: it translates events, keeps the last rendered picture and shows the
// accessibility tree to Qt. It decides nothing about the content; that comes in through the public
// fields and show_scene.
class RasterWindow final : public QRasterWindow, public AccessibleTreeSource {
public:
    // Replaced as a whole by update_accessibility and not altered in place, so a reader that holds
    // the pointer keeps a consistent tree.
    std::shared_ptr<const AccessibilityTree> tree;
    std::shared_ptr<const AccessibilityTree> accessibility_tree() const override { return tree; }
    // A plain window has no accessible root, so the application's accessible would not list it
    // and a screen reader would never reach the window's tree.
    QAccessibleInterface* accessibleRoot() const override {
        return QAccessible::queryAccessibleInterface(const_cast<RasterWindow*>(this));
    }
    Fn<void(const InputEvent&)> on_input;
    Fn<void()> on_frame;
    Fn<void()> on_close;
    Fn<void()> on_appearance;
    Fn<void()> on_activated;
    // Tells an update that needs a new frame from one that only repaints: show_scene's own update
    // also arrives as an UpdateRequest, and without the flag it would run on_frame again.
    bool frame_pending = false;
    // The window's picture, drawn where each new scene differs from the last.
    SceneRenderer renderer;
    // Points at the pixmap render returned and owns nothing; null until the first scene and again
    // after close.
    const Pixmap* picture = nullptr;
    std::optional<QRectF> text_caret;  // of the focused text input, while one has focus

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::InputMethodQuery: {
                auto* query = static_cast<QInputMethodQueryEvent*>(e);
                // Without a focused text input the input method is told it is disabled, so key
                // presses are not taken for composing text.
                query->setValue(Qt::ImEnabled, text_caret.has_value());
                if (text_caret) query->setValue(Qt::ImCursorRectangle, *text_caret);
                query->accept();
                return true;
            }
            case QEvent::InputMethod: {
                auto* method = static_cast<QInputMethodEvent*>(e);
                // Committed text and text still being composed travel in one event, and either may
                // be empty. An empty preedit string means that no composition is left to show.
                send(InputMethodEvent{method->commitString().toStdString(), method->preeditString().toStdString()});
                method->accept();
                return true;
            }
            case QEvent::UpdateRequest:
                if (frame_pending) {
                    // Cleared before the call, so that a frame requested from inside on_frame
                    // stays pending for the next update.
                    frame_pending = false;
                    if (on_frame) on_frame();
                }
                // Goes on to the base class, which paints the region that on_frame may just have
                // marked through show_scene.
                break;
            case QEvent::Close:
                // Ignoring the event keeps the window open: the program decides in on_close and,
                // if it agrees, calls close itself.
                e->ignore();
                if (on_close) on_close();
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(e);
                ExternalPaths paths;
                if (drop->mimeData()) {
                    for (const QUrl& url : drop->mimeData()->urls()) {
                        if (url.isLocalFile()) paths.paths.emplace_back(url.toLocalFile().toStdString());
                    }
                }
                if (paths.paths.empty()) {
                    drop->ignore();
                    return true;
                }
                const auto stage = e->type() == QEvent::DragEnter  ? FileDragEvent::Stage::Entered
                                   : e->type() == QEvent::DragMove ? FileDragEvent::Stage::Moved
                                                                   : FileDragEvent::Stage::Dropped;
                const Point at{float(drop->position().x()), float(drop->position().y())};
                // Enter and move must be accepted as well as the drop, or Qt does not deliver the
                // drop.
                drop->acceptProposedAction();
                send(FileDragEvent{stage, at, std::move(paths)});
                return true;
            }
            case QEvent::DragLeave:
                // Qt's leave event has neither a position nor files, so both are sent empty.
                send(FileDragEvent{FileDragEvent::Stage::Left, {}, {}});
                return true;
            case QEvent::Leave: {
                // The pointer has left the window: a move far outside ends every hover. A button
                // still held is carried, so that a drag taken past the window's edge goes on.
                // Qt sends the leave from inside the call that shows a modal panel, which the
                // program makes while it handles an event: the move goes on the next turn of
                // the event loop, after that handling.
                const MouseMoveEvent away{{-1e6f, -1e6f}, held_button(QGuiApplication::mouseButtons()),
                                          modifiers_of(QGuiApplication::keyboardModifiers())};
                QMetaObject::invokeMethod(this, [this, away] { send(away); }, Qt::QueuedConnection);
                break;
            }
            case QEvent::WindowStateChange:
                // The window controls show restore or maximise.
                frame_pending = true;
                requestUpdate();
                break;
            case QEvent::FocusIn:
                if (on_activated) on_activated();
                break;
            // A change of desktop theme can raise more than one of these events, so on_appearance
            // may run several times for one change.
            case QEvent::ThemeChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::PaletteChange:
                if (on_appearance) on_appearance();
                break;
            default: break;
        }
        return QRasterWindow::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (auto b = button_of(e->button())) send(MouseDownEvent{*b, at(e), modifiers_of(e->modifiers())});
    }
    // Qt reports the second press of a double click apart; the window counts clicks itself.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (auto b = button_of(e->button())) send(MouseUpEvent{*b, at(e), modifiers_of(e->modifiers())});
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        send(MouseMoveEvent{at(e), held_button(e->buttons()), modifiers_of(e->modifiers())});
    }
    void wheelEvent(QWheelEvent* e) override {
        const Point at{float(e->position().x()), float(e->position().y())};
        ScrollDelta delta;
        // Touchpads and similar devices may give exact pixels, which are preferred; a plain wheel
        // leaves that value null and is counted in lines.
        if (!e->pixelDelta().isNull()) {
            delta = ScrollDelta::pixels({float(e->pixelDelta().x()), float(e->pixelDelta().y())});
        } else {
            // angleDelta counts eighths of a degree; one notch of 15 degrees scrolls the
            // desktop's number of lines.
            const float lines = static_cast<float>(QGuiApplication::styleHints()->wheelScrollLines()) / 120.f;
            // One notch is 120 eighths of a degree, so with the desktop set to 3 lines it gives
            // 120 * 3 / 120 = 3. A finer wheel that reports 40 gives 1 line.
            delta = ScrollDelta::lines({float(e->angleDelta().x()) * lines, float(e->angleDelta().y()) * lines});
        }
        send(ScrollWheelEvent{at, delta, modifiers_of(e->modifiers())});
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (auto down = key_down_of(e)) send(std::move(*down));
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        // While a key is held Qt sends release and press pairs; dropping those releases leaves one
        // key-up for the real one. The repeated presses still go through, marked as repeats.
        if (e->isAutoRepeat()) return;
        // The name comes from the same routine as for the press, and only its keystroke is kept,
        // since a release types nothing.
        if (auto down = key_down_of(e)) send(KeyUpEvent{std::move(down->keystroke)});
    }
    void exposeEvent(QExposeEvent* e) override {
        // Qt also sends an expose event when the window stops being visible; no frame is asked for
        // then.
        if (isExposed()) frame_pending = true;
        QRasterWindow::exposeEvent(e);
        if (isExposed()) requestUpdate();
    }
    void resizeEvent(QResizeEvent* e) override {
        // The old picture has the old size, so a resize needs a new scene and not just a repaint.
        frame_pending = true;
        QRasterWindow::resizeEvent(e);
        requestUpdate();
    }
public:
    // Draws the scene into the picture and asks Qt to show the pixels that changed.
    void show_scene(const Scene& scene) {
        const float ratio = static_cast<float>(devicePixelRatio());
        picture = &renderer.render(scene, {float(width()), float(height())}, ratio, transparent_black());
        // These bounds are in device pixels while update takes logical ones. At a ratio of 1.5,
        // pixels 10 to 17 become 6.67 to 11.33, and toAlignedRect widens that to 6 to 12, so no
        // changed pixel at an edge is missed.
        const Bounds changed = renderer.repainted_bounds();
        if (changed.empty()) return;
        update(QRectF(changed.left() / ratio, changed.top() / ratio, changed.size.width / ratio,
                      changed.size.height / ratio)
                   .toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Source mode replaces the pixels along with their alpha; blending would leave the
        // previous picture showing through translucent parts.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (!picture || picture->width == 0) {
            p.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
            return;
        }
        // The image wraps the renderer's buffer without copying it, so it may live only as long as
        // this paint. The row length is passed explicitly: four bytes for each pixel, with no
        // padding.
        QImage image(picture->bgra.data(), static_cast<int>(picture->width), static_cast<int>(picture->height),
                     static_cast<qsizetype>(picture->width) * 4, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, a picture 300 pixels wide at 1.5 covers 200 logical units and its
        // pixels match the screen's one to one.
        image.setDevicePixelRatio(devicePixelRatio());
        // Clears what the picture does not cover, such as the new strip of a window that has grown
        // before its next frame.
        p.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
        p.drawImage(QPointF(0, 0), image);  // within the region Qt asked for
    }

private:
    static Point at(QMouseEvent* e) { return {float(e->position().x()), float(e->position().y())}; }
    void send(const InputEvent& event) {
        if (on_input) on_input(event);
    }
};

// Owns the Qt window and carries the framework's calls to it. Sizes and positions are in Qt's
// logical units; scale_factor gives the device pixels to each.
class QtPlatformWindow final : public PlatformWindow {
public:
    explicit QtPlatformWindow(const PlatformWindowOptions& options) {
        install_accessible_factory();
        // LUMORA_SSD=1 keeps the desktop's own title bar and border even when the options ask for
        // a frameless window; is_frameless then answers false.
        const bool keep_decorations = std::getenv("LUMORA_SSD") && std::string_view(std::getenv("LUMORA_SSD")) == "1";
        frameless_ = options.frameless && !keep_decorations;
        if (frameless_) window_.setFlag(Qt::FramelessWindowHint, true);
        if (!options.minimizable && !frameless_) {
            // With CustomizeWindowHint only the listed parts are asked for, so the minimise button
            // is left out by not naming it.
            window_.setFlags(window_.flags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        }
        window_.setTitle(QString::fromStdString(options.title));
        window_.setMinimumSize(QSize(static_cast<int>(options.min_size.width), static_cast<int>(options.min_size.height)));
        const QSize size(static_cast<int>(options.size.width), static_cast<int>(options.size.height));
        if (options.origin) {
            window_.setGeometry(QRect(QPoint(static_cast<int>(options.origin->x), static_cast<int>(options.origin->y)), size));
        } else {
            window_.resize(size);
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                // The available area leaves out the desktop's panels. For an area of 1920 by 1040
                // at the origin the centre is (959, 519), so a window of 800 by 600 goes to (559,
                // 219).
                QRect area = screen->availableGeometry();
                window_.setPosition(area.center() - QPoint(size.width() / 2, size.height() / 2));
            }
        }
        if (!options.resizable) {
            // Equal minimum and maximum sizes fix the window; this replaces the minimum set from
            // min_size.
            window_.setMinimumSize(size);
            window_.setMaximumSize(size);
        }
        // Wayland takes the window's app id from the desktop file name.
        if (!options.app_id.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(options.app_id));
        // Shown only after the flags, title and size are set, so that it first appears in its
        // final form.
        if (options.show) window_.show();
        if (options.show && options.focus) window_.requestActivate();
    }
    ~QtPlatformWindow() override { window_.picture = nullptr; }

    Size content_size() const override { return {float(window_.width()), float(window_.height())}; }
    float scale_factor() const override { return static_cast<float>(window_.devicePixelRatio()); }
    Appearance appearance() const override { return desktop_appearance(); }
    Point pointer_position() const override {
        // The position is relative to the window's top left corner, so it can be negative or
        // beyond the size when the pointer is outside.
        QPointF p = window_.mapFromGlobal(QCursor::pos());
        return {float(p.x()), float(p.y())};
    }
    void set_title(std::string_view title) override {
        window_.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }
    void activate() override {
        // A minimised window comes back first; the desktop does not activate a hidden one.
        if (window_.windowStates() & Qt::WindowMinimized)
            window_.setWindowStates(window_.windowStates() & ~Qt::WindowMinimized);
        window_.requestActivate();
        window_.raise();
    }
    void minimize() override { window_.showMinimized(); }
    bool is_maximized() const override { return window_.windowStates() & Qt::WindowMaximized; }
    void zoom() override {
        if (window_.windowState() & Qt::WindowMaximized) {
            window_.showNormal();
        } else {
            window_.showMaximized();
        }
    }
    void toggle_fullscreen() override {
        if (is_fullscreen()) {
            window_.showNormal();
        } else {
            window_.showFullScreen();
        }
    }
    bool is_fullscreen() const override { return window_.windowState() & Qt::WindowFullScreen; }
    bool is_frameless() const override { return frameless_; }
    // Hides the window but does not destroy it; the Qt object lives until this object goes. The
    // callbacks here are dropped before hide, because hiding can itself raise events such as a
    // leave, whose queued move then finds no listener.
    void close() override {
        window_.picture = nullptr;
        window_.on_close = nullptr;
        window_.on_appearance = nullptr;
        window_.on_activated = nullptr;
        window_.on_input = nullptr;
        window_.hide();
    }
    void request_frame() override {
        // Requests made before the next update merge into one frame, since they set the same flag
        // and Qt joins its update requests.
        window_.frame_pending = true;
        window_.requestUpdate();
    }
    void present(const Scene& scene) override { window_.show_scene(scene); }
    void update_accessibility(std::shared_ptr<const AccessibilityTree> tree) override {
        // The new tree is stored before the notice goes out, so whoever reads it in response does
        // not get the old one.
        window_.tree = std::move(tree);
        notify_accessible_tree_changed(&window_);
    }
    void set_callbacks(Fn<void()> on_frame, Fn<void()> on_close, Fn<void()> on_appearance) override {
        window_.on_frame = std::move(on_frame);
        window_.on_close = std::move(on_close);
        window_.on_appearance = std::move(on_appearance);
    }

    void start_system_move() override { window_.startSystemMove(); }
    void start_system_resize(Edge edge) override {
        // A corner is the union of its two edges, which is how Qt expects a diagonal resize.
        Qt::Edges edges;
        switch (edge) {
            case Edge::Top: edges = Qt::TopEdge; break;
            case Edge::Bottom: edges = Qt::BottomEdge; break;
            case Edge::Left: edges = Qt::LeftEdge; break;
            case Edge::Right: edges = Qt::RightEdge; break;
            case Edge::TopLeft: edges = Qt::TopEdge | Qt::LeftEdge; break;
            case Edge::TopRight: edges = Qt::TopEdge | Qt::RightEdge; break;
            case Edge::BottomLeft: edges = Qt::BottomEdge | Qt::LeftEdge; break;
            case Edge::BottomRight: edges = Qt::BottomEdge | Qt::RightEdge; break;
        }
        window_.startSystemResize(edges);
    }
    void set_input_handler(Fn<void(const InputEvent&)> on_input) override { window_.on_input = std::move(on_input); }
    void set_activation_handler(Fn<void()> on_activated) override { window_.on_activated = std::move(on_activated); }
    void set_text_input(std::optional<Bounds> caret) override {
        std::optional<QRectF> next;
        if (caret) next = QRectF(caret->left(), caret->top(), caret->size.width, caret->size.height);
        // An unchanged caret ends here, so the input method is not disturbed by repeated calls
        // with the same value.
        if (next == window_.text_caret) return;
        const bool switched = next.has_value() != window_.text_caret.has_value();
        window_.text_caret = next;
        // The input method serves the focused window only; for another window the stored caret is
        // enough, as it is read when Qt queries the window.
        if (QGuiApplication::focusWindow() == &window_) {
            // Gaining or losing the caret also changes whether input is enabled, so everything is
            // queried again; a caret that only moved needs just its rectangle.
            QGuiApplication::inputMethod()->update(switched ? Qt::ImQueryAll : Qt::ImCursorRectangle);
        }
    }
    void set_cursor(Cursor cursor) override {
        const Qt::CursorShape shape = shape_of(cursor);
        // Sets the shape only when it differs, which spares the desktop needless cursor changes
        // while the pointer moves.
        if (window_.cursor().shape() != shape) window_.setCursor(shape);
    }
    std::chrono::milliseconds double_click_interval() const override {
        return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
    float double_click_distance() const override {
        return static_cast<float>(QGuiApplication::styleHints()->mouseDoubleClickDistance());
    }

private:
    RasterWindow window_;
    bool frameless_ = false;
};

}  // namespace

// The caller owns the window, and deleting it destroys the Qt window as well. A QGuiApplication
// must exist before this call, as Qt requires for any window.
std::unique_ptr<PlatformWindow> open_qt_window(const PlatformWindowOptions& options) {
    return std::make_unique<QtPlatformWindow>(options);
}

}  // namespace platform::ui
