#pragma once
// The desktop's appearance, motion and window button settings on Linux. The XDG desktop
// portal's Settings interface is read once over D-Bus ("org.freedesktop.appearance"
// "color-scheme", "org.gnome.desktop.interface" "enable-animations" and
// "org.gnome.desktop.wm.preferences" "button-layout") and followed through its SettingChanged
// signal. Appearance: LUMORA_APPEARANCE=light|dark overrides, then the portal's scheme when
// it prefers one, then the lightness of the palette's window colour. Reduce motion:
// LUMORA_REDUCE_MOTION=1|0 overrides, then the portal's animations setting inverted, else off.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/fn.hpp"
#include "platform/ui/platform.hpp"

namespace platform::ui {

// The portal's color-scheme value: 1 prefers dark, 2 prefers light, anything else neither.
std::optional<Appearance> appearance_of_color_scheme(unsigned value);
// The first that says: the override text ("light", "dark"), the portal, the palette.
Appearance resolve_appearance(std::optional<std::string_view> override_text,
                              std::optional<Appearance> portal, bool palette_is_dark);
// The override text ("1", "0"), else the portal's animations setting inverted, else off.
bool resolve_reduce_motion(std::optional<std::string_view> override_text,
                           std::optional<bool> portal_animations);

class DesktopSettings;
// The appearance by the settings of the platform in use, else by the override and the palette.
Appearance desktop_appearance();

class DesktopSettings final : public QObject {
    Q_OBJECT

  public:
    // Reads the portal on the connection, when it is connected, waiting at most timeout_ms.
    explicit DesktopSettings(QDBusConnection bus, int timeout_ms = 500);
    ~DesktopSettings() override;
    // The windows' appearance follows this one until it goes.
    void make_current();

    Appearance appearance() const;
    bool reduce_motion() const;
    // Runs after the portal reports a change of the colour scheme.
    void on_appearance_changed(Fn<void()> cb) { on_appearance_changed_ = std::move(cb); }
    // Runs after the portal reports a change of the animations setting.
    void on_reduce_motion_changed(Fn<void()> cb) { on_reduce_motion_changed_ = std::move(cb); }
    // The portal's window button layout, else WindowButtonLayout::default_text.
    WindowButtonLayout button_layout() const;
    void on_button_layout_changed(Fn<void()> cb) { on_button_layout_changed_ = std::move(cb); }

  private Q_SLOTS:
    void setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

  private:
    QDBusConnection bus_;
    std::optional<Appearance> portal_appearance_;
    std::optional<bool> portal_animations_;
    Fn<void()> on_appearance_changed_;
    Fn<void()> on_reduce_motion_changed_;
    Fn<void()> on_button_layout_changed_;
    std::optional<std::string> portal_button_layout_;
};

}  // namespace platform::ui
