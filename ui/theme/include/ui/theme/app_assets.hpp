#pragma once
// The program's asset source: its own Lucide icons, compiled in and addressed as
// "icons/<name>.svg", before every path the kit's source carries.

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/ui/assets.hpp"

namespace ui {

// The UI library's icons, in order ("icons/lock-keyhole.svg" stands twice).
inline constexpr std::array<std::string_view, 24> UI_ICONS = {
    "icons/sun-moon.svg", "icons/mail.svg", "icons/sliders-horizontal.svg", "icons/monitor.svg",
    "icons/link-2.svg", "icons/unlink.svg", "icons/lock.svg", "icons/lock-keyhole.svg",
    "icons/lock-open.svg", "icons/rotate-ccw.svg", "icons/x.svg", "icons/graduation-cap.svg",
    "icons/house.svg", "icons/layout-template.svg", "icons/package.svg", "icons/blend.svg",
    "icons/compass.svg", "icons/circle-alert.svg", "icons/lock-keyhole.svg",
    "icons/hard-drive-download.svg", "icons/circle.svg", "icons/clock.svg", "icons/lightbulb.svg",
    "icons/list-ordered.svg",
};

// The editor's icons, in order.
inline constexpr std::array<std::string_view, 104> APP_ICONS = {
    "icons/aperture.svg", "icons/arrow-left-from-line.svg", "icons/arrow-left-right.svg",
    "icons/arrow-left-to-line.svg", "icons/arrow-right-from-line.svg",
    "icons/arrow-right-to-line.svg", "icons/arrow-up.svg", "icons/arrow-up-from-line.svg",
    "icons/audio-lines.svg", "icons/between-horizontal-start.svg", "icons/blend.svg",
    "icons/bold.svg", "icons/bookmark.svg", "icons/camera.svg", "icons/captions.svg",
    "icons/chevrons-left-right.svg", "icons/circle.svg", "icons/circle-dashed.svg",
    "icons/circle-question-mark.svg", "icons/clapperboard.svg", "icons/coffee.svg",
    "icons/contrast.svg", "icons/diamond.svg", "icons/download.svg", "icons/droplet.svg",
    "icons/eye.svg", "icons/eye-off.svg", "icons/file-down.svg", "icons/file-input.svg",
    "icons/file-up.svg", "icons/film.svg", "icons/flip-horizontal-2.svg",
    "icons/flip-vertical-2.svg", "icons/focus.svg", "icons/fold-horizontal.svg",
    "icons/folder-open.svg", "icons/folder-plus.svg", "icons/frame.svg", "icons/gauge.svg",
    "icons/hand.svg", "icons/headphones.svg", "icons/house.svg", "icons/image.svg",
    "icons/images.svg", "icons/italic.svg", "icons/languages.svg", "icons/layers.svg",
    "icons/layout-grid.svg", "icons/list-video.svg", "icons/link.svg", "icons/lock.svg",
    "icons/lock-open.svg", "icons/magnet.svg", "icons/maximize-2.svg", "icons/monitor-play.svg",
    "icons/moon.svg", "icons/mouse-pointer-2.svg", "icons/move-horizontal.svg", "icons/music.svg",
    "icons/palette.svg", "icons/pause.svg", "icons/pen-line.svg", "icons/pipette.svg",
    "icons/play.svg", "icons/plus.svg", "icons/rectangle-horizontal.svg", "icons/redo-2.svg",
    "icons/repeat.svg", "icons/rotate-cw.svg", "icons/scan-face.svg", "icons/scissors.svg",
    "icons/search.svg", "icons/sliders-horizontal.svg", "icons/smartphone.svg", "icons/spline.svg",
    "icons/square.svg", "icons/square-split-horizontal.svg", "icons/step-back.svg",
    "icons/step-forward.svg", "icons/sun.svg", "icons/sun-dim.svg", "icons/trash.svg",
    "icons/triangle-alert.svg", "icons/type.svg", "icons/undo-2.svg", "icons/upload.svg",
    "icons/user-round.svg", "icons/volume-2.svg", "icons/volume-x.svg", "icons/wind.svg",
    "icons/x.svg", "icons/zoom-in.svg", "icons/zoom-out.svg", "icons/blinds.svg", "icons/clock.svg",
    "icons/eraser.svg", "icons/flame.svg", "icons/blocks.svg", "icons/move.svg", "icons/shrink.svg",
    "icons/sunrise.svg", "icons/swatch-book.svg", "icons/thermometer.svg",
    "icons/waves-horizontal.svg",
};

class AppAssets final : public platform::ui::AssetSource {
  public:
    // kit answers every path the program does not carry.
    explicit AppAssets(std::unique_ptr<platform::ui::AssetSource> kit);

    // A program icon's bytes when the path is exactly one of its paths, else the kit's answer.
    std::expected<std::optional<platform::ui::Bytes>, std::string> load(
        std::string_view path) const override;
    // The kit's paths and the program's with the prefix, sorted by bytes, each once.
    std::expected<std::vector<std::string>, std::string> list(
        std::string_view prefix) const override;

  private:
    std::unique_ptr<platform::ui::AssetSource> kit_;
};

namespace detail {
// (path, SVG text) of each distinct program icon; generated at build time.
std::span<const std::pair<std::string_view, std::string_view>> program_icons();
}  // namespace detail

}  // namespace ui
