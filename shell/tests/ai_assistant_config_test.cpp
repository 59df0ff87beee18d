// The assistants' settings files: edits that keep the rest of a file byte for byte (checked
// with diff) and that Python's json and tomllib read back, the safe replacement of the files,
// and the status check.

#include "shell/ai/assistant_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/ai/assistant_status.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
using base::test::run_command;

// Runs the settings code at three levels: text in and text out through edited, on disk through
// write_assistant_config, and read only through assistant_status. The TOML table sends each text
// through a set-up and then removes the entry from that result, and hands both results to
// changed_lines and oracle, which share two scratch files and so must run one after the other. The
// SettingsFiles tests make the Claude edits on real files to check modes, backups, links and
// refusals. The last test writes commands with awkward characters and reads them back through
// configured_command.
constexpr std::string_view kName = "corvale-vantor";
// Passing the address of this entry asks for a set-up, while a null pointer in its place asks for
// a removal. Its first field repeats kName, which the edits also take separately.
const AssistantServerEntry kEntry{"corvale-vantor", "/opt/Lumora/bin/lumora"};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not a failure.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes a path one word for a POSIX shell. Nothing can be escaped inside single quotes, so a quote
// in the path closes the string, adds an escaped quote and opens the string again: it's becomes
// 'it'\''s'.
std::string quoted(const fs::path& path) {
    std::string out = "'";
    for (char c : path.native()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

mode_t mode_of(const fs::path& path) {
    // Zeroed first, so that after a failed stat the function returns mode 0 and not leftover
    // memory.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so the
    // result compares directly with a value such as 0600.
    return st.st_mode & 07777;
}

// Folds the three outcomes of an edit into one string, so that a test can compare any of them with
// a literal. A missing text stands for a file that does not exist, and a null entry asks for a
// removal. An assistant other than Codex goes to the JSON editor.
std::string edited(Assistant assistant, std::optional<std::string_view> text,
                   const AssistantServerEntry* entry) {
    ConfigEdit edit = assistant == Assistant::Codex ? codex_config_with_entry(text, kName, entry)
                                                    : claude_config_with_entry(text, kName, entry);
    if (!edit) return "error: " + edit.error();
    if (std::holds_alternative<NothingToChange>(*edit)) return "nothing to change";
    return std::get<std::string>(*edit);
}

// The lines `diff` reports as changed between the two texts, each with its "<" or ">".
std::vector<std::string> changed_lines(const base::test::ScratchDir& dir, std::string_view before,
                                       std::string_view after) {
    base::test::write_file(dir / "before", before);
    base::test::write_file(dir / "after", after);
    // diff exits with 1 when the texts differ, which is the usual case here, so the status is not
    // checked.
    const auto run = run_command("diff " + quoted(dir / "before") + " " + quoted(dir / "after"));
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    // Hunk headers, the divider between old and new lines and the note about a missing final line
    // feed match neither prefix and drop out. An added empty line still counts, as "> ".
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("< ") || line.starts_with("> ")) lines.push_back(line);
    return lines;
}

// Python's verdict: whether all else reads the same, and the entry as JSON.
std::string oracle(const base::test::ScratchDir& dir, Assistant assistant,
                   std::optional<std::string_view> before, std::string_view after) {
    // An earlier call may have left its own text here. It has to go, so that a missing text
    // reaches the script as a missing file.
    fs::remove(dir / "before");
    if (before) base::test::write_file(dir / "before", *before);
    base::test::write_file(dir / "after", after);
    const auto run = run_command(std::string(LUMORA_PYTHON) + " " +
                                 quoted(fs::path(LUMORA_TEST_DATA) / "settings_oracle.py") + " " +
                                 (assistant == Assistant::Codex ? "toml " : "json ") +
                                 quoted(dir / "before") + " " + quoted(dir / "after") + " " +
                                 std::string(kName));
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// Compared with the script's output as a whole, so key order, spacing and the final line feed all
// count. The Codex entry carries tool_timeout_sec, the Claude entry below does not.
constexpr std::string_view kCodexEntryJson =
    R"({"entry": {"args": ["--mcp"], "command": "/opt/Lumora/bin/lumora", "tool_timeout_sec": 900}, "same": true})"
    "\n";
constexpr std::string_view kClaudeEntryJson =
    R"({"entry": {"args": ["--mcp"], "command": "/opt/Lumora/bin/lumora"}, "same": true})"
    "\n";
// What a removal must give: no entry left, and the rest reading the same as before.
constexpr std::string_view kGoneJson = R"({"entry": null, "same": true})"
                                       "\n";

// With no text to add to, the table starts at the first byte, without the blank line that sets it
// off from existing text.
TEST(CodexSettings, AFreshFileHoldsOnlyTheEntry) {
    EXPECT_EQ(edited(Assistant::Codex, std::nullopt, &kEntry),
              "[mcp_servers.corvale-vantor]\n"
              "command = \"/opt/Lumora/bin/lumora\"\n"
              "args = [\"--mcp\"]\n"
              "tool_timeout_sec = 900\n");
    EXPECT_EQ(edited(Assistant::Codex, std::nullopt, nullptr), "nothing to change");
}

// Each fixture is edited, compared with diff and read back by tomllib.
TEST(CodexSettings, EditsKeepEverythingElseAsWritten) {
    base::test::ScratchDir dir;
    const std::vector<std::string> block = {
        "> [mcp_servers.corvale-vantor]", "> command = \"/opt/Lumora/bin/lumora\"",
        "> args = [\"--mcp\"]", "> tool_timeout_sec = 900"};
    // A table appended after existing text is set off by a blank line, which diff shows as an
    // added empty line ahead of the block.
    auto with_blank = [&](std::vector<std::string> lines) {
        lines.insert(lines.begin(), "> ");
        return lines;
    };
    // Both lists are differences from the original text; the second is not taken against the
    // set-up's result. An empty removed list therefore means that a set-up followed by a removal
    // gives the original text back.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> added;    // diff lines of the set-up
        std::vector<std::string> removed;  // diff lines of the removal that follows
    } cases[] = {
        {"no servers yet",
         "# my settings\nmodel = \"o3\"  # the best\n\n[profiles.fast]\nmodel = \"mini\"\n",
         with_blank(block), {}},
        {"no final line feed", "model = \"o3\"",
         [&] {
             // The last line must be ended before a table can follow it, so diff reports that line
             // as removed and added. The removal leaves the new line feed in place, hence the same
             // pair in its list.
             auto lines = with_blank(block);
             lines.insert(lines.begin(), {"< model = \"o3\"", "> model = \"o3\""});
             return lines;
         }(),
         {"< model = \"o3\"", "> model = \"o3\""}},
        {"other servers, then another table",
         "[mcp_servers.other]\ncommand = \"x\"\nargs = []\n\n# profiles\n[profiles.a]\nk = 1\n",
         [&] {
             // The table goes after the last server and ahead of the comment above [profiles.a],
             // so that comment stays with its table. The blank line then follows the block instead
             // of leading it.
             auto lines = block;
             lines.push_back("> ");
             return lines;
         }(),
         {}},
        {"the entry with a sub-table",
         "[mcp_servers.corvale-vantor]\ncommand = \"/old/lumora\" # mine\nenv_keep = true\n\n"
         "[mcp_servers.corvale-vantor.env]\nA = \"1\"\n\n[other]\nx = 1\n",
         {"< command = \"/old/lumora\" # mine", "< env_keep = true",
          "> command = \"/opt/Lumora/bin/lumora\"", "> args = [\"--mcp\"]",
          "> tool_timeout_sec = 900", "< [mcp_servers.corvale-vantor.env]", "< A = \"1\""},
         {"< [mcp_servers.corvale-vantor]", "< command = \"/old/lumora\" # mine",
          "< env_keep = true", "< [mcp_servers.corvale-vantor.env]", "< A = \"1\""}},
        {"an inline member with a comment",
         "[mcp_servers]\nfirst = { command = \"a\" }\ncorvale-vantor = { command = \"old\" } # keep\n"
         "last = { command = \"z\" }\n",
         {"< corvale-vantor = { command = \"old\" } # keep",
          "> corvale-vantor = { command = \"/opt/Lumora/bin/lumora\", args = [\"--mcp\"], "
          "tool_timeout_sec = 900 } # keep"},
         {"< corvale-vantor = { command = \"old\" } # keep"}},
        {"an inline table of servers",
         "mcp_servers = { other = { command = \"x\" } } # inline\nmodel = \"o3\"\n",
         {"< mcp_servers = { other = { command = \"x\" } } # inline",
          "> mcp_servers = { other = { command = \"x\" }, corvale-vantor = { command = "
          "\"/opt/Lumora/bin/lumora\", args = [\"--mcp\"], tool_timeout_sec = 900 } } # inline"},
         {}},
        {"an empty inline table of servers", "mcp_servers = {}\n",
         {"< mcp_servers = {}",
          "> mcp_servers = { corvale-vantor = { command = \"/opt/Lumora/bin/lumora\", args = "
          "[\"--mcp\"], tool_timeout_sec = 900 } }"},
         {}},
        {"a byte-order mark", "\xEF\xBB\xBFmodel = \"o3\"\n", with_blank(block), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry that is already there is replaced whole: in the sub-table case env_keep and the
        // env table go, while the entry's own header stays where it was. Inline forms stay inline
        // and keep the comment that follows them.
        const std::string added = edited(Assistant::Codex, c.text, &kEntry);
        // The steps below feed this string back in as settings text, so an error has to end the
        // test here.
        ASSERT_FALSE(added.starts_with("error")) << added;
        EXPECT_EQ(oracle(dir, Assistant::Codex, c.text, added), kCodexEntryJson);
        EXPECT_EQ(changed_lines(dir, c.text, added), c.added);
        // A byte-order mark must stay where the text had one and must not appear where it had
        // none.
        EXPECT_EQ(c.text.starts_with("\xEF\xBB\xBF"), added.starts_with("\xEF\xBB\xBF"));
        // Setting up again changes nothing.
        EXPECT_EQ(edited(Assistant::Codex, added, &kEntry), added);
        // Works on the set-up's result, so an entry that the original text already held is gone
        // afterwards as well; its old form does not come back.
        const std::string removed = edited(Assistant::Codex, added, nullptr);
        ASSERT_FALSE(removed.starts_with("error")) << removed;
        EXPECT_EQ(oracle(dir, Assistant::Codex, c.text, removed), kGoneJson);
        EXPECT_EQ(changed_lines(dir, c.text, removed), c.removed);
        // A repeated removal is reported as no change, whereas the repeated set-up above gives the
        // whole text again.
        EXPECT_EQ(edited(Assistant::Codex, removed, nullptr), "nothing to change");
    }
}

// The texts hold a servers key of the wrong kind, an entry spelled with dotted keys, or invalid
// TOML, and a set-up on them must end in an error instead of new text. The expected errors are
// prefixes, since the parser's own reason follows the open parenthesis.
TEST(CodexSettings, RefusesWhatItCannotEditSafely) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"mcp_servers = 3\n", "\"mcp_servers\" is not a table"},
        {"[[mcp_servers]]\nx = 1\n", "\"mcp_servers\" is not a table"},
        {"mcp_servers.corvale-vantor.command = \"x\"\n",
         "the entry is written in a form that cannot be changed safely"},
        {"[mcp_servers]\ncorvale-vantor.command = \"x\"\n",
         "the entry is written in a form that cannot be changed safely"},
        {"a = \n", "not valid TOML settings ("},
        {"a = 1\na = 2\n", "not valid TOML settings ("},
    };
    for (const auto& c : cases) {
        // The cast gives both members of the list the same type; with a bare nullptr the element
        // type could not be deduced.
        for (const AssistantServerEntry* entry : {&kEntry, static_cast<const AssistantServerEntry*>(nullptr)}) {
            const std::string result = edited(Assistant::Codex, c.text, entry);
            // The dotted-key cases must be refused for a set-up and a removal alike. For the
            // others only the set-up's error is laid down.
            if (!entry && c.error.starts_with("the entry")) {
                EXPECT_TRUE(result.starts_with("error: " + c.error)) << c.text << result;
            } else if (entry) {
                EXPECT_TRUE(result.starts_with("error: " + c.error)) << c.text << result;
            }
        }
    }
}

