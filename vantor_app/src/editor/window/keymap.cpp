/*
 * Turns a fixed table of keystrokes into the key bindings of the editor window. A row pairs a
 * keystroke with a function that makes its action and with the key context it applies in. The one
 * function for callers walks the table in order, parses the context, creates the binding and
 * collects it, so the vector has one entry per row in table order. Nothing is registered here; the
 * caller gets the bindings. A row that fails to parse is fatal instead of being left out.
 */
#include "vantor_app/editor/window/keymap.hpp"

#include <memory>

#include "platform/ui/detail/app_core.hpp"
#include "vantor_app/editor/state/actions.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Views and a plain function pointer let the whole table be built at compile time.
struct Row {
    std::string_view keystroke;
    // A maker instead of an action: a unique_ptr to a heap object cannot sit in a constexpr table,
    // and each binding needs an action of its own.
    std::unique_ptr<pui::Action> (*action)();
    std::string_view context;
};

// One instantiation per action type gives the table pointers of a single signature. A has to
// derive from pui::Action and be default constructible, so an action that needs arguments cannot
// be listed this way.
template <class A>
std::unique_ptr<pui::Action> make() {
    return std::make_unique<A>();
}

constexpr std::string_view editor = editor_key_context;
constexpr std::string_view area = area_key_context;

// Two rows may name the same action: f1 and cmd-/ both make ToggleHelp, = and + both make ZoomIn.
// Apart from f1, the keys without cmd are bound in area and not in editor. The row with two
// backslashes stands for one backslash key.
constexpr Row rows[] = {
    {"cmd-n", make<vantor::NewProject>, editor},
    {"cmd-alt-n", make<vantor::NewSequence>, editor},
    {"cmd-o", make<vantor::Open>, editor},
    {"cmd-s", make<vantor::Save>, editor},
    {"cmd-shift-s", make<vantor::SaveAs>, editor},
    {"cmd-i", make<vantor::Import>, editor},
    {"cmd-shift-e", make<vantor::Export>, editor},
    {"cmd-alt-e", make<vantor::ExportFrame>, editor},
    {"cmd-shift-h", make<vantor::ShowStart>, editor},
    {"cmd-z", make<vantor::Undo>, editor},
    {"cmd-shift-z", make<vantor::Redo>, editor},
    {"cmd-t", make<vantor::NewTitle>, editor},
    {"cmd-1", make<vantor::WorkspaceEdit>, editor},
    {"cmd-2", make<vantor::WorkspaceColour>, editor},
    {"cmd-3", make<vantor::WorkspaceAudio>, editor},
    {"cmd-4", make<vantor::WorkspaceCaptions>, editor},
    {"cmd-x", make<vantor::Cut>, area},
    {"cmd-c", make<vantor::Copy>, area},
    {"cmd-v", make<vantor::Paste>, area},
    {"cmd-alt-v", make<vantor::PasteAttributes>, area},
    {"cmd-alt-d", make<vantor::Duplicate>, area},
    {"cmd-a", make<vantor::SelectAll>, area},
    {"cmd-shift-a", make<vantor::Deselect>, area},
    {"cmd-k", make<vantor::SplitAtPlayhead>, area},
    {"cmd-shift-k", make<vantor::SplitAllTracks>, area},
    {"cmd-r", make<vantor::SpeedDialog>, area},
    {"cmd-d", make<vantor::DefaultTransition>, area},
    {"cmd-shift-d", make<vantor::DefaultAudioTransition>, area},
    {"cmd-l", make<vantor::ToggleLoop>, area},
    {"cmd-alt-l", make<vantor::ToggleLink>, area},
    {"cmd-f", make<vantor::FullScreen>, editor},
    {"f1", make<vantor::ToggleHelp>, editor},
    {"cmd-/", make<vantor::ToggleHelp>, editor},
    {"backspace", make<vantor::Delete>, area},
    {"delete", make<vantor::Delete>, area},
    {"shift-backspace", make<vantor::RippleDelete>, area},
    {"shift-delete", make<vantor::RippleDelete>, area},
    {"space", make<vantor::PlayPause>, area},
    {"j", make<vantor::ShuttleBack>, area},
    {"k", make<vantor::ShuttleStop>, area},
    {"l", make<vantor::ShuttleForward>, area},
    {"left", make<vantor::StepBack>, area},
    {"right", make<vantor::StepForward>, area},
    {"up", make<vantor::PrevEdit>, area},
    {"down", make<vantor::NextEdit>, area},
    {"home", make<vantor::GoStart>, area},
    {"end", make<vantor::GoEnd>, area},
    {"i", make<vantor::MarkIn>, area},
    {"o", make<vantor::MarkOut>, area},
    {"x", make<vantor::MarkClip>, area},
    {"alt-x", make<vantor::ClearInOut>, area},
    {"shift-i", make<vantor::GoIn>, area},
    {"shift-o", make<vantor::GoOut>, area},
    {",", make<vantor::InsertEdit>, area},
    {".", make<vantor::OverwriteEdit>, area},
    {";", make<vantor::Lift>, area},
    {"'", make<vantor::Extract>, area},
    {"q", make<vantor::RippleStart>, area},
    {"w", make<vantor::RippleEnd>, area},
    {"e", make<vantor::ExtendEdit>, area},
    {"shift-e", make<vantor::ToggleEnabled>, area},
    {"m", make<vantor::AddMarker>, area},
    {"s", make<vantor::ToggleSnap>, area},
    {"=", make<vantor::ZoomIn>, area},
    {"+", make<vantor::ZoomIn>, area},
    {"-", make<vantor::ZoomOut>, area},
    {"\\", make<vantor::ZoomFit>, area},
    {"v", make<vantor::ToolSelect>, area},
    {"a", make<vantor::ToolForward>, area},
    {"b", make<vantor::ToolRipple>, area},
    {"n", make<vantor::ToolRoll>, area},
    {"r", make<vantor::ToolStretch>, area},
    {"c", make<vantor::ToolRazor>, area},
    {"y", make<vantor::ToolSlip>, area},
    {"u", make<vantor::ToolSlide>, area},
    {"h", make<vantor::ToolHand>, area},
    {"t", make<vantor::ToolText>, area},
    {"shift-f", make<vantor::FreezeFrame>, area},
    {"escape", make<vantor::Cancel>, area},
};

}  // namespace

std::vector<pui::KeyBinding> install_editor_keymap() {
    std::vector<pui::KeyBinding> bindings;
    bindings.reserve(std::size(rows));
    for (const Row& row : rows) {
        // The table is the editor's own; a row that does not parse is a fault of the program.
        auto predicate = pui::ContextPredicate::parse(row.context);
        // Has to come before *predicate is read below, which needs a value; the message carries
        // the parser's own error.
        if (!predicate) pui::detail::fatal("editor key context: ", predicate.error());
        // row.action() makes a new object on each call, so bindings from two calls of this
        // function share no action.
        auto binding = pui::KeyBinding::create(row.keystroke, row.action(), *predicate);
        if (!binding) pui::detail::fatal("editor key binding: ", binding.error());
        // The binding is a local of this pass, so it can be moved out.
        bindings.push_back(std::move(*binding));
    }
    return bindings;
}

}  // namespace vantor_app::editor
