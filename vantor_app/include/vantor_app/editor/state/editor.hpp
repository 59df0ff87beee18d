#pragma once
// The editor entity: the open projects as tabs, the playback clock, the monitor canvas, the
// running jobs, the child views of the window and the view state the panels share. It keeps
// data, its construction and its render; every command is a free function over `EditorCx`
// (editor_cx.hpp), run as an update of the entity on the main thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "audio/playback/playback_tick.hpp"
#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "document/container/project_file_data.hpp"
#include "document/edit/clipboard.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/trimming.hpp"
#include "document/history/commit.hpp"
#include "document/jobs/job_events.hpp"
#include "document/jobs/job_registry.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "document/speech_words.hpp"
#include "media/cache/media_cache.hpp"
#include "media/waveform.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/list.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/task.hpp"
#include "raster/picture.hpp"
#include "shell/ai/tools.hpp"
#include "shell/recent_files.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/state/export_queue.hpp"
#include "vantor_app/editor/state/job_threads.hpp"
#include "vantor_app/editor/state/monitor/frame_request.hpp"
#include "vantor_app/editor/state/monitor/playback_state.hpp"
#include "vantor_app/editor/state/monitor_canvas.hpp"
#include "vantor_app/editor/state/timeline/tile_images.hpp"

namespace platform::ui {
class Window;
}
namespace shell::home::view {
class StartScreen;
}
namespace vantor_app::editor::timeline {
struct TimelineRowsLayer;
}
namespace shell::learn {
class LearnPanel;
}

namespace vantor_app::editor {

using document::edit::DocumentId;

enum class EditorTool : std::uint8_t {
    Select = 0,
    TrackSelectForward = 1,
    RippleEdit = 2,
    RollingEdit = 3,
    Slip = 4,
    Slide = 5,
    Razor = 6,
    RateStretch = 7,
    Hand = 8,
    Type = 9,
};

enum class EditorWorkspace : std::uint8_t { Edit = 0, Colour = 1, Audio = 2, Captions = 3 };

// The goal of a project made from a start-screen goal; 255 is none.
using StarterGoalByte = std::uint8_t;

// The media item shown in the source monitor.
struct SourceView {
    std::uint64_t media = 0;
    std::optional<base::Time> in;
    std::optional<base::Time> out;
    base::Time position;
};

// What the media links of a tab were resolved for: the number of media items, the project
// folder and a digest of every item's id, path and relative path.
struct MediaLinkKey {
    std::size_t items = 0;
    std::optional<std::filesystem::path> folder;
    std::array<std::uint8_t, 32> digest{};
    friend bool operator==(const MediaLinkKey&, const MediaLinkKey&) = default;
};

// A colour look tile's preview: straight B, G, R, A bytes of width x height pixels, and the
// image drawn from them.
struct LookPreview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;
    std::shared_ptr<const platform::ui::Image> image;
};

// The length of a tab's sequence in view as measured at one revision.
struct MeasuredLength {
    std::uint64_t revision = 0;
    const document::Sequence* sequence = nullptr;
    base::Time length;
};

// One open project with its undo history and the editor's view state of it.
struct OpenDocument {
    // The history's first step holds the opened project; the tab starts in view of its first
    // sequence with the project's first video and audio tracks as targets.
    OpenDocument(DocumentId id, std::string name, std::optional<std::filesystem::path> path,
                 document::history::History history, document::container::ProjectFileData kept);

    // Identity and file.
    DocumentId document_id;
    std::string name;
    std::optional<std::filesystem::path> path;
    std::vector<std::uint64_t> missing_media;
    // Unset until the links are first resolved and after a relink.
    std::optional<MediaLinkKey> link_key;
    std::optional<StarterGoalByte> goal;

    // History, selection and the change counters (edits), the autosave journal (autosave) and
    // what was kept of the file the project came from (kept).
    document::history::DocumentEdits edits;
    document::TabAutosave autosave;
    document::container::ProjectFileData kept;

    // Editing targets and monitor.
    std::optional<std::uint64_t> target_video_track;
    std::optional<std::uint64_t> target_audio_track;
    std::optional<std::uint64_t> open_bin;
    // The virtual lists of the media panel's cards, the mixer's track sections, the caption
    // rows and the history steps, with their scroll positions; the caption rows' heights were
    // measured for `measured_captions`.
    std::optional<platform::ui::ListState> media_list;
    std::optional<platform::ui::ListState> mixer_list;
    std::optional<platform::ui::ListState> caption_list;
    document::CaptionList measured_captions;
    std::optional<platform::ui::ListState> history_list;
    std::optional<SourceView> source;
    bool source_shown = false;
    base::Time playhead;

