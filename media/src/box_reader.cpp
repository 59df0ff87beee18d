/*
 * Walks the box tree of a QuickTime or MP4 file and collects its header values and sample tables.
 * Under 'moov', 'mvhd' gives the movie's timescale and duration, and a TrackReader fills one
 * BoxTrack for each 'trak'. Leaf payloads are loaded with max_box_bytes as the limit and parsed
 * through a PayloadCursor. One counter runs through all the walks, and the first error ends the
 * whole read. How 'stsd' is parsed depends on the handler that 'hdlr' stored earlier in the same
 * walk.
 */
#include "media/box_reader.hpp"

#include <algorithm>
#include <cmath>

#include "box_walk.hpp"
#include "esds_channels.hpp"
#include "start_timecode.hpp"

namespace media {
namespace {

using base::MediaError;
using Result = std::expected<void, MediaError>;

// Version byte and three flag bytes.
std::expected<std::uint8_t, MediaError> full_box_version(PayloadCursor& c) {
    MEDIA_TRY(version, c.u8());
    MEDIA_CHECK(c.skip(3));
    return version;
}

// Skips version and flags, takes the count, then calls read_entry once per entry. entry_size must
// equal the bytes read_entry consumes, because the count is vetted with it before reserve() relies
// on that count. One failed entry discards the whole table.
template <class Entry, class ReadEntry>
std::expected<std::vector<Entry>, MediaError> read_table(std::span<const std::uint8_t> payload,
                                                         std::size_t entry_size,
                                                         std::uint64_t max_samples,
                                                         ReadEntry read_entry) {
    PayloadCursor c(payload);
    MEDIA_CHECK(c.skip(4));
    MEDIA_TRY(count, read_table_count(c, entry_size, max_samples));
    std::vector<Entry> out;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        MEDIA_TRY(entry, read_entry(c));
        out.push_back(entry);
    }
    return out;
}

// 'colr', 'pasp' and the sound's decoder configuration ('esds', in QuickTime files inside
// 'wave') among the child boxes of a sound or video sample description.
Result read_description_children(PayloadCursor& c, std::size_t end, BoxTrack& track,
                                 bool in_wave = false) {
    // `end` is a position in c, not a length. The condition guarantees at + 8 <= end, so `end -
    // at` below can't wrap, and a tail of fewer than 8 bytes ends the list quietly. At most 64
    // children are visited.
    for (int n = 0; n < 64 && end >= c.position() + 8; ++n) {
        const std::size_t at = c.position();
        MEDIA_TRY(size, c.u32());
        MEDIA_TRY(type, c.code());
        // A size that doesn't fit ends the list without an error and keeps what was found so far.
        // With 16 bytes left, a size of 17 stops here, and so do 0 and 1.
        if (size < 8 || size > end - at) return {};
        MEDIA_TRY(body, c.bytes(size - 8));
        // c has already moved past the whole child, so it stays aligned however much of the body b
        // reads. For a 'wave' child, b is handed on with body.size() as its end, and in_wave
        // limits that recursion to one level.
        PayloadCursor b(body);
        if (type == fourcc("colr")) {
            MEDIA_TRY(kind, b.code());
            if (kind == fourcc("nclx") || kind == fourcc("nclc")) {
                MEDIA_TRY(primaries, b.u16());
                MEDIA_TRY(transfer, b.u16());
                MEDIA_TRY(matrix, b.u16());
                bool full = false;
                // Only 'nclx' has this extra byte, with the full range flag in its top bit; 'nclc'
                // ends after the matrix, and reading on could fail.
                if (kind == fourcc("nclx")) {
                    MEDIA_TRY(flag, b.u8());
                    full = (flag & 0x80) != 0;
                }
                track.colour = colour_from_h273(primaries, transfer, matrix, full);
            }
        } else if (type == fourcc("esds") && track.handler == fourcc("soun")) {
            // Overrides the count from the fixed sound fields, which stays in force if the
            // configuration yields none.
            if (const auto channels = esds_channels(body)) track.channels = *channels;
        } else if (type == fourcc("wave") && track.handler == fourcc("soun") && !in_wave) {
            // QuickTime keeps the decoder configuration one level down
            MEDIA_CHECK(read_description_children(b, body.size(), track, true));
        } else if (type == fourcc("pasp")) {
            MEDIA_TRY(h, b.u32());
            MEDIA_TRY(v, b.u32());
            // Ratios with a term of 0 or of 1000 and more are ignored, so the aspect stays as it
            // was.
            if (h > 0 && h < 1000 && v > 0 && v < 1000) track.pixel_aspect = PixelAspect{h, v};
        }
    }
    return {};
}

// Reads the first entry only, whatever the count says. The common 16 bytes are followed by fields
// that depend on the handler, and these must be consumed exactly for the child boxes to line up.
Result read_sample_description(std::span<const std::uint8_t> payload, BoxTrack& track) {
    if (payload.size() < 8) return std::unexpected(PayloadCursor::cut_short());
    PayloadCursor c(payload);
    MEDIA_CHECK(c.skip(4));
    MEDIA_TRY(count, c.u32());
    if (count == 0) return {};
    if (payload.size() < 12) return std::unexpected(PayloadCursor::cut_short());
    MEDIA_TRY(entry_size, c.u32());
    // entry_size includes its own 4 bytes, which are already read, so entry_size - 4 must fit in
    // what follows byte 12. For a 100-byte payload the largest valid size is 92, as 88 = 100 - 12.
    // The minimum of 16 covers size, format and the 8 bytes skipped below, and keeps the
    // subtraction from wrapping.
    if (entry_size < 16 || entry_size - 4 > payload.size() - 12)
        return std::unexpected(MediaError::damaged("a sample description has an impossible size"));
    // The entry starts at byte 8, after version, flags and count, so a size of 92 ends at position
    // 100.
    const std::size_t end = 8 + std::size_t{entry_size};
    MEDIA_TRY(format, c.code());
    track.sample_format = format;
    MEDIA_CHECK(c.skip(8));
    if (track.handler == fourcc("soun")) {
        MEDIA_TRY(version, c.u16());
        MEDIA_CHECK(c.skip(6));
        MEDIA_TRY(channels, c.u16());
        MEDIA_CHECK(c.skip(6));
        MEDIA_TRY(rate, c.u32());
        track.channels = channels;
        // The rate is 16.16 fixed point: 0xBB800000 >> 16 is 48000.
        track.sample_rate = rate >> 16;
        // Version 1 adds four 32-bit fields before the child boxes.
        if (version == 1) {
            MEDIA_CHECK(c.skip(16));
        } else if (version == 2) {
            // Version 2 adds 36 bytes (4 + 8 + 4 + 20). Its rate, a 64-bit double, and its 32-bit
            // channel count replace the values set above.
            MEDIA_CHECK(c.skip(4));
            MEDIA_TRY(bits, c.u64());
            MEDIA_TRY(channels2, c.u32());
            MEDIA_CHECK(c.skip(20));
            const double rate2 = std::bit_cast<double>(bits);
            // The comparisons are false for NaN, so NaN, negative and huge rates become 0. Without
            // them the cast would be undefined for values outside the integer's range.
            track.sample_rate =
                rate2 >= 0.0 && rate2 < 10000000.0 ? static_cast<std::uint32_t>(rate2) : 0;
            track.channels = channels2;
        }
        return read_description_children(c, end, track);
    }
    if (track.handler == fourcc("vide")) {
        // The video fields take 70 bytes (16 + 4 + 46 + 2 + 2), which puts the first child box at
        // byte 86 of the entry.
        MEDIA_CHECK(c.skip(16));
        MEDIA_TRY(width, c.u16());
        MEDIA_TRY(height, c.u16());
        MEDIA_CHECK(c.skip(46));
        MEDIA_TRY(depth, c.u16());
        MEDIA_CHECK(c.skip(2));
        track.width = width;
        track.height = height;
        track.depth = depth;
        return read_description_children(c, end, track);
    }
    if (track.handler == fourcc("tmcd")) {
        MEDIA_CHECK(c.skip(4));
        MEDIA_TRY(flags, c.u32());
        MEDIA_TRY(timescale, c.u32());
        MEDIA_TRY(frame_duration, c.u32());
        MEDIA_TRY(fps, c.u8());
        // Bit 0 of the flags marks drop-frame counting. Child boxes of a timecode description are
        // not read.
        track.timecode_format = TimecodeFormat{(flags & 1) != 0, timescale, frame_duration, fps};
    }
    return {};
}

// Holds references only, so the file, limits, counter and track must outlive it. The counter
// belongs to the caller and is not restarted for a new track.
class TrackReader {
  public:
    TrackReader(const MediaFile& file, const base::MediaLimits& limits, std::uint64_t& counter,
                BoxTrack& track)
        : file_(file), limits_(limits), counter_(counter), track_(track) {}

