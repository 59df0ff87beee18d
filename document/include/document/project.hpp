#pragma once
// The project document: media items, sequences, bins, the sequence in view and the identifier
// counter, copied cheaply and compared for undo.

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_value.hpp"
#include "document/media_item.hpp"
#include "document/project_timeline.hpp"
#include "document/sequence.hpp"

namespace document {

// The largest identifier a project may hold: the fresh one after it is the largest signed
// 64-bit value.
inline constexpr uint64_t max_document_id = 9223372036854775806u;

struct Project {
    ProjectTimeline timeline;
    // Id of the sequence in view.
    uint64_t active = 0;
    // Media folders in display order; owned, copied with the project.
    std::vector<Bin> bins;
    // Top-level keys of the document other than "timeline", "active" and "bins".
    base::JsonObject extras;

    // A project whose one sequence (id 1, the default tracks 2 to 5) is in view; next_id 5.
    static Project with_sequence(std::string name, VideoFormat video);

    // The timelines by ProjectTimeline::eq, then active, the bins and the extras, stopping at
    // the first difference; shared lists and records are equal without looking inside.
    friend bool operator==(const Project& a, const Project& b);
};

// A copy for editing: the media and sequence lists shared, the bins and extras copied.
inline Project clone_project(const Project& project) {
    return project;
}

}  // namespace document
