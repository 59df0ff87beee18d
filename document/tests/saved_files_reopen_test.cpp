// Random projects holding what other writers may leave in a file (numbers at and past the float
// limits, nesting up to the JSON reader's limit, carried entries and chunks from incompressible
// to all zeros), saved, journalled and upgraded from the first format, under the C locale and
// desktop locales with a decimal comma: every file the program writes opens again and every
// journal recovers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <iostream>
#include <random>

#include "base/blake3.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/testing/desktop_locale.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/zip_writer.hpp"
#include "document/container/container_read.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/recovery/autosave_journal.hpp"
#include "document/recovery/journal_read.hpp"
#include "document/recovery/journal_write.hpp"
#include "project_fixture.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;
using base::JsonArray;
using base::JsonObject;
using base::JsonValue;
using Random = std::mt19937_64;

// Fixed, and printed, so that a failure can be reproduced.
constexpr std::uint64_t kSeed = 0x5eed'0023;
constexpr int kRounds = 12;

double any_number(Random& random) {
    static const double numbers[] = {
        0.0,      -0.0,    0.5,   1.0,     -3.25,    1e40,    -1e40,    FLT_MAX,
        -FLT_MAX, FLT_MIN, 1e-45, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 1e-40,
    };
    return numbers[random() % std::size(numbers)];
}

JsonValue any_json_number(Random& random) {
    switch (random() % 4) {
        case 0:
            return JsonValue::unsigned_integer(UINT64_MAX);
        case 1:
            return JsonValue::integer(INT64_MIN);
        default:
            return JsonValue::number(any_number(random));
    }
}

// How many levels of arrays and objects `v` nests.
int depth_of(const JsonValue& v) {
    int inner = 0;
    if (const auto* a = v.as_array()) {
        for (const auto& item : *a) inner = std::max(inner, depth_of(item));
        return inner + 1;
    }
    if (const auto* o = v.as_object()) {
        for (const auto& e : *o) inner = std::max(inner, depth_of(e.value));
        return inner + 1;
    }
    return 0;
}

// `levels` levels of arrays and objects, with numbers beside each level.
JsonValue nested(Random& random, int levels) {
    JsonValue v = any_json_number(random);
    for (int i = 0; i < levels; ++i) {
        if (random() % 2) {
            v = JsonArray{std::move(v), any_json_number(random)};
        } else {
            JsonObject o;
            o.insert("n", any_json_number(random));
            o.insert("v", std::move(v));
            v = std::move(o);
        }
    }
    return v;
}

// A depth up to `most`: the limit itself or one less half of the time.
int any_depth(Random& random, int most) {
    switch (random() % 4) {
        case 0:
            return most;
        case 1:
            return most - 1;
        default:
            return 1 + int(random() % std::uint64_t(most));
    }
}

// Puts a value under `key` of `object` such that `root` nests `depth` levels, or as few as
// the rest of it allows.
void nest_to(Random& random, JsonValue& root, JsonObject& object, const std::string& key,
             int depth) {
    constexpr int probe = 200;
    object.insert(key, nested(random, probe));
    const int above = depth_of(root) - probe;
    object.insert(key, nested(random, std::max(0, depth - above)));
}

// Every number in the colour of a colour clip replaced, and those of a third of the effect
// settings (a colour setting past the float range is refused as not a number).
void scatter_numbers(Random& random, JsonValue& v) {
    if (auto* a = v.as_array()) {
        for (auto& item : *a) scatter_numbers(random, item);
        return;
    }
    auto* o = v.as_object();
    if (!o) return;
    const JsonValue* kind = o->find("kind");
    if (kind && kind->as_string() && *kind->as_string() == "color")
        if (auto* colour = o->find("color"); colour && colour->as_array())
            for (auto& c : *colour->as_array()) c = JsonValue::number(any_number(random));
    if (auto* params = o->find("params"); params && params->as_object()) {
        for (std::size_t i = 0; i < params->as_object()->size(); ++i) {
            JsonValue* value = params->as_object()->find((*params->as_object())[i].key);
            JsonValue* number = value->as_object() && random() % 3 == 0
                                    ? value->as_object()->find("value")
                                    : nullptr;
            if (number && number->is_number()) *number = JsonValue::number(any_number(random));
            if (number && number->as_array())
                for (auto& c : *number->as_array()) c = JsonValue::number(any_number(random));
        }
    }
    for (std::size_t i = 0; i < o->size(); ++i) scatter_numbers(random, *o->find((*o)[i].key));
}

