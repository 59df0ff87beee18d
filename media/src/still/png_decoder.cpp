// PNG through libpng: palettes and low bit depths expanded, transparency keys turned into alpha,
// 16-bit samples in machine order.

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "image_decoder.hpp"

namespace media::still {
namespace {

// State shared with the libpng callbacks. The decoder passes this one address as error, memory and
// I/O pointer, so the object must stay where it is once open() has run.
struct Input {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::string message;
    bool out_of_memory = false;
};

// libpng allocates what a chunk declares before reading it, and what a compressed text or
// profile inflates to; no chunk is longer than the file, and its rows are far smaller than this.
// A larger block is refused, which libpng takes as a chunk it cannot read.
png_alloc_size_t largest_block(const Input& input) {
    // A 1 MiB file may still get blocks of up to 64 MiB; a 100 MiB file gets blocks up to its own
    // size.
    return std::max<png_alloc_size_t>(input.bytes.size(), png_alloc_size_t{64} << 20);
}

png_voidp on_malloc(png_structp png, png_alloc_size_t size) {
    auto* input = static_cast<Input*>(png_get_mem_ptr(png));
    // A refusal leaves out_of_memory unset, so if libpng gives up over it, failure() reports a
    // decoding error; a failed malloc below is reported as a limit instead.
    if (size > largest_block(*input)) return nullptr;
    void* p = std::malloc(size);
    if (p == nullptr) input->out_of_memory = true;
    return p;
}

void on_free(png_structp, png_voidp p) {
    std::free(p);
}

// libpng requires that its error handler does not return. The text is copied before the jump
// because it may lie in a stack frame that the jump discards.
void on_error(png_structp png, png_const_charp message) {
    static_cast<Input*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    // `at` never passes the end, so the subtraction cannot wrap. png_error() does not return, so
    // the copy runs just when enough bytes are left.
    if (input->bytes.size() - input->at < length) png_error(png, "the file ends early");
    std::memcpy(out, input->bytes.data() + input->at, length);
    input->at += length;
}

std::vector<std::uint8_t> block(const png_byte* data, std::size_t size) {
    return {data, data + size};
}

// open() has to succeed before the other members are used: it creates the libpng structs and fills
// header_. read_pixels() consumes the rest of the stream, so it works once per object.
class PngDecoder final : public ImageDecoder {
  public:
    explicit PngDecoder(std::span<const std::uint8_t> bytes) { input_.bytes = bytes; }
    // This also cleans up after an open() that failed halfway, since png_destroy_read_struct()
    // accepts pointers that are still null.
    ~PngDecoder() override { png_destroy_read_struct(&png_, &info_, nullptr); }

    // Reads the chunks ahead of the pixels and sets up the transforms.
    std::expected<void, CodecError> open() {
        png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &input_, on_error, on_warning,
                                        &input_, on_malloc, on_free);
        if (png_ == nullptr)
            return std::unexpected(CodecError{CodecFailure::Limits, "out of memory"});
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr)
            return std::unexpected(CodecError{CodecFailure::Limits, "out of memory"});
        // A libpng error further down in this function comes back here with a non-zero value. What
        // was created so far is left to the destructor.
        if (setjmp(png_jmpbuf(png_))) return std::unexpected(failure());
        png_set_read_fn(png_, &input_, on_read);
        // The size limits are ours to test, with our own messages; libpng keeps only the format's.
        png_set_user_limits(png_, 0x7fffffff, 0x7fffffff);
        // Zero lifts libpng's own cap on chunk memory, which leaves largest_block() as the bound.
        png_set_chunk_malloc_max(png_, 0);
        png_read_info(png_, info_);
        // The colour type after expansion, worked out from the header: libpng's own update
        // allocates rows, so it waits until the size has been checked.
        const int stored = png_get_color_type(png_, info_);
        const bool transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        // A palette image carries the colour bit too, so it counts as 3 channels. With a
        // transparency chunk it becomes 4, and channels - 1 = 3 picks Rgba8. Gray of 1, 2 or 4
        // bits has 1 channel and picks L8.
        unsigned channels = (stored & PNG_COLOR_MASK_COLOR) ? 3 : 1;
        if ((stored & PNG_COLOR_MASK_ALPHA) || transparency) ++channels;
        const bool sixteen = png_get_bit_depth(png_, info_) == 16;
        static constexpr ColourType eight[] = {ColourType::L8, ColourType::La8, ColourType::Rgb8,
                                               ColourType::Rgba8};
        static constexpr ColourType wide[] = {ColourType::L16, ColourType::La16, ColourType::Rgb16,
                                              ColourType::Rgba16};
        header_ = {png_get_image_width(png_, info_), png_get_image_height(png_, info_),
                   sixteen ? wide[channels - 1] : eight[channels - 1]};
        return {};
    }

