#pragma once
// The actions that carry the edits of the panels' controls: the media panel's folders, filter,
// tiles and item menu, the left panel's tabs, titles, transitions and history, the marker list,
// the track headers, the panels' popup menus and the captions panel. Built on ControlAction
// (state/control_actions.hpp): no JSON form, and the editor root's row for each kind runs its
// command.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/transition.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

// The media panel's folder rows: the bin's media, or every item for none.
struct ShowBin final : ControlAction<ShowBin> {
    static constexpr std::string_view action_name = "vantor_edits::ShowBin";
    std::optional<std::uint64_t> bin;
    explicit ShowBin(std::optional<std::uint64_t> bin_id = std::nullopt) : bin(bin_id) {}
    friend bool operator==(const ShowBin&, const ShowBin&) = default;
};
LUMORA_REGISTER_ACTION(ShowBin)

// The media panel's kind filter: its segment's position.
struct PickMediaFilter final : ControlAction<PickMediaFilter> {
    static constexpr std::string_view action_name = "vantor_edits::PickMediaFilter";
    std::size_t position = 0;
    explicit PickMediaFilter(std::size_t segment = 0) : position(segment) {}
    friend bool operator==(const PickMediaFilter&, const PickMediaFilter&) = default;
};
LUMORA_REGISTER_ACTION(PickMediaFilter)

// What a media item's tile or menu does with it: look at it in the source monitor, add it to
// the end, put it at the playhead, show its file, remove it from the project.
enum class MediaUse : std::uint8_t { look_at, append, put_at_playhead, reveal, remove };

struct UseMedia final : ControlAction<UseMedia> {
    static constexpr std::string_view action_name = "vantor_edits::UseMedia";
    std::uint64_t media = 0;
    MediaUse use = MediaUse::look_at;
    UseMedia() = default;
    UseMedia(std::uint64_t media_id, MediaUse what) : media(media_id), use(what) {}
    friend bool operator==(const UseMedia&, const UseMedia&) = default;
};
LUMORA_REGISTER_ACTION(UseMedia)

// The left panel's tab row: the tab's position.
struct PickLeftTab final : ControlAction<PickLeftTab> {
    static constexpr std::string_view action_name = "vantor_edits::PickLeftTab";
    std::size_t position = 0;
    explicit PickLeftTab(std::size_t tab = 0) : position(tab) {}
    friend bool operator==(const PickLeftTab&, const PickLeftTab&) = default;
};
LUMORA_REGISTER_ACTION(PickLeftTab)

// A title template's card: a title of its style.
struct AddTitle final : ControlAction<AddTitle> {
    static constexpr std::string_view action_name = "vantor_edits::AddTitle";
    std::string style;
    explicit AddTitle(std::string style_id = {}) : style(std::move(style_id)) {}
    friend bool operator==(const AddTitle&, const AddTitle&) = default;
};
LUMORA_REGISTER_ACTION(AddTitle)

// A generated item's row (a matte, an adjustment layer): a clip of its kind.
struct AddGeneratedClip final : ControlAction<AddGeneratedClip> {
    static constexpr std::string_view action_name = "vantor_edits::AddGeneratedClip";
    std::string kind;
    explicit AddGeneratedClip(std::string kind_id = {}) : kind(std::move(kind_id)) {}
    friend bool operator==(const AddGeneratedClip&, const AddGeneratedClip&) = default;
};
LUMORA_REGISTER_ACTION(AddGeneratedClip)

// A transition's row: a transition of its kind near the playhead.
struct AddTransition final : ControlAction<AddTransition> {
    static constexpr std::string_view action_name = "vantor_edits::AddTransition";
    document::TransitionKind kind;
    explicit AddTransition(document::TransitionKind transition = {})
        : kind(std::move(transition)) {}
    friend bool operator==(const AddTransition&, const AddTransition&) = default;
};
LUMORA_REGISTER_ACTION(AddTransition)

