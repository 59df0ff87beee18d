#pragma once
// The installed fonts as the text engine sees them: families of faces found through fontconfig
// and the font folders, looked up by name; the generic family slots; fontconfig's substitutes
// for names the collection lacks and its fallback order per language.
//
// One collection serves the whole process: it is immutable once built and shared by every
// text context (text_context.hpp) on every thread.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/harfbuzz_handle.hpp"
#include "text/keyed_hash.hpp"

namespace text {

class FontconfigSource;

using FamilyId = std::uint32_t;

enum class FaceStyle : std::uint8_t { upright, italic, oblique };

// What the face matcher compares.
struct FaceAttributes {
    FaceStyle style = FaceStyle::upright;
    float width = 1.0f;  // ratio of the normal width
    std::uint16_t weight = 400;
    std::optional<float> oblique_angle;  // degrees, for oblique faces that give one
    friend bool operator==(const FaceAttributes&, const FaceAttributes&) = default;
};

// A variation axis in user units.
struct AxisRange {
    float min = 0;
    float fallback = 0;  // the default value
    float max = 0;
};

// The axes the matcher sets when the face has them.
struct FaceAxes {
    std::optional<AxisRange> weight;  // "wght"
    std::optional<AxisRange> width;   // "wdth", percent
    std::optional<AxisRange> italic;  // "ital"
    std::optional<AxisRange> slant;   // "slnt", degrees
};

// A registered face: one face of one mapped font file.
struct FamilyFace {
    FaceAttributes attributes;
    FaceAxes axes;
    bool colour_glyphs = false;  // a COLR table or a bitmap strike table with strikes
    std::uint64_t file_id = 0;   // the face id of the instances made from it
    std::uint32_t index = 0;     // face index within the file
    std::string path;
    HbFace face;  // over the mapped file
    HbFont font;  // default instance at units-per-em scale, for character lookups

    bool maps(char32_t c) const;
};

struct FontFamily {
    std::string name;                // the primary name
    std::vector<std::string> names;  // every decodable name, in every language
    std::vector<FamilyFace> faces;
    std::uint32_t default_face = 0;  // the best face for width 1.0, upright, weight 400
};

// The generic family slots.
enum class GenericFamily : std::uint8_t {
    serif = 0,
    sans_serif = 1,
    monospace = 2,
    cursive = 3,
    fantasy = 4,
    system_ui = 5,
    emoji = 10,
    math = 11,
};
inline constexpr std::size_t generic_slot_count = 13;

// Where the fonts come from.
struct FontSources {
    // A fontconfig configuration file; none for the user's configuration.
    std::optional<std::filesystem::path> fontconfig_file;
    // Walked beside fontconfig's font folders.
    std::optional<std::filesystem::path> user_folder;
};

// The most faces registered from one font file: a collection whose header claims more (up to a
// quarter of its length) gives its first faces only.
inline constexpr unsigned int max_faces_per_font_file = 256;

// The user's configuration, and the user's font folder "$XDG_DATA_HOME/fonts" (a relative
// XDG_DATA_HOME ignored, else "~/.local/share/fonts").
FontSources system_font_sources();

class FontCollection {
  public:
    // Enumerates, maps and registers the fonts of `sources`, at most `max_faces_per_font_file`
    // faces of each file (a warning under "text::fonts" names a file cut short). Without a
    // working fontconfig the collection is empty and one error is logged under "text::fonts".
    static std::shared_ptr<const FontCollection> scan(const FontSources& sources);
    ~FontCollection();

    std::span<const FontFamily> families() const { return families_; }
    const FontFamily& family(FamilyId id) const { return families_[id]; }
    // The family of a name, compared after full lower-casing.
    std::optional<FamilyId> find_family(std::string_view name) const;
    std::span<const FamilyId> generic_families(GenericFamily slot) const {
        return generic_[static_cast<std::size_t>(slot)];
    }
    std::span<const FamilyId> generic_families(std::size_t slot) const { return generic_[slot]; }

    // For a name the collection lacks: the first family of fontconfig's substitution list that
    // the collection holds, or the slot's families of a generic name met before it; empty
    // when there is neither.
    std::vector<FamilyId> substitute_families(std::string_view name) const;
    // The families of the fonts fontconfig prefers for a language (or for none), each once.
    std::vector<FamilyId> fallback_families(const std::optional<std::string>& language) const;
    // False once fontconfig reports changed font folders or configuration.
    bool up_to_date() const;

  private:
    FontCollection() = default;
    void index_family(FamilyId id);
    void fill_generic_slots();
    std::optional<FamilyId> family_of_listed(const std::string& file, int index,
                                             std::span<const std::string> names) const;

    std::unique_ptr<FontconfigSource> source_;
    std::vector<FontFamily> families_;
    std::unordered_map<std::string, FamilyId, KeyedHash<std::string>> by_name_;
    std::unordered_map<std::string, FamilyId, KeyedHash<std::string>> by_file_face_;
    std::array<std::vector<FamilyId>, generic_slot_count> generic_;
};

// The process's collection: built on first use under a once-only guard, and rebuilt for a
// later caller only when fontconfig reports changed font folders. Any thread.
std::shared_ptr<const FontCollection> build_font_collection();

}  // namespace text
