// document::container::read_project_file over a file in memory: the container, its parts and
// the document model. A project it opens writes as a document that reads back to the same
// document.

#include "base/json_value.hpp"
#include "document/container/project_read.hpp"
#include "document/project_json.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const auto opened =
        document::container::read_project_file(file.hold(fuzz::as_bytes(data, size)));
    if (!opened) return 0;
    const auto written = document::write_project_value(opened->history.current_document());
    if (!written) return 0;
    const auto project = document::read_project(*written);
    fuzz::check(project.has_value(), "a written project reads back");
    const auto again = document::write_project_value(*project);
    fuzz::check(again.has_value() && base::json_value_eq(*written, *again),
                "a written project reads back to the same document");
    return 0;
}