    // walk and handle call each other: walk visits the children of one box, and handle goes back
    // to walk for containers, one level deeper. The parent's type is passed along because the
    // meaning of 'hdlr' depends on where it sits.
    Result walk(const BoxHeader& parent, std::uint64_t depth) {
        return walk_child_boxes(file_, parent.payload_offset, parent.payload_length, depth,
                                counter_, limits_,
                                [&](const BoxHeader& h) { return handle(h, parent.type, depth); });
    }

  private:
    std::expected<std::vector<std::uint8_t>, MediaError> payload(const BoxHeader& h) {
        return read_box_payload(file_, h, limits_.max_box_bytes);
    }

    Result handle(const BoxHeader& h, const FourCc& parent, std::uint64_t depth) {
        const FourCc t = h.type;
        if (t == fourcc("edts") || t == fourcc("mdia") || t == fourcc("minf") ||
            t == fourcc("stbl"))
            return walk(h, depth + 1);
        if (t == fourcc("tkhd")) return tkhd(h);
        if (t == fourcc("elst")) return elst(h);
        if (t == fourcc("mdhd")) return mdhd(h);
        // QuickTime files can hold another 'hdlr' under 'minf', which names a data handler. Taking
        // that one would overwrite the media type that read_sample_description depends on.
        if (t == fourcc("hdlr") && parent == fourcc("mdia")) {
            MEDIA_TRY(p, payload(h));
            if (p.size() < 8) return std::unexpected(PayloadCursor::cut_short());
            PayloadCursor c(p);
            MEDIA_CHECK(c.skip(8));
            MEDIA_TRY(handler, c.code());
            track_.handler = handler;
            return {};
        }
        if (t == fourcc("stsd")) {
            MEDIA_TRY(p, payload(h));
            return read_sample_description(p, track_);
        }
        if (t == fourcc("stsz")) return stsz(h);
        // Types not matched above end up here, and sample_table ignores those it doesn't know.
        return sample_table(h);
    }