// A text of white space alone is treated like a missing file. A removal keeps mcpServers as an
// empty object, so setting up from nothing and then removing does not lead back to an empty file.
TEST(ClaudeSettings, AFreshFileHasFiveLines) {
    const std::string fresh =
        "{\n  \"mcpServers\": {\n    \"corvale-vantor\": "
        "{\"command\":\"/opt/Lumora/bin/lumora\",\"args\":[\"--mcp\"]}\n  }\n}\n";
    EXPECT_EQ(edited(Assistant::ClaudeDesktop, std::nullopt, &kEntry), fresh);
    EXPECT_EQ(edited(Assistant::ClaudeDesktop, " \n\t", &kEntry), fresh);
    EXPECT_EQ(edited(Assistant::ClaudeDesktop, std::nullopt, nullptr), "nothing to change");
    EXPECT_EQ(edited(Assistant::ClaudeDesktop, fresh, nullptr),
              "{\n  \"mcpServers\": {}\n}\n");
}

TEST(ClaudeSettings, EditsKeepOtherValuesByteForByte) {
    base::test::ScratchDir dir;
    // The uneven spacing and the spellings 1.50, 2e3 and -0 would be lost if the values were
    // parsed and printed again, so they show whether the editor copies the source text.
    const std::string text =
        "{\n"
        "  \"globalShortcut\": \"Ctrl+Space\",\n"
        "  \"mcpServers\": {\n"
        "    \"files\": {\n"
        "      \"command\":   \"npx\",\n"
        "      \"args\": [ \"-y\",\n"
        "                \"files\" ]\n"
        "    }\n"
        "  },\n"
        "  \"numbers\": [1.50, 2e3, -0]\n"
        "}\n";
    const std::string added = edited(Assistant::ClaudeDesktop, text, &kEntry);
    EXPECT_EQ(oracle(dir, Assistant::ClaudeDesktop, text, added), kClaudeEntryJson);
    // The member that used to be last now needs a comma, so its closing brace counts as a changed
    // line. The entry's own line is the only other difference.
    EXPECT_EQ(changed_lines(dir, text, added),
              (std::vector<std::string>{
                  "<     }", ">     },",
                  R"(>     "corvale-vantor": {"command":"/opt/Lumora/bin/lumora","args":["--mcp"]})"}));
    // The removal must take that comma back too, or the text would not match the original.
    const std::string removed = edited(Assistant::ClaudeDesktop, added, nullptr);
    EXPECT_EQ(removed, text);
}

