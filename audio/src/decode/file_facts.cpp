/*
 * Gathers the descriptive data of an opened input: text tags, a cover picture and chapter marks.
 * Tags come from the container first and then from each stream that is not an attached picture,
 * all into one AudioTags, so a later value replaces an earlier one. Pictures are recognised by
 * their leading bytes, not by a declared type. Unusable pictures and chapters are left out without
 * an error.
 */
#include "decode/file_facts.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <array>
#include <compare>
#include <cstring>
#include <string_view>

#include "document/text_length.hpp"

namespace audio {
namespace {

constexpr std::size_t tag_chars = 4000;
constexpr std::size_t chapter_title_chars = 200;
constexpr std::size_t most_chapters = 999;
// The length of the JPEG signature, so picture_kind can compare those bytes without another size
// check.
constexpr std::size_t smallest_picture = 3;
constexpr std::size_t largest_picture = 8388608;

// An absent key gives none, which leaves an earlier value standing in take_tags. Flags of 0 match
// the whole key, ignoring case.
std::optional<std::string> tag(const AVDictionary* tags, const char* key, std::size_t chars) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    if (entry == nullptr) return std::nullopt;
    std::string text = entry->value;
    document::keep_first_chars(text, chars);
    return text;
}

void take_tags(const AVDictionary* dictionary, AudioTags& tags) {
    const std::array<std::pair<const char*, std::string*>, 4> fields = {{
        {"title", &tags.title},
        {"artist", &tags.artist},
        {"album", &tags.album},
        {"comment", &tags.comment},
    }};
    for (const auto& [key, field] : fields)
        if (auto text = tag(dictionary, key, tag_chars)) *field = std::move(*text);
}

std::optional<CoverKind> picture_kind(const AVPacket& picture) {
    const auto size = std::size_t(std::max(picture.size, 0));
    if (picture.data == nullptr || size < smallest_picture || size > largest_picture)
        return std::nullopt;
    static constexpr std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr std::uint8_t png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(picture.data, jpeg, sizeof jpeg) == 0) return CoverKind::Jpeg;
    if (size >= sizeof png && std::memcmp(picture.data, png, sizeof png) == 0)
        return CoverKind::Png;
    return std::nullopt;
}

bool is_front_cover(const AVStream& stream) {
    const AVDictionaryEntry* comment = av_dict_get(stream.metadata, "comment", nullptr, 0);
    return comment != nullptr && std::string_view(comment->value) == "Cover (front)";
}

}  // namespace

AudioTags read_audio_tags(const AVFormatContext& input) {
    AudioTags tags;
    take_tags(input.metadata, tags);
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream& stream = *input.streams[i];
        if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            take_tags(stream.metadata, tags);
            continue;
        }
        const auto kind = picture_kind(stream.attached_pic);
        // The first usable picture is taken whatever its label; after that only a labelled front
        // cover replaces it, so the last of several such covers stays.
        if (!kind || (tags.cover && !is_front_cover(stream))) continue;
        const std::uint8_t* bytes = stream.attached_pic.data;
        tags.cover = CoverPicture{std::make_shared<const std::vector<std::uint8_t>>(
                                      bytes, bytes + stream.attached_pic.size),
                                  *kind};
    }
    return tags;
}

std::vector<AudioChapter> read_audio_chapters(const AVFormatContext& input) {
    std::vector<AudioChapter> chapters;
    // The limit counts chapters kept, in the file's order, before the sort.
    for (unsigned i = 0; i < input.nb_chapters && chapters.size() < most_chapters; ++i) {
        const AVChapter& chapter = *input.chapters[i];
        if (chapter.time_base.den <= 0) continue;
        // In seconds: a start of 1500 in a time base of 1/1000 gives 1.5.
        const double start = double(chapter.start) * chapter.time_base.num / chapter.time_base.den;
        if (!(start >= 0)) continue;
        chapters.push_back(
            {start, tag(chapter.metadata, "title", chapter_title_chars).value_or("")});
    }
    // Chapters with equal starts keep the file's order.
    std::stable_sort(chapters.begin(), chapters.end(), [](const auto& a, const auto& b) {
        return std::strong_order(a.start, b.start) < 0;
    });
    return chapters;
}

}  // namespace audio
