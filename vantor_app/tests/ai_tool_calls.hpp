#pragma once
// Calling the AI tools as the session does: the outcome of a call, and an allowed change run
// with a pending request whose reply the test reads.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ai_test_editor.hpp"
#include "base/json_parse.hpp"
#include "vantor_app/ai/tool_table.hpp"

namespace vantor_app::ai::testing {

inline base::JsonValue json(std::string_view text) {
    auto value = base::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : base::JsonValue();
}

// Every encoder, so that every choice can be made.
inline media::ExportEncoders all_encoders() {
    media::ExportEncoders encoders;
    for (int c = 0; c < media::export_codec_count; ++c)
        encoders.codecs.push_back(static_cast<media::ExportCodec>(c));
    return encoders;
}

inline shell::ai::ToolOutcome call(platform::ui::App& app, std::string_view tool,
                                   std::string_view args = "{}",
                                   const media::ExportEncoders& encoders = all_encoders()) {
    const shell::ai::ToolSpec* spec = find_tool(tool);
    EXPECT_NE(spec, nullptr) << tool;
    return execute_ai_tool(*spec, json(args), app, encoders);
}

inline const shell::ai::ToolError* failure_of(const shell::ai::ToolOutcome& outcome) {
    const auto* failure = std::get_if<shell::ai::ToolOutcome::Failure>(&outcome.value);
    return failure ? &failure->error : nullptr;
}

inline const shell::ai::ToolOutput* answer_of(const shell::ai::ToolOutcome& outcome) {
    const auto* answer = std::get_if<shell::ai::ToolOutcome::Answer>(&outcome.value);
    return answer ? &answer->output : nullptr;
}

inline shell::ai::ToolOutcome::Change* change_of(shell::ai::ToolOutcome& outcome) {
    return std::get_if<shell::ai::ToolOutcome::Change>(&outcome.value);
}

// Runs the allowed change and gives its reply: none while a request is still held.
inline std::optional<shell::ai::ReplyResult> run_change(shell::ai::ToolOutcome& outcome,
                                                        platform::ui::App& app) {
    auto* change = change_of(outcome);
    EXPECT_NE(change, nullptr);
    if (!change) return std::nullopt;
    auto [request, receiver] = shell::ai::make_pending_ai_request();
    change->action(std::move(request), app);
    return receiver.try_recv();
}

// The reply's text: the output's, or the error's message after its code name.
inline std::string reply_text(const std::optional<shell::ai::ReplyResult>& reply) {
    if (!reply) return "(no reply)";
    if (*reply) return reply->value().text;
    return std::string(shell::ai::tool_error_code_name(reply->error().code)) + ": " +
           reply->error().message;
}

}  // namespace vantor_app::ai::testing
