// document::read_journal_state, the reader of an autosave journal's state: a state it accepts
// is written again by journal_state_text and reads back equal.

#include <vector>

#include "base/json_write.hpp"
#include "document/recovery/journal_state.hpp"
#include "support/fuzz_check.hpp"

// Takes an accepted state apart into manifest, document and optional named parts, writes each as
// JSON text, joins them into one journal text and compares what that reads back to, value by
// value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto state = document::read_journal_state(fuzz::as_text(data, size));
    if (!state) return 0;
    const std::string manifest = base::write_json(state->manifest);
    const std::string document = base::write_json(state->document);
    std::vector<std::string> part_texts;
    std::vector<document::JournalPart> parts;
    if (state->parts) {
        // All texts are stored before any part is built from them: a later push_back could move
        // the strings, which would matter to a part that only views its text.
        for (const auto& [name, value] : *state->parts)
            part_texts.push_back(base::write_json(value));
        std::size_t i = 0;
        // Both loops walk the same unchanged parts in the same order, so the i-th text belongs to
        // the i-th key.
        for (const auto& entry : *state->parts) parts.push_back({entry.key, part_texts[i++]});
    }
    const auto again =
        document::read_journal_state(document::journal_state_text(manifest, document, parts));
    fuzz::check(again.has_value(), "a written journal state reads back");
    fuzz::check(base::json_value_eq(again->manifest, state->manifest) &&
                    base::json_value_eq(again->document, state->document),
                "a written journal state reads back equal");
    // Absent and empty parts both reach the writer as an empty list, so the two cannot be told
    // apart afterwards and are not compared.
    if (state->parts && !state->parts->empty())
        fuzz::check(again->parts && base::json_object_eq(*again->parts, *state->parts),
                    "a journal state's parts read back equal");
    return 0;
}
