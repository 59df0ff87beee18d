// AI Connect's private folder and secret file, the names shown for assistants, the call rate
// and the order of the checks a call passes before it reaches the app.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/ai/ai_connect_paths.hpp"
#include "shell/ai/call_checks.hpp"
#include "shell/ai/session_secret.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path fresh_folder(const char* name) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(AiConnectPaths, RuntimeFolderFirstThenTheUserRuntimeThenTheDataFolder) {
    struct Case {
        AiConnectEnvironment environment;
        std::optional<std::string> folder;
    };
    platform::sys::DataFolderEnvironment home{std::nullopt, "/home/u", std::nullopt};
    const Case cases[] = {
        {{"/run/user/7", "/run/user/8", home}, "/run/user/7/com.x/ai"},
        {{"relative", "/run/user/8", home}, "/run/user/8/com.x/ai"},
        {{"", std::nullopt, home}, "/home/u/.local/share/com.x/ai"},
        {{std::nullopt, std::nullopt, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto paths = ai_connect_paths(c.environment, "com.x");
        ASSERT_EQ(paths.has_value(), c.folder.has_value());
        if (!paths) continue;
        EXPECT_EQ(paths->folder, *c.folder);
        EXPECT_EQ(paths->socket, fs::path(*c.folder) / "ai.sock");
        EXPECT_EQ(paths->secret, fs::path(*c.folder) / "secret");
    }
}

TEST(AiConnectPaths, TheFolderMustBePrivate) {
    const fs::path root = fresh_folder("ai_folder");
    const AiConnectPaths fresh{root / "a" / "ai", root / "a" / "ai" / "secret",
                               root / "a" / "ai" / "ai.sock"};
    ASSERT_TRUE(prepare_ai_connect_folder(fresh, ::geteuid()));
    EXPECT_EQ(mode_of(fresh.folder), 0700u);

    const std::string refusal = "the AI Connect folder is not private";
    fs::create_directories(root / "wide");
    fs::permissions(root / "wide",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_symlink(fresh.folder, root / "link");
    for (const fs::path& folder : {root / "wide", root / "link"}) {
        auto made =
            prepare_ai_connect_folder({folder, folder / "secret", folder / "ai.sock"}, ::geteuid());
        ASSERT_FALSE(made) << folder;
        EXPECT_EQ(made.error().text(), refusal);
    }
    auto other = prepare_ai_connect_folder(fresh, ::geteuid() + 1);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().text(), refusal);
    fs::remove_all(root);
}

TEST(SessionSecret, IsNewOwnerOnlyAndNeverFollowsALink) {
    const fs::path folder = fresh_folder("ai_secret");
    const fs::path path = folder / "secret";
    { std::ofstream(path) << "stale"; }
    auto first = create_session_secret(path);
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_EQ(first->size(), 64u);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(read_session_secret(path).value(), *first);

    auto second = create_session_secret(path);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);

    // A link planted at the path is removed, never written through.
    const fs::path target = folder / "target";
    { std::ofstream(target) << "keep"; }
    fs::remove(path);
    fs::create_symlink(target, path);
    ASSERT_TRUE(create_session_secret(path));
    EXPECT_FALSE(fs::is_symlink(path));
    std::ifstream kept(target);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    fs::remove_all(folder);
}

TEST(SessionSecret, MatchesOnlyTheWholeSecret) {
    const std::string secret(64, 'a');
    std::string last = secret;
    last.back() = 'b';
    EXPECT_TRUE(secret_matches(secret, secret));
    EXPECT_FALSE(secret_matches(secret, last));
    EXPECT_FALSE(secret_matches(secret, secret.substr(0, 63)));
    EXPECT_FALSE(secret_matches(secret, ""));
    EXPECT_FALSE(secret_matches("", ""));
}

TEST(ClientName, ControlAndFormatCharactersAreDroppedAndTheLengthCapped) {
    struct Case {
        std::string given;
        std::string shown;
    };
    const Case cases[] = {
        {"Claude", "Claude"},
        {std::string(100, 'x'), std::string(64, 'x')},
        {"   ", "AI"},
        {"", "AI"},
        {"\x01\x1b[31m", "[31m"},
        {"Cl\xe2\x80\xae"
         "edualc",
         "Cledualc"},  // U+202E right-to-left override
        {"A\xe2\x80\x8b"
         "B\xef\xbb\xbf",
         "AB"},                              // zero-width space, BOM
        {"\xc2\x85 name \xc2\xa0", "name"},  // NEL is a control, NBSP white space
        {"bad\xff", "bad\xef\xbf\xbd"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_client_name(c.given), c.shown) << c.given;
}

TEST(CallChecks, RateThenNameThenArgumentsThenSize) {
    const std::string_view tools[] = {"read_project", "cut_clip"};
    const auto t0 = CallRateLimiter::Clock::time_point{} + 1000s;
    CallRateLimiter rate;
    auto code_of = [&](const ClientMessage::Call& call, CallRateLimiter::Clock::time_point now) {
        auto error = check_call(call, tools, rate, now);
        rate.call_ended(now);
        return error ? std::string(tool_error_code_name(error->code)) : "ok";
    };
    base::JsonObject big;
    big.insert("text", std::string(65536, 'x'));
    base::JsonObject fits;
    fits.insert("t", std::string(65536 - 10, 'x'));
    struct Case {
        ClientMessage::Call call;
        std::string code;
    };
    const Case cases[] = {
        {{1, "read_project", {}}, "ok"},
        {{2, "read_project", base::JsonObject{}}, "ok"},
        {{3, "nope", base::JsonValue("x")}, "unknown_tool"},
        {{4, std::string(65, 'r'), {}}, "unknown_tool"},
        {{5, "cut_clip", base::JsonValue(base::JsonArray{})}, "invalid_arguments"},
        {{6, "cut_clip", base::JsonValue::unsigned_integer(3)}, "invalid_arguments"},
        {{7, "cut_clip", big}, "too_large"},
        {{8, "cut_clip", fits}, "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(code_of(c.call, t0), c.code) << c.call.id;
    // Eight calls so far; twelve more pass, then the rate is refused before anything else.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(code_of({9, "read_project", {}}, t0), "ok");
    EXPECT_EQ(code_of({10, "nope", base::JsonValue("x")}, t0), "rate_limited");
    EXPECT_EQ(code_of({11, "read_project", {}}, t0 + 499ms), "rate_limited");
    EXPECT_EQ(code_of({12, "read_project", {}}, t0 + 999ms), "ok");
    // A clock that went backwards refills nothing.
    EXPECT_EQ(code_of({13, "read_project", {}}, t0), "rate_limited");

    CallRateLimiter off(RateLimit{.enabled = false});
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(check_call({1, "cut_clip", {}}, tools, off, t0));
}

}  // namespace
}  // namespace shell::ai
