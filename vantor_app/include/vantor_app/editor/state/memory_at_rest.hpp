#pragma once
// What the editor gives back while it rests: the video readers of every open project that nothing
// has used for a while close (with their decoders' threads and the frames these hold), and once
// some did, the allocator's free memory goes back to the system on the background executor. A
// later frame request opens its reader again. The editor's slow tick does it with `reader_rest`.

#include <chrono>

namespace vantor_app::editor {

class EditorCx;

inline constexpr std::chrono::seconds reader_rest{5};

// Closes the readers unused for `rest`; allocates nothing when none closes.
void give_back_memory_at_rest(EditorCx& cx, std::chrono::steady_clock::duration rest);

}  // namespace vantor_app::editor
