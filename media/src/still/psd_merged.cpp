// The merged image of a layered document: raw, PackBits or zlib channels (with or without
// prediction), decoded one row at a time straight into interleaved samples.

#include <zlib.h>

#include <bit>
#include <cstring>
#include <memory>

#include "psd_parts.hpp"

namespace media::still {
namespace {

PictureError damaged(const char* text) { return PictureError::damaged(text); }

// The values are the numbers stored in the file. Their order matters too: read_merged_image()
// tests for both zlib kinds with >= Zip.
enum class Compression : std::uint16_t { Raw = 0, Rle = 1, Zip = 2, ZipPredicted = 3 };

// Rows of one channel, top to bottom.
class ChannelRowReader {
public:
    // `data` runs from the channel's first byte to the section's end; for RLE `table` holds the
    // channel's packed row lengths of `entry_width` bytes each.
    ChannelRowReader(Compression compression, std::span<const std::uint8_t> data,
                     std::span<const std::uint8_t> table, unsigned entry_width, std::size_t width,
                     unsigned bytes_per_sample, std::size_t rows)
        : compression_(compression), data_(data), table_(table), entry_width_(entry_width),
          row_bytes_(width * bytes_per_sample), width_(width), bytes_per_sample_(bytes_per_sample),
          rows_(rows) {}

    // zip_ is reset when inflateInit() fails, so a non-null pointer means an initialised stream
    // that has to be ended.
    ~ChannelRowReader() {
        if (zip_) inflateEnd(zip_.get());
    }

    // Rows come strictly in order, because each decoder continues where the last row stopped. A
    // longer buffer is accepted, and its bytes beyond row_bytes_ are not written.
    PsdResult<void> read_row(std::span<std::uint8_t> row) {
        if (row_ >= rows_) return std::unexpected(damaged("read past the last row"));
        if (row.size() < row_bytes_) return std::unexpected(damaged("row buffer too small"));
        // Counted before decoding, which is why read_rle() looks up entry row_ - 1.
        ++row_;
        switch (compression_) {
            case Compression::Raw: return read_raw(row);
            case Compression::Rle: return read_rle(row);
            default: return read_zip(row);
        }
    }

private:
    PsdResult<void> read_raw(std::span<std::uint8_t> row) {
        // at_ never passes the end of data_, so the subtraction cannot wrap.
        if (data_.size() - at_ < row_bytes_) return std::unexpected(damaged("short raw channel"));
        std::memcpy(row.data(), data_.data() + at_, row_bytes_);
        at_ += row_bytes_;
        return {};
    }

    PsdResult<void> read_rle(std::span<std::uint8_t> row) {
        std::uint64_t packed = 0;
        // The table holds big-endian packed lengths. With 2-byte entries the fourth row uses bytes
        // 6 and 7.
        for (unsigned i = 0; i < entry_width_; ++i) packed = packed << 8 | table_[(row_ - 1) * entry_width_ + i];
        if (packed > data_.size() - at_) return std::unexpected(damaged("short RLE data"));
        const std::uint8_t* in = data_.data() + at_;
        const std::uint8_t* end = in + packed;
        // Advancing by the full packed length up front puts the next row at its proper start even
        // if this one fills up before its input is used.
        at_ += static_cast<std::size_t>(packed);
        std::size_t out = 0;
        while (out < row_bytes_) {
            if (in == end) return std::unexpected(damaged("short RLE row"));
            // As a signed byte, 0 to 127 announces header + 1 literal bytes and -1 to -127 a run
            // of 1 - header copies. 02 0A 0B 0C yields those three bytes; FE 07 has header -2 and
            // yields 07 three times.
            const auto header = static_cast<std::int8_t>(*in++);
            // Does nothing by definition of PackBits; without this line it would count as a run of
            // 129.
            if (header == -128) continue;
            if (header >= 0) {
                const std::size_t n = static_cast<std::size_t>(header) + 1;
                if (static_cast<std::size_t>(end - in) < n) return std::unexpected(damaged("short RLE literal"));
                // Tested before the copy, so that nothing is written past the row's end.
                if (out + n > row_bytes_) return std::unexpected(damaged("RLE row too long"));
                std::memcpy(row.data() + out, in, n);
                in += n;
                out += n;
            } else {
                const std::size_t n = static_cast<std::size_t>(1 - header);
                if (in == end) return std::unexpected(damaged("short RLE run"));
                if (out + n > row_bytes_) return std::unexpected(damaged("RLE row too long"));
                std::memset(row.data() + out, *in++, n);
                out += n;
            }
        }
        return {};
    }