    // Timeline view.
    double scroll = 0;
    double zoom = 40;
    float visible_width = 900;
    float vertical_scroll = 0;
    bool sequence_fitted = false;
    // The frame strips' tiles, shared with their fill, and the pictures the timeline made of
    // them.
    std::shared_ptr<media::FrameCache> frame_cache = std::make_shared<media::FrameCache>();
    timeline::TileImages tile_images;
    // The timeline's last rows layer, built again only when what it shows changed.
    std::shared_ptr<const timeline::TimelineRowsLayer> timeline_rows;

    // Caches of this project. The length of the sequence in view is kept per revision
    // (monitor::sequence_in_view_length): after an edit that moves clips, measuring it walks them.
    mutable std::optional<MeasuredLength> sequence_length;
    std::shared_ptr<media::MediaCache> media_cache;
    std::uint64_t pending_imports = 0;
    // The sound pictures by media item; null for an analysis that failed (not tried again).
    std::map<std::uint64_t, std::shared_ptr<const media::Waveform>> waveforms;
    std::set<std::uint64_t> waveforms_in_flight;
    // The media items' thumbnails as drawn (straight 8-bit BGRA) and as processor pictures;
    // the items a thumbnail was asked for, never tried again while the tab is open.
    std::map<std::uint64_t, std::shared_ptr<const platform::ui::Image>> thumbnails;
    std::map<std::uint64_t, raster::Picture> thumbnail_pictures;
    std::set<std::uint64_t> thumbnails_attempted;
    // The media panel's images made from thumbnails, by media item and variant.
    std::map<std::pair<std::uint64_t, std::uint8_t>, std::shared_ptr<const platform::ui::Image>>
        media_panel_images;
    // The media items the clips use, read from the sequence list held beside them: a change of
    // any clip makes a new list, so the set stays until the sequences change.
    struct UsedMedia {
        document::SequenceList sequences;
        std::set<std::uint64_t> media;
    };
    std::optional<UsedMedia> used_media;
    // The timeline's frame strips: when a fill last gave no tile for a (media, level) pair,
    // and whether a fill runs.
    std::map<std::pair<std::uint64_t, std::int32_t>, std::chrono::steady_clock::time_point>
        filled_frame_strips;
    bool frame_strip_fill_running = false;
    // A picture of each media item for the colour look previews, and the previews made from
    // them by (media id, look number); a new picture drops its item's previews
    // (store_media_picture).
    std::map<std::uint64_t, std::shared_ptr<const raster::Picture>> media_pictures;
    std::map<std::pair<std::uint64_t, std::uint8_t>, std::shared_ptr<const LookPreview>>
        look_previews;

    // The recovery journal holds the current project: set by a journal write, cleared by the
    // next change.
    bool journal_kept = false;

    // Increased by every real change of the project.
    std::uint64_t revision() const { return edits.edit_count; }
    // Increased by every commit, selection-only ones included, and by every finished save.
    std::uint64_t view_revision() const { return edits.change_count; }
    // The revision at which the user answered not to save.
    std::optional<std::uint64_t> declined_revision() const { return autosave.thrown_away_edit; }
    std::optional<document::history::Instant> first_unsaved_change() const {
        return edits.first_change_time;
    }
    std::optional<document::history::Instant> last_change() const { return edits.last_change_time; }
    // The last save or journal write.
    std::optional<document::history::Instant> last_kept() const {
        return autosave.last_journal_write;
    }

    // Saved at the current step.
    bool clean() const { return !edits.history.has_unsaved_changes(); }
    // Clean, or declined at this revision: closes and quits without a question.
    bool settled() const { return document::settled(edits, autosave); }
    const document::Project& project() const { return edits.history.current_document(); }
};

