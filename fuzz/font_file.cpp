// Registering one font file's faces as the font collection does (its first
// text::max_faces_per_font_file), with the file in memory as a mapped file is, and the
// character look-ups of each face registered.

#include <algorithm>

#include "face_registration.hpp"
#include "font_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::uint64_t next_id = 1;
    const text::MappedFontFile file{
        "fuzz-font", next_id++,
        text::HbBlob(hb_blob_create(reinterpret_cast<const char*>(data),
                                    static_cast<unsigned int>(size), HB_MEMORY_MODE_READONLY,
                                    nullptr, nullptr))};
    const unsigned int count =
        std::min(hb_face_count(file.blob.get()), text::max_faces_per_font_file);
    for (unsigned int index = 0; index < count; ++index) {
        const auto registered = text::register_face(file, index);
        if (!registered) continue;
        for (const char32_t c : {U'A', U'\u00e9', U'\u4e2d', U'\U0001F600'})
            (void)registered->face.maps(c);
    }
    return 0;
}
