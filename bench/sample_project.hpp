#pragma once
// The project shape the document benchmarks build on: HD at 25 fps, one sequence, one media item,
// and clips of it with a keyframed opacity.

#include <cstdint>
#include <string>
#include <utility>

#include "document/project.hpp"
#include "document/shared.hpp"

namespace bench {

// A project with the sequence "Main" and one media item, whose identifier is the project's
// latest.
inline document::Project project_with_media(std::string name) {
    document::VideoFormat hd;
    hd.width = 1920;
    hd.height = 1080;
    hd.rate = document::FrameRate{25, 1};
    document::Project p = document::Project::with_sequence("Main", hd);
    document::MediaItem item;
    item.id = ++p.timeline.next_id;
    item.path = "/media/" + name;
    item.name = std::move(name);
    document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
    return p;
}

// A clip of about two seconds of the media item, its opacity keyed at one second.
inline document::Shared<document::Clip> sample_clip(uint64_t id, uint64_t media, base::Time start,
                                          std::string name) {
    auto clip = document::Clip::create(id, document::MediaSource{media}, start, base::Time{1001, 500});
    clip.name = std::move(name);
    document::Keyframe k;
    k.time = base::Time{1, 1};
    k.value = 50.0;
    document::make_mut(clip.transform).opacity.keys.push_back(k);
    return document::share(std::move(clip));
}

}  // namespace bench
