#pragma once
// The argument records of the AI tools, each with the input schema announced to assistants and
// the reader of a call's JSON arguments. Both come from one field table per record, so what is
// announced is what is read. The readers check shape and JSON types only; ranges and defaults
// are the executor's.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace vantor_app::ai {

using ClipIds = std::vector<uint64_t>;

struct NoArgs {
    bool operator==(const NoArgs&) const = default;
};

struct MarkerArgs {
    std::string name;
    std::optional<double> at;
    bool operator==(const MarkerArgs&) const = default;
};

struct SplitArgs {
    double at = 0;
    std::optional<uint64_t> clip;
    bool operator==(const SplitArgs&) const = default;
};

struct TrimArgs {
    uint64_t clip = 0;
    std::optional<double> start;
    std::optional<double> end;
    bool ripple = false;
    bool operator==(const TrimArgs&) const = default;
};

struct MoveArgs {
    uint64_t clip = 0;
    double start = 0;
    int32_t tracks = 0;
    bool operator==(const MoveArgs&) const = default;
};

struct DeleteArgs {
    ClipIds clips;
    std::optional<bool> close_gap;
    bool operator==(const DeleteArgs&) const = default;
};

struct TransitionArgs {
    double at = 0;
    std::optional<std::string> kind;
    std::optional<double> duration;
    bool operator==(const TransitionArgs&) const = default;
};

struct VolumeArgs {
    uint64_t clip = 0;
    double db = 0;
    bool operator==(const VolumeArgs&) const = default;
};

struct TitleArgs {
    std::string text;
    std::optional<double> at;
    std::optional<double> duration;
    std::optional<std::string> style;
    bool operator==(const TitleArgs&) const = default;
};

struct CaptionsArgs {
    std::string srt;
    bool operator==(const CaptionsArgs&) const = default;
};

struct ExportArgs {
    std::optional<std::string> preset;
    bool captions = false;
    bool operator==(const ExportArgs&) const = default;
};

// The record's input schema (JSON Schema 2020-12), built afresh at every call: "type" "object",
// "additionalProperties" false, then "properties" and "required" when there are any.
template <class Args>
base::JsonValue input_schema();

// Reads a call's arguments (an object, or null for none) into the record. Keys are visited in
// the call's order and the first problem decides: an undeclared key, a value of the wrong JSON
// type or range, then the first absent required field. The failure is `invalid_arguments`
// with "Invalid arguments: " and the reader's message.
template <class Args>
std::expected<Args, shell::ai::ToolError> read_tool_arguments(const base::JsonValue& args);

// Calls X with every argument record: the records whose schema and reader are instantiated once,
// in tool_arguments.cpp.
#define VANTOR_APP_AI_ARGUMENT_RECORDS(X) \
    X(NoArgs)                             \
    X(MarkerArgs)                         \
    X(SplitArgs)                          \
    X(TrimArgs)                           \
    X(MoveArgs)                           \
    X(DeleteArgs)                         \
    X(TransitionArgs)                     \
    X(VolumeArgs)                         \
    X(TitleArgs)                          \
    X(CaptionsArgs)                       \
    X(ExportArgs)

#define VANTOR_APP_AI_DECLARE_RECORD(Args)                                               \
    extern template base::JsonValue input_schema<Args>();                                \
    extern template std::expected<Args, shell::ai::ToolError> read_tool_arguments<Args>( \
        const base::JsonValue&);
VANTOR_APP_AI_ARGUMENT_RECORDS(VANTOR_APP_AI_DECLARE_RECORD)
#undef VANTOR_APP_AI_DECLARE_RECORD

}  // namespace vantor_app::ai
