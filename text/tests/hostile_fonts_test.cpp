// Damaged fonts are outside input: mutated copies of the test fonts go through the table
// readers and the whole face path (registration, instances, metrics, shaping). These cases are
// meant for the address and undefined-behaviour sanitizer build.

#include <gtest/gtest.h>

#include <random>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/utf8.hpp"
#include "face_registration.hpp"
#include "fixture_fonts.hpp"
#include "font_tables.hpp"
#include "text/cluster_face.hpp"
#include "text/shaping.hpp"
#include "variation_coordinates.hpp"

namespace text {
namespace {

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    const std::string bytes = base::test::read_file(path);
    return {bytes.begin(), bytes.end()};
}

// A copy with a few bytes changed, cut short or grown, as the round asks.
std::vector<std::uint8_t> mutated(const std::vector<std::uint8_t>& source, std::mt19937& random) {
    // Work on a copy, so each round starts from undamaged bytes and damage does not pile up.
    std::vector<std::uint8_t> bytes = source;
    // Kind 0 cuts, 1 grows, and 2 and 3 keep the length, so about half the rounds change bytes
    // alone.
    std::uniform_int_distribution<int> kind(0, 3);
    switch (kind(random)) {
        case 0:
            bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(random));
            break;
        case 1:
            bytes.resize(bytes.size() + 16, 0xFF);
            break;
        default:
            break;
    }
    // Cutting may leave nothing, and size() - 1 below would then wrap round to a huge index.
    if (bytes.empty()) return bytes;
    std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    // Positions may repeat and a new value may equal the old one, so fewer than the drawn number
    // of bytes may really differ.
    const int changes = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < changes; ++i) bytes[at(random)] = static_cast<std::uint8_t>(value(random));
    return bytes;
}

// HarfBuzz makes its own copy in duplicate mode, so the vector may go away before the blob and no
// release callback is needed.
HbBlob blob_of(const std::vector<std::uint8_t>& bytes) {
    return HbBlob(hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<unsigned int>(bytes.size()), HB_MEMORY_MODE_DUPLICATE,
                                 nullptr, nullptr));
}

// The result is a copy because the blob, the face and the table all end with this call.
std::vector<std::uint8_t> table_bytes(const std::string& path, unsigned index, hb_tag_t tag) {
    const auto file = read_bytes(path);
    HbBlob blob = blob_of(file);
    HbFace face(hb_face_create(blob.get(), index));
    const FaceTable table = face_table(face.get(), tag);
    return {table.reader.bytes().begin(), table.reader.bytes().end()};
}

// Fonts store numbers with the high byte first: 0x00010000 is written as 00 01 00 00. The four
// bytes must exist already, as nothing is appended.
void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The reverse of put_u32. The top bytes are widened before the shift so that a value of 0x80 or
// more does not land in the sign bit of an int.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// A collection header claiming `faces` faces, every one the single font that follows it (its
// table offsets moved past the header).
std::vector<std::uint8_t> collection_of_one_font(const std::vector<std::uint8_t>& font,
                                                 std::uint32_t faces) {
    // Twelve fixed bytes and a four-byte offset per face: 3 faces give 24 bytes, 20'000 give
    // 80'012.
    const std::size_t header = 12 + 4 * std::size_t{faces};
    std::vector<std::uint8_t> bytes(header);
    bytes[0] = 't', bytes[1] = 't', bytes[2] = 'c', bytes[3] = 'f';
    put_u32(bytes, 4, 0x00010000);
    put_u32(bytes, 8, faces);
    for (std::uint32_t i = 0; i < faces; ++i)
        put_u32(bytes, 12 + 4 * std::size_t{i}, static_cast<std::uint32_t>(header));
    bytes.insert(bytes.end(), font.begin(), font.end());
    // The table count is the 16-bit number at byte 4 of the font's own header.
    const unsigned tables = unsigned{font[4]} << 8 | font[5];
    for (unsigned t = 0; t < tables; ++t) {
        // Table records are 16 bytes each after a 12-byte font header, with the offset at byte 8
        // of the record. For 3 faces the first one is at 24 + 12 + 8 = 44.
        const std::size_t offset_at = header + 12 + 16 * std::size_t{t} + 8;
        // Offsets in a collection count from the start of the file, not of the font, so each grows
        // by the header that was put in front.
        put_u32(bytes, offset_at, u32_at(bytes, offset_at) + static_cast<std::uint32_t>(header));
    }
    return bytes;
}

// A bitmap strike table header: version, flags and one strike offset.
std::vector<std::uint8_t> small_sbix() {
    return {0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 12, 0, 20, 0, 72};
}

