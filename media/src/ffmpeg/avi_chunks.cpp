#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "chunk_reader.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"

namespace media::ffmpeg {
namespace {

using Bytes = std::span<const std::uint8_t>;

enum class Kind { None, Video, Audio, Subtitle, Data };

struct Stream {
    bool format_read = false;  // its "strf" was taken, so the next one is skipped
    bool extradata = false;
    bool h264 = false;
};

// What the walk found at a step: go on at `next`, stop with the file accepted, or refuse it.
struct Step {
    enum { Next, Accept, Refuse } what;
    std::uint64_t next = 0;
};

Step go_to(std::uint64_t next) {
    return {Step::Next, next};
}
constexpr Step accept{Step::Accept};
constexpr Step refuse{Step::Refuse};

// The reader skips `size - read` as a 32-bit difference after reading `read` bytes.
std::uint64_t after_fixed_read(std::uint64_t body, std::uint32_t size, std::uint32_t read) {
    return body + read + std::uint32_t(size - read);
}

constexpr std::uint64_t padded(std::uint64_t size) {
    return size + size % 2;
}

// The walk over the header, step by step as FFmpeg's AVI reader moves.
class AviWalk {
  public:
    explicit AviWalk(ChunkReader& reader, std::uint64_t riff_end)
        : reader_(reader), size_(reader.file_size()), ffmpeg_size_(std::max(size_, riff_end)) {}

    std::expected<bool, base::IoError> run() {
        std::uint64_t at = 12;
        for (;;) {
            auto step = header_step(at);
            if (!step) return std::unexpected(step.error());
            if (step->what == Step::Refuse) return false;
            if (step->what == Step::Accept) return true;
            if (movi_end_) return chunks_after_movi(*movi_end_);
            at = step->next;
        }
    }

  private:
    using Result = std::expected<Step, base::IoError>;

    bool fits(std::uint64_t body, std::uint64_t size) const {
        return body <= size_ && size <= size_ - body;
    }

    // The bytes at `at`, or none past the end of the file.
    std::expected<std::optional<Bytes>, base::IoError> bytes(std::uint64_t at, std::size_t n) {
        return reader_.bytes(at, n);
    }

    Result header_step(std::uint64_t at) {
        auto header = bytes(at, 8);
        if (!header) return std::unexpected(header.error());
        if (!*header) return accept;
        const std::array<std::uint8_t, 4> tag{(**header)[0], (**header)[1], (**header)[2],
                                              (**header)[3]};
        const Bytes t(tag);
        const auto size = std::uint32_t(read_number((**header).subspan(4)));
        const std::uint64_t body = at + 8;
        if (tag_is(t, "LIST")) return list_step(body, size);
        if (tag_is(t, "strn") || tag_is(t, "vedt")) {
            if (!fits(body, size)) return refuse;
            if (tag_is(t, "strn") && streams_.empty()) return other_step(body, size);
            return go_to(body + padded(size));
        }
        if (tag_is(t, "strh")) return stream_header_step(body, size);
        if (tag_is(t, "strf")) return fits(body, size) ? stream_format_step(body, size) : refuse;
        if (tag_is(t, "strd")) return fits(body, size) ? stream_data_step(body, size) : refuse;
        if (tag_is(t, "avih") || tag_is(t, "amvh")) {
            amv_ = amv_ || tag_is(t, "amvh");
            return go_to(after_fixed_read(body, size, 40));
        }
        if (tag_is(t, "indx") || tag_is(t, "vprp")) return go_to(body + size);
        if (tag_is(t, "IDIT") || tag_is(t, "dmlh") || tag_is(t, "idx1"))
            return go_to(body + padded(size));
        return other_step(body, size);
    }

    // A chunk the reader does not know: skipped, or, past 1,000,000 bytes, taken for the start
    // of the sound and pictures with nothing after it read as chunks.
    Result other_step(std::uint64_t body, std::uint32_t size) {
        if (size > 1'000'000) return accept;
        return go_to(body + padded(size));
    }

    Result list_step(std::uint64_t body, std::uint32_t size) {
        list_end_ = body + size;
        auto type = bytes(body, 4);
        if (!type) return std::unexpected(type.error());
        if (!*type) return accept;
        const std::uint64_t contents = body + 4;
        if (tag_is(**type, "movi")) {
            movi_end_ = size != 0 ? body + padded(size) : ffmpeg_size_;
            return go_to(contents);
        }
        if (tag_is(**type, "INFO")) {
            if (size < 4 || !fits(body, size)) return refuse;
            return info_step(contents, body + size);
        }
        if (tag_is(**type, "ncdt")) return nikon_step(contents, body + size);
        return go_to(contents);
    }