Project any_project(Random& random) {
    Project p = testing::new_project();
    Track& video = testing::track_mut(p, 0, 0);
    for (std::uint64_t i = 0, n = 1 + random() % 6; i < n; ++i) {
        switch (random() % 3) {
            case 0:
                testing::add_clip(p, video, ColorSource{Rgba{0.5f, 0.25f, 1, 1}});
                break;
            case 1: {
                JsonObject fields;
                fields.insert("text", "Title");
                fields.insert("size", JsonValue::number(any_number(random)));
                fields.insert("color", JsonArray{any_json_number(random), JsonValue::number(1),
                                                 JsonValue::number(1), JsonValue::number(1)});
                testing::add_clip(p, video, TitleSource{std::move(fields)});
                break;
            }
            default: {
                ClipBody& clip = testing::add_clip(p, video);
                Effect effect;
                effect.id = ++p.timeline.next_id;
                effect.kind = "blur.gaussian";
                effect.params.emplace("radius", Param::number(2));
                effect.params.emplace("centre", Param::point(0.5, 0.5));
                effect.params.emplace("tint", Param{Value(Rgba{1, 0, 0, 1}), {}});
                make_mut(clip.effects).push_back(std::move(effect));
            }
        }
    }
    testing::track_mut(p, 0, 3).volume_db = any_number(random);
    Sequence& s = make_mut(make_mut(p.timeline.sequences)[0]);
    Marker marker;
    marker.id = ++p.timeline.next_id;
    marker.note = std::string(std::size_t(random() % (std::uint64_t(2) << 20)), 'n');
    make_mut(s.markers).push_back(share(std::move(marker)));
    return p;
}

// The document of a random project with numbers scattered over it and one value nesting to a
// random depth up to the limit, at the top, in the timeline, in a sequence or in a title.
JsonValue any_document(Random& random) {
    JsonValue document = testing::document_of(any_project(random));
    scatter_numbers(random, document);
    JsonObject& top = *document.as_object();
    JsonObject& timeline = *top.find("timeline")->as_object();
    JsonObject& sequence = *(*timeline.find("sequences")->as_array())[0].as_object();
    JsonObject* title = nullptr;
    for (auto& clip :
         *(*sequence.find("video_tracks")->as_array())[0].as_object()->find("clips")->as_array())
        if (auto* fields = clip.as_object()->find("source")->as_object()->find("fields"))
            title = fields->as_object();
    JsonObject* places[] = {&top, &timeline, &sequence, title ? title : &top};
    nest_to(random, document, *places[random() % std::size(places)], "deep",
            any_depth(random, base::kJsonDepth));
    return document;
}

// Bytes that pack not at all, somewhat, or as far as they can.
std::shared_ptr<const Bytes> any_bytes(Random& random) {
    // 1 KiB to 64 MiB, and the sizes around the 1 MiB above which packing is limited.
    static const std::size_t edges[] = {(1u << 20) - 1, 1u << 20, (1u << 20) + 1};
    const std::size_t size = random() % 4 == 0 ? edges[random() % 3] : 1024u << (random() % 17);
    Bytes bytes(size);
    switch (random() % 4) {
        case 0:  // incompressible, where deflating it stays quick
            if (size <= (std::size_t(2) << 20)) {
                for (auto& b : bytes) b = std::uint8_t(random());
                break;
            }
            [[fallthrough]];
        case 1:
            for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t("pattern "[i % 8]);
            break;
        case 2:
            for (std::size_t i = 0; i < size; i += 64) bytes[i] = std::uint8_t(random());
            break;
        default:
            break;  // all zeros
    }
    return std::make_shared<const Bytes>(std::move(bytes));
}

ProjectFileData any_file(Random& random, const JsonValue& document) {
    ProjectFileData data;
    data.document = document;
    static const char* const kinds[] = {"bin", "png", "wav", "json"};
    for (std::uint64_t i = 0, n = random() % 3; i < n; ++i) {
        auto bytes = any_bytes(random);
        data.chunks[base::blake3(std::as_bytes(std::span(*bytes)))] =
            FileChunk{kinds[random() % std::size(kinds)], bytes};
    }
    for (std::uint64_t i = 0, n = random() % 3; i < n; ++i)
        data.carried_entries["notes/" + std::to_string(i) + ".bin"] = *any_bytes(random);
    // Sometimes many chunks of up to 1 MiB, which Zstandard may pack past the ratio of larger
    // entries, so that the whole file unpacks to thousands of times its size.
    for (std::uint64_t i = 0, n = random() % 2 ? 0 : 5 + random() % 8; i < n; ++i) {
        Bytes bytes(std::size_t(1) << (18 + random() % 3));
        bytes[random() % bytes.size()] = std::uint8_t(i + 1);
        const auto shared = std::make_shared<const Bytes>(std::move(bytes));
        data.chunks[base::blake3(std::as_bytes(std::span(*shared)))] = FileChunk{"bin", shared};
    }
    // The manifest's and a part's own roots count one level each.
    data.manifest_extra.insert("deep", nested(random, any_depth(random, base::kJsonDepth - 1)));
    data.parts.emplace("notes", nested(random, any_depth(random, base::kJsonDepth)));
    return data;
}