// Set-ups on one-line and faulty JSON, compared as whole strings. Columns count from 1: in {"a": }
// the brace that stands in place of a value is the seventh character, and in {} {} the second
// object starts at the fourth.
TEST(ClaudeSettings, MembersAndFaults) {
    const struct {
        std::string text;
        std::string result;
    } cases[] = {
        // A key given twice keeps its last value where that stands.
        {R"({"a": 1, "b": 2, "a": 3})",
         "{\n  \"b\": 2,\n  \"a\": 3,\n  \"mcpServers\": {\n    \"corvale-vantor\": "
         "{\"command\":\"/opt/Lumora/bin/lumora\",\"args\":[\"--mcp\"]}\n  }\n}\n"},
        {R"({"mcpServers": []})", "error: \"mcpServers\" is not an object"},
        {R"({"mcpServers": "x"})", "error: \"mcpServers\" is not an object"},
        {"[1]", "error: not valid JSON settings (invalid type: expected a JSON object at line 1 "
                "column 1)"},
        {"{\"a\": }", "error: not valid JSON settings (expected value at line 1 column 7)"},
        {"{} {}", "error: not valid JSON settings (trailing characters at line 1 column 4)"},
    };
    // The first case also shows that top-level members come out on lines of their own when the
    // input had them all on one.
    for (const auto& c : cases) EXPECT_EQ(edited(Assistant::ClaudeDesktop, c.text, &kEntry), c.result) << c.text;
    // Escaped keys are compared by their text.
    auto members = json_object_members(R"({"m\u0063pServers": {"corvale-vantor": 1}})");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->front().key, "mcpServers");
}