    PsdResult<void> read_zip(std::span<std::uint8_t> row) {
        if (!zip_) {
            // The parentheses zero the struct, which gives inflateInit() null allocator hooks and
            // so zlib's default allocator. The stream lives on between calls, since one deflate
            // stream spans many rows.
            zip_ = std::make_unique<z_stream>();
            if (inflateInit(zip_.get()) != Z_OK) {
                zip_.reset();
                return std::unexpected(damaged("broken zip channel data"));
            }
            zip_->next_in = const_cast<Bytef*>(data_.data());
            // avail_in is a uInt, so the size is capped before the cast; otherwise a larger one
            // would wrap.
            zip_->avail_in = static_cast<uInt>(std::min<std::size_t>(data_.size(), 0xffffffffu));
        }
        zip_->next_out = row.data();
        zip_->avail_out = static_cast<uInt>(row_bytes_);
        // One inflate() call may deliver less than a row, so it is repeated until the row is full.
        // Exhausted input yields Z_BUF_ERROR, which the second test turns into an error, so the
        // loop cannot spin.
        while (zip_->avail_out > 0) {
            const int status = inflate(zip_.get(), Z_NO_FLUSH);
            // A stream that ends exactly with the row is fine; one that ends sooner is too short.
            if (status == Z_STREAM_END && zip_->avail_out > 0) return std::unexpected(damaged("broken zip channel data"));
            if (status != Z_OK && status != Z_STREAM_END) return std::unexpected(damaged("broken zip channel data"));
        }
        if (compression_ == Compression::ZipPredicted) undo_prediction(row.first(row_bytes_));
        return {};
    }

