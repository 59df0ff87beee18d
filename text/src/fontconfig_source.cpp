/*
 * Owns one fontconfig configuration and answers queries against it. load either builds a complete
 * configuration or returns null, so the query methods can rely on config_. Each of them holds
 * mutex_ for its whole run, because the strings fontconfig hands out belong to its patterns and
 * lists; they are copied into standard containers before the lock is released. Results therefore
 * stay valid after the source is destroyed.
 */
#include "fontconfig_source.hpp"

#include <algorithm>

namespace text {
namespace {

// The first value above the low 16 bits, which hold the face index; a named instance puts its
// number in the bits above.
constexpr int named_instance_index = 0x10000;

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Destroying a set also releases its patterns, so strings read from them must be copied first.
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

std::vector<std::string> strings(const FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    // A property can hold several values; asking past the last one returns something other than a
    // match and ends the loop.
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.emplace_back(reinterpret_cast<const char*>(value));
    return values;
}

}  // namespace

std::unique_ptr<FontconfigSource> FontconfigSource::load(
    const std::optional<std::filesystem::path>& file) {
    FcConfig* config = nullptr;
    if (!file) {
        config = FcInitLoadConfigAndFonts();
    } else {
        config = FcConfigCreate();
        // Parsing only reads the rules; the fonts are scanned by FcConfigBuildFonts. If either
        // step fails, the configuration is destroyed here, as no source owns it yet.
        if (config && (!FcConfigParseAndLoad(
                           config, reinterpret_cast<const FcChar8*>(file->c_str()), FcTrue) ||
                       !FcConfigBuildFonts(config))) {
            FcConfigDestroy(config);
            config = nullptr;
        }
    }
    if (!config) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<FontconfigSource>(new FontconfigSource(config));
}

FontconfigSource::~FontconfigSource() {
    FcConfigDestroy(config_);
}

std::optional<std::vector<std::string>> FontconfigSource::font_files() const {
    std::lock_guard lock(mutex_);
    // An empty pattern matches every font; the object set limits the answer to the two properties
    // read below.
    Pattern pattern(FcPatternCreate());
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FontSet set(FcFontList(config_, pattern.get(), objects));
    FcObjectSetDestroy(objects);
    if (!set) return std::nullopt;
    std::vector<std::string> files;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        // An entry without an index keeps its file; only an index of 0x10000 or more is skipped.
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch &&
            index >= named_instance_index)
            continue;
        files.emplace_back(reinterpret_cast<const char*>(file));
    }
    // Faces of one collection repeat its path. Sorting brings the repeats together for unique and
    // leaves the result in path order, not fontconfig's.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::vector<std::filesystem::path> FontconfigSource::font_folders() const {
    std::lock_guard lock(mutex_);
    std::vector<std::filesystem::path> folders;
    FcStrList* list = FcConfigGetFontDirs(config_);
    if (!list) return folders;
    while (FcChar8* folder = FcStrListNext(list))
        folders.emplace_back(reinterpret_cast<const char*>(folder));
    // Frees the list, so the folder names are copied before this.
    FcStrListDone(list);
    return folders;
}

std::vector<std::string> FontconfigSource::substituted_families(const std::string& family) const {
    std::lock_guard lock(mutex_);
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Only the configuration's rules run here, with no font matching, so the result can name
    // families that are not installed.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    return strings(pattern.get(), FC_FAMILY);
}

std::vector<ListedFont> FontconfigSource::sorted_fonts(
    const std::optional<std::string>& language) const {
    std::lock_guard lock(mutex_);
    // "ja" gives ":lang=ja"; without a language, ":" parses to a pattern with no constraints.
    const std::string query = language ? ":lang=" + *language : std::string(":");
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str())));
    if (!pattern) return {};
    // FcFontSort expects both substitutions to have run, the configuration's before the defaults.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    // FcTrue asks for the trimming of fonts that add no characters. Success is judged by the
    // returned set, not by `result`.
    FontSet set(FcFontSort(config_, pattern.get(), FcTrue, nullptr, &result));
    std::vector<ListedFont> fonts;
    if (!set) return fonts;
    for (int i = 0; i < set->nfont; ++i) {
        const FcPattern* font = set->fonts[i];
        ListedFont listed;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
            listed.file = reinterpret_cast<const char*>(file);
        // For example, 0x30002 becomes face 2, so several entries may name the same file and
        // index. A missing index stays 0.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &listed.index) == FcResultMatch)
            listed.index &= named_instance_index - 1;
        listed.families = strings(font, FC_FAMILY);
        fonts.push_back(std::move(listed));
    }
    return fonts;
}

// This object never reloads its configuration; picking up a change takes a new load.
bool FontconfigSource::up_to_date() const {
    std::lock_guard lock(mutex_);
    return FcConfigUptoDate(config_);
}

}  // namespace text
