/*
 * Packs and unpacks the data of one ZIP entry at a time, with zlib for raw deflate streams and
 * libzstd for Zstandard. Packing takes the whole input from memory and pushes the result into a
 * sink; unpacking pulls pieces from a source until an empty one comes or the deflate stream ends,
 * and gathers the bytes in an Output that enforces the declared size. Errors from the sink or the
 * source go back to the caller unchanged, while failing to create a codec state throws
 * std::bad_alloc.
 */
#include "zip_codec.hpp"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>

namespace base::zip {
namespace {

constexpr int kDeflateLevel = 6;
constexpr int kZstdLevel = 3;
constexpr int kZstdWindowLogMax = 27;
// Size of the packers' stack buffers and the most room that Output offers a decoder in one step.
constexpr std::size_t kPiece = 64 * 1024;
// The first reservation of an output buffer; it grows from there as data arrives.
constexpr std::uint64_t kFirstReserve = 1 << 20;

ZipError corrupt(const char* text) {
    return ZipError(ZipError::Kind::Corrupt, text);
}
ZipError longer() {
    return ZipError(ZipError::Kind::Size, "longer than declared");
}
ZipError shorter() {
    return ZipError(ZipError::Kind::Size, "shorter than declared");
}

struct ZstdCStreamFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct ZstdDStreamFree {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// The outer loop hands zlib the input in slices, the inner one drains the output buffer into the
// sink. Output can appear long after the input that caused it, so the loops end on Z_STREAM_END
// and not on the end of the input.
std::expected<void, ZipError> deflate_to(Bytes data, const Sink& sink) {
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is the
    // form a ZIP entry holds.
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // Created only after the initialisation succeeded; from here on each return, a failing sink
    // included, frees zlib's state.
    std::unique_ptr<z_stream, decltype(&deflateEnd)> guard(&z, &deflateEnd);
    std::array<std::uint8_t, kPiece> out;
    std::size_t offset = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // avail_in is a 32-bit uInt, so the input goes in by slices of at most 1 GiB. 2.5 GiB take
        // three rounds, and only the last, of 0.5 GiB, is passed with Z_FINISH. Empty data gets
        // Z_FINISH at once and still yields a valid empty stream.
        const std::size_t step = std::min<std::size_t>(data.size() - offset, 1u << 30);
        z.next_in = const_cast<Bytef*>(data.data() + offset);
        z.avail_in = uInt(step);
        const int flush = offset + step == data.size() ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that zlib holds back more, so the same slice is continued
        // until some space stays free.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) return std::unexpected(corrupt("deflate failed"));
            const std::size_t produced = out.size() - z.avail_out;
            if (produced > 0) {
                if (auto written = sink(Bytes(out.data(), produced)); !written) return written;
            }
        } while (z.avail_out == 0);
        offset += step - z.avail_in;
    }
    return {};
}

std::expected<void, ZipError> zstd_to(Bytes data, const Sink& sink) {
    std::unique_ptr<ZSTD_CCtx, ZstdCStreamFree> c(ZSTD_createCCtx());
    if (!c) throw std::bad_alloc();
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, kZstdLevel);
    // Has to come before the first compression call; it lets zstd record the content size in the
    // frame header.
    ZSTD_CCtx_setPledgedSrcSize(c.get(), data.size());
    std::array<std::uint8_t, kPiece> out;
    ZSTD_inBuffer in{data.data(), data.size(), 0};
    // Starts at 1 just to enter the loop. Afterwards it is zstd's estimate of the bytes still to
    // flush, and zero means that the frame is complete. As the whole input is supplied up front,
    // each call can ask for ZSTD_e_end.
    std::size_t left = 1;
    while (left != 0) {
        ZSTD_outBuffer o{out.data(), out.size(), 0};
        left = ZSTD_compressStream2(c.get(), &o, &in, ZSTD_e_end);
        if (ZSTD_isError(left)) return std::unexpected(corrupt("zstd compression failed"));
        if (o.pos > 0) {
            if (auto written = sink(Bytes(out.data(), o.pos)); !written) return written;
        }
    }
    return {};
}

