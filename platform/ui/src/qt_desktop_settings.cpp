/*
 * Reads three desktop settings from the portal, keeps them as optionals and works out the
 * effective values on demand. The constructor reads and then subscribes; after that
 * setting_changed replaces the kept values and runs the matching callback. An empty optional means
 * the portal gave no usable answer, and the resolve functions or the default button layout then
 * decide. desktop_appearance reaches the instance chosen by make_current through the file's one
 * shared pointer.
 */
#include "qt_desktop_settings.hpp"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>
#include <cstdlib>

namespace platform::ui {

namespace {

const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettingsInterface = "org.freedesktop.portal.Settings";
const char* const kAppearanceNamespace = "org.freedesktop.appearance";
const char* const kColorSchemeKey = "color-scheme";
const char* const kInterfaceNamespace = "org.gnome.desktop.interface";
const char* const kAnimationsKey = "enable-animations";
const char* const kWindowManagerNamespace = "org.gnome.desktop.wm.preferences";
const char* const kButtonLayoutKey = "button-layout";

std::optional<std::string> text_of(const QVariant& value) {
    // toString would also convert numbers and booleans, so the type is checked first.
    if (value.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
    return value.toString().toStdString();
}

// Read answers a variant that older portals wrap once more.
QVariant unwrap(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Blocks the caller until the reply or the timeout. An error, a timeout and a reply without
// arguments all come back as nullopt.
std::optional<QVariant> read_setting(QDBusConnection& bus, const char* name_space, const char* key,
                                     int timeout_ms) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, "Read");
    call << QString(name_space) << QString(key);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeout_ms);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrap(reply.arguments().front());
}

// A value that is no number, and a scheme such as 0 that prefers neither, both give nullopt and
// leave the choice to the palette.
std::optional<Appearance> appearance_of(const QVariant& value) {
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    return ok ? appearance_of_color_scheme(scheme) : std::nullopt;
}

std::optional<bool> animations_of(const QVariant& value) {
    // Another type must count as no answer: read as false, it would turn reduced motion on.
    if (value.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    return value.toBool();
}

// Does not own the object; the destructor clears it so that desktop_appearance never follows a
// dangling pointer.
DesktopSettings* current = nullptr;

bool palette_is_dark() {
    // Lightness runs from 0 to 255, so a window colour of 127 is dark and one of 128 is light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// An unset variable gives nullopt, a variable set to nothing an empty view. The view points into
// the environment itself, so use it at once rather than keep it.
std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::optional<Appearance> appearance_of_color_scheme(unsigned value) {
    if (value == 1) return Appearance::Dark;
    if (value == 2) return Appearance::Light;
    return std::nullopt;
}

Appearance resolve_appearance(std::optional<std::string_view> override_text,
                              std::optional<Appearance> portal, bool palette_is_dark) {
    // An empty optional equals no text, so an unset override falls through, as does an unknown
    // word such as "auto".
    if (override_text == "dark") return Appearance::Dark;
    if (override_text == "light") return Appearance::Light;
    if (portal) return *portal;
    return palette_is_dark ? Appearance::Dark : Appearance::Light;
}

bool resolve_reduce_motion(std::optional<std::string_view> override_text,
                           std::optional<bool> portal_animations) {
    if (override_text == "1") return true;
    if (override_text == "0") return false;
    // True only when the portal answered false; no answer leaves motion on.
    return portal_animations && !*portal_animations;
}

DesktopSettings::DesktopSettings(QDBusConnection bus, int timeout_ms) : bus_(std::move(bus)) {
    // Without a bus the optionals stay empty and nothing is subscribed, so no callback will run.
    if (!bus_.isConnected()) return;
    // Each of the three reads has its own timeout, so with the default of 500 ms a silent portal
    // can hold the constructor for about 1.5 seconds.
    if (auto scheme = read_setting(bus_, kAppearanceNamespace, kColorSchemeKey, timeout_ms)) {
        portal_appearance_ = appearance_of(*scheme);
    }
    if (auto animations = read_setting(bus_, kInterfaceNamespace, kAnimationsKey, timeout_ms)) {
        portal_animations_ = animations_of(*animations);
    }
    if (auto layout = read_setting(bus_, kWindowManagerNamespace, kButtonLayoutKey, timeout_ms)) {
        portal_button_layout_ = text_of(*layout);
    }
    // Qt finds the slot by this text at run time, so it must change together with the parameters
    // of setting_changed.
    bus_.connect(kPortalService, kPortalPath, kSettingsInterface, "SettingChanged", this,
                 SLOT(setting_changed(QString, QString, QDBusVariant)));
}

DesktopSettings::~DesktopSettings() {
    // Another instance may have become current since, and its pointer must stay.
    if (current == this) current = nullptr;
}

void DesktopSettings::make_current() {
    current = this;
}

Appearance desktop_appearance() {
    if (current) return current->appearance();
    return resolve_appearance(environment("LUMORA_APPEARANCE"), std::nullopt, palette_is_dark());
}

Appearance DesktopSettings::appearance() const {
    // The environment is read at each call and wins over the portal, so a portal change can run
    // the callback while this answer stays the same.
    return resolve_appearance(environment("LUMORA_APPEARANCE"), portal_appearance_,
                              palette_is_dark());
}

WindowButtonLayout DesktopSettings::button_layout() const {
    return WindowButtonLayout::parse(portal_button_layout_.value_or(std::string(WindowButtonLayout::default_text)));
}

bool DesktopSettings::reduce_motion() const {
    return resolve_reduce_motion(environment("LUMORA_REDUCE_MOTION"), portal_animations_);
}

// Stores the new value before running the callback, so a callback that asks appearance() sees the
// change. The old value is not compared, so a callback can run without a difference, and a value
// of the wrong type empties the optional.
void DesktopSettings::setting_changed(const QString& name_space, const QString& key,
                                      const QDBusVariant& value) {
    if (name_space == kAppearanceNamespace && key == kColorSchemeKey) {
        portal_appearance_ = appearance_of(unwrap(value.variant()));
        if (on_appearance_changed_) on_appearance_changed_();
    } else if (name_space == kInterfaceNamespace && key == kAnimationsKey) {
        portal_animations_ = animations_of(unwrap(value.variant()));
        if (on_reduce_motion_changed_) on_reduce_motion_changed_();
    } else if (name_space == kWindowManagerNamespace && key == kButtonLayoutKey) {
        portal_button_layout_ = text_of(unwrap(value.variant()));
        if (on_button_layout_changed_) on_button_layout_changed_();
    }
}

}  // namespace platform::ui