    Result tkhd(const BoxHeader& h) {
        MEDIA_TRY(p, payload(h));
        PayloadCursor c(p);
        MEDIA_TRY(version, full_box_version(c));
        // Creation and modification times take 8 bytes each in version 1 and 4 each in version 0.
        MEDIA_CHECK(c.skip(version == 1 ? 16 : 8));
        MEDIA_TRY(id, c.u32());
        track_.track_id = id;
        // A reserved 32-bit field and the duration, which is 8 bytes wide in version 1 and 4
        // otherwise.
        MEDIA_CHECK(c.skip(version == 1 ? 12 : 8));
        MEDIA_CHECK(c.skip(16));
        // The nine values keep their file order, which rotation_from_matrix indexes by position.
        for (std::int32_t& m : track_.matrix) {
            MEDIA_TRY(v, c.i32());
            m = v;
        }
        return {};
    }

    Result elst(const BoxHeader& h) {
        MEDIA_TRY(p, payload(h));
        PayloadCursor c(p);
        MEDIA_TRY(version, full_box_version(c));
        // An entry is duration, media time and a 4-byte rate: 8 + 8 + 4 = 20 bytes in version 1, 4
        // + 4 + 4 = 12 otherwise.
        MEDIA_TRY(count, read_table_count(c, version == 1 ? 20 : 12, limits_.max_samples));
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int64_t media_time = 0;
            if (version == 1) {
                MEDIA_CHECK(c.skip(8));
                MEDIA_TRY(v, c.i64());
                media_time = v;
            } else {
                MEDIA_CHECK(c.skip(4));
                MEDIA_TRY(v, c.i32());
                media_time = v;
            }
            MEDIA_CHECK(c.skip(4));
            // A media time of -1 marks an empty edit, so the first entry that isn't negative sets
            // the start: -1 followed by 1024 gives 1024. Later edits are ignored.
            if (media_time >= 0) {
                track_.media_start = media_time;
                break;
            }
        }
        return {};
    }