// Gives each test its own scratch folder and a settings path inside it. The Claude folder is not
// created here, so a test that wants an existing file has to make the folder first.
class SettingsFiles : public ::testing::Test {
  protected:
    base::test::ScratchDir dir_;
    // Built from dir_, which must therefore be declared before it.
    fs::path file_ = dir_ / "Claude" / "claude_desktop_config.json";

    // Sets the entry up, or removes it when given null, and sums up the outcome as the backup's
    // file name, its absence, or the error. Only the name is returned, so a test that cares where
    // the backup lies checks the path itself.
    std::string write(const AssistantServerEntry* entry = &kEntry) {
        const fs::path paths[] = {file_};
        auto done = write_assistant_config(Assistant::ClaudeDesktop, kName, entry, paths);
        if (!done) return "error: " + done.error().text();
        // One path goes in, so the first result is the one for file_. It has to exist even when
        // nothing was written, as in the removal from no file.
        return done->front().backup ? "backup " + done->front().backup->filename().string() : "no backup";
    }
};

TEST_F(SettingsFiles, ANewFileIsPrivateAndHasNoBackup) {
    // The parent folder is missing at this point, so the writer has to create it too.
    EXPECT_EQ(write(), "no backup");
    EXPECT_EQ(mode_of(file_), 0600u);
    EXPECT_EQ(read(file_), edited(Assistant::ClaudeDesktop, std::nullopt, &kEntry));
}

