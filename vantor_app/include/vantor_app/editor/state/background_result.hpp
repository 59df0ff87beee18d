#pragma once
// Work for one editor that runs on the background executor and hands its result to a body run
// on that editor in its window. A result whose editor or window is gone is dropped silently.

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/ui/app.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

namespace detail {

template <class Job, class Body>
platform::ui::Task<> background_then(platform::ui::AsyncApp async, EditorWindowGlobal target,
                                     std::string_view name, Job job, Body body) {
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto work = async.background_executor().spawn(std::move(job));
    auto result = co_await std::move(work);
    (void)async.update([&](platform::ui::App& app) {
        (void)EditorContinuation(name, target,
                                 [&](EditorCx& cx) { body(cx, std::move(result)); })(app);
    });
}

}  // namespace detail

// Runs job() off the main thread, then body(EditorCx&, result) as the continuation `name` (a
// text that lives as long as the program).
template <class Job, class Body>
void run_in_background(EditorCx& cx, std::string_view name, Job job, Body body) {
    cx.cx
        .spawn([target = cx.target(), name, job = std::move(job), body = std::move(body)](
                   platform::ui::WeakEntity<Editor>, platform::ui::AsyncApp async) mutable {
            return detail::background_then(std::move(async), target, name, std::move(job),
                                           std::move(body));
        })
        .detach();
}

}  // namespace vantor_app::editor
