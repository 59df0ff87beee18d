/*
 * Asks the user whether an assistant's request may go ahead, and passes the answer back through a
 * channel. approval_content reduces a change request to clipped display text, open_approval_dialog
 * puts it in a dialog, and ApprovalView draws it with approval_body. A button click sends its
 * answer first and closes the dialog only if the channel took it. A dialog or window that closes
 * some other way sends Deny. send_answer_or_close_window gives an answer from code instead of from
 * a click, following the same order.
 */
#include "shell/ai/approval.hpp"

#include <algorithm>
#include <utility>

#include "base/utf8.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "shell/ai/ai_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/colours.hpp"

namespace shell::ai::approval {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;

// The left inset shared by the details, the preview box and the undo note, which sets them in from
// the heading above.
constexpr float kIndent = 48;

pui::Div text_line(std::string text, float size, float line_height, ui::Colour colour) {
    return pui::div().text_size(size).line_height(line_height).text_color(colour).child(
        std::move(text));
}

}  // namespace

// Cuts after kClipLength code points, not bytes, so a character made of several bytes is not
// split. Invalid bytes are replaced first, so the walk goes over valid text. The limit is tested
// only while text remains: with a limit of 3, "abc" stays as it is and "abcd" becomes "abc…", so a
// clipped text is one character longer than the limit.
std::string clip_text(std::string_view text) {
    const std::string valid = base::replace_invalid_utf8(text);
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < valid.size(); ++count) {
        if (count == kClipLength) return valid.substr(0, pos) + "…";
        (void)base::decode_utf8(valid, pos);
    }
    return valid;
}

// Used for the dialog's title and for the first line of its body, so the two read the same. The
// client name goes in as given, without clip_text.
std::string approval_heading(const ApprovalContent& content) {
    return ui::fill_placeholders(ai_texts(AiText::wants_to_do_this), {{"client", content.client}});
}

// Copies everything it needs, so the content does not depend on the request or the client view
// afterwards. An empty document name counts as none, which spares the body a "Document:" line with
// nothing behind it.
ApprovalContent approval_content(const document::edit::ChangeRequest& request,
                                 std::string_view client, ToolKind kind) {
    ApprovalContent content;
    content.summary = clip_text(request.summary);
    // The first kMaxDetails lines are kept, while the preview below is kept whole: approval_body
    // shows part of it and needs the full size to count the rest.
    const std::size_t details = std::min(request.lines.size(), kMaxDetails);
    for (std::size_t i = 0; i < details; ++i) content.details.push_back(clip_text(request.lines[i]));
    for (const std::string& line : request.preview) content.preview.push_back(clip_text(line));
    if (request.document_name && !request.document_name->empty())
        content.document = request.document_name;
    content.undoable = request.undoable;
    content.client = std::string(client);
    content.kind = kind;
    return content;
}

// Builds the body afresh from the content at each call and keeps no state. Empty parts are left
// out altogether. Each builder call consumes the element and hands it back, hence the repeated
// assignment from std::move.
pui::AnyElement approval_body(const ApprovalContent& content,
                              pui::Fn<void(ApprovalAnswer, pui::Window&, pui::App&)> on_answer,
                              pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    auto header = pui::div().flex_col().flex_1().min_w(pui::px(0)).gap(4);
    header = std::move(header)
                 .child(text_line(approval_heading(content), 15, 20, c.text).font_weight(600))
                 .child(text_line(content.summary, 13, 18, c.text));
    if (content.document)
        header = std::move(header).child(text_line(
            ui::fill_placeholders(ai_texts(AiText::document), {{"name", *content.document}}), 12,
            16, c.text_muted));

    auto column = pui::div().id("ai-approval").flex_col().gap(14).child(
        pui::div().flex_row().gap(12).items_start().child(std::move(header)));

    if (!content.details.empty()) {
        auto details = pui::div().flex_col().gap(6).pl(kIndent);
        for (const std::string& line : content.details)
            details = std::move(details).child(
                pui::div()
                    .flex_row()
                    .gap(8)
                    .items_start()
                    .child(pui::div()
                               .size(pui::px(4))
                               .flex_shrink_0()
                               .mt(7)
                               .rounded(2)
                               .bg(c.text_muted))
                    .child(text_line(line, 13, 18, c.text).flex_1().min_w(pui::px(0))));
        column = std::move(column).child(std::move(details));
    }

    // The box grows to 180 px and then scrolls. Its background is the text colour at a twentieth
    // of its own opacity (1.0 gives 0.05), so it follows the theme.
    if (!content.preview.empty()) {
        auto preview = pui::div()
                           .id("ai-approval-preview")
                           .flex_col()
                           .gap(4)
                           .p(10)
                           .ml(kIndent)
                           .max_h(pui::px(180))
                           .overflow_y_scroll()
                           .rounded(8)
                           .border(1)
                           .border_color(c.border)
                           .bg(c.text.with_alpha(c.text.a * 0.05f));
        const std::size_t shown = std::min(content.preview.size(), kPreviewShown);
        for (std::size_t i = 0; i < shown; ++i)
            preview = std::move(preview).child(text_line(content.preview[i], 12, 16, c.text));
        // Counts only what is not shown: kPreviewShown + 3 lines give "and 3 more", and exactly
        // kPreviewShown lines give no note.
        if (content.preview.size() > kPreviewShown) {
            const std::string count = std::to_string(content.preview.size() - kPreviewShown);
            preview = std::move(preview).child(text_line(
                ui::fill_placeholders(ai_texts(AiText::and_more), {{"count", count}}), 12, 16,
                c.text_muted));
        }
        column = std::move(column).child(std::move(preview));
    }

    if (content.undoable)
        column = std::move(column).child(
            text_line(std::string(ai_texts(AiText::undo_note)), 12, 16, c.text_muted).pl(kIndent));

    // The handlers of all the buttons need the one callback and outlive this call, so they own it
    // together; it goes away with the last of them.
    auto shared = std::make_shared<pui::Fn<void(ApprovalAnswer, pui::Window&, pui::App&)>>(std::move(on_answer));
    // Makes a click handler for one answer. The code is captured by value because the handler runs
    // long after this function has returned.
    auto answer = [shared](ApprovalAnswer code) {
        return [shared, code](const pui::ClickEvent&, pui::Window& window, pui::App& context) {
            (*shared)(code, window, context);
        };
    };
    auto buttons = pui::div().flex_row().justify_end().gap(8).pt(4);
    buttons = std::move(buttons).child(kit::Button("ai-deny")
                                           .label(std::string(ai_texts(AiText::dont_allow)))
                                           .ghost()
                                           .on_click(answer(ApprovalAnswer::Deny))
                                           .render(window, app));
    // Allowing for the whole session is offered for changes only; a request of another kind can be
    // denied or allowed once.
    if (content.kind == ToolKind::Change)
        buttons = std::move(buttons).child(
            kit::Button("ai-allow-session")
                .label(std::string(ai_texts(AiText::allow_for_session)))
                .on_click(answer(ApprovalAnswer::AllowForSession))
                .render(window, app));
    buttons = std::move(buttons).child(kit::Button("ai-allow-once")
                                           .label(std::string(ai_texts(AiText::allow_once)))
                                           .primary()
                                           .on_click(answer(ApprovalAnswer::AllowOnce))
                                           .render(window, app));
    return std::move(column).child(std::move(buttons));
}

