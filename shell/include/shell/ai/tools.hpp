#pragma once
// The AI tool table as AI Connect sees it (each row's name, texts, input schema and kind), and
// the interface through which the session runs a tool: the host, its outcomes and the pending
// reply that a change finishes once it is done.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "base/json_value.hpp"
#include "document/edit/change_request.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/fn.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace shell::ai {

enum class ToolKind : uint8_t { Read = 0, Change = 1, Export = 3 };

struct ToolSpec {
    std::string_view name;
    std::string_view title;
    std::string_view description;
    // Builds the tool's input JSON Schema afresh.
    base::JsonValue (*input_schema)() = nullptr;
    ToolKind kind = ToolKind::Read;
};

// The reply that an approved change still owes. Copies share one cell on the main thread;
// the first `finish_ai_request` sends, later ones are dropped. When the last copy goes
// unfinished, the reply is `cancelled` "The user closed it without finishing.".
class PendingAiRequest {
  public:
    explicit PendingAiRequest(platform::ui::OneshotSender<ReplyResult> sender);

    // Whether the reply has not been sent yet.
    bool unfinished() const;

  private:
    struct Cell;
    std::shared_ptr<Cell> cell_;
    friend void finish_ai_request(const PendingAiRequest& request, ReplyResult result);
};

// Sends the result when the request is still unfinished; a result after the first is dropped.
void finish_ai_request(const PendingAiRequest& request, ReplyResult result);

// A pending reply with the receiving end its result arrives on.
std::pair<PendingAiRequest, platform::ui::OneshotReceiver<ReplyResult>> make_pending_ai_request();

inline constexpr std::string_view kUnfinishedRequestMessage = "The user closed it without finishing.";

// Makes an approved change in the editor and finishes the request once it is done or failed.
using ChangeAction = platform::ui::Fn<void(PendingAiRequest, platform::ui::App&)>;

// What running a tool gives: an answer, a failure, or a change that waits for approval.
struct ToolOutcome {
    struct Answer {
        ToolOutput output;
    };
    struct Failure {
        ToolError error;
    };
    struct Change {
        document::edit::ChangeRequest request;
        ChangeAction action;
    };
    std::variant<Answer, Failure, Change> value;
};

// The editor application's tools, as the session uses them on the main thread.
class ToolHost {
  public:
    virtual ~ToolHost() = default;
    // The tool table; its rows outlive the host.
    virtual std::span<const ToolSpec> tools() const = 0;
    // True while the editor's main window waits for the user in a dialog of its own; false
    // when there is no main window or no editor.
    virtual bool editor_waiting(platform::ui::App& app) = 0;
    // Runs the tool to its outcome; nothing in the project changes before approval.
    virtual ToolOutcome execute(const ToolSpec& tool, base::JsonValue args,
                                platform::ui::App& app) = 0;
};

// A host with no tools: every call is `unknown_tool`.
class EmptyToolHost final : public ToolHost {
  public:
    std::span<const ToolSpec> tools() const override { return {}; }
    bool editor_waiting(platform::ui::App&) override { return false; }
    ToolOutcome execute(const ToolSpec&, base::JsonValue, platform::ui::App&) override;
};

// The row named exactly `name`, if any.
const ToolSpec* find_tool(std::span<const ToolSpec> tools, std::string_view name);

}  // namespace shell::ai
