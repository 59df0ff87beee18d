/*
 * Draws shape and text layers behind the VectorRasteriser interface by handing them to the layer
 * renderers. The two factories differ only in where the fonts come from: a collection given by the
 * caller, or a function that builds one when first needed.
 */
#include "compositor/layer_vectors.hpp"

#include <functional>
#include <mutex>

#include "base/log.hpp"
#include "compositor/shapes_layer.hpp"
#include "compositor/text_layer.hpp"

namespace compositor {
namespace {

using FontSource = std::function<std::shared_ptr<const text::FontCollection>()>;

// The text context is made by the first text() call and kept for later ones, so an object that
// draws only shapes never asks for fonts. It is filled without a lock: calls to text() on one
// object must not overlap.
class LayerVectors final : public VectorRasteriser {
  public:
    explicit LayerVectors(FontSource fonts) : fonts_(std::move(fonts)) {}

    std::optional<PlacedPicture> shapes(const ShapesSource& source) override {
        if (!source.trees) return std::nullopt;
        return render_shapes_layer(*source.trees, source.viewport, source.scale);
    }
    std::optional<PlacedPicture> text(const TextSource& source) override {
        if (!context_) context_.emplace(fonts_());
        return render_text_layer(clone_text_run(*source.text), *context_, source.scale);
    }

  private:
    FontSource fonts_;
    std::optional<text::TextContext> context_;
};

}  // namespace

std::unique_ptr<VectorRasteriser> make_layer_vectors(
    std::shared_ptr<const text::FontCollection> fonts) {
    return std::make_unique<LayerVectors>([fonts = std::move(fonts)] { return fonts; });
}

std::unique_ptr<VectorRasteriser> process_layer_vectors() {
    // Passes the function itself, uncalled, so the cost of building fonts waits for the first text
    // layer.
    return std::make_unique<LayerVectors>(&text::build_font_collection);
}

void log_missing_rasteriser() {
    static std::once_flag logged;
    // Reports once per process, however many threads or frames come here.
    std::call_once(logged, [] {
        base::log_record(spdlog::level::err, "vantor_app::render", missing_rasteriser);
    });
}

}  // namespace compositor
