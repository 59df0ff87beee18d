// Radiance HDR (RGBE), read by the program itself: stb_image's reader never ends on some cut-off
// run-length rows. Rows are flat RGBE quadruples or the adaptive run-length form of four
// component planes; the picture comes out as 32-bit float RGB in linear light.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "image_decoder.hpp"

namespace media::still {
namespace {

CodecError damaged(const std::string& text) { return {CodecFailure::Decoding, "Radiance HDR: " + text}; }

// at_ is shared by all the reads: open() leaves it at the first pixel row and read_pixels()
// carries on from there. They must therefore run in that order, and the pixels can be read only
// once.
class HdrDecoder final : public ImageDecoder {
public:
    explicit HdrDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The header lines, a blank line, then the resolution line "-Y height +X width".
    std::expected<void, CodecError> open() {
        bool first = true;
        for (;;) {
            const auto line = next_line();
            if (!line) return std::unexpected(damaged("the header ends early"));
            if (first && *line != "#?RADIANCE" && *line != "#?RGBE")
                return std::unexpected(damaged("not a Radiance file"));
            first = false;
            if (line->empty()) break;
            // The line may be absent; only a FORMAT that names something else is refused.
            if (line->starts_with("FORMAT=") && *line != "FORMAT=32-bit_rle_rgbe")
                return std::unexpected(CodecError{CodecFailure::Unsupported, std::string(*line)});
        }
        const auto resolution = next_line();
        if (!resolution) return std::unexpected(damaged("the resolution is missing"));
        unsigned long height = 0, width = 0;
        char tail = 0;
        // The extra %c catches trailing text: "-Y 480 +X 640" converts two items, while anything
        // after the width makes it three and is refused. Other axis orders fail to match and are
        // reported as unsupported too.
        if (std::sscanf(std::string(*resolution).c_str(), "-Y %lu +X %lu%c", &height, &width, &tail) != 2)
            return std::unexpected(CodecError{CodecFailure::Unsupported, "Radiance HDR: orientation " + std::string(*resolution)});
        header_ = {width, height, ColourType::Rgb32F};
        return {};
    }

    DecoderHeader header() const override { return header_; }

    PictureMetadata metadata() override { return {}; }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        const std::size_t width = header_.width;
        std::vector<float> samples(width * header_.height * 3);
        std::vector<std::uint8_t> rgbe(width * 4);
        for (std::size_t y = 0; y < header_.height; ++y) {
            if (auto row = read_row(rgbe); !row) return std::unexpected(row.error());
            float* out = samples.data() + y * width * 3;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgbe[x * 4];
                // The samples start at zero, so skipping the pixel leaves it black.
                if (p[3] == 0) continue;  // zero exponent: black
                // One exponent is shared by the three components. With an exponent byte of 129 the
                // scale is 2^-7, so a component of 128 becomes 1.0.
                const float scale = std::ldexp(1.0f, int{p[3]} - (128 + 8));
                for (int c = 0; c < 3; ++c) out[x * 3 + c] = p[c] * scale;
            }
        }
        return samples;
    }

private:
    std::optional<std::string_view> next_line() {
        const auto* begin = reinterpret_cast<const char*>(bytes_.data()) + at_;
        const std::string_view rest(begin, bytes_.size() - at_);
        const std::size_t end = rest.find('\n');
        // A line counts only when its newline is present, so a header cut off in mid-line is
        // reported as ending early.
        if (end == std::string_view::npos) return std::nullopt;
        at_ += end + 1;
        return rest.substr(0, end);
    }

    // Takes all n bytes or none; on failure the position stays where it was.
    bool take(std::uint8_t* out, std::size_t n) {
        if (bytes_.size() - at_ < n) return false;
        std::copy_n(bytes_.data() + at_, n, out);
        at_ += n;
        return true;
    }

    // One row as R, G, B, E quadruples.
    std::expected<void, CodecError> read_row(std::vector<std::uint8_t>& rgbe) {
        const std::size_t width = header_.width;
        // The run-length form is recognised by its four-byte row start and is possible only for
        // widths from 8 to 32767. Any other start is taken as flat pixels, and those four bytes
        // are then the first pixel, so at_ must not move before the choice is made.
        const bool packed = bytes_.size() - at_ >= 4 && width >= 8 && width < 32768 && bytes_[at_] == 2 &&
                            bytes_[at_ + 1] == 2 && (bytes_[at_ + 2] & 0x80) == 0;
        if (!packed) {
            if (!take(rgbe.data(), width * 4)) return std::unexpected(damaged("the file ends early"));
            return {};
        }
        // The row repeats its width, high byte first: 640 is stored as 2, 128.
        if ((std::size_t{bytes_[at_ + 2]} << 8 | bytes_[at_ + 3]) != width)
            return std::unexpected(damaged("a row has the wrong length"));
        at_ += 4;
        // The row holds all R bytes, then all G, B and E; the index x * 4 + c weaves them back
        // into quadruples.
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t x = 0; x < width;) {
                std::uint8_t code = 0;
                if (!take(&code, 1)) return std::unexpected(damaged("the file ends early"));
                const bool run = code > 128;
                // A code above 128 repeats one byte, so 131 means three copies; a code up to 128
                // is followed by that many separate bytes.
                const std::size_t n = run ? code - 128u : code;
                // A zero count would never advance x, and a longer one would run past the end of
                // the row.
                if (n == 0 || n > width - x) return std::unexpected(damaged("bad run length"));
                std::uint8_t value = 0;
                for (std::size_t i = 0; i < n; ++i, ++x) {
                    // A run reads its byte only once, at i == 0; literals read one for each pixel.
                    if ((i == 0 || !run) && !take(&value, 1)) return std::unexpected(damaged("the file ends early"));
                    rgbe[x * 4 + c] = value;
                }
            }
        return {};
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    DecoderHeader header_;
};

}  // namespace

DecoderResult open_hdr_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<HdrDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
