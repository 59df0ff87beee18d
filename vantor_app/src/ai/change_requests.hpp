/*
 * Declares one overload per argument type, so that the executor's template can call a single name
 * and let the type of the arguments pick the checks.
 */
#pragma once
// The changing tools' checks against the sequence in view, the summary the user is asked to
// allow, and the packaged change.

#include <memory>

#include "document/sequence.hpp"
#include "media/export_preset.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/ai/executor.hpp"
#include "vantor_app/ai/tool_arguments.hpp"

namespace vantor_app::ai {

// Holds references only and owns nothing, so it must not outlive the call it is built for. A
// change that is run later has to carry its own values.
struct CallContext {
    const ViewSnapshot& snapshot;
    // The executor passes a clone that lives until request_change returns.
    const document::Sequence& sequence;
    const std::shared_ptr<EditorLink>& link;
    const media::ExportEncoders& encoders;
};

// Returns a Failure or a Change, never an Answer.
shell::ai::ToolOutcome request_change(const MarkerArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const SplitArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const TrimArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const MoveArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const DeleteArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const TransitionArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const VolumeArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const TitleArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const CaptionsArgs& args, const CallContext& call);
shell::ai::ToolOutcome request_change(const ExportArgs& args, const CallContext& call);

}  // namespace vantor_app::ai
