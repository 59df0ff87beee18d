/*
 * Pairs a font table's blob with a reader over its bytes; without any bytes the reader stays
 * empty.
 */
#include "table_reader.hpp"

namespace text {

FaceTable face_table(hb_face_t* face, hb_tag_t tag) {
    FaceTable table{HbBlob(hb_face_reference_table(face, tag)), {}};
    unsigned int length = 0;
    const char* data = hb_blob_get_data(table.blob.get(), &length);
    if (data && length > 0)
        table.reader = TableReader({reinterpret_cast<const std::uint8_t*>(data), length});
    return table;
}

}  // namespace text
