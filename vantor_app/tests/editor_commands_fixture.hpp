#pragma once
// The editor's commands on a project of ProjectBuilder's (sequence 1 with V1..V3 as tracks 2..4
// and A1, A2 as 5 and 6) in a test window: running a command, what the tab and its sequence
// hold afterwards, the toast shown, and the project's JSON, checked to open again.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/project_check.hpp"
#include "document/project_json.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor::testing {

using ai::testing::ProjectBuilder;
using base::Time;

// A clip as the tests compare it: id, start, duration.
using Placed = std::tuple<std::uint64_t, Time, Time>;

// python3 evaluates the expression with F (fractions.Fraction) and math; its value as "n/d".
inline std::string python_fraction(const std::string& expression) {
    const std::string script = "from fractions import Fraction as F\nimport math\nv = F(" +
                               expression + ")\nprint(f'{v.numerator}/{v.denominator}')\n";
    std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c \"" + script + "\"").output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The expression's exact value n/d taken to a double.
inline double python_float(const std::string& expression) {
    const std::string value = python_fraction(expression);
    const auto slash = value.find('/');
    if (slash == std::string::npos) return 0;
    return double(std::stoll(value.substr(0, slash))) / double(std::stoll(value.substr(slash + 1)));
}

// A range's start and end.
inline std::optional<std::pair<Time, Time>> ends_of(const std::optional<base::TimeRange>& range) {
    if (!range) return std::nullopt;
    return std::pair(range->start, range->end());
}

inline std::string fraction_text(Time t) {
    return std::to_string(t.num) + "/" + std::to_string(t.den);
}

// The project written into a project file and read back from it.
inline document::Project saved_and_reopened(const document::Project& project) {
    base::test::ScratchDir dir;
    const auto data = document::write_project_value(project, {});
    EXPECT_TRUE(data.has_value());
    if (!data) return {};
    const std::filesystem::path file = dir.path() / "saved.vproj";
    EXPECT_TRUE(document::container::write_project_file(file, *data, false).has_value());
    auto opened = document::container::read_project_file(file);
    EXPECT_TRUE(opened.has_value());
    if (!opened) return {};
    return opened->history.current_document();
}

struct CommandWindow {
    EditorWindow w;

    explicit CommandWindow(const ProjectBuilder& builder = ProjectBuilder())
        : CommandWindow(builder.build()) {}
    explicit CommandWindow(document::Project project) { w.open(std::move(project)); }

    template <class F>
    void run(F&& f) {
        w.window->settle();
        ASSERT_TRUE(w.run(std::forward<F>(f)));
    }
    // Runs the command, then checks that the project opens again.
    void command(void (*f)(EditorCx&)) {
        run(f);
        const auto valid = document::validate_project(tab().project());
        EXPECT_TRUE(valid.has_value()) << (valid ? "" : valid.error().display());
    }
    void at(Time playhead) {
        run([&](EditorCx& cx) { cx.editor.active_document()->playhead = playhead; });
    }
    void show_source(SourceView source, bool shown = true) {
        run([&](EditorCx& cx) {
            cx.editor.active_document()->source = source;
            cx.editor.active_document()->source_shown = shown;
        });
    }
    void select(document::history::Selection selection) {
        run([&](EditorCx& cx) { set_selection(cx, std::move(selection)); });
    }
    // The selection as given, ids gone from the sequence kept, as a later change leaves it.
    void select_stale(std::vector<std::uint64_t> clips) {
        run([&](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = clips; });
    }
    void select_clips(std::vector<std::uint64_t> clips) {
        select({std::nullopt, std::nullopt, std::move(clips)});
    }

    const Editor& editor() { return w.editor(); }
    const OpenDocument& tab() { return *editor().active_document(); }
    const document::Sequence& sequence() { return *active_sequence(tab().project()); }
    const document::Track& track(std::uint64_t id) {
        for (const document::TrackList* list : {&sequence().video_tracks, &sequence().audio_tracks})
            for (const auto& t : **list)
                if (t->id == id) return *t;
        throw std::logic_error("no track " + std::to_string(id));
    }
    std::vector<Placed> clips(std::uint64_t track_id) {
        std::vector<Placed> placed;
        for (const document::ClipRef clip : track(track_id).clips)
            placed.emplace_back(clip->id, clip.start(), clip->duration);
        return placed;
    }
    // The clips' starts and lengths.
    std::vector<std::pair<Time, Time>> spans(std::uint64_t track_id) {
        std::vector<std::pair<Time, Time>> spans;
        for (const auto& [id, start, length] : clips(track_id)) spans.emplace_back(start, length);
        return spans;
    }
    std::size_t steps() { return tab().edits.history.current(); }
    std::vector<std::uint64_t> selected() { return tab().edits.selection.clips; }

    // The message of the toast shown, if any.
    std::optional<std::string> toast() {
        const auto* host = w.app().try_global<ui::ToastHost>();
        if (!host || !host->current) return std::nullopt;
        return host->current->message;
    }
    // Clicks the centre of the first element whose id ends with `suffix`.
    void click(std::string_view suffix) {
        w.window->settle();
        const auto bounds = dump_bounds(w.window->dump(), suffix);
        ASSERT_TRUE(bounds) << suffix;
        w.window->simulate_click(platform::ui::Point{float((*bounds)[0] + (*bounds)[2] / 2),
                                                     float((*bounds)[1] + (*bounds)[3] / 2)});
        w.window->settle();
    }
    void dismiss_toast() { ui::dismiss_toast(w.app()); }

    std::string json() {
        const auto value = document::write_project_value(tab().project());
        EXPECT_TRUE(value.has_value());
        return value ? base::write_json(*value) : std::string();
    }
};

}  // namespace vantor_app::editor::testing
