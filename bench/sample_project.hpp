#pragma once
// The project shape the document benchmarks build on: HD at 25 fps, one sequence, one media item,
// and clips of it with a keyframed opacity.

#include <cstdint>
#include <string>
#include <utility>

#include "doc/project.hpp"
#include "doc/shared.hpp"

namespace bench {

// A project with the sequence "Main" and one media item, whose identifier is the project's
// latest.
inline doc::Project project_with_media(std::string name) {
    doc::VideoFormat hd;
    hd.width = 1920;
    hd.height = 1080;
    hd.rate = doc::FrameRate{25, 1};
    doc::Project p = doc::Project::with_sequence("Main", hd);
    doc::MediaItem item;
    item.id = ++p.timeline.next_id;
    item.path = "/media/" + name;
    item.name = std::move(name);
    doc::make_mut(p.timeline.media).push_back(doc::share(std::move(item)));
    return p;
}

// A clip of about two seconds of the media item, its opacity keyed at one second.
inline doc::Shared<doc::Clip> sample_clip(uint64_t id, uint64_t media, base::Time start,
                                          std::string name) {
    auto clip = doc::Clip::create(id, doc::MediaSource{media}, start, base::Time{1001, 500});
    clip.name = std::move(name);
    doc::Keyframe k;
    k.time = base::Time{1, 1};
    k.value = 50.0;
    doc::make_mut(clip.transform).opacity.keys.push_back(k);
    return doc::share(std::move(clip));
}

}  // namespace bench