// A history row: the step it goes back or forward to.
struct PickHistoryStep final : ControlAction<PickHistoryStep> {
    static constexpr std::string_view action_name = "vantor_edits::PickHistoryStep";
    std::size_t index = 0;
    explicit PickHistoryStep(std::size_t step = 0) : index(step) {}
    friend bool operator==(const PickHistoryStep&, const PickHistoryStep&) = default;
};
LUMORA_REGISTER_ACTION(PickHistoryStep)

// A marker row: the playhead goes to the marker, which becomes the selection.
struct PickMarker final : ControlAction<PickMarker> {
    static constexpr std::string_view action_name = "vantor_edits::PickMarker";
    std::uint64_t marker = 0;
    explicit PickMarker(std::uint64_t marker_id = 0) : marker(marker_id) {}
    friend bool operator==(const PickMarker&, const PickMarker&) = default;
};
LUMORA_REGISTER_ACTION(PickMarker)

// A marker row's delete button.
struct DeleteMarker final : ControlAction<DeleteMarker> {
    static constexpr std::string_view action_name = "vantor_edits::DeleteMarker";
    std::uint64_t marker = 0;
    explicit DeleteMarker(std::uint64_t marker_id = 0) : marker(marker_id) {}
    friend bool operator==(const DeleteMarker&, const DeleteMarker&) = default;
};
LUMORA_REGISTER_ACTION(DeleteMarker)

// A track header's source-patch tag: the track becomes its kind's target.
struct PickSourcePatch final : ControlAction<PickSourcePatch> {
    static constexpr std::string_view action_name = "vantor_edits::PickSourcePatch";
    std::uint64_t track = 0;
    explicit PickSourcePatch(std::uint64_t track_id = 0) : track(track_id) {}
    friend bool operator==(const PickSourcePatch&, const PickSourcePatch&) = default;
};
LUMORA_REGISTER_ACTION(PickSourcePatch)

// A track header menu's delete entry.
struct DeleteTrack final : ControlAction<DeleteTrack> {
    static constexpr std::string_view action_name = "vantor_edits::DeleteTrack";
    std::uint64_t track = 0;
    explicit DeleteTrack(std::uint64_t track_id = 0) : track(track_id) {}
    friend bool operator==(const DeleteTrack&, const DeleteTrack&) = default;
};
LUMORA_REGISTER_ACTION(DeleteTrack)

// The sequence menu's entry of a sequence: it comes into view.
struct ShowSequence final : ControlAction<ShowSequence> {
    static constexpr std::string_view action_name = "vantor_edits::ShowSequence";
    std::uint64_t sequence = 0;
    explicit ShowSequence(std::uint64_t sequence_id = 0) : sequence(sequence_id) {}
    friend bool operator==(const ShowSequence&, const ShowSequence&) = default;
};
LUMORA_REGISTER_ACTION(ShowSequence)

// The blend menu's entry: the mode for the clip.
struct SetBlendMode final : ControlAction<SetBlendMode> {
    static constexpr std::string_view action_name = "vantor_edits::SetBlendMode";
    std::uint64_t clip = 0;
    document::ClipBlend blend = document::ClipBlend::Normal;
    SetBlendMode() = default;
    SetBlendMode(std::uint64_t clip_id, document::ClipBlend mode) : clip(clip_id), blend(mode) {}
    friend bool operator==(const SetBlendMode&, const SetBlendMode&) = default;
};
LUMORA_REGISTER_ACTION(SetBlendMode)

// The title font menu's entry: the family for the title clip.
struct PickTitleFont final : ControlAction<PickTitleFont> {
    static constexpr std::string_view action_name = "vantor_edits::PickTitleFont";
    std::uint64_t clip = 0;
    std::string family;
    PickTitleFont() = default;
    PickTitleFont(std::uint64_t clip_id, std::string font)
        : clip(clip_id), family(std::move(font)) {}
    friend bool operator==(const PickTitleFont&, const PickTitleFont&) = default;
};
LUMORA_REGISTER_ACTION(PickTitleFont)