// An output buffer that grows as data arrives, up to one byte past the declared size; set aside
// whole at once (with the byte past it, which tells a longer stream) when `reserve_size` and
// the memory allows, so that data which falls short still says so where the whole would not fit.
class Output {
  public:
    Output(std::uint64_t size, bool reserve_size) : size_(size) {
        if (reserve_size) {
            try {
                bytes_.reserve(std::size_t(size + 1));
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        // Capped at 1 MiB, so a large declared size costs no memory before data backs it up.
        bytes_.reserve(std::size_t(std::min(size, kFirstReserve)));
    }
    // Room for the next decoding step; empty once a byte past the declared size arrived.
    std::span<std::uint8_t> room() {
        // The extra byte lets a decoder reach its end marker when the output is already complete,
        // and exposes a stream that goes on. With a declared size of 100000 the steps are 65536
        // and then 34465 bytes, if each is filled. A declared size of 0 still gives 1 byte.
        const std::uint64_t cap = size_ + 1;
        const std::size_t step = std::size_t(std::min<std::uint64_t>(kPiece, cap - used_));
        // Growing may move the buffer, so a span from an earlier call must not be used after this
        // one.
        if (bytes_.size() < used_ + step) bytes_.resize(used_ + step);
        return {bytes_.data() + used_, step};
    }
    void produced(std::size_t n) { used_ += n; }
    bool over() const { return used_ > size_; }
    // Moves the buffer out, hence callable on an rvalue only. It checks for missing bytes alone;
    // callers must have tested over() after their last produced(). The resize cuts off room that
    // was handed out but not filled.
    std::expected<std::vector<std::uint8_t>, ZipError> finish() && {
        if (used_ < size_) return std::unexpected(shorter());
        bytes_.resize(std::size_t(used_));
        return std::move(bytes_);
    }

  private:
    std::uint64_t size_;
    std::uint64_t used_ = 0;
    std::vector<std::uint8_t> bytes_;
};

std::expected<std::vector<std::uint8_t>, ZipError> inflate_from(const Source& source,
                                                                std::uint64_t size,
                                                                bool reserve_size) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
    Output out(size, reserve_size);
    bool input_done = false;
    for (;;) {
        // The source is asked again only when the previous piece is used up, because it may reuse
        // that memory, and not at all after its empty piece.
        if (z.avail_in == 0 && !input_done) {
            auto piece = source();
            if (!piece) return std::unexpected(piece.error());
            input_done = piece->empty();
            z.next_in = const_cast<Bytef*>(piece->data());
            z.avail_in = uInt(piece->size());
        }
        auto room = out.room();
        z.next_out = room.data();
        z.avail_out = uInt(room.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        // Counted before the status is looked at, since the call that ends the stream or fails can
        // also deliver bytes.
        out.produced(room.size() - z.avail_out);
        if (out.over()) return std::unexpected(longer());
        if (status == Z_STREAM_END) break;
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR)
            return std::unexpected(corrupt("deflate data is damaged"));
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        // Z_BUF_ERROR means no progress was possible. There is at least one byte of room, so input
        // is what lacks; that is fatal only once the source has run dry.
        if (status == Z_BUF_ERROR && z.avail_in == 0 && input_done)
            return std::unexpected(corrupt("deflate data ends early"));
    }
    return std::move(out).finish();
}

std::expected<std::vector<std::uint8_t>, ZipError> unzstd_from(const Source& source,
                                                               std::uint64_t size,
                                                               bool reserve_size) {
    std::unique_ptr<ZSTD_DCtx, ZstdDStreamFree> d(ZSTD_createDCtx());
    if (!d) throw std::bad_alloc();
    // A frame that asks for a larger window than 128 MiB is refused rather than given memory.
    ZSTD_DCtx_setParameter(d.get(), ZSTD_d_windowLogMax, kZstdWindowLogMax);
    Output out(size, reserve_size);
    ZSTD_inBuffer in{nullptr, 0, 0};
    // Starting at 1 makes an input without a single byte count as ending early.
    std::size_t hint = 1;  // zero when the last frame ended
    bool input_done = false;
    for (;;) {
        if (in.pos == in.size && !input_done) {
            auto piece = source();
            if (!piece) return std::unexpected(piece.error());
            input_done = piece->empty();
            in = {piece->data(), piece->size(), 0};
        }
        // The loop ends with the input and not with a frame, so several frames in a row unpack
        // into one output.
        if (in.pos == in.size && input_done) {
            if (hint != 0) return std::unexpected(corrupt("zstd data ends early"));
            break;
        }
        auto room = out.room();
        ZSTD_outBuffer o{room.data(), room.size(), 0};
        hint = ZSTD_decompressStream(d.get(), &o, &in);
        if (ZSTD_isError(hint)) {
            if (ZSTD_getErrorCode(hint) == ZSTD_error_memory_allocation) throw std::bad_alloc();
            return std::unexpected(corrupt("zstd data is damaged"));
        }
        out.produced(o.pos);
        if (out.over()) return std::unexpected(longer());
    }
    return std::move(out).finish();
}

}  // namespace