// A first-format container of `document` (the timeline's keys at the top level).
void write_format_one(const fs::path& path, const JsonValue& document) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    base::ZipWriter zip(fd);
    ASSERT_TRUE(zip.add("mimetype", kMimetype, base::ZipMethod::Stored));
    ASSERT_TRUE(zip.add("manifest.json",
                        R"({"format":"vantor","version":1,"min_reader":1,"app_version":"1",)"
                        R"("created":1,"modified":2})",
                        base::ZipMethod::Deflate));
    ASSERT_TRUE(zip.add("document.json", base::write_json(document), base::ZipMethod::Deflate));
    ASSERT_TRUE(zip.finish());
    ::close(fd);
}

// Saves the opened project, opens the saved file, writes the project's journal and recovers it:
// each gives the same project and keeps the file's other contents.
void save_reopen_and_recover(const OpenDocument& opened, const fs::path& folder) {
    const Project& project = opened.history.current_document();
    auto data = write_project_value(project, opened.kept);
    ASSERT_TRUE(data) << data.error();
    ASSERT_TRUE(write_project_file(folder / "saved.vproj", *data, false));
    auto reopened = read_project_file(folder / "saved.vproj");
    ASSERT_TRUE(reopened) << reopened.error().message();
    EXPECT_TRUE(reopened->history.current_document() == project);
    EXPECT_EQ(reopened->kept.carried_entries, opened.kept.carried_entries);
    EXPECT_EQ(reopened->kept.chunks.size(), opened.kept.chunks.size());
    EXPECT_EQ(reopened->kept.parts.size(), opened.kept.parts.size());

    auto journal = open_journal_folder(folder / "session", 1);
    ASSERT_TRUE(journal) << journal.error().display();
    ASSERT_TRUE(write_autosave_journal(*journal, *data));
    auto recovered = read_autosave_journal(journal->folder);
    ASSERT_TRUE(recovered) << recovered.error().display();
    auto rebuilt = read_project(std::move(*recovered));
    ASSERT_TRUE(rebuilt) << rebuilt.error().display();
    EXPECT_TRUE(rebuilt->project == project);
    fs::remove_all(folder / "session");
}

TEST(SavedFilesReopen, RandomProjectsSavedJournalledAndUpgraded) {
    std::cout << "seed " << kSeed << "\n";
    Random random(kSeed);
    const base::test::LogCapture refusals;
    int opened_count = 0;
    int upgraded_count = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round under a desktop locale, as Qt sets it: numbers keep their point.
        const char* locale =
            base::test::kDesktopLocales[round % std::size(base::test::kDesktopLocales)];
        const base::test::DesktopLocale desktop(locale);
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + ", " +
                     locale);
        base::test::ScratchDir dir;
        const JsonValue document = any_document(random);
        const ProjectFileData data = any_file(random, document);
        ASSERT_TRUE(write_project_file(dir / "input.vproj", data, false));
        // Whatever the document holds, the container reads back.
        auto entries = read_container(dir / "input.vproj");
        ASSERT_TRUE(entries) << entries.error().display();

        auto opened = read_project_file(dir / "input.vproj");
        if (opened) {
            ++opened_count;
            save_reopen_and_recover(*opened, dir.path());
        }

        // The same timeline in the first format, nesting to a depth of its own.
        JsonValue v1 = *document.as_object()->find("timeline");
        nest_to(random, v1, *v1.as_object(), "deep_v1", any_depth(random, base::kJsonDepth));
        write_format_one(dir / "v1.vproj", v1);
        auto old = read_project_file(dir / "v1.vproj");
        if (old) {
            ++upgraded_count;
            save_reopen_and_recover(*old, dir.path());
        }
    }
    std::cout << opened_count << " of " << kRounds << " files and " << upgraded_count
              << " of their first-format forms opened\n";
    EXPECT_GE(opened_count, kRounds / 3);
    EXPECT_GE(upgraded_count, kRounds / 3);
}

}  // namespace
}  // namespace document::container