TEST_F(SettingsFiles, TheOldModeIsKeptAndTheBackupIsNoWider) {
    fs::create_directories(file_.parent_path());
    base::test::write_file(file_, "{\"secret\": \"key\"}");
    ::chmod(file_.c_str(), 0640);
    // The explicit chmod makes the old mode independent of the umask. Since 0640 differs from the
    // 0600 of a new file, a writer that ignored the old mode would be noticed.
    EXPECT_EQ(write(), "backup claude_desktop_config.json.corvale-vantor.bak");
    EXPECT_EQ(mode_of(file_), 0640u);
    const fs::path backup = file_.parent_path() / "claude_desktop_config.json.corvale-vantor.bak";
    EXPECT_EQ(read(backup), "{\"secret\": \"key\"}");
    EXPECT_EQ(mode_of(backup), 0640u);
    // The second backup replaces the first with what the file held just before.
    const std::string first = read(file_);
    // A removal changes the file again, so a second backup is due under the same name.
    EXPECT_EQ(write(nullptr), "backup claude_desktop_config.json.corvale-vantor.bak");
    EXPECT_EQ(read(backup), first);
    EXPECT_FALSE(fs::exists(file_.parent_path() / ".claude_desktop_config.json.corvale-vantor.tmp"));
}

TEST_F(SettingsFiles, ALinkIsEditedWhereItPoints) {
    const fs::path real = dir_ / "real.json";
    base::test::write_file(real, "{}");
    fs::create_directories(file_.parent_path());
    fs::create_symlink(real, file_);
    // The backup is named after the link's target, real.json, and not after the link.
    EXPECT_EQ(write(), "backup real.json.corvale-vantor.bak");
    // Renaming a new file onto the link's own path would replace the link with a regular file and
    // leave the target unedited.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_NE(read(real).find("corvale-vantor"), std::string::npos);
}

// A leftover under the temporary's fixed name must neither stop the next write nor outlive it. No
// backup is made because the settings file itself did not exist.
TEST_F(SettingsFiles, AStaleTemporaryDoesNotBlock) {
    fs::create_directories(file_.parent_path());
    base::test::write_file(file_.parent_path() / ".claude_desktop_config.json.corvale-vantor.tmp", "junk");
    EXPECT_EQ(write(), "no backup");
    EXPECT_FALSE(fs::exists(file_.parent_path() / ".claude_desktop_config.json.corvale-vantor.tmp"));
}

// Not even the parent folder may appear, because assistant_status takes an existing folder without
// a settings file as NotSetUp instead of NotFound.
TEST_F(SettingsFiles, RemovingFromNoFileTouchesNothing) {
    EXPECT_EQ(write(nullptr), "no backup");
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_FALSE(fs::exists(file_.parent_path()));
}