    DecoderHeader header() const override { return header_; }

    // The pointers libpng hands out belong to info_, so block() copies the bytes and the result
    // can outlive the decoder.
    PictureMetadata metadata() override {
        PictureMetadata m;
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 profile_size = 0;
        if (png_get_iCCP(png_, info_, &name, &compression, &profile, &profile_size) != 0)
            m.icc = block(profile, profile_size);
        png_bytep exif = nullptr;
        png_uint_32 exif_size = 0;
        if (png_get_eXIf_1(png_, info_, &exif_size, &exif) != 0) m.exif = block(exif, exif_size);
        png_textp texts = nullptr;
        int count = 0;
        png_get_text(png_, info_, &texts, &count);
        for (int i = 0; i < count; ++i)
            if (std::string_view(texts[i].key) == "XML:com.adobe.xmp") {
                // libpng keeps the length of an iTXt text in a field of its own; the other text
                // chunk kinds use text_length. The first matching key wins.
                const std::size_t size = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                             ? texts[i].itxt_length
                                             : texts[i].text_length;
                m.xmp = block(reinterpret_cast<const png_byte*>(texts[i].text), size);
                break;
            }
        return m;
    }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        const ColourTypeInfo info = colour_type_info(header_.colour);
        const std::size_t row_samples = header_.width * info.channels;
        PictureSamples samples = make_samples(header_.colour, row_samples * header_.height);
        std::vector<png_bytep> rows(header_.height);
        std::visit(
            [&](auto& v) {
                // The offset counts samples, not bytes, because v.data() has the sample type: 10
                // RGB pixels make 30 samples, so row 2 starts at sample 60, which is byte 120 for
                // 16-bit data.
                for (std::size_t y = 0; y < rows.size(); ++y)
                    rows[y] = reinterpret_cast<png_bytep>(v.data() + y * row_samples);
            },
            samples);
        // The jump target set in open() ended with that call, so this function needs its own.
        // samples and rows are built ahead of it and are therefore destroyed normally on the error
        // return.
        if (setjmp(png_jmpbuf(png_))) return std::unexpected(failure());
        png_set_expand(png_);
        // PNG stores 16-bit samples big-endian. The comparison relies on ColourType listing its
        // 16-bit kinds from L16 on.
        if (header_.colour >= ColourType::L16 && std::endian::native == std::endian::little)
            png_set_swap(png_);
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        // The row pointers were laid out from header_, so a different row size in libpng would
        // make png_read_image() write outside its rows. The error goes to the setjmp above.
        if (png_get_rowbytes(png_, info_) != row_samples * info.bytes_per_sample)
            png_error(png_, "the expanded rows do not match the header");
        png_read_image(png_, rows.data());
        // Passing info_ keeps the chunks that follow the pixels, where metadata() looks for them.
        png_read_end(png_, info_);
        return samples;
    }

  private:
    CodecError failure() const {
        return {input_.out_of_memory ? CodecFailure::Limits : CodecFailure::Decoding,
                input_.message};
    }

    Input input_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    DecoderHeader header_;
};

}  // namespace

DecoderResult open_png_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<PngDecoder>(bytes);
    // On failure the decoder is destroyed on return, and the libpng structs with it.
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