    Result mdhd(const BoxHeader& h) {
        MEDIA_TRY(p, payload(h));
        PayloadCursor c(p);
        MEDIA_TRY(version, full_box_version(c));
        MEDIA_CHECK(c.skip(version == 1 ? 16 : 8));
        MEDIA_TRY(timescale, c.u32());
        track_.media_timescale = timescale;
        if (version == 1) {
            MEDIA_TRY(d, c.u64());
            track_.media_duration = d;
        } else {
            MEDIA_TRY(d, c.u32());
            track_.media_duration = d;
        }
        MEDIA_TRY(lang, c.u16());
        // The code packs three 5-bit letters, each stored as its ASCII value minus 0x60: 0x15C7
        // holds 5, 14, 7, which is "eng". Values below 0x400 have no first letter and are
        // Macintosh language numbers in QuickTime; 0x7FFF means unspecified.
        if (lang != 0x7FFF && lang != 0 && lang >= 0x400) {
            const std::string letters{char((lang >> 10) | 0x60), char(((lang >> 5) & 0x1F) | 0x60),
                                      char((lang & 0x1F) | 0x60)};
            bool letters_ok = true;
            // Five bits can also hold 0 and 27 to 31, which aren't letters; one of these leaves
            // the language unset.
            for (char ch : letters) letters_ok = letters_ok && ch >= 'a' && ch <= 'z';
            if (letters_ok && letters != "und") track_.language = letters;
        }
        return {};
    }

    Result stsz(const BoxHeader& h) {
        MEDIA_TRY(p, payload(h));
        PayloadCursor c(p);
        MEDIA_CHECK(c.skip(4));
        MEDIA_TRY(constant, c.u32());
        track_.constant_sample_size = constant;
        // A nonzero size applies to all samples and no table follows, so the payload can't bound
        // the count. It is held to max_samples and then to what the file could contain: at 4 bytes
        // a sample, a 1,000,000-byte file caps a count of 400,000 at 250,000.
        if (constant != 0) {
            MEDIA_TRY(count, c.u32());
            if (count > limits_.max_samples)
                return std::unexpected(MediaError::limit("too many samples"));
            // samples of one track never share bytes: no more than the file holds
            track_.sample_count =
                std::uint32_t(std::min<std::uint64_t>(count, file_.size() / constant));
            return {};
        }
        MEDIA_TRY(count, read_table_count(c, 4, limits_.max_samples));
        track_.sample_count = count;
        // Clearing first lets a repeated 'stsz' replace the sizes instead of adding to them.
        track_.sample_sizes.clear();
        track_.sample_sizes.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            MEDIA_TRY(v, c.u32());
            track_.sample_sizes.push_back(v);
        }
        return {};
    }

    // Each branch parses its table completely before assigning it, so a later box of the same kind
    // replaces the earlier one. Payloads of other types are never loaded.
    Result sample_table(const BoxHeader& h) {
        const FourCc t = h.type;
        const std::uint64_t max = limits_.max_samples;
        if (t == fourcc("stts")) {
            MEDIA_TRY(p, payload(h));
            MEDIA_TRY(table,
                      read_table<SampleRun>(
                          p, 8, max, [](PayloadCursor& c) -> std::expected<SampleRun, MediaError> {
                              MEDIA_TRY(count, c.u32());
                              MEDIA_TRY(delta, c.u32());
                              return SampleRun{count, delta};
                          }));
            track_.time_to_sample = std::move(table);
        } else if (t == fourcc("ctts")) {
            using Entry = std::pair<std::uint32_t, std::int32_t>;
            MEDIA_TRY(p, payload(h));
            MEDIA_TRY(table,
                      read_table<Entry>(p, 8, max,
                                        [](PayloadCursor& c) -> std::expected<Entry, MediaError> {
                                            MEDIA_TRY(count, c.u32());
                                            // Read as signed whatever the box version, so a sample
                                            // can be shown before its decode time.
                                            MEDIA_TRY(offset, c.i32());
                                            return Entry{count, offset};
                                        }));
            track_.composition_offsets = std::move(table);
        } else if (t == fourcc("stss")) {
            MEDIA_TRY(p, payload(h));
            MEDIA_TRY(table, read_table<std::uint32_t>(p, 4, max,
                                                       [](PayloadCursor& c) { return c.u32(); }));
            // Even an empty table counts as present. keyframe_times returns every sample when the
            // box is absent, but none when its table is empty.
            track_.sync_samples = std::move(table);
        } else if (t == fourcc("stsc")) {
            using Entry = std::pair<std::uint32_t, std::uint32_t>;
            MEDIA_TRY(p, payload(h));
            MEDIA_TRY(table,
                      read_table<Entry>(p, 12, max,
                                        [](PayloadCursor& c) -> std::expected<Entry, MediaError> {
                                            MEDIA_TRY(first, c.u32());
                                            MEDIA_TRY(per_chunk, c.u32());
                                            // The sample description index is dropped, but must be
                                            // skipped to reach the next 12-byte entry.
                                            MEDIA_CHECK(c.skip(4));
                                            return Entry{first, per_chunk};
                                        }));
            track_.sample_to_chunk = std::move(table);
        } else if (t == fourcc("stco") || t == fourcc("co64")) {
            // Both boxes feed chunk_offsets; 32-bit offsets are widened so that users see one
            // type.
            const bool wide = t == fourcc("co64");
            MEDIA_TRY(p, payload(h));
            MEDIA_TRY(table,
                      read_table<std::uint64_t>(
                          p, wide ? 8 : 4, max,
                          [wide](PayloadCursor& c) -> std::expected<std::uint64_t, MediaError> {
                              if (wide) return c.u64();
                              MEDIA_TRY(v, c.u32());
                              return std::uint64_t{v};
                          }));
            track_.chunk_offsets = std::move(table);
        }
        return {};
    }

    const MediaFile& file_;
    const base::MediaLimits& limits_;
    std::uint64_t& counter_;
    BoxTrack& track_;
};

}  // namespace

