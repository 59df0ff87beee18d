#pragma once
// The rules of the project check, record by record, shared by the whole check and the check of
// a changed project.

#include <cstddef>
#include <expected>
#include <optional>
#include <unordered_set>

#include "document/document_error.hpp"
#include "document/project.hpp"
#include "document/sequence_nesting.hpp"

namespace document::check_rules {

using Check = std::expected<void, DocumentError>;

inline constexpr std::size_t max_media = 200000;
inline constexpr std::size_t max_sequences = 256;
inline constexpr std::size_t max_clips = 200000;

std::unexpected<DocumentError> limit(std::string text);
// Damaged "two sequences share an id".
std::unexpected<DocumentError> damaged_sequence_id();

// The records a clip may refer to: the media ids, gathered on first use, and the sequences.
class Refs {
  public:
    explicit Refs(const MediaList& media) : media_list_(media) {}

    bool has_media(uint64_t id) const;
    bool has_sequence(uint64_t id) const { return sequences.contains(id); }

    SequenceMap sequences;

  private:
    const MediaList& media_list_;
    mutable std::optional<std::unordered_set<uint64_t>> media_;
};

// The shared parts of clips last found good in one run of the check, so that parts that many
// clips share are looked at once.
struct GoodParts {
    const Transform* transform = nullptr;
    const ClipAudio* audio = nullptr;
    const std::vector<Effect>* effect_settings = nullptr;
    const std::vector<Effect>* effect_sizes = nullptr;
};

Check check_media_item(const MediaItem& item);
// The media and sequence counts.
Check check_list_sizes(const Project& project);
// The track count, the formats and the caption and marker counts.
Check check_sequence_form(const Sequence& s);
Check check_track_levels(const Track& track);
Check check_transitions(const Track& track);
// The clip's timing, speed, references, colour and settings; `previous` is the clip before it
// on the track, if any.
Check check_clip(ClipRef c, const std::optional<ClipRef>& previous, const Refs& refs,
                 GoodParts& good);
// Only the part of check_clip that looks at the clip before.
Check check_no_overlap(ClipRef c, ClipRef previous);
// The clip's sizes and texts.
Check check_clip_contents(const ClipBody& c, GoodParts& good);
// The sequence's name and transcript.
Check check_sequence_texts(const Sequence& s);
Check check_captions(const Sequence& s);
// The sequence in view, the bins and the counter.
Check check_project_fields(const Project& project, const Refs& refs);
Check check_nesting(const Project& project, const Refs& refs);

}  // namespace document::check_rules
