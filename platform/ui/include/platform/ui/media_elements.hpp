#pragma once
// img(image) and svg(path): leaves sized by their style, or by the image's own pixel size.
// An image fills its box (or covers it, or is contained in it) under the box's corner radii
// and clip. An SVG from the asset source is drawn as a mask in the current text colour unless
// it sets its own colour, or in full colour with full_color().

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/color.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

class Img : public Styled<Img> {
public:
    explicit Img(std::shared_ptr<const Image> image) : image_(std::move(image)) {}
    Img(Img&&) noexcept = default;
    // Safe for `i = std::move(i).w(...)`, where the setter hands back i itself.
    Img& operator=(Img&& other) noexcept {
        if (this != &other) {
            style_ = std::move(other.style_);
            image_ = std::move(other.image_);
            fit_ = other.fit_;
            grayscale_ = other.grayscale_;
        }
        return *this;
    }
    Img&& object_fit(ObjectFit fit) && {
        fit_ = fit;
        return std::move(*this);
    }
    Img&& grayscale(bool on = true) && {
        grayscale_ = on;
        return std::move(*this);
    }
    AnyElement into_element() &&;

private:
    friend class Styled<Img>;
    friend class ImgElement;
    Style style_;
    std::shared_ptr<const Image> image_;
    ObjectFit fit_ = ObjectFit::Fill;
    bool grayscale_ = false;
};

inline Img img(std::shared_ptr<const Image> image) { return Img(std::move(image)); }

class Svg : public Styled<Svg> {
public:
    Svg() = default;
    Svg(Svg&&) noexcept = default;
    // Safe for `s = std::move(s).w(...)`, where the setter hands back s itself.
    Svg& operator=(Svg&& other) noexcept {
        if (this != &other) {
            style_ = std::move(other.style_);
            path_ = std::move(other.path_);
            color_ = other.color_;
            full_color_ = other.full_color_;
        }
        return *this;
    }
    Svg&& path(std::string asset_path) && {
        path_ = std::move(asset_path);
        return std::move(*this);
    }
    Svg&& color(Hsla c) && {
        color_ = c;
        return std::move(*this);
    }
    Svg&& full_color() && {
        full_color_ = true;
        return std::move(*this);
    }
    AnyElement into_element() &&;

private:
    friend class Styled<Svg>;
    friend class SvgElement;
    Style style_;
    std::string path_;
    std::optional<Hsla> color_;
    bool full_color_ = false;
};

inline Svg svg() { return Svg(); }

// Where an image of the given pixel size lands inside box for the fit.
Bounds fit_image(Bounds box, Size image, ObjectFit fit);

}  // namespace platform::ui