// The kinds of pointer gesture a press on the timeline or the monitor's picture starts.
namespace drag {
// What an editing drag edits at each of its steps, taken at its first: the tab's project then,
// which every step edits afresh with the whole change since the press (its commit takes the
// place of the step before), and the tab's edit count after the drag's last step, by which a
// step sees that something else changed the project meanwhile.
struct Origin {
    document::Project project;
    std::uint64_t edit_count = 0;
};
// The playhead follows the pointer.
struct Scrub {};
// The clips move with the pointer; `track_index` is the grabbed clip's track at the press and
// the grab offset the seconds from its start to the pressed time. `moved`: the project differs
// from the origin after the last step.
struct Move {
    std::vector<std::uint64_t> clips;
    bool is_audio = false;
    std::uint64_t track_index = 0;
    double grab_offset = 0;
    bool moved = false;
    std::optional<Origin> origin = std::nullopt;
};
// One edge of a clip, with its linked clips when `with_linked`. `changed`: the project differs
// from the origin after the last step.
struct Trim {
    std::uint64_t clip = 0;
    document::edit::TrimMode mode = document::edit::TrimMode::Plain;
    bool end_edge = false;
    bool with_linked = false;
    bool changed = false;
    std::optional<Origin> origin = std::nullopt;
};
// The cut after the clip.
struct Roll {
    std::uint64_t clip = 0;
    bool changed = false;
    std::optional<Origin> origin = std::nullopt;
};
// The clip shows another part of its source (Slip) or moves between its neighbours (Slide) by
// the pointer's way from `press_x`, its clip-area x at the press.
struct Slip {
    std::uint64_t clip = 0;
    double press_x = 0;
    bool changed = false;
    std::optional<Origin> origin = std::nullopt;
};
struct Slide {
    std::uint64_t clip = 0;
    double press_x = 0;
    bool changed = false;
    std::optional<Origin> origin = std::nullopt;
};
// The timeline pans; the scroll in seconds at the press.
struct Hand {
    double scroll = 0;
    float press_x = 0;
};
// Rubber-band selection; both points relative to the timeline area's top-left corner.
struct Marquee {
    platform::ui::Point anchor;
    platform::ui::Point current;
};
// A clip's picture position in the monitor moves by the pointer's way from the press (window
// coordinates).
struct ViewerDrag {
    std::uint64_t clip = 0;
    platform::ui::Point press;
    std::optional<Origin> origin = std::nullopt;
};
}  // namespace drag

// The pointer gesture in progress, at most one.
using TimelineDrag = std::variant<drag::Scrub, drag::Move, drag::Trim, drag::Roll, drag::Slip,
                                  drag::Slide, drag::Hand, drag::Marquee, drag::ViewerDrag>;

// The monitor's typed timecode while it is open, with its subscriptions.
struct TimecodeEntry {
    platform::ui::Entity<platform::kit::TextInputState> input;
    std::vector<platform::ui::Subscription> subscriptions;
};

// Editor::open_menu: none, or the clip context menu at Editor::menu_position.
inline constexpr std::uint32_t no_menu = 0;
inline constexpr std::uint32_t clip_context_menu = 1;

// An export that an AI Connect tool call asked for; answered when its export ends.
struct PendingAiExport {
    std::uint64_t queue_id = 0;
    shell::ai::PendingAiRequest request;
};

// The speech panel's cache of the active sequence's transcript words.
struct TranscriptView {
    std::shared_ptr<const std::vector<document::SpeechWord>> words;
    std::shared_ptr<platform::ui::ListState> list_state;
    DocumentId document_id = 0;
    std::uint64_t revision = 0;
    std::uint64_t sequence_id = 0;
    // The list row last scrolled into view while playing.
    std::optional<std::size_t> revealed_row;
};

// The title inspector's text area for one title clip, its subscription, and the text it last
// committed or was loaded with.
struct TitleInput {
    std::uint64_t clip = 0;
    platform::ui::Entity<platform::kit::TextInputState> input;
    platform::ui::Subscription changes;
    std::string loaded;
};

// The running transcription: its job, model, and the tab, revision and sequence it listens to.
struct TranscriptionJob {
    document::jobs::JobId job = 0;
    std::string model;
    std::uint64_t revision = 0;
    std::uint64_t sequence = 0;
    DocumentId document = 0;
    float progress = 0;
};

// A toast about one document: the document, for the toast with an Undo action also the change
// of it that it belongs to, and which toast it was (ui::ToastHost's number, and its message).
struct ToastOwner {
    std::optional<std::uint64_t> view_revision;
    DocumentId document_id = 0;
    std::optional<std::uint64_t> toast_id;
    std::string message;
};

using SharedBounds = std::shared_ptr<std::optional<platform::ui::Bounds>>;

// The captions panel's entry that edits one cue's text (commands/captions.hpp).
struct CaptionEntry;

// A save that waits for the running save of its document: `start` writes its snapshot and runs
// the follow-up it is given after a success; `then` holds the follow-ups of every request it
// replaced, in order.
struct WaitingSave {
    platform::ui::Fn<void(EditorCx&, ChangeStep)> start;
    ChangeStep then;
};

