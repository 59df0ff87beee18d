// JPEG through libjpeg-turbo: grayscale stays gray, everything else is decoded to RGB (CMYK and
// YCCK by their inks); the library's working memory is held to the decoded-bytes limit.

#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <string>

#include "image_decoder.hpp"

namespace media::still {
namespace {

// `base` must stay the first member: libjpeg knows only the jpeg_error_mgr, and on_error casts its
// address back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, and its default ends the process. This one stores
// the text and jumps to the latest setjmp, so the function that set it must still be running
// whenever a libjpeg call can fail.
void on_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are tolerated, except the one for data that ends early: a cut-off file is damaged,
// not a picture with a grey tail.
void on_message(j_common_ptr info, int level) {
    // Level -1 marks a warning, and higher levels are trace messages. Whatever does not match here
    // is dropped without being printed.
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) on_error(info);
}

// The length is compared first, so that memcmp does not run past the end of a short marker.
bool has_prefix(const jpeg_saved_marker_ptr marker, const char* prefix, std::size_t size) {
    return marker->data_length >= size && std::memcmp(marker->data, prefix, size) == 0;
}

// Keeps one libjpeg decompressor from open to destruction. open must succeed before the other
// methods are used, and read_pixels uses up the decompressor. info_ points to errors_ within the
// same object, so the object must stay at one address.
class JpegDecoder final : public ImageDecoder {
public:
    JpegDecoder() {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = on_error;
        errors_.base.emit_message = on_message;
    }
    ~JpegDecoder() override {
        // Without a successful create there is nothing for libjpeg to destroy.
        if (created_) jpeg_destroy_decompress(&info_);
    }

    std::expected<void, CodecError> open(std::span<const std::uint8_t> bytes,
                                         const PictureLimits& limits) {
        // A libjpeg error in the calls below comes back to this line with a nonzero value, and
        // failure() turns the stored code and text into the result.
        if (setjmp(errors_.jump)) return std::unexpected(failure());
        jpeg_create_decompress(&info_);
        created_ = true;
        // The cap matters for an unlimited setting: 2^64 - 1 would become negative in the cast.
        info_.mem->max_memory_to_use = static_cast<long>(
            std::min<std::uint64_t>(limits.max_decoded_bytes, 0x7fffffffffffffffull));
        jpeg_mem_src(&info_, bytes.data(), static_cast<unsigned long>(bytes.size()));
        // libjpeg discards application markers unless asked to keep them before the header is
        // read. APP1 holds Exif and XMP, APP2 the ICC profile and APP13 the Photoshop block;
        // 0xffff keeps them at full length.
        jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xffff);
        jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xffff);
        jpeg_save_markers(&info_, JPEG_APP0 + 13, 0xffff);
        jpeg_read_header(&info_, TRUE);
        switch (info_.jpeg_color_space) {
            case JCS_GRAYSCALE: info_.out_color_space = JCS_GRAYSCALE; break;
            case JCS_YCbCr:
            case JCS_RGB: info_.out_color_space = JCS_RGB; break;
            case JCS_CMYK:
            // libjpeg can turn YCCK into CMYK but neither of them into RGB, so cmyk_to_rgb does
            // the last step.
            case JCS_YCCK: info_.out_color_space = JCS_CMYK; break;
            default:
                return std::unexpected(CodecError{CodecFailure::Unsupported, "colour space"});
        }
        gray_ = info_.out_color_space == JCS_GRAYSCALE;
        metadata_ = read_metadata();
        return {};
    }

    DecoderHeader header() const override {
        // CMYK files are declared as Rgb8 too, since read_pixels converts them before returning.
        return {info_.image_width, info_.image_height, gray_ ? ColourType::L8 : ColourType::Rgb8};
    }

    PictureMetadata metadata() override { return metadata_; }


    std::expected<PictureSamples, CodecError> read_pixels() override {
        const std::size_t width = info_.image_width;
        const std::size_t row_bytes = width * (gray_ ? 1 : 3);
        // Both buffers are created before setjmp, so a jump back skips no destructor and the error
        // return frees them. A colour picture of 100 by 50 takes 300 bytes per row and 15000 in
        // all.
        std::vector<std::uint8_t> samples(row_bytes * info_.image_height);
        const bool cmyk = info_.out_color_space == JCS_CMYK;
        std::vector<std::uint8_t> cmyk_row(cmyk ? width * 4 : 0);
        if (setjmp(errors_.jump)) return std::unexpected(failure());
        jpeg_start_decompress(&info_);
        while (info_.output_scanline < info_.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the target row must be worked out
            // before the call.
            std::uint8_t* out = samples.data() + row_bytes * info_.output_scanline;
            JSAMPROW row = cmyk ? cmyk_row.data() : out;
            jpeg_read_scanlines(&info_, &row, 1);
            if (cmyk) cmyk_to_rgb(cmyk_row, out);
        }
        jpeg_finish_decompress(&info_);
        return samples;
    }