TEST_F(SettingsFiles, AFileOfFourMebibytesIsReadOneMoreIsNot) {
    fs::create_directories(file_.parent_path());
    // The opening takes 7 bytes and the closing 2, so with limit - 10 letters the text has limit -
    // 1 bytes. The line feed added below brings it to the limit exactly.
    std::string text = "{\"a\": \"" + std::string(kAssistantConfigLimit - 10, 'x') + "\"}";
    text.resize(kAssistantConfigLimit - 1, ' ');
    text += "\n";
    base::test::write_file(file_, text);
    EXPECT_EQ(read_assistant_config(file_).value()->size(), kAssistantConfigLimit);
    // One space more is still valid JSON, so only the size can be the cause of the refusal, and
    // the file must keep its text.
    base::test::write_file(file_, text + " ");
    EXPECT_EQ(write(), "error: " + file_.string() + ": the file is too large");
    EXPECT_EQ(read(file_), text + " ");
    // The byte 0xFF occurs nowhere in valid UTF-8. The file is small again, so the size check
    // cannot hide this error.
    base::test::write_file(file_, "{\"a\": \"\xff\"}");
    EXPECT_EQ(write(), "error: " + file_.string() + ": stream did not contain valid UTF-8");
}

TEST_F(SettingsFiles, AnInvalidFileIsLeftAlone) {
    fs::create_directories(file_.parent_path());
    base::test::write_file(file_, "{oops");
    // The refusal must come before a backup is made or the file is touched, as the next two checks
    // confirm.
    EXPECT_TRUE(write().starts_with("error: " + file_.string() + ": not valid JSON settings ("));
    EXPECT_EQ(read(file_), "{oops");
    EXPECT_FALSE(fs::exists(file_.parent_path() / "claude_desktop_config.json.corvale-vantor.bak"));
}

// The inputs are the home folder, then optional places for the config and Codex folders. Without a
// home and the other two there is no result; with a home alone the folders become .config and
// .codex below it.
TEST(AssistantFolders, FollowTheEnvironment) {
    EXPECT_FALSE(assistant_config_folders({}).has_value());
    const auto plain = assistant_config_folders({"/home/u", std::nullopt, std::nullopt}).value();
    EXPECT_EQ(assistant_config_paths(Assistant::ClaudeDesktop, plain).front(),
              "/home/u/.config/Claude/claude_desktop_config.json");
    EXPECT_EQ(assistant_config_paths(Assistant::Codex, plain).front(), "/home/u/.codex/config.toml");
    const auto moved = assistant_config_folders({"/home/u", "/cfg", "/cx"}).value();
    EXPECT_EQ(moved.config, "/cfg");
    EXPECT_EQ(moved.codex, "/cx");
    // Relative places are ignored.
    const auto relative = assistant_config_folders({"/home/u", "cfg", "cx"}).value();
    EXPECT_EQ(relative.config, "/home/u/.config");
    EXPECT_EQ(relative.codex, "/home/u/.codex");
}

