/*
 * Paints scenes into pixmaps by wrapping their premultiplied BGRA bytes in a QImage, so that
 * drawing lands in them without a copy. A one-off drawing covers the whole canvas; SceneRenderer
 * keeps its canvas and the marks of the scene on it, compares them with the next scene's marks and
 * redraws the damaged area in column strips on Qt's thread pool. Finished pixmaps can be saved,
 * loaded and compared with a golden picture.
 */
#include "platform/ui/renderer.hpp"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

#include "painter.hpp"
#include "raster_pieces.hpp"

namespace platform::ui {

namespace {

QImage as_qimage(const Pixmap& p) {
    return QImage(p.bgra.data(), static_cast<int>(p.width), static_cast<int>(p.height),
                  static_cast<qsizetype>(p.width) * 4, QImage::Format_ARGB32_Premultiplied);
}

// An image that paints into the pixmap's own bytes.
QImage painted_qimage(Pixmap& p) {
    return QImage(p.bgra.data(), static_cast<int>(p.width), static_cast<int>(p.height),
                  static_cast<qsizetype>(p.width) * 4, QImage::Format_ARGB32_Premultiplied);
}

Pixmap from_qimage(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Pixmap p;
    p.width = static_cast<std::uint32_t>(image.width());
    p.height = static_cast<std::uint32_t>(image.height());
    p.bgra.resize(std::size_t(p.width) * p.height * 4);
    for (std::uint32_t y = 0; y < p.height; ++y) {
        std::memcpy(p.bgra.data() + std::size_t(y) * p.width * 4, image.constScanLine(static_cast<int>(y)),
                    std::size_t(p.width) * 4);
    }
    return p;
}

// Draws the primitives that meet the area (device pixels) into it, over the clear colour when one
// is given and some of the area shows it, else over what the pixmap holds.
void draw_area(const Scene& scene, const std::vector<PrimitiveMark>& marks, const QRegion& area,
               Pixmap& pixels, float scale, ScenePainter& scene_painter, std::optional<QColor> clear) {
    QImage image = painted_qimage(pixels);
    QPainter painter(&image);
    // The clear is skipped when one primitive hides it over the whole bounding rectangle. Source
    // mode replaces the old pixels, where blending a translucent clear would let the last frame
    // show through.
    if (clear && !last_covering(marks, area.boundingRect())) {
        painter.setClipRegion(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), *clear);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    scene_painter.draw(scene, marks, area, painter, scale);
}

// A kept canvas's area is drawn in pieces of about this many device pixels, at most this many.
constexpr std::uint64_t piece_pixels = 32768;
constexpr int most_pieces = 8;

}  // namespace

// Undoes the premultiplication, rounding to nearest: a stored 64 under alpha 128 gives (64 * 255 +
// 64) / 128 = 128. A channel stored above its alpha is capped at 255.
Rgba8 Pixmap::pixel(std::uint32_t x, std::uint32_t y) const {
    if (x >= width || y >= height) return {};
    const std::uint8_t* px = bgra.data() + (std::size_t(y) * width + x) * 4;
    const unsigned a = px[3];
    if (a == 0) return {};
    auto un = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
    return {un(px[2]), un(px[1]), un(px[0]), static_cast<std::uint8_t>(a)};
}

Pixmap render_scene(const Scene& scene, Size logical, float scale, Hsla clear) {
    Pixmap p;
    p.width = static_cast<std::uint32_t>(std::max(0l, std::lround(logical.width * scale)));
    p.height = static_cast<std::uint32_t>(std::max(0l, std::lround(logical.height * scale)));
    p.bgra.resize(std::size_t(p.width) * p.height * 4);
    QImage image = painted_qimage(p);
    if (!clear.is_transparent()) image.fill(qt_color(clear));  // else the zeroes are the clear
    {
        QPainter painter(&image);
        ScenePainter scene_painter;
        scene_painter.draw(scene, painter, scale);
    }
    return p;
}

// Draws columns x0 up to but not including x1, cropped to the pixmap, over the pixels already
// there. The marks are made without looks because nothing is compared here.
void render_scene_columns(const Scene& scene, float scale, Pixmap& pixels, std::int32_t x0,
                          std::int32_t x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, static_cast<std::int32_t>(pixels.width));
    if (x1 <= x0 || pixels.height == 0) return;
    ScenePainter scene_painter;
    draw_area(scene, mark_scene(scene, scale, false), QRegion(x0, 0, x1 - x0, static_cast<int>(pixels.height)),
              pixels, scale, scene_painter, std::nullopt);
}

void run_raster_jobs(std::span<const std::function<void()>> jobs) {
    // The raster engine's fills spread over Qt's global pool, and not from its own threads.
    QThreadPool* pool = QThreadPool::globalInstance();
    // A pool thread that waited for the jobs would hold a thread they may need, and could wait for
    // ever, so it runs them itself, in order.
    if (pool->contains(QThread::currentThread())) {
        for (const auto& job : jobs) job();
        return;
    }
    QSemaphore done;
    std::mutex failed_lock;
    std::exception_ptr failed;
    for (const auto& job : jobs) {
        pool->start([&job, &done, &failed_lock, &failed] {
            try {
                job();
            } catch (...) {
                const std::lock_guard lock(failed_lock);
                if (!failed) failed = std::current_exception();
            }
            // Released after a failure too: the wait below counts one release for each job, and
            // keeps the locals that the jobs refer to alive until then.
            done.release();
        });
    }
    done.acquire(static_cast<int>(jobs.size()));
    if (failed) std::rethrow_exception(failed);
}