TEST(HostileFonts, TableReadersStayInsideTheirTables) {
    const auto& fixtures = test::FixtureFonts::get();
    const std::string sans = test::fc_match("DejaVu Sans", "%{file}");
    const std::string emoji = test::fc_match("Noto Color Emoji", "%{file}");
    const std::string variable = fixtures.file("variable.ttf").string();
    const std::vector<std::uint8_t> sources[] = {
        table_bytes(sans, 0, HB_TAG('n', 'a', 'm', 'e')),
        table_bytes(sans, 0, HB_TAG('O', 'S', '/', '2')),
        table_bytes(sans, 0, HB_TAG('h', 'h', 'e', 'a')),
        table_bytes(sans, 0, HB_TAG('p', 'o', 's', 't')),
        table_bytes(variable, 0, HB_TAG('a', 'v', 'a', 'r')),
        table_bytes(emoji, 0, HB_TAG('C', 'B', 'L', 'C')),
        small_sbix(),
    };
    const hb_ot_var_axis_info_t axes[] = {
        {0, HB_TAG('w', 'g', 'h', 't'), 0, HB_OT_VAR_AXIS_FLAG_HIDDEN, 100, 400, 900, 0},
        {1, HB_TAG('w', 'd', 't', 'h'), 0, HB_OT_VAR_AXIS_FLAG_HIDDEN, 50, 100, 200, 0}};
    // Both settings lie inside their axes, one on each side of the default: 700 is 300/500 = 0.6
    // of the way up to 900, and 60 is 40/50 = 0.8 of the way down to 50.
    const AxisSetting settings[] = {{HB_TAG('w', 'g', 'h', 't'), 700},
                                    {HB_TAG('w', 'd', 't', 'h'), 60}};
    // A fixed seed repeats the same damage on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(33);
    for (const auto& source : sources) {
        // An empty source would mean the table was not found, and the rounds would then exercise
        // next to nothing.
        ASSERT_FALSE(source.empty());
        for (int round = 0; round < 400; ++round) {
            const auto bytes = mutated(source, random);
            const TableReader reader(bytes);
            // A damaged table may be refused altogether. One that is accepted must give at least
            // one name, in valid UTF-8.
            if (const auto names = read_family_names(reader)) {
                EXPECT_FALSE(names->names.empty());
                for (const auto& name : names->names) EXPECT_TRUE(base::is_valid_utf8(name));
            }
            // The results are dropped on purpose: any value will do as long as the read stays in
            // bounds. Each reader also gets the tables of the other kinds, so it meets bytes of
            // the wrong layout.
            read_os2(reader);
            read_hhea(reader);
            read_post(reader);
            sbix_has_strikes(reader);
            bitmap_location_has_sizes(reader);
            // Coordinates are in units of 1/16384, so 16384 is the end of an axis. Even a damaged
            // mapping table must not push one beyond it.
            for (int c : normalized_coordinates(axes, settings, reader))
                EXPECT_LE(std::abs(c), 16384);
        }
    }
}

// A name record whose UTF-16 is not whole (a lone or cut surrogate) is passed over: the family
// name falls back to the next name ID.
TEST(HostileFonts, NameRecordsWithBrokenSurrogatesArePassedOver) {
    const auto name_table = [](const std::vector<std::uint16_t>& units) {
        std::vector<std::uint8_t> t;
        const auto u16 = [&](int v) {
            t.push_back(std::uint8_t(v >> 8));
            t.push_back(std::uint8_t(v));
        };
        // Lengths in name records count bytes, two per UTF-16 unit, so three units give 6.
        const int length = 2 * int(units.size());
        // format 0, two records and the strings after them: the typographic family (name ID 16)
        // in the units given, then the family (1) "Sans"
        for (const int v : {0, 2, 6 + 2 * 12}) u16(v);
        for (const int v : {3, 1, 0x409, 16, length, 0}) u16(v);
        // "Sans" takes 8 bytes and starts where the first string ends, which is why its offset is
        // that string's length.
        for (const int v : {3, 1, 0x409, 1, 8, length}) u16(v);
        for (const std::uint16_t unit : units) u16(unit);
        for (const char c : std::string_view("Sans")) u16(c);
        return t;
    };
    // The first case is the control: 0xD83D and 0xDE00 form the pair for U+1F600, so the
    // typographic name is kept. The others have a high surrogate at the end, one before a letter,
    // a low one on its own, and a high one in front of a whole pair, which does not rescue the
    // name.
    const std::pair<std::vector<std::uint16_t>, std::string> cases[] = {
        {{'A', 0xD83D, 0xDE00}, "A\U0001F600"},
        {{'A', 0xD83D}, "Sans"},
        {{'A', 0xD83D, 'B'}, "Sans"},
        {{0xDE00, 'A'}, "Sans"},
        {{'A', 0xD83D, 0xD83D, 0xDE00}, "Sans"},
    };
    for (const auto& [units, primary] : cases) {
        SCOPED_TRACE(primary);
        const auto bytes = name_table(units);
        const auto names = read_family_names(TableReader(bytes));
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(names->primary, primary);
    }
}