// Walks one scratch folder through the states in order: each step builds on the files left by the
// one before, so the steps cannot be reordered freely.
TEST(AssistantStatus, EveryRow) {
    base::test::ScratchDir dir;
    const AssistantFolders folders{dir / "config", dir / "codex"};
    const fs::path program = dir / "bin" / "lumora";
    fs::create_directories(program.parent_path());
    base::test::write_file(program, "");
    // A second path to the same program. A command that names the link must count as set up, so
    // comparing the paths as plain text would not do.
    fs::create_symlink(program, dir / "link");
    const fs::path toml = dir / "codex" / "config.toml";
    using Kind = AssistantStatus::Kind;
    // Reads the folders and the file afresh on each call, so it reports the state left by the
    // latest write.
    auto status = [&] { return assistant_status(Assistant::Codex, folders, kName, program); };

    // The assistant's folder decides between these two: without it the assistant is not found, and
    // with it but no settings file the entry is not set up.
    EXPECT_EQ(status().kind, Kind::NotFound);
    fs::create_directories(toml.parent_path());
    EXPECT_EQ(status().kind, Kind::NotSetUp);
    // A command that leads elsewhere is reported as written, with ~ not expanded. A missing
    // command, one that is not a string, or a servers key that is not a table counts as not set
    // up.
    const struct {
        std::string text;
        AssistantStatus status;
    } cases[] = {
        {"[mcp_servers.corvale-vantor]\ncommand = \"" + (dir / "link").string() + "\"\n", {Kind::SetUp, {}}},
        {"[mcp_servers.corvale-vantor]\ncommand = \"~/bin/lumora\"\n", {Kind::OtherFolder, "~/bin/lumora"}},
        {"[mcp_servers.corvale-vantor]\nargs = []\n", {Kind::NotSetUp, {}}},
        {"[mcp_servers.corvale-vantor]\ncommand = 3\n", {Kind::NotSetUp, {}}},
        {"mcp_servers = 1\n", {Kind::NotSetUp, {}}},
        {"\xEF\xBB\xBF[mcp_servers.corvale-vantor]\ncommand = \"" + program.string() + "\"\n",
         {Kind::SetUp, {}}},
    };
    for (const auto& c : cases) {
        base::test::write_file(toml, c.text);
        EXPECT_EQ(status(), c.status) << c.text;
    }
    base::test::write_file(toml, "a = ");
    const AssistantStatus broken = status();
    EXPECT_EQ(broken.kind, Kind::Unreadable);
    EXPECT_TRUE(broken.detail.starts_with(toml.string() + ": not valid TOML settings (")) << broken.detail;

    const fs::path json = dir / "config" / "Claude" / "claude_desktop_config.json";
    auto claude = [&] { return assistant_status(Assistant::ClaudeDesktop, folders, kName, program); };
    // The Codex folder exists by now, but each assistant is judged by its own.
    EXPECT_EQ(claude().kind, Kind::NotFound);
    fs::create_directories(json.parent_path());
    base::test::write_file(json, "  ");
    EXPECT_EQ(claude().kind, Kind::NotSetUp);
    base::test::write_file(json, R"({"mcpServers": []})");
    // Unlike the Codex case with mcp_servers = 1, a servers member of the wrong kind makes the
    // Claude file unreadable.
    EXPECT_EQ(claude(), (AssistantStatus{Kind::Unreadable, json.string() + ": \"mcpServers\" is not an object"}));
    // White space alone would read as not set up, as shown above, so this result proves that the
    // size limit takes precedence.
    base::test::write_file(json, std::string(kAssistantConfigLimit + 1, ' '));
    EXPECT_EQ(claude(), (AssistantStatus{Kind::Unreadable, json.string() + ": the file is too large"}));
    base::test::write_file(json, R"({"mcpServers": {"corvale-vantor": {"command": ")" + program.string() + "\"}}}");
    EXPECT_EQ(claude().kind, Kind::SetUp);
}

}  // namespace
}  // namespace shell::ai

namespace shell::ai {
namespace {

// Whatever the executable's path, what the editors write reads back as that path.
TEST(AssistantSettings, AnyCommandPathReadsBack) {
    std::mt19937 random(52);
    // Quotes, backslashes, control characters, line feeds and a text-direction mark need care in a
    // quoted string; the brackets, # and = carry meaning in TOML outside one.
    const std::string_view pieces[] = {"/", "a", "\"", "\\", "'", "$(id)", "é", "\t", "\x01", " ",
                                       "#", "=", "[", "}", "\u202e", "\n"};
    for (int round = 0; round < 200; ++round) {
        std::string path = "/";
        // From 1 to 12 pieces follow the leading slash.
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) path += pieces[random() % std::size(pieces)];
        const AssistantServerEntry entry{std::string(kName), path};
        for (Assistant assistant : {Assistant::Codex, Assistant::ClaudeDesktop}) {
            const std::string text = edited(assistant, std::nullopt, &entry);
            ASSERT_FALSE(text.starts_with("error")) << text;
            auto command = configured_command(assistant, text, kName);
            // Two layers are tested: first that the text could be read at all, then that it holds
            // a command. Only then is the double dereference below valid.
            ASSERT_TRUE(command && *command) << text;
            EXPECT_EQ(**command, path);
        }
    }
}

}  // namespace
}  // namespace shell::ai
