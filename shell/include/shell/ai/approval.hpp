#pragma once
// The approval dialog: a modal dialog on the window's kit dialog layer that names the assistant
// and what it wants to do, shows the request's details and preview and offers the answers.
// The first answer reaches the waiting request through the answer channel; later ones fail.
// No answer button takes the focus when the dialog opens, so typing approves nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/edit/change_request.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/entity.hpp"
#include "shell/ai/session.hpp"
#include "shell/ai/tools.hpp"

namespace shell::ai::approval {

inline constexpr float kApprovalWidth = 480;
inline constexpr std::size_t kClipLength = 200;
inline constexpr std::size_t kMaxDetails = 8;
inline constexpr std::size_t kPreviewShown = 12;

// At most 200 characters (not bytes); a longer text keeps 200 and gets "…".
std::string clip_text(std::string_view text);

struct ApprovalContent {
    std::string summary;
    std::vector<std::string> details;  // at most 8
    std::vector<std::string> preview;
    std::optional<std::string> document;  // shown only when not empty
    bool undoable = false;
    std::string client;
    ToolKind kind = ToolKind::Change;
};

// "{client} wants to do this": the dialog's heading and its name for screen readers.
std::string approval_heading(const ApprovalContent& content);

// The dialog's content for a request: texts clipped, the first 8 detail lines kept.
ApprovalContent approval_content(const document::edit::ChangeRequest& request,
                                 std::string_view client, ToolKind kind);

class ApprovalView {
  public:
    ApprovalContent content;
    AnswerSender answer;
    // The dialog that shows this view, which its answer buttons close.
    platform::kit::DialogId dialog = 0;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<ApprovalView>& cx);
};

// The view's body; "Allow for This Session" only for a Change tool.
platform::ui::AnyElement approval_body(
    const ApprovalContent& content,
    platform::ui::Fn<void(ApprovalAnswer, platform::ui::Window&, platform::ui::App&)> on_answer,
    platform::ui::Window& window, platform::ui::App& app);

struct OpenedApproval {
    platform::ui::WeakEntity<ApprovalView> view;
    platform::kit::DialogId dialog = 0;
};

// Pushes the dialog on `window`'s kit root, named by its heading: 480 px, no close button, no
// keyboard handling; a close by any other means, the window's closing included, answers Deny
// at once.
OpenedApproval open_approval_dialog(platform::ui::Window& window, platform::ui::App& app,
                                    ApprovalContent content, AnswerSender answer);

// Sends `answer`; only when it was delivered, closes the prompt's own dialog (a window that has
// closed is skipped). False when the send failed.
bool send_answer_or_close_window(const ApprovalPrompt& prompt, ApprovalAnswer answer,
                                 platform::ui::App& app);

}  // namespace shell::ai::approval
