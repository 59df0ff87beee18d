#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/json_write.hpp"
#include "project_builder.hpp"

namespace vantor_app::ai {
namespace {

using namespace testing;
using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

// Random JSON that stays inside what the listener lets through: nesting, huge and odd numbers,
// the tools' own keys among odd ones, long and strange strings.
class HostileJson {
  public:
    explicit HostileJson(uint32_t seed) : random_(seed) {}

    JsonValue arguments() {
        if (pick(20) == 0) return nullptr;
        JsonObject object;
        const std::size_t keys = pick(6);
        for (std::size_t i = 0; i < keys; ++i) object.insert(key(), value(0));
        return object;
    }

  private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::string key() {
        static constexpr std::string_view known[] = {
            "name", "at", "clip", "clips", "start", "end", "ripple", "tracks", "close_gap",
            "kind", "duration", "db", "text", "style", "srt", "preset", "captions"};
        switch (pick(4)) {
            case 0: return "";
            case 1: return std::string("\0k\xff", 3);
            default: return std::string(known[pick(std::size(known))]);
        }
    }

    std::string text() {
        static constexpr std::string_view pieces[] = {
            "", "Hello", " ", "\n", "\r\n", "é", "\xf0\x9f\x8e\xac", "{at}", "\x01", "headline",
            "audio", "crossfade", "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n", "\xc3", "-->"};
        std::string out;
        const std::size_t n = pick(10) == 0 ? 20000 : pick(8);
        for (std::size_t i = 0; i < n; ++i) out += pieces[pick(std::size(pieces))];
        return out;
    }

    JsonValue number() {
        constexpr double kDoubles[] = {0.0, -0.0, 0.5, 2.0, 1e-300, 1e300, -1e300, 172800.0,
                                       172800.0005, 4.9e-324, 12.000001, -60.0, 0.1, 5.0};
        constexpr uint64_t kUnsigned[] = {0, 1, 7, 10, 11, 12, 64, 65, 2147483648u,
                                          4294967296u, std::numeric_limits<uint64_t>::max()};
        constexpr int64_t kSigned[] = {-1, -64, -65, std::numeric_limits<int64_t>::min(),
                                       -2147483649LL};
        switch (pick(3)) {
            case 0: return JsonValue::number(kDoubles[pick(std::size(kDoubles))]);
            case 1: return JsonValue::unsigned_integer(kUnsigned[pick(std::size(kUnsigned))]);
            default: return JsonValue::integer(kSigned[pick(std::size(kSigned))]);
        }
    }

    JsonValue value(int depth) {
        switch (pick(depth > 120 ? 4 : 7)) {
            case 0: return nullptr;
            case 1: return pick(2) == 0;
            case 2: return number();
            case 3: return text();
            case 4: {
                // Long lists hold numbers only, so a value stays small.
                JsonArray items;
                if (pick(10) == 0) {
                    for (std::size_t i = 0; i < 3000; ++i) items.push_back(number());
                    return items;
                }
                const std::size_t n = pick(4);
                for (std::size_t i = 0; i < n; ++i) items.push_back(value(depth + 1));
                return items;
            }
            case 5: {
                // A deep chain, as deep as the listener lets through.
                JsonValue nested = nullptr;
                for (int i = depth; i < 126; ++i) nested = JsonArray{std::move(nested)};
                return nested;
            }
            default: {
                JsonObject object;
                object.insert(key(), value(depth + 1));
                return object;
            }
        }
    }

    std::mt19937 random_;
};

constexpr int kCalls = 300;

TEST(AiHostileArguments, WithoutADocumentOnlyArgumentAndDocumentFailuresComeBack) {
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    HostileJson hostile(seed);
    LinkedEditor linked;
    for (int i = 0; i < kCalls; ++i) {
        for (const auto& spec : TOOLS) {
            const JsonValue args = hostile.arguments();
            const auto outcome = execute_ai_tool(spec, args, linked.app(), all_encoders());
            if (spec.name == "app_status" && answer_of(outcome)) continue;
            const auto* failure = failure_of(outcome);
            ASSERT_NE(failure, nullptr) << spec.name << " " << base::write_json(args);
            EXPECT_TRUE(failure->code == shell::ai::ToolErrorCode::InvalidArguments ||
                        failure->code == shell::ai::ToolErrorCode::NoDocument)
                << spec.name << " " << failure->message;
        }
    }
}

TEST(AiHostileArguments, OnAProjectEveryAllowedChangeFinishesItsRequestOnce) {
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    HostileJson hostile(seed);
    LinkedEditor linked;
    ProjectBuilder builder;
    builder.clip(2, 10, base::Time{0, 1}, base::Time{4, 1}, "Intro");
    builder.clip(2, 11, base::Time{4, 1}, base::Time{6, 1}, "Walk", 7);
    builder.clip(5, 12, base::Time{4, 1}, base::Time{6, 1}, "Talk", 7);
    builder.clip(6, 7, base::Time{9, 1}, base::Time{3, 1}, "Music");
    linked.editor.open(builder.build(), "Trip");
    for (int i = 0; i < kCalls; ++i) {
        for (const auto& spec : TOOLS) {
            const JsonValue args = hostile.arguments();
            auto outcome = execute_ai_tool(spec, args, linked.app(), all_encoders());
            if (const auto* failure = failure_of(outcome)) {
                EXPECT_EQ(failure->code, shell::ai::ToolErrorCode::InvalidArguments)
                    << spec.name << " " << failure->message;
                continue;
            }
            if (!change_of(outcome) || spec.kind == ToolKind::Export) continue;
            const auto reply = run_change(outcome, linked.app());
            ASSERT_TRUE(reply.has_value()) << spec.name << " " << base::write_json(args);
            if (!*reply) {
                EXPECT_EQ(reply->error().code, shell::ai::ToolErrorCode::Failed);
            }
        }
    }
}

}  // namespace
}  // namespace vantor_app::ai
