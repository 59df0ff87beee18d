#include "compositor/layer_vectors.hpp"

#include "compositor/shapes_layer.hpp"
#include "compositor/text_layer.hpp"

namespace compositor {
namespace {

class LayerVectors final : public VectorRasteriser {
  public:
    explicit LayerVectors(std::shared_ptr<const text::FontCollection> fonts) : context_(std::move(fonts)) {}

    std::optional<PlacedPicture> shapes(const ShapesSource& source) override {
        if (!source.trees) return std::nullopt;
        return render_shapes_layer(*source.trees, source.viewport, source.scale);
    }
    std::optional<PlacedPicture> text(const TextSource& source) override {
        return render_text_layer(clone_text_run(*source.text), context_, source.scale);
    }

  private:
    text::TextContext context_;
};

}  // namespace

std::unique_ptr<VectorRasteriser> make_layer_vectors(std::shared_ptr<const text::FontCollection> fonts) {
    return std::make_unique<LayerVectors>(std::move(fonts));
}

}  // namespace compositor