class Editor {
  public:
    // Open projects.
    std::optional<std::size_t> active_tab;
    std::vector<OpenDocument> tabs;
    DocumentId next_document_id = 1;
    shell::RecentFiles recent_files;
    std::optional<std::vector<document::edit::ClipboardEntry>> clipboard;
    // Every export of every tab, in the order queued (export_queue.hpp), and the assistant
    // requests waiting for theirs.
    ExportQueue export_queue;
    std::vector<PendingAiExport> pending_ai_exports;
    // The documents whose save job runs, each with the save waiting for it: one job per document
    // at a time.
    std::map<DocumentId, std::optional<WaitingSave>> running_saves;
    std::optional<std::pair<std::size_t, std::size_t>> transcript_word_selection;
    std::optional<TranscriptView> transcript_view;
    std::optional<TranscriptionJob> transcription;
    // The effects browser's previews by effect id, asked for once per editor.
    std::map<std::string, std::shared_ptr<const platform::ui::Image>> effect_previews;
    bool effect_previews_requested = false;
    // The job board; workers announce changes through copies of the sender, the tick drains
    // the receiver.
    std::shared_ptr<document::jobs::JobRegistry> jobs;
    std::optional<document::jobs::JobSender> job_sender;
    std::optional<document::jobs::JobReceiver> job_events;
    // The export and transcription threads, joined when their results come and at quit.
    JobThreads job_threads;
    // The person masks of background removal for the monitor, the exports and the exported
    // frames: the people model's (ml::people::people_masks).
    std::shared_ptr<canvas::render::PersonMaskProvider> people;

    // Playback and monitor.
    audio::PlaybackState playback;
    // Created when playback first needs sound.
    std::optional<audio::AudioPlayback> playback_sound;
    monitor::PlaybackControl playback_control;
    platform::ui::Entity<MonitorCanvas> monitor_canvas;
    gpu_view::FrameView frame_view;
    monitor::FrameRequestState frame_request;
    std::optional<double> loudness_reading;
    std::pair<float, float> peak_levels{0, 0};
    // The viewer's picture of the latest frame when it paints frames itself, with the frame's
    // generation.
    std::optional<std::pair<std::uint64_t, std::shared_ptr<const platform::ui::Image>>>
        fallback_frame;
    // When the frames of the last second of playback were shown.
    std::vector<audio::Instant> shown_frame_times;

    // Child views and focus.
    platform::ui::FocusHandle root_focus;
    platform::ui::FocusHandle editing_focus;
    bool focus_request = false;
    // Shown while no tab is active.
    platform::ui::Entity<shell::home::view::StartScreen> start_screen;
    // Whether the last render showed it: it takes the focus when it comes back.
    bool start_screen_in_view = false;
    // The one learn panel: the start screen's Learn page and the help column show it.
    platform::ui::Entity<shell::learn::LearnPanel> learn_panel;
    bool help_shown = false;
    platform::ui::Entity<ui::components::tour::Tour> tour;
    SharedBounds timeline_bounds;
    SharedBounds viewer_bounds;

    // Editing state.
    EditorTool tool = EditorTool::Select;
    EditorWorkspace workspace = EditorWorkspace::Edit;
    std::uint8_t left_panel_tab = 0;
    std::uint8_t inspector_tab = 0;
    std::uint8_t media_kind_filter = 255;
    // The left panel's one search input, made by its first use (views/panels/panel_search.hpp).
    std::optional<platform::ui::Entity<platform::kit::TextInputState>> panel_search;
    std::optional<base::Time> snap_indicator;
    std::optional<TimelineDrag> pending_drag;
    std::uint32_t open_menu = no_menu;
    // Window coordinates.
    platform::ui::Point menu_position;
    std::optional<TimecodeEntry> timecode_entry;
    bool loop = false;
    bool safe_areas = false;
    bool captions_shown = true;
    std::optional<ToastOwner> toast_owner;
    // The open caption entry; none while no cue's text is edited.
    std::shared_ptr<CaptionEntry> caption_entry;
    // Kept while other clips are inspected, replaced when another title clip is.
    std::optional<TitleInput> title_input;

    // What the views add to every tick.
    std::vector<TickStep> tick_steps;
    // What the views do after every change of the document in view (a new monitor frame, the
    // playing sound reloaded).
    std::vector<ChangeStep> change_steps;

    // Ownership: dropping the editor ends the subscriptions and cancels the tasks.
    std::vector<platform::ui::Subscription> subscriptions;
    std::vector<platform::ui::Task<>> tasks;

    // Builds the editor inside the creation of its entity, in the window it is the content of.
    static Editor create(shell::RecentFiles recent, platform::ui::Window& window,
                         platform::ui::Context<Editor>& cx);

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<Editor>& cx);

    // The tab in view.
    OpenDocument* active_document();
    const OpenDocument* active_document() const;
    // The tab with the identifier and its index; null once it was closed.
    OpenDocument* find_tab(DocumentId id);
    std::optional<std::size_t> tab_index(DocumentId id) const;
    bool playing() const { return playback.start_instant.has_value(); }
};

}  // namespace vantor_app::editor
