#include "media/ffmpeg/wave_chunks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace media::ffmpeg {
namespace {

using Header = std::array<std::uint8_t, 8>;

bool tag_is(std::span<const std::uint8_t> bytes, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), bytes.begin());
}

std::uint64_t read_number(std::span<const std::uint8_t> bytes, bool big_endian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes[big_endian ? i : bytes.size() - 1 - i];
    return value;
}

// Chunk headers read through one window of the file, so that many small chunks cost few reads.
class HeaderReader {
  public:
    explicit HeaderReader(const MediaFile& file) : file_(file) {}

    // The header at `at`, none when fewer than 8 bytes are left there.
    std::expected<std::optional<Header>, base::IoError> at(std::uint64_t at) {
        if (at > file_.size() || file_.size() - at < 8) return std::nullopt;
        if (at < start_ || at + 8 > start_ + window_.size()) {
            window_.resize(std::min<std::uint64_t>(65536, file_.size() - at));
            auto got = file_.read_at(at, window_);
            if (!got) return std::unexpected(got.error());
            window_.resize(*got);
            start_ = at;
            if (window_.size() < 8) return std::nullopt;
        }
        Header header;
        std::copy_n(window_.begin() + std::ptrdiff_t(at - start_), 8, header.begin());
        return header;
    }

  private:
    const MediaFile& file_;
    std::vector<std::uint8_t> window_;
    std::uint64_t start_ = 0;
};

}  // namespace

std::expected<bool, base::IoError> wave_chunks_fit(const MediaFile& file) {
    HeaderReader reader(file);
    std::array<std::uint8_t, 12> form{};
    if (file.size() < form.size()) return true;
    if (auto read = file.read_exact_at(0, form); !read) return std::unexpected(read.error());
    const std::span<const std::uint8_t> head(form);
    const bool big_endian = tag_is(head, "RIFX");
    const bool wide = tag_is(head, "RF64") || tag_is(head, "BW64");
    if (!(tag_is(head, "RIFF") || big_endian || wide) || !tag_is(head.subspan(8), "WAVE"))
        return true;

    const std::uint64_t size = file.size();
    std::optional<std::uint64_t> wide_data_size;  // from "ds64"
    std::uint64_t at = 12;
    for (;;) {
        auto header = reader.at(at);
        if (!header) return std::unexpected(header.error());
        if (!*header) return true;
        const std::span<const std::uint8_t> h(**header);
        const std::uint64_t declared = read_number(h.subspan(4), big_endian);
        const std::uint64_t body = at + 8;
        if (tag_is(h, "data")) {
            const std::uint64_t length = wide                     ? wide_data_size.value_or(0)
                                         : declared == 0xFFFFFFFF ? 0
                                                                  : declared;
            if (length == 0 || length >= size - body) return true;
            at = body + length + length % 2;
            continue;
        }
        if (declared > size - body) return false;
        if (declared == size - body) return true;
        if (wide && at == 12 && tag_is(h, "ds64")) {
            if (declared >= 24) {
                std::array<std::uint8_t, 8> data_size{};
                if (auto read = file.read_exact_at(body + 8, data_size); !read)
                    return std::unexpected(read.error());
                wide_data_size = read_number(data_size, false);
            }
            at = body + declared;
            continue;
        }
        at = body + declared + declared % 2;
    }
}

}  // namespace media::ffmpeg
