/*
 * Scans the installed fonts into families and answers lookups by name, generic slot, substitution
 * and language. FontCollection::scan goes through the mapped files, groups their faces by primary
 * name, then indexes the names and fills the generic slots, in that order because each step reads
 * what the one before built. Lookups by name ignore case and use only the index, while
 * substitution and fallback lists also consult fontconfig and map its answers back to family ids.
 * build_font_collection shares one collection among callers and replaces it when it is out of
 * date.
 */
#include "text/font_collection.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/case_mapping.hpp"
#include "base/log.hpp"
#include "face_registration.hpp"
#include "fontconfig_source.hpp"
#include "platform/sys/data_folder.hpp"
#include "text/face_matcher.hpp"

namespace text {
namespace {

struct GenericRow {
    GenericFamily slot;
    std::vector<const char*> families;
};

// The generic families: first the names stored texts use, then the Linux families that stand
// for them where installed.
const std::vector<GenericRow>& generic_rows() {
    // Order matters: slots are filled in it, and both face selection and fallback try earlier
    // families first. Names that are not installed drop out in fill_generic_slots.
    static const std::vector<GenericRow> rows = {
        {GenericFamily::serif,
         {"Times", "Times New Roman", "Liberation Serif", "DejaVu Serif", "Noto Serif"}},
        {GenericFamily::sans_serif, {"Helvetica", "Liberation Sans", "DejaVu Sans", "Noto Sans"}},
        {GenericFamily::monospace,
         {"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"}},
        {GenericFamily::cursive, {"Apple Chancery"}},
        {GenericFamily::fantasy, {"Papyrus"}},
        {GenericFamily::system_ui, {"System Font", ".SF NS", "Noto Sans", "DejaVu Sans"}},
        {GenericFamily::emoji, {"Apple Color Emoji", "Noto Color Emoji"}},
        {GenericFamily::math, {"STIX Two Math", "Noto Sans Math", "DejaVu Math TeX Gyre"}},
    };
    return rows;
}

// The generic names fontconfig's substitutions may hold, and their slots.
std::optional<GenericFamily> generic_name(std::string_view name) {
    static const std::pair<std::string_view, GenericFamily> names[] = {
        {"serif", GenericFamily::serif},         {"sans-serif", GenericFamily::sans_serif},
        {"monospace", GenericFamily::monospace}, {"cursive", GenericFamily::cursive},
        {"fantasy", GenericFamily::fantasy},     {"system-ui", GenericFamily::system_ui},
        {"emoji", GenericFamily::emoji},         {"math", GenericFamily::math},
    };
    // The table is in lower case, so "Sans-Serif" has to be lowered before it can match.
    const std::string lower = base::to_lower(name);
    for (const auto& [generic, slot] : names) {
        if (lower == generic) return slot;
    }
    return std::nullopt;
}

// A path cannot contain a null character, so the separator keeps pairs apart. Without it, file
// "f1" with index 2 and file "f" with index 12 would both read "f12".
std::string file_face_key(std::string_view file, int index) {
    return std::string(file) + '\0' + std::to_string(index);
}

// How many faces of the file to register: what its header claims, bounded.
unsigned int faces_to_register(const MappedFontFile& file) {
    const unsigned int claimed = hb_face_count(file.blob.get());
    if (claimed <= max_faces_per_font_file) return claimed;
    base::log_record(spdlog::level::warn, "text::fonts",
                     file.path + ": only the first " + std::to_string(max_faces_per_font_file) +
                         " of its " + std::to_string(claimed) + " faces are used");
    return max_faces_per_font_file;
}

}  // namespace

// Asks the character map for the plain glyph of one code point. No shaping takes place, so
// ligatures and variation sequences play no part.
bool FamilyFace::maps(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font.get(), c, &glyph);
}

FontSources system_font_sources() {
    return {std::nullopt,
            platform::sys::data_folder(platform::sys::read_data_folder_environment(), "fonts")};
}

FontCollection::~FontCollection() = default;