// crc32_z takes a size_t length, so data beyond 4 GiB needs no splitting.
std::uint32_t crc32_of(Bytes data) {
    return std::uint32_t(crc32_z(0, data.data(), data.size()));
}

// For deflate, 1 MiB gives 1048576 + 256 + 64 + 0 + 13 = 1048909 bytes.
std::uint64_t packed_bound(ZipMethod method, std::uint64_t size) {
    switch (method) {
        case ZipMethod::Stored:
            return size;
        case ZipMethod::Deflate:
            // Stored blocks of at most 16 KiB, 5 bytes each, the worst case of zlib's deflate.
            return size + (size >> 12) + (size >> 14) + (size >> 25) + 13;
        case ZipMethod::Zstd:
            return ZSTD_compressBound(std::size_t(size));
    }
    return size;
}

std::expected<void, ZipError> compress(ZipMethod method, Bytes data, const Sink& sink) {
    switch (method) {
        case ZipMethod::Stored:
            // An empty entry skips the sink, which thus gets non-empty pieces from all three
            // methods.
            return data.empty() ? std::expected<void, ZipError>() : sink(data);
        case ZipMethod::Deflate:
            return deflate_to(data, sink);
        case ZipMethod::Zstd:
            return zstd_to(data, sink);
    }
    return {};
}

std::expected<std::vector<std::uint8_t>, ZipError> decompress(ZipMethod method,
                                                              const Source& source,
                                                              std::uint64_t size,
                                                              bool reserve_size) {
    switch (method) {
        case ZipMethod::Stored: {
            Output out(size, reserve_size);
            for (;;) {
                auto piece = source();
                if (!piece) return std::unexpected(piece.error());
                if (piece->empty()) break;
                auto room = out.room();
                // Room is at most 64 KiB, so the source must not give larger pieces here: whatever
                // does not fit is taken as excess. With 10 bytes declared and a piece of 12, room
                // is 11, 11 bytes are copied and the entry is longer than declared.
                const std::size_t n = std::min(room.size(), piece->size());
                std::copy_n(piece->data(), n, room.data());
                out.produced(n);
                if (out.over() || n < piece->size()) return std::unexpected(longer());
            }
            return std::move(out).finish();
        }
        case ZipMethod::Deflate:
            return inflate_from(source, size, reserve_size);
        case ZipMethod::Zstd:
            return unzstd_from(source, size, reserve_size);
    }
    return std::unexpected(corrupt("unknown method"));
}

}  // namespace base::zip