// The captions row's eye: the captions over the picture flip.
struct ToggleCaptionsShown final : ControlAction<ToggleCaptionsShown> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleCaptionsShown";
    friend bool operator==(const ToggleCaptionsShown&, const ToggleCaptionsShown&) = default;
};
LUMORA_REGISTER_ACTION(ToggleCaptionsShown)

// The captions panel's switch: the captions over the picture shown or not.
struct SetCaptionsShown final : ControlAction<SetCaptionsShown> {
    static constexpr std::string_view action_name = "vantor_edits::SetCaptionsShown";
    bool shown = false;
    explicit SetCaptionsShown(bool on = false) : shown(on) {}
    friend bool operator==(const SetCaptionsShown&, const SetCaptionsShown&) = default;
};
LUMORA_REGISTER_ACTION(SetCaptionsShown)

// The captions panel's box switch: the box behind the caption text.
struct SetCaptionBox final : ControlAction<SetCaptionBox> {
    static constexpr std::string_view action_name = "vantor_edits::SetCaptionBox";
    bool boxed = false;
    explicit SetCaptionBox(bool on = false) : boxed(on) {}
    friend bool operator==(const SetCaptionBox&, const SetCaptionBox&) = default;
};
LUMORA_REGISTER_ACTION(SetCaptionBox)

// The captions panel's size slider: the caption look's size.
struct SetCaptionSize final : ControlAction<SetCaptionSize> {
    static constexpr std::string_view action_name = "vantor_edits::SetCaptionSize";
    double size = 0;
    explicit SetCaptionSize(double percent = 0) : size(percent) {}
    friend bool operator==(const SetCaptionSize&, const SetCaptionSize&) = default;
};
LUMORA_REGISTER_ACTION(SetCaptionSize)

// A cue row's delete button.
struct DeleteCaption final : ControlAction<DeleteCaption> {
    static constexpr std::string_view action_name = "vantor_edits::DeleteCaption";
    std::size_t row = 0;
    explicit DeleteCaption(std::size_t cue_row = 0) : row(cue_row) {}
    friend bool operator==(const DeleteCaption&, const DeleteCaption&) = default;
};
LUMORA_REGISTER_ACTION(DeleteCaption)

// A click on a cue's text: the playhead goes to the cue's start, and with `open_entry` (the
// second click of a mouse double click) the cue's entry opens holding its text.
struct PickCaptionText final : ControlAction<PickCaptionText> {
    static constexpr std::string_view action_name = "vantor_edits::PickCaptionText";
    std::size_t row = 0;
    std::string text;
    base::Time start;
    bool open_entry = false;
    PickCaptionText() = default;
    PickCaptionText(std::size_t cue_row, std::string cue_text, base::Time cue_start, bool open)
        : row(cue_row), text(std::move(cue_text)), start(cue_start), open_entry(open) {}
    friend bool operator==(const PickCaptionText&, const PickCaptionText&) = default;
};
LUMORA_REGISTER_ACTION(PickCaptionText)

// The words section's buttons: the selected words cut out, the captions made again from the
// transcript.
struct CutSelectedWords final : ControlAction<CutSelectedWords> {
    static constexpr std::string_view action_name = "vantor_edits::CutSelectedWords";
    friend bool operator==(const CutSelectedWords&, const CutSelectedWords&) = default;
};
LUMORA_REGISTER_ACTION(CutSelectedWords)

struct CaptionsFromTranscript final : ControlAction<CaptionsFromTranscript> {
    static constexpr std::string_view action_name = "vantor_edits::CaptionsFromTranscript";
    friend bool operator==(const CaptionsFromTranscript&, const CaptionsFromTranscript&) = default;
};
LUMORA_REGISTER_ACTION(CaptionsFromTranscript)

}  // namespace vantor_edits