std::expected<MovieBoxes, MediaError> read_movie_boxes(const std::filesystem::path& path,
                                                       std::uint64_t file_size,
                                                       const base::MediaLimits& limits) {
    MEDIA_TRY(file, MediaFile::open(path));
    MovieBoxes movie;
    bool seen_moov = false;
    std::uint64_t counter = 0;

    const auto movie_child = [&](const BoxHeader& h) -> Result {
        if (h.type == fourcc("mvhd")) {
            MEDIA_TRY(p, read_box_payload(file, h, limits.max_box_bytes));
            PayloadCursor c(p);
            MEDIA_TRY(version, full_box_version(c));
            MEDIA_CHECK(c.skip(version == 1 ? 16 : 8));
            MEDIA_TRY(timescale, c.u32());
            movie.timescale = timescale;
            if (version == 1) {
                MEDIA_TRY(d, c.u64());
                movie.duration = d;
            } else {
                MEDIA_TRY(d, c.u32());
                movie.duration = d;
            }
        } else if (h.type == fourcc("trak")) {
            // Checked before parsing, so a track over the limit costs no reads.
            if (movie.tracks.size() >= limits.max_streams)
                return std::unexpected(MediaError::limit("too many tracks"));
            BoxTrack track;
            // Depth 2, since the children of 'moov' are walked at depth 1. The track joins the
            // list only once its whole walk has succeeded.
            MEDIA_CHECK(TrackReader(file, limits, counter, track).walk(h, 2));
            movie.tracks.push_back(std::move(track));
        }
        return {};
    };
    MEDIA_CHECK(
        walk_child_boxes(file, 0, file_size, 0, counter, limits, [&](const BoxHeader& h) -> Result {
            if (h.type != fourcc("moov")) return {};
            seen_moov = true;
            // A repeated 'moov' starts afresh, so the last one wins and tracks of two headers
            // never mix. The counter is not reset.
            movie.tracks.clear();
            movie.timescale = 0;
            movie.duration = 0;
            return walk_child_boxes(file, h.payload_offset, h.payload_length, 1, counter, limits,
                                    movie_child);
        }));
    if (!seen_moov)
        return std::unexpected(MediaError::damaged("the file has no movie header (moov)"));
    // Runs after the walk because it needs the finished track list.
    movie.start_timecode = find_start_timecode(file, movie.tracks, limits);
    return movie;
}

}  // namespace media