// The click handler holds a weak handle, so the buttons do not keep the view alive that they
// belong to. If the view is gone, the update does not run, `sent` stays false and no dialog is
// closed.
pui::AnyElement ApprovalView::render(pui::Window& window, pui::Context<ApprovalView>& cx) {
    auto self = cx.weak_entity();
    return approval_body(
        content,
        [self](ApprovalAnswer code, pui::Window& clicked, pui::App& app) {
            // The result and the dialog id are carried out of the update, so that closing happens
            // after the view's update has ended. The id is read at the time of the click because
            // it is filled in only after the view is made.
            bool sent = false;
            kit::DialogId dialog = 0;
            (void)self.update(app, [&](ApprovalView& view, pui::Context<ApprovalView>&) {
                sent = view.answer.try_send(code);
                dialog = view.dialog;
            });
            // A refused answer leaves the dialog alone. As sending comes first, a Deny that
            // on_close may send during closing arrives after the user's choice.
            if (sent) kit::Root::close_dialog(clicked, app, dialog);
        },
        window, cx);
}

// The heading is taken before the content is moved into the view. The view, on_close and
// on_window_close each capture their own copy of the sender.
OpenedApproval open_approval_dialog(pui::Window& window, pui::App& app, ApprovalContent content,
                                    AnswerSender answer) {
    kit::DialogOptions options;
    options.width = kApprovalWidth;
    options.title = approval_heading(content);
    // The dialog id is 0 for now: the dialog needs the view in order to be pushed, and the id
    // exists only after that.
    auto view = app.new_entity<ApprovalView>([&](pui::Context<ApprovalView>&) {
        return ApprovalView{std::move(content), answer, 0};
    });
    options.show_close_button = false;
    options.keyboard = false;
    // Both ways of closing count as a refusal, so whoever waits for the answer is not left without
    // one. The send result is ignored, since an answer may have been given already.
    options.on_close = [answer](pui::Window&, pui::App&) {
        (void)answer.try_send(ApprovalAnswer::Deny);
    };
    options.on_window_close = [answer](pui::App&) { (void)answer.try_send(ApprovalAnswer::Deny); };
    // Returns false and sends nothing: a cancel is not taken as an answer in itself.
    options.on_cancel = [](pui::Window&, pui::App&) { return false; };
    const kit::DialogId dialog = kit::Root::update(
        window, app, [&](kit::Root& root, pui::Window& w, pui::Context<kit::Root>& cx) {
            return root.push_dialog(std::move(options), pui::AnyView(view), w, cx);
        });
    // Replaces the 0 from above before the function returns, so a button closes this very dialog.
    app.update(view,
               [&](ApprovalView& record, pui::Context<ApprovalView>&) { record.dialog = dialog; });
    // The caller gets a weak handle: the pushed dialog holds the view, and the strong handle here
    // ends with the function.
    return {view.downgrade(), dialog};
}

// False means the channel refused the answer, and then the dialog is not touched.
bool send_answer_or_close_window(const ApprovalPrompt& prompt, ApprovalAnswer answer,
                                 pui::App& app) {
    if (!prompt.answer.try_send(answer)) return false;
    (void)prompt.window.update_any(app, [&](pui::Window& window, pui::App& context) {
        kit::Root::close_dialog(window, context, prompt.dialog);
    });
    // True reports that the answer was taken, even if the window could no longer be updated and
    // nothing was closed.
    return true;
}

}  // namespace shell::ai::approval
