/*
 * Holds the reply side of an AI request and looks tools up by name. A request owns its one-shot
 * sender through a shared cell, and finish_ai_request empties that cell when it answers. A request
 * that is dropped unanswered is answered as cancelled by the cell's destructor, so the receiver is
 * told either way.
 */
#include "shell/ai/tools.hpp"

#include <utility>

namespace shell::ai {

struct PendingAiRequest::Cell {
    explicit Cell(platform::ui::OneshotSender<ReplyResult> reply) : sender(std::move(reply)) {}
    // Not copyable, because two cells for one request would each send a cancellation.
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    ~Cell() {
        // The sender is still here only if nobody finished the request.
        if (sender)
            (void)std::move(*sender).send(std::unexpected(
                ToolError{ToolErrorCode::Cancelled, std::string(kUnfinishedRequestMessage)}));
    }
    std::optional<platform::ui::OneshotSender<ReplyResult>> sender;
};

PendingAiRequest::PendingAiRequest(platform::ui::OneshotSender<ReplyResult> sender)
    : cell_(std::make_shared<Cell>(std::move(sender))) {}

bool PendingAiRequest::unfinished() const { return cell_ && cell_->sender.has_value(); }

void finish_ai_request(const PendingAiRequest& request, ReplyResult result) {
    if (!request.cell_ || !request.cell_->sender) return;
    // The sender is taken out and the cell emptied before sending, so a later finish and the
    // destructor both find nothing to do.
    auto sender = std::move(*request.cell_->sender);
    request.cell_->sender.reset();
    (void)std::move(sender).send(std::move(result));
}

std::pair<PendingAiRequest, platform::ui::OneshotReceiver<ReplyResult>> make_pending_ai_request() {
    auto [sender, receiver] = platform::ui::oneshot<ReplyResult>();
    return {PendingAiRequest(std::move(sender)), std::move(receiver)};
}

ToolOutcome EmptyToolHost::execute(const ToolSpec&, base::JsonValue, platform::ui::App&) {
    return {ToolOutcome::Failure{{ToolErrorCode::UnknownTool, "There is no tool of that name."}}};
}

const ToolSpec* find_tool(std::span<const ToolSpec> tools, std::string_view name) {
    for (const ToolSpec& row : tools)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace shell::ai
