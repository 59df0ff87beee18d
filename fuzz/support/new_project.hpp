#pragma once
// The project a timeline import reads into: one 1920x1080 sequence at 25 frames a second.

#include "document/project.hpp"

namespace fuzz {

inline document::Project new_project() {
    document::VideoFormat video;
    video.width = 1920;
    video.height = 1080;
    video.rate = {25, 1};
    return document::Project::with_sequence("Main", video);
}

}  // namespace fuzz