    // The tags of an "INFO" list, read from `at` up to `end` as FFmpeg's RIFF tag reader reads
    // them: a tag whose size overruns the list is read again one byte earlier (writers that leave
    // out the pad byte after an odd text), and a second overrun ends the list there.
    Result info_step(std::uint64_t at, std::uint64_t end) {
        while (at + 8 <= end) {
            auto header = bytes(at, 8);
            if (!header) return std::unexpected(header.error());
            if (!*header) return accept;
            const auto overruns = [&](std::uint64_t size) {
                return size > end || end - size < at || size == 0xFFFFFFFF;
            };
            std::uint64_t size = read_number((**header).subspan(4, 4));
            std::uint64_t value = at + 8;
            if (overruns(size)) {
                auto again = bytes(at - 1, 8);
                if (!again) return std::unexpected(again.error());
                if (!*again) return accept;
                size = read_number((**again).subspan(4, 4));
                value = at + 7;
                if (overruns(size)) return go_to(value);
            }
            at = value + padded(size);
        }
        return go_to(at);
    }

    // The Nikon tags of an "ncdt" list, from `at` up to `end`: the "ncgt" chunk as entries of a
    // 16-bit tag and a 16-bit size, cut at the chunk's end; other chunks skipped without a pad.
    Result nikon_step(std::uint64_t at, std::uint64_t end) {
        while (at < end) {
            auto header = bytes(at, 8);
            if (!header) return std::unexpected(header.error());
            if (!*header) return accept;
            const bool nikon_tags = tag_is(**header, "ncgt");
            const std::uint64_t size = read_number((**header).subspan(4, 4));
            at += 8;
            if (!nikon_tags) {
                at += size;
                continue;
            }
            const std::uint64_t tags_end = at + size;
            while (at < tags_end) {
                auto entry = bytes(at, 4);
                if (!entry) return std::unexpected(entry.error());
                if (!*entry) return accept;
                std::uint64_t entry_size = read_number((**entry).subspan(2, 2));
                at += 4;
                if (at <= tags_end) entry_size = std::min(entry_size, tags_end - at);
                at += entry_size;
            }
        }
        return go_to(at);
    }

    Result stream_header_step(std::uint64_t body, std::uint32_t size) {
        auto fields = bytes(body, 8);
        if (!fields) return std::unexpected(fields.error());
        if (!*fields) return accept;
        const Bytes type = fields->value().first(4);
        if (tag_is(type, "pads")) return go_to(after_fixed_read(body, size, 8));
        if (streams_.size() >= 1000) return accept;  // FFmpeg's stream bound fails the file
        const bool dv = tag_is(type, "iavs") || tag_is(type, "ivas");
        Kind kind = kind_;
        if (amv_)
            kind = streams_.empty() ? Kind::Video : Kind::Audio;
        else if (tag_is(type, "vids"))
            kind = Kind::Video;
        else if (tag_is(type, "auds"))
            kind = Kind::Audio;
        else if (tag_is(type, "txts"))
            kind = Kind::Subtitle;
        else if (tag_is(type, "dats"))
            kind = Kind::Data;
        if (dv && !amv_) {
            const Bytes handler = fields->value().subspan(4);
            if (!streams_.empty() ||
                !(tag_is(handler, "dvsd") || tag_is(handler, "dvhd") || tag_is(handler, "dvsl")))
                return accept;  // FFmpeg fails the file
            dv_ = true;
            streams_.emplace_back();
            return go_to(after_fixed_read(body, size, 36));
        }
        kind_ = kind;
        streams_.emplace_back();
        return go_to(after_fixed_read(body, size, 48));
    }

    Stream* current_stream() { return streams_.empty() ? nullptr : &streams_.back(); }

    // The chunk's size as the reader takes it, cut at the end of the last list when it starts
    // inside it.
    std::uint64_t within_list(std::uint64_t body, std::uint32_t size) const {
        return body < list_end_ ? std::min<std::uint64_t>(size, list_end_ - body) : size;
    }

    Result stream_format_step(std::uint64_t body, std::uint32_t declared) {
        if (declared == 0 && (kind_ == Kind::Audio || kind_ == Kind::Video)) return go_to(body);
        Stream* stream = current_stream();
        if (stream == nullptr || dv_) return go_to(body + declared);
        const std::uint64_t size = within_list(body, declared);
        if (stream->format_read) return go_to(body + size);
        stream->format_read = true;
        if (kind_ == Kind::Video)
            return amv_ ? go_to(body + size) : video_format(*stream, body, size);
        if (kind_ == Kind::Audio) return audio_format(*stream, body, size);
        return go_to(body + size);
    }

