/*
 * Runs one AI tool call from its name and JSON arguments to an outcome. It reaches the editor
 * through the global link, copies what the tools need into a ViewSnapshot, and then runs the table
 * row whose name matches. Reading tools answer from that copy, while changing tools return a
 * request through request_change. Since the work after the snapshot uses clones, the editor is
 * held only while the copy is made.
 */
#include "vantor_app/ai/executor.hpp"

#include <algorithm>
#include <string_view>

#include "change_requests.hpp"
#include "vantor_app/ai/read_tools.hpp"
#include "vantor_app/ai/tool_arguments.hpp"

namespace vantor_app::ai {
namespace {

using shell::ai::ToolError;
using shell::ai::ToolErrorCode;
using shell::ai::ToolOutcome;

ToolOutcome failed(ToolErrorCode code, std::string_view message) {
    return {ToolOutcome::Failure{ToolError{code, std::string(message)}}};
}

// What a tool needs besides its arguments.
struct Call {
    // Refers to a local of execute_ai_tool, so a Call is good only while that function runs.
    const ViewSnapshot& snapshot;
    const std::shared_ptr<EditorLink>& link;
    const media::ExportEncoders& encoders;
};

// The arguments read, then (for every tool but app_status) the sequence in view, then the tool.
template <class Args, class Run>
ToolOutcome with_arguments(const base::JsonValue& json, const Call& call, Run run) {
    // Arguments are read before the sequence is looked up, so a malformed call is reported as such
    // even when no document is open.
    auto args = read_tool_arguments<Args>(json);
    if (!args) return {ToolOutcome::Failure{std::move(args.error())}};
    const auto sequence = sequence_in_view(call.snapshot.project);
    if (!sequence) return {ToolOutcome::Failure{sequence.error()}};
    // The sequence is a local clone that ends with this function; run must not keep a reference to
    // it.
    return run(*args, *sequence);
}

// Args decides both how the JSON is read and which request_change overload is called.
template <class Args>
ToolOutcome changing_tool(const base::JsonValue& json, const Call& call) {
    return with_arguments<Args>(json, call, [&](const Args& args, const document::Sequence& s) {
        return request_change(args, CallContext{call.snapshot, s, call.link, call.encoders});
    });
}

// The answer function is a template argument, not a captured value, so each instance is a plain
// function whose address fits Branch::run.
template <shell::ai::ToolOutput (*answer)(const document::Sequence&)>
ToolOutcome reading_tool(const base::JsonValue& json, const Call& call) {
    return with_arguments<NoArgs>(json, call, [](const NoArgs&, const document::Sequence& s) {
        return ToolOutcome{ToolOutcome::Answer{answer(s)}};
    });
}

// The template above needs a function that takes just a sequence; this gives list_clips_answer
// that shape.
shell::ai::ToolOutput clips_answer(const document::Sequence& s) {
    return list_clips_answer(s);
}

// Skips with_arguments because it must also answer when no sequence is in view. Bad arguments
// still fail.
ToolOutcome app_status(const base::JsonValue& json, const Call& call) {
    auto args = read_tool_arguments<NoArgs>(json);
    if (!args) return {ToolOutcome::Failure{std::move(args.error())}};
    return {ToolOutcome::Answer{app_status_answer(call.snapshot)}};
}

struct Branch {
    std::string_view name;
    ToolOutcome (*run)(const base::JsonValue&, const Call&);
};

// A name must equal the ToolSpec name exactly; a tool without a row here ends in UnknownTool.
constexpr Branch kBranches[] = {
    {"app_status", app_status},
    {"list_tracks", reading_tool<list_tracks_answer>},
    {"list_clips", reading_tool<clips_answer>},
    {"list_markers", reading_tool<list_markers_answer>},
    {"add_marker", changing_tool<MarkerArgs>},
    {"split_clip", changing_tool<SplitArgs>},
    {"trim_clip", changing_tool<TrimArgs>},
    {"move_clip", changing_tool<MoveArgs>},
    {"delete_clips", changing_tool<DeleteArgs>},
    {"add_transition", changing_tool<TransitionArgs>},
    {"set_clip_volume", changing_tool<VolumeArgs>},
    {"add_title", changing_tool<TitleArgs>},
    {"add_captions_from_srt", changing_tool<CaptionsArgs>},
    {"export_video", changing_tool<ExportArgs>},
};

}  // namespace

ViewSnapshot take_view_snapshot(AiEditor& editor) {
    ViewSnapshot snapshot;
    const auto active = editor.active_document();
    for (const OpenDocumentView& view : editor.open_documents()) {
        const auto& history = view.edits->history;
        snapshot.projects.push_back({view.name, history.has_unsaved_changes()});
        // Every open document is listed in projects, but only the active one fills the fields
        // below. With none active, project stays empty and sequence_in_view reports NoDocument.
        if (view.id != active) continue;
        snapshot.document = view.id;
        snapshot.name = view.name;
        // A clone, because the snapshot is used after the editor has been let go.
        snapshot.project = document::clone_project(history.current_document());
        snapshot.playhead = view.playhead;
        snapshot.missing_media = view.missing_media;
    }
    return snapshot;
}

// An absent project and an active id that matches no sequence give the same NoDocument error.
std::expected<document::Sequence, ToolError> sequence_in_view(
    const std::optional<document::Project>& project) {
    if (project) {
        for (const auto& sequence : *project->timeline.sequences)
            if (sequence->id == project->active) return document::clone_sequence(*sequence);
    }
    return std::unexpected(ToolError{ToolErrorCode::NoDocument, std::string(kNoDocumentMessage)});
}

ToolOutcome execute_ai_tool(const shell::ai::ToolSpec& tool, const base::JsonValue& args,
                            platform::ui::App& app, const media::ExportEncoders& encoders) {
    const auto* global = app.try_global<EditorLinkGlobal>();
    if (!global || !global->link) return failed(ToolErrorCode::Failed, kNoWindowMessage);
    // Filled by the callback, so it stays empty if the callback does not run; both this and the
    // result of update are checked.
    std::optional<ViewSnapshot> snapshot;
    const bool reached = global->link->update(
        app, [&](AiEditor& editor, platform::ui::App&) { snapshot = take_view_snapshot(editor); });
    if (!reached || !snapshot) return failed(ToolErrorCode::Failed, kNoWindowMessage);
    const Call call{*snapshot, global->link, encoders};
    // The name is looked up after the snapshot, so without a window even an unknown tool gets the
    // no-window message.
    for (const Branch& branch : kBranches)
        if (branch.name == tool.name) return branch.run(args, call);
    return failed(ToolErrorCode::UnknownTool, "There is no tool of that name.");
}

}  // namespace vantor_app::ai
