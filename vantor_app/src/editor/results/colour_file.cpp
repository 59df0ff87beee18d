/*
 * Reads a lookup-table file in the background and puts its text on one clip as a colour effect,
 * replacing any such effect already there. The request names the document, sequence and clip, and
 * all three are looked up again once the read is done, since the user may have edited or closed
 * things meanwhile. The edit is built on a clone of the project and reaches the tab only through
 * commit_edit, so a refusal at any step leaves the tab's project as it was.
 */
#include "vantor_app/editor/results/colour_file.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/file_read.hpp"
#include "color/lut_text.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/effects.hpp"
#include "document/edit/project_access.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"

namespace vantor_app::editor {
namespace {

using document::edit::EditError;
using ui::AppText;

constexpr std::string_view lut_kind = "color.lut";

// The clip without its lookup-table effects; Nothing without the clip, Locked on a locked track.
document::edit::EditStatus drop_lut_effects(document::Sequence& sequence, std::uint64_t clip) {
    for (document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks}) {
        for (std::size_t t = 0; t < (*tracks)->size(); ++t) {
            const document::Track& track = *(**tracks)[t];
            const std::vector<std::size_t> at =
                track.clips.indices_of(document::ClipList::Key::id, std::span(&clip, 1));
            // The clip is on at most one track here: the first track that has it decides the
            // outcome, and later tracks are not searched.
            if (at.empty()) continue;
            if (track.locked) return std::unexpected(EditError::Locked);
            auto& writable = document::make_mut(document::make_mut(*tracks)[t]);
            document::ClipBody& body = writable.clips.edit_body(at.front());
            // The effect list is shared, so it is copied, filtered and put back as a new list. A
            // clip with no lookup table passes through unchanged and still counts as success.
            std::vector<document::Effect> effects = *body.effects;
            std::erase_if(effects, [](const document::Effect& e) { return e.kind == lut_kind; });
            body.effects = document::share(std::move(effects));
            return {};
        }
    }
    return std::unexpected(EditError::Nothing);
}

}  // namespace

std::expected<std::string, std::string> read_lut_file(const std::filesystem::path& path) {
    // The size limit is applied while reading, so an oversized file is refused with its own
    // message before any parsing.
    auto bytes = base::read_file_limited(path, lut_file_limit);
    if (!bytes) {
        if (bytes.error().kind() == base::ReadFileError::Kind::Limit)
            return std::unexpected(std::string(ui::app_texts(AppText::colour_file_too_large)));
        return std::unexpected(bytes.error().text());
    }
    std::string text(bytes->begin(), bytes->end());
    // Parsing only checks the text; the parsed table is thrown away and the text itself is
    // returned for storing in the project.
    if (auto parsed = color::parse_lut_text(text); !parsed)
        return std::unexpected(parsed.error().text());
    return text;
}

void load_lut_file(EditorCx& cx, const LutRequest& request, std::filesystem::path path) {
    run_in_background(
        cx, "run_editor_continuation_lut_read",
        [path = std::move(path)] { return read_lut_file(path); },
        [request](EditorCx& cx, std::expected<std::string, std::string> text) {
            apply_lut_file(cx, request, std::move(text));
        });
}

void apply_lut_file(EditorCx& cx, const LutRequest& request,
                    std::expected<std::string, std::string> text) {
    // A failed read is reported before the tab is looked up, so the message appears even if the
    // document has been closed.
    if (!text) {
        cx.show_toast(ui::fill_placeholders(ui::app_texts(AppText::colour_file_failed),
                                            {{"reason", text.error()}}));
        return;
    }
    OpenDocument* tab = cx.editor.find_tab(request.document);
    if (!tab) return;
    document::Project project = document::clone_project(tab->project());
    const auto refuse = [&](EditError error) {
        document::edit::report_refused_edit(cx, tab->document_id,
                                            document::edit::edit_error_message(error));
    };
    // If another sequence became active during the read, the edit is refused instead of landing in
    // the wrong sequence.
    document::Sequence* sequence =
        project.active == request.sequence ? document::edit::active_sequence_mut(project) : nullptr;
    if (!sequence) return refuse(EditError::Nothing);
    // Dropping comes before adding; in the other order the new effect, being of the same kind,
    // would be removed as well.
    if (auto dropped = drop_lut_effects(*sequence, request.clip); !dropped)
        return refuse(dropped.error());
    document::ParamMap params{{"cube", document::Param{std::move(*text), {}}},
                              {"amount", document::Param::number(100.0)}};
    if (auto added = document::edit::add_effect_to_clips(project, request.clip,
                                                         std::string(lut_kind), std::move(params));
        !added)
        return refuse(added.error());
    commit_edit(cx, *tab, AppText::step_colour, std::move(project), tab->edits.selection);
}

}  // namespace vantor_app::editor