    // Samples are stored as differences from their left neighbour, starting afresh in each row.
    // The loops go left to right because each step needs the neighbour already restored.
    void undo_prediction(std::span<std::uint8_t> row) {
        if (bytes_per_sample_ == 2) {
            for (std::size_t x = 1; x < width_; ++x) {
                // Whole 16-bit samples are added so that the carry crosses bytes: 01F0 followed by
                // the difference 0020 gives 0210. The casts drop any overflow past 16 bits.
                const unsigned v = (row[2 * x] << 8 | row[2 * x + 1]) + (row[2 * x - 2] << 8 | row[2 * x - 1]);
                row[2 * x] = static_cast<std::uint8_t>(v >> 8);
                row[2 * x + 1] = static_cast<std::uint8_t>(v);
            }
            return;
        }
        // 8-bit and 32-bit rows add byte by byte modulo 256: 10, 5, 255 becomes 10, 15, 14. For
        // 32-bit rows the sum runs on across the borders of the byte planes.
        for (std::size_t i = 1; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
        if (bytes_per_sample_ == 4) {
            // The four planes of most to least significant bytes become big-endian samples.
            planes_.assign(row.begin(), row.end());
            // With width 2 the planes A0 A1 B0 B1 C0 C1 D0 D1 become A0 B0 C0 D0 A1 B1 C1 D1. The
            // copy is needed because writing in place would overwrite A1 before it is read.
            for (std::size_t x = 0; x < width_; ++x)
                for (std::size_t b = 0; b < 4; ++b) row[4 * x + b] = planes_[b * width_ + x];
        }
    }

    Compression compression_;
    std::span<const std::uint8_t> data_;
    std::span<const std::uint8_t> table_;
    unsigned entry_width_;
    std::size_t row_bytes_, width_;
    unsigned bytes_per_sample_;
    // row_ counts the rows asked for so far. at_ is the position of the raw and RLE readers; zlib
    // keeps its own in zip_.
    std::size_t rows_, row_ = 0, at_ = 0;
    std::unique_ptr<z_stream> zip_;
    std::vector<std::uint8_t> planes_;
};

// Stores one decoded row of channel `c` into the interleaved samples.
void store_row(PictureSamples& samples, std::span<const std::uint8_t> row, std::size_t y,
               std::size_t width, std::size_t channels, std::size_t c) {
    std::visit(
        [&](auto& out) {
            using T = typename std::decay_t<decltype(out)>::value_type;
            // For width 4, 3 channels, y = 2 and c = 1 the first sample is 2 x 4 x 3 + 1 = 25,
            // followed by 28, 31 and 34.
            T* base = out.data() + y * width * channels + c;
            for (std::size_t x = 0; x < width; ++x) {
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    base[x * channels] = row[x];
                } else if constexpr (std::is_same_v<T, std::uint16_t>) {
                    base[x * channels] = static_cast<std::uint16_t>(row[2 * x] << 8 | row[2 * x + 1]);
                } else if constexpr (std::is_same_v<T, float>) {
                    const std::uint32_t bits = std::uint32_t{row[4 * x]} << 24 | std::uint32_t{row[4 * x + 1]} << 16 |
                                               std::uint32_t{row[4 * x + 2]} << 8 | row[4 * x + 3];
                    // An exponent with all bits set means infinity or NaN; both are stored as 0.
                    base[x * channels] = (bits & 0x7f800000u) == 0x7f800000u ? 0.0f : std::bit_cast<float>(bits);
                }
            }
        },
        samples);
}

}  // namespace

// Channels lie one after another in the section, and each is decoded by a reader of its own and
// spread over the interleaved samples. The two-byte compression code at the start applies to them
// all.
PsdResult<PictureSamples> read_merged_image(std::span<const std::uint8_t> section,
                                            const PsdHeader& header, unsigned colour_channels,
                                            bool alpha, const PictureLimits& limits) {
    const unsigned bps = header.depth / 8;
    const std::size_t width = header.width, height = header.height;
    const std::size_t channels = colour_channels + (alpha ? 1 : 0);
    std::uint64_t count = 0, bytes = 0;
    // Checked for overflow first, as a wrapped product could slip under the memory limit.
    if (__builtin_mul_overflow(std::uint64_t{width} * height, channels, &count) ||
        __builtin_mul_overflow(count, bps, &bytes))
        return std::unexpected(PictureError::too_large("image dimensions overflow"));
    if (bytes > limits.max_decoded_bytes)
        return std::unexpected(PictureError::too_large("decoded pixels exceed the memory limit"));
    // The sample type chosen here decides how store_row() interprets the row bytes, so it has to
    // agree with bps.
    PictureSamples samples = bps == 1   ? PictureSamples(std::vector<std::uint8_t>(count))
                             : bps == 2 ? PictureSamples(std::vector<std::uint16_t>(count))
                                        : PictureSamples(std::vector<float>(count));

    const std::size_t row_bytes = width * bps;
    std::vector<std::uint8_t> row(row_bytes);
    for (std::size_t c = 0; c < channels; ++c) {
        // More channels requested than the file holds count as a missing image.
        if (section.size() < 2 || c >= header.channels)
            return std::unexpected(damaged("the merged image is missing"));
        const unsigned stored = section[0] << 8 | section[1];
        if (stored > 3) return std::unexpected(damaged("unknown channel compression"));
        const auto compression = static_cast<Compression>(stored);
        const auto body = section.subspan(2);
        std::uint64_t channel_bytes = 0;
        if (__builtin_mul_overflow(std::uint64_t{height}, row_bytes, &channel_bytes))
            return std::unexpected(damaged("channel too large"));

        // The zlib kinds keep these values: all of the body and no table.
        std::span<const std::uint8_t> data = body, table;
        const unsigned entry = header.is_psb ? 4 : 2;
        if (compression == Compression::Raw) {
            std::uint64_t start = 0;
            // Raw channels all have the same size: with 10 rows of 100 bytes, channel 2 starts at
            // byte 2000.
            if (__builtin_mul_overflow(c, channel_bytes, &start)) return std::unexpected(damaged("channel too large"));
            if (start > body.size()) return std::unexpected(damaged("short merged image"));
            data = body.subspan(static_cast<std::size_t>(start));
        } else if (compression == Compression::Rle) {
            // The table comes before the data and lists the rows of every channel in the file,
            // including channels that are not read.
            const std::uint64_t table_size = std::uint64_t{header.channels} * height * entry;
            if (table_size > body.size()) return std::unexpected(damaged("short RLE table"));
            // The packed rows before this channel are added up to find its start. With 3 channels,
            // 2 rows and 2-byte entries the table takes 12 bytes; if the first two lengths are 5
            // and 6, channel 1 starts at 12 + 5 + 6 = 23 and its own entries at byte 4.
            std::uint64_t start = table_size;
            for (std::size_t i = 0; i < c * height; ++i) {
                std::uint64_t n = 0;
                for (unsigned b = 0; b < entry; ++b) n = n << 8 | body[i * entry + b];
                start += n;
            }
            if (start > body.size()) return std::unexpected(damaged("short merged image"));
            table = body.subspan(c * height * entry, height * entry);
            data = body.subspan(static_cast<std::size_t>(start));
        }
        // All channels share one zlib stream, which cannot be entered in the middle. The row count
        // therefore includes the earlier channels, while raw and RLE readers start at their own
        // channel.
        ChannelRowReader reader(compression, data, table, entry, width, bps, compression >= Compression::Zip ? (c + 1) * height : height);
        // Decodes and drops the rows of the earlier channels; channel 2 of an image 10 high first
        // passes over 20 rows.
        if (compression >= Compression::Zip)
            for (std::size_t y = 0; y < c * height; ++y) PSD_CHECK(reader.read_row(row));
        for (std::size_t y = 0; y < height; ++y) {
            PSD_CHECK(reader.read_row(row));
            store_row(samples, row, y, width, channels, c);
        }
    }
    return samples;
}

}  // namespace media::still