TEST(HostileFonts, DamagedFontFilesGiveFacesOrNothing) {
    const auto& fixtures = test::FixtureFonts::get();
    const std::string sources[] = {fixtures.file("variable.ttf").string(),
                                   fixtures.file("smallcaps.ttf").string(),
                                   fixtures.file("typo.ttf").string()};
    std::mt19937 random(34);
    ShapeSettings shape;
    // Small capitals are switched on for the whole text, so that shaping goes through the damaged
    // substitution tables.
    shape.features.push_back({HB_TAG('s', 'm', 'c', 'p'), 1, 0, 0xFFFFFFFF});
    for (const std::string& source : sources) {
        const auto original = read_bytes(source);
        for (int round = 0; round < 300; ++round) {
            const auto bytes = mutated(original, random);
            const MappedFontFile file{"mutated", 1, blob_of(bytes)};
            const unsigned count = hb_face_count(file.blob.get());
            // A damaged header can claim a huge number of faces; four are enough here and keep the
            // rounds short.
            for (unsigned index = 0; index < std::min(count, 4u); ++index) {
                const auto registered = register_face(file, index);
                // Refusing a face is a fair outcome. The checks below are for faces that were
                // accepted.
                if (!registered) continue;
                const FamilyFace& face = registered->face;
                std::vector<hb_ot_var_axis_info_t> axes(hb_ot_var_get_axis_count(face.face.get()));
                // On input this is the room in the array, and on return the number of axes
                // written. A font without axes gives zero for both.
                unsigned got = static_cast<unsigned>(axes.size());
                hb_ot_var_get_axis_infos(face.face.get(), 0, &got, axes.data());
                const AxisSetting settings[] = {{HB_TAG('w', 'g', 'h', 't'), 800}};
                const FaceTable avar = face_table(face.face.get(), HB_TAG('a', 'v', 'a', 'r'));
                auto coordinates = normalized_coordinates(axes, settings, avar.reader);
                HbFont font(hb_font_create(face.face.get()));
                const int upem = static_cast<int>(hb_face_get_upem(face.face.get()));
                // With the scale equal to the units per em, HarfBuzz reports positions in font
                // units.
                hb_font_set_scale(font.get(), upem, upem);
                hb_font_set_var_coords_normalized(font.get(), coordinates.data(),
                                                  static_cast<unsigned>(coordinates.size()));
                // HarfBuzz ignores changes to an immutable font, so scale and coordinates have to
                // be set before this.
                hb_font_make_immutable(font.get());
                const SharedFontFace instance = build_font_face(
                    std::move(font), std::move(coordinates), {1, index, "", false, 0, false});
                // These limits must hold whatever the damaged tables say.
                EXPECT_GE(instance->units_per_em, 16);
                EXPECT_GE(instance->line_gap, 0);
                EXPECT_GE(instance->underline_thickness, 1);
                // The range 0 to 5 covers the whole string. As with the table readers, finishing
                // without a memory error is the check.
                shape_run("ab iA", 0, 5, *instance, shape, 0);
                SmallCapsProbes probes;
                probe_small_caps(*instance, probes);
            }
        }
    }
}

TEST(HostileFonts, CollectionClaimingManyFacesGivesItsFirstOnes) {
    const auto font = read_bytes(test::FixtureFonts::get().file("typo.ttf").string());
    base::test::ScratchDir scratch;
    // The configuration points to the empty folder, so every face counted below comes from the
    // user folder.
    const std::filesystem::path user = scratch / "user", empty = scratch / "empty";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(empty);
    base::test::write_file(scratch / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                                       empty.string() + "</dir><cachedir>" +
                                                       (scratch / "cache").string() +
                                                       "</cachedir></fontconfig>\n");
    struct Case {
        std::uint32_t claimed;
        std::size_t registered;
        bool warned;
    };
    // The cases sit on both sides of the limit: a file claiming exactly the limit gives all its
    // faces quietly, while one more gives the same 256 and a warning.
    for (const Case c : {Case{3, 3, false}, Case{max_faces_per_font_file, 256, false},
                         Case{max_faces_per_font_file + 1, 256, true}, Case{20'000, 256, true}}) {
        // Each claimed face leads to a complete font, so a low count comes from the limit and not
        // from broken faces.
        const auto bytes = collection_of_one_font(font, c.claimed);
        const std::filesystem::path file = user / "many.ttc";
        base::test::write_file(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // A new capture for each case, started before the scan, keeps the warning of one case out
        // of the next.
        base::test::LogCapture log;
        const auto collection = FontCollection::scan({scratch / "fonts.conf", user});
        std::size_t faces = 0;
        for (const FontFamily& family : collection->families()) faces += family.faces.size();
        EXPECT_EQ(faces, c.registered) << c.claimed;
        const auto records = log.records();
        // The warning has to name the file, so other messages from the scan do not count.
        const bool warned = std::ranges::any_of(records, [&](const base::test::LogRecord& r) {
            return r.level == spdlog::level::warn && r.target == "text::fonts" &&
                   r.text.find(file.string()) != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned) << c.claimed;
    }
}

}  // namespace
}  // namespace text