    // A bitmap header of 40 bytes, then what the reader takes for codec data when the chunk is
    // longer (a pad byte after an odd amount); a header without a codec tag and of a positive
    // height gains codec data of its own.
    Result video_format(Stream& stream, std::uint64_t body, std::uint64_t size) {
        auto header = bytes(body, 40);
        if (!header) return std::unexpected(header.error());
        if (!*header) return accept;
        const Bytes h = **header;
        const Bytes compression = h.subspan(16, 4);
        if (tag_is(compression, "DXSB") || tag_is(compression, "DXSA")) return go_to(body + 40);
        const std::uint64_t header_size = read_number(h.first(4));
        const auto height = std::int32_t(std::uint32_t(read_number(h.subspan(8, 4))));
        std::uint64_t data = 0;
        if (size > 40 && size < (1u << 30) && size < ffmpeg_size_)
            data = header_size == size - 1 && header_size % 2 == 1 ? header_size - 40 : size - 40;
        stream.h264 = tag_is(compression, "H264");
        stream.extradata = data > 0 || (read_number(compression) == 0 && height > 0);
        return go_to(body + 40 + padded(data));
    }

    // A WAVEFORMAT of 14 bytes, 16 with the bits per sample, and as a WAVEFORMATEX from 18 bytes
    // read whole; a pad byte after an odd chunk. The Xbox layout (format 0x0165), which the
    // reader reads by other rules, is refused.
    Result audio_format(Stream& stream, std::uint64_t body, std::uint64_t size) {
        if (size < 14) return accept;  // FFmpeg fails the file
        auto fields = bytes(body, size >= 18 ? 18 : 14);
        if (!fields) return std::unexpected(fields.error());
        if (!*fields) return accept;
        const std::uint64_t format = read_number(fields->value().first(2));
        if (format == 0x0165) return refuse;
        if (size < 18) return go_to(body + (size == 14 ? 14 : 16) + size % 2);
        std::uint64_t data = std::min(size - 18, read_number(fields->value().subspan(16, 2)));
        if (data >= 22 && format == 0xFFFE) data -= 22;
        stream.extradata = data > 0;
        return go_to(body + padded(size));
    }

    Result stream_data_step(std::uint64_t body, std::uint32_t declared) {
        Stream* stream = current_stream();
        if (stream == nullptr || stream->extradata || stream->h264) return go_to(body + declared);
        const std::uint64_t size = within_list(body, declared);
        if (size >= (1u << 30)) return go_to(body);
        stream->extradata = size > 0;
        return go_to(body + padded(size));
    }

    // From the end of "movi", the chunks the index reader walks: the "INFO" lists among them are
    // read as in the header.
    std::expected<bool, base::IoError> chunks_after_movi(std::uint64_t at) {
        for (;;) {
            auto header = bytes(at, 12);
            if (!header) return std::unexpected(header.error());
            if (!*header) return true;
            const Bytes h = **header;
            const std::uint64_t size = read_number(h.subspan(4, 4));
            const std::uint64_t body = at + 8;
            if (tag_is(h, "LIST") && tag_is(h.subspan(8), "INFO") &&
                (size < 4 || !fits(body, size)))
                return false;
            at = body + padded(size);
        }
    }

    ChunkReader& reader_;
    const std::uint64_t size_;
    const std::uint64_t ffmpeg_size_;  // the file's size, or the larger one its form declares
    std::uint64_t list_end_ = 0;
    std::optional<std::uint64_t> movi_end_;
    std::vector<Stream> streams_;
    Kind kind_ = Kind::None;
    bool amv_ = false;
    bool dv_ = false;
};

}  // namespace

std::expected<bool, base::IoError> avi_chunks_fit(const MediaFile& file) {
    ChunkReader reader(file);
    return avi_chunks_fit(reader);
}

std::expected<bool, base::IoError> avi_chunks_fit(ChunkReader& reader) {
    auto form = reader.bytes(0, 12);
    if (!form) return std::unexpected(form.error());
    if (!*form) return true;
    const Bytes f = **form;
    const Bytes type = f.subspan(8);
    const bool riff = tag_is(f, "RIFF") && (tag_is(type, "AVI ") || tag_is(type, "AVIX") ||
                                            tag_is(type, "AVI\x19") || tag_is(type, "AMV "));
    const bool on2 = tag_is(f, "ON2 ") && tag_is(type, "ON2f");
    if (!riff && !on2) return true;
    return AviWalk(reader, 8 + read_number(f.subspan(4, 4))).run();
}

}  // namespace media::ffmpeg