std::shared_ptr<const FontCollection> FontCollection::scan(const FontSources& sources) {
    std::shared_ptr<FontCollection> collection(new FontCollection());
    collection->source_ = FontconfigSource::load(sources.fontconfig_file);
    // The empty collection is still a valid result: name lookups find nothing and the lists come
    // back empty, so callers need no null check.
    if (!collection->source_) {
        base::log_record(spdlog::level::err, "text::fonts",
                         "the font service could not be initialised: text is laid out without "
                         "fonts");
        return collection;
    }
    const auto listed = collection->source_->font_files();
    // The source is kept here although no face is registered, so up_to_date can still ask it.
    if (!listed) return collection;
    std::vector<std::filesystem::path> folders;
    // The user folder comes before the folders fontconfig reports.
    if (sources.user_folder) folders.push_back(*sources.user_folder);
    for (auto& folder : collection->source_->font_folders()) folders.push_back(std::move(folder));

    std::unordered_map<std::string, FamilyId, KeyedHash<std::string>> by_primary;
    for (const MappedFontFile& file : map_font_files(*listed, folders)) {
        const unsigned int count = faces_to_register(file);
        for (unsigned int index = 0; index < count; ++index) {
            auto registered = register_face(file, index);
            if (!registered) continue;
            // Faces from different files join one family when their primary names differ only in
            // case; the family shows the spelling met first.
            const std::string key = base::to_lower(registered->names.primary);
            // The candidate id is the current size, which is the position the new family takes in
            // the push below. Nothing may be added to families_ in between.
            auto [slot, added] =
                by_primary.try_emplace(key, static_cast<FamilyId>(collection->families_.size()));
            if (added) {
                collection->families_.push_back({registered->names.primary, {}, {}, 0});
            }
            // Taken after the push, because growing the vector would invalidate an earlier
            // reference.
            FontFamily& family = collection->families_[slot->second];
            for (auto& name : registered->names.names) {
                if (std::find(family.names.begin(), family.names.end(), name) == family.names.end())
                    family.names.push_back(std::move(name));
            }
            // Keeps the first family for a file and index, which family_of_listed later uses to
            // place fontconfig's entries without comparing names.
            collection->by_file_face_.try_emplace(file_face_key(file.path, int(index)),
                                                  slot->second);
            family.faces.push_back(std::move(registered->face));
        }
    }
    // Runs once all files are read, because a later file can still add faces and names to an
    // earlier family.
    for (FamilyId id = 0; id < collection->families_.size(); ++id) {
        FontFamily& family = collection->families_[id];
        // The closest face to a default query, so the choice does not depend on which file was
        // read first unless faces tie.
        family.default_face = best_face(family, QueryAttributes{}).value_or(0);
        collection->index_family(id);
    }
    // Needs the finished name index, since the slots are filled through find_family.
    collection->fill_generic_slots();
    return collection;
}

// The first claim to a name holds: a lower id beats a higher one, and a family's own name goes in
// before its other names.
void FontCollection::index_family(FamilyId id) {
    by_name_.try_emplace(base::to_lower(families_[id].name), id);
    for (const std::string& name : families_[id].names)
        by_name_.try_emplace(base::to_lower(name), id);
}

void FontCollection::fill_generic_slots() {
    for (const GenericRow& row : generic_rows()) {
        auto& slot = generic_[static_cast<std::size_t>(row.slot)];
        for (const char* name : row.families) {
            const auto id = find_family(name);
            // Two names in a row may lead to the same family, through an alias for example, and it
            // is then listed once.
            if (id && std::find(slot.begin(), slot.end(), *id) == slot.end()) slot.push_back(*id);
        }
    }
}

std::optional<FamilyId> FontCollection::find_family(std::string_view name) const {
    const auto found = by_name_.find(base::to_lower(name));
    if (found == by_name_.end()) return std::nullopt;
    return found->second;
}

// Tries a generic name first, then fontconfig's substitutes in their order, and stops at the first
// that leads to something installed. The result is one family or a whole generic slot, and empty
// when nothing fits.
std::vector<FamilyId> FontCollection::substitute_families(std::string_view name) const {
    if (const auto generic = generic_name(name)) {
        const auto slot = generic_families(*generic);
        // An empty slot is no answer, so the search goes on to fontconfig.
        if (!slot.empty()) return {slot.begin(), slot.end()};
    }
    if (!source_) return {};
    for (const std::string& substitute : source_->substituted_families(std::string(name))) {
        if (const auto id = find_family(substitute)) return {*id};
        if (const auto generic = generic_name(substitute)) {
            const auto slot = generic_families(*generic);
            if (!slot.empty()) return {slot.begin(), slot.end()};
        }
    }
    return {};
}

// File and index identify a face exactly, so they go first; the names help only when that pair was
// not registered, for instance when the face was turned away.
std::optional<FamilyId> FontCollection::family_of_listed(const std::string& file, int index,
                                                         std::span<const std::string> names) const {
    const auto found = by_file_face_.find(file_face_key(file, index));
    if (found != by_file_face_.end()) return found->second;
    for (const std::string& name : names) {
        if (const auto id = find_family(name)) return id;
    }
    return std::nullopt;
}

// Keeps fontconfig's order, each family at its first appearance. With styles A Regular, B Regular
// and A Bold listed, the result is A, B.
std::vector<FamilyId> FontCollection::fallback_families(
    const std::optional<std::string>& language) const {
    std::vector<FamilyId> families;
    if (!source_) return families;
    for (const ListedFont& font : source_->sorted_fonts(language)) {
        const auto id = family_of_listed(font.file, font.index, font.families);
        if (id && std::find(families.begin(), families.end(), *id) == families.end())
            families.push_back(*id);
    }
    return families;
}

bool FontCollection::up_to_date() const {
    // A collection without a source counts as current, so build_font_collection keeps it and does
    // not try the scan again.
    return !source_ || source_->up_to_date();
}

std::shared_ptr<const FontCollection> build_font_collection() {
    static std::mutex guard;
    static std::shared_ptr<const FontCollection> current;
    // Held during the scan as well, so callers arriving together wait for one result instead of
    // each scanning.
    std::lock_guard lock(guard);
    // Replacing the pointer does not disturb holders of the old collection, whose shared pointers
    // keep it alive.
    if (!current || !current->up_to_date()) current = FontCollection::scan(system_font_sources());
    return current;
}

}  // namespace text