private:
    // Ink amounts to RGB: each colour is what its ink and the black leave of the light. Adobe's
    // files store the amounts inverted.
    void cmyk_to_rgb(const std::vector<std::uint8_t>& cmyk, std::uint8_t* rgb) const {
        const bool inverted = info_.saw_Adobe_marker;
        for (std::size_t x = 0; x < cmyk.size() / 4; ++x) {
            const unsigned k = inverted ? cmyk[4 * x + 3] : 255u - cmyk[4 * x + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                const unsigned ink_left = inverted ? cmyk[4 * x + c] : 255u - cmyk[4 * x + c];
                // Adding 127 rounds to the nearest value. With inverted amounts 200 for the ink
                // and 128 for black, the result is (25600 + 127) / 255 = 100; plain amounts 55 and
                // 127 give the same.
                rgb[3 * x + c] = static_cast<std::uint8_t>((ink_left * k + 127) / 255);
            }
        }
    }

    // The saved markers live until the decompression finishes: read them at once.
    PictureMetadata read_metadata() {
        PictureMetadata m;
        // sizeof counts the closing zero byte, which belongs to the signature in the file.
        static constexpr char xmp[] = "http://ns.adobe.com/xap/1.0/";
        for (jpeg_saved_marker_ptr marker = info_.marker_list; marker != nullptr; marker = marker->next) {
            const std::uint8_t* data = marker->data;
            // The first block of each kind wins. Exif keeps its six-byte prefix, while the XMP and
            // Photoshop blocks are stored without theirs.
            if (marker->marker == JPEG_APP0 + 1 && !m.exif && has_prefix(marker, "Exif\0\0", 6))
                m.exif = std::vector<std::uint8_t>(data, data + marker->data_length);
            else if (marker->marker == JPEG_APP0 + 1 && !m.xmp && has_prefix(marker, xmp, sizeof xmp))
                m.xmp = std::vector<std::uint8_t>(data + sizeof xmp, data + marker->data_length);
            else if (marker->marker == JPEG_APP0 + 13 && !m.iptc && has_prefix(marker, "Photoshop 3.0", 14))
                m.iptc = std::vector<std::uint8_t>(data + 14, data + marker->data_length);
        }
        JOCTET* icc = nullptr;
        unsigned int icc_size = 0;
        // An own jump target lets a broken profile leave icc unset instead of failing open. It
        // replaces the target set in open, so libjpeg calls added there after read_metadata need a
        // new setjmp.
        if (setjmp(errors_.jump) == 0 && jpeg_read_icc_profile(&info_, &icc, &icc_size)) {
            m.icc = std::vector<std::uint8_t>(icc, icc + icc_size);
            // libjpeg-turbo allocates the joined profile with malloc and leaves it to the caller
            // to free.
            std::free(icc);
        }
        return m;
    }

    CodecError failure() const {
        const int code = errors_.base.msg_code;
        // Both codes mean that memory ran out, the second when max_memory_to_use is exceeded and
        // there is no temporary storage. They are reported as a limit, not as damage.
        const bool memory = code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE;
        return {memory ? CodecFailure::Limits : CodecFailure::Decoding, errors_.message};
    }

    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
    bool created_ = false;
    bool gray_ = false;
    PictureMetadata metadata_;
};

}  // namespace

DecoderResult open_jpeg_decoder(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    auto decoder = std::make_unique<JpegDecoder>();
    if (auto opened = decoder->open(bytes, limits); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