struct SceneRenderer::Impl {
    Pixmap pixels;
    float scale = 0;
    std::uint32_t clear = 0;
    std::vector<PrimitiveMark> marks;
    // One for each piece of the canvas, whose shadows it keeps.
    std::vector<ScenePainter> painters;
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

// A nonzero scale never equals 0, so the next render finds a mismatch and draws the whole canvas
// again.
void SceneRenderer::invalidate() { impl_->scale = 0; }

const Pixmap& SceneRenderer::render(const Scene& scene, Size logical, float scale, Hsla clear) {
    Impl& s = *impl_;
    const auto w = static_cast<std::uint32_t>(std::max(0l, std::lround(logical.width * scale)));
    const auto h = static_cast<std::uint32_t>(std::max(0l, std::lround(logical.height * scale)));
    const std::uint32_t clear_key = qt_color(clear).rgba();
    std::vector<PrimitiveMark> marks = mark_scene(scene, scale);
    const QRect all(0, 0, static_cast<int>(w), static_cast<int>(h));
    std::optional<QRegion> damage;
    // Old and new marks compare only on the same canvas: their rectangles are in device pixels,
    // and another clear changes pixels that no primitive touches.
    if (w == s.pixels.width && h == s.pixels.height && scale == s.scale && clear_key == s.clear) {
        damage = damage_between(s.marks, marks, all);
    } else {
        // Every pixel is drawn again below: the canvas needs its size, not zeroes.
        s.pixels.width = w;
        s.pixels.height = h;
        s.pixels.bgra.resize(std::size_t(w) * h * 4);
        s.scale = scale;
        s.clear = clear_key;
    }
    // No damage value means the whole canvas, an empty region nothing at all. The crop is needed
    // because damage widened to grid cells can reach past the canvas.
    const QRegion area = damage ? *damage & all : QRegion(all);
    repainted_ = 0;
    for (const QRect& r : area) repainted_ += std::uint64_t(r.width()) * std::uint64_t(r.height());
    const QRect around = area.boundingRect();
    repainted_bounds_ = {{float(around.x()), float(around.y())}, {float(around.width()), float(around.height())}};
    // In pieces side by side on the raster's threads, where the many mid-sized fills of a frame
    // cost no hand-over each.
    const int pieces = static_cast<int>(std::clamp<std::uint64_t>(
        repainted_ / piece_pixels, 1, std::uint64_t(std::min(most_pieces, QThreadPool::globalInstance()->maxThreadCount()))));
    // A damage of 100000 pixels asks for 100000 / 32768 = 3 strips. The edges number one more than
    // the strips.
    const std::vector<int> columns = piece_columns(area, marks, pieces);
    // Sized before the jobs start, since each refers into the vector; it only grows, so painters
    // outlast a frame with fewer strips.
    if (s.painters.size() + 1 < columns.size()) s.painters.resize(columns.size() - 1);
    std::vector<std::function<void()>> draw;
    for (std::size_t k = 0; k + 1 < columns.size(); ++k) {
        // The index is copied, as the loop moves on before the job runs. The strips are disjoint
        // and each has its own painter, so the jobs share the canvas without a lock.
        draw.push_back([&, k] {
            const QRegion piece = area & QRect(columns[k], 0, columns[k + 1] - columns[k], static_cast<int>(h));
            if (!piece.isEmpty()) draw_area(scene, marks, piece, s.pixels, scale, s.painters[k], qt_color(clear));
        });
    }
    run_raster_jobs(draw);
    // Moved only now, as the jobs read the new marks until they end.
    s.marks = std::move(marks);
    return s.pixels;
}

std::expected<void, std::string> write_png(const Pixmap& pixmap, const std::filesystem::path& path) {
    if (!as_qimage(pixmap).save(QString::fromStdString(path.string()), "PNG")) {
        return std::unexpected("could not write PNG file \"" + path.string() + "\"");
    }
    return {};
}

std::expected<Pixmap, std::string> read_png(const std::filesystem::path& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path.string()), "PNG")) {
        return std::unexpected("could not read PNG file \"" + path.string() + "\"");
    }
    return from_qimage(image);
}

// A pixel counts once however many of its channels are off, while the largest delta is taken over
// all channels, within tolerance or not.
PixmapDifference compare(const Pixmap& a, const Pixmap& b, std::uint8_t tolerance) {
    PixmapDifference d;
    d.same_size = a.width == b.width && a.height == b.height;
    if (!d.same_size) return d;
    for (std::size_t i = 0; i < a.bgra.size(); i += 4) {
        bool off = false;
        for (std::size_t c = 0; c < 4; ++c) {
            auto delta = static_cast<std::uint8_t>(std::abs(int(a.bgra[i + c]) - int(b.bgra[i + c])));
            d.largest = std::max(d.largest, delta);
            off = off || delta > tolerance;
        }
        d.differing += off;
    }
    return d;
}

// Lets one pixel in a thousand be off by more than 2: 480 of 800 x 600, none in a picture of under
// 1000 pixels. Pixmaps of different sizes report no differing pixels, so the size is checked as
// well.
bool matches_golden(const Pixmap& actual, const Pixmap& golden) {
    PixmapDifference d = compare(actual, golden, 2);
    const std::uint64_t pixels = std::uint64_t(actual.width) * actual.height;
    return d.same_size && d.differing * 1000 <= pixels;
}

}  // namespace platform::ui
