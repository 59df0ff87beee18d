/*
 * Builds the card for one recent file on the home screen: a picture area, the name, and a line
 * with folder and date. The document opener from the app hooks supplies a preview and does the
 * opening; without one the card still shows but opening does nothing. A right click opens a menu
 * around the same card. The helpers turn a file state into a short date text and a file name into
 * an extension label.
 */
#include "shell/home/recent_cards.hpp"

#include <unicode/ustring.h>

#include <ctime>
#include <vector>

#include "platform/kit/components/popover.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/menu.hpp"

namespace shell::home {

namespace pui = platform::ui;

namespace {

constexpr ui::TypeStyle kRecentTitle{13, 18, 500, false};
constexpr ui::TypeStyle kRecentLine{12, 16, 400, false};
constexpr ui::TypeStyle kExtension{12, 16, 400, false};

// Gives nullopt when the time has no calendar form, for example when its year does not fit in
// tm_year.
std::optional<std::tm> local_time(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    if (::localtime_r(&t, &out) == nullptr) return std::nullopt;
    return out;
}

// Days from the civil date to 1970-01-01 (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before.
    y -= m <= 2;
    // Eras are blocks of 400 years with 146097 days each. Taking 399 off a negative year makes the
    // division round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March, which is day 0; 1 January is day 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, yoe 369 and doe 135080. Then 4 * 146097 + 135080 -
    // 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string month_name(unsigned month) {
    // One translated text holds the months, separated by commas. For month 3 the loop skips two
    // commas and the name runs to the next one. A list that is too short gives an empty name.
    const std::string_view names = shell_texts(ShellText::months);
    std::size_t start = 0;
    for (unsigned i = 1; i < month; ++i) {
        const std::size_t comma = names.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    // The last month has no comma after it; the count is then huge and substr stops at the end of
    // the text.
    return std::string(names.substr(start, names.find(',', start) - start));
}

void open_one(const std::filesystem::path& path, pui::Window& window, pui::App& app) {
    if (auto opener = app_hooks(app)->document_opener()) opener->open_files({path}, window, app);
}

}  // namespace

// Gives the text after the last dot in capitals: "report.pdf" gives "PDF" and "a.tar.gz" gives
// "GZ". Names without a dot, hidden names such as ".profile" and names ending in a dot give an
// empty label, as does text that is not valid UTF-8.
std::string file_extension_label(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
    const std::string tail = name.substr(dot + 1);
    UErrorCode status = U_ZERO_ERROR;
    // UTF-16 never needs more units than UTF-8 needs bytes; the extra one is for the terminator.
    std::vector<UChar> wide(tail.size() + 1);
    int32_t length = 0;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &length, tail.data(),
                  static_cast<int32_t>(tail.size()), &status);
    if (U_FAILURE(status)) return {};
    // Capitals can be longer than the small letters, as when ß becomes SS, so there is room for
    // three units per unit.
    std::vector<UChar> upper(std::size_t(length) * 3 + 1);
    // The empty locale is ICU's root locale, so the result does not depend on the user's language.
    // Under Turkish rules "gif" would get a dotted capital I.
    const int32_t upper_length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()),
                                              wide.data(), length, "", &status);
    if (U_FAILURE(status)) return {};
    // A UTF-16 unit takes at most three bytes in UTF-8.
    std::string out(std::size_t(upper_length) * 3 + 1, '\0');
    int32_t out_length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, upper.data(),
                upper_length, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(out_length));
    return out;
}

// Picks the shortest text that is still clear: today or yesterday with the time, day and month
// within this year, and the year added otherwise. Files without a known time give no text.
std::optional<std::string> recent_date_text(FileState modified, pui::WallTime now) {
    if (modified.kind() != FileState::Kind::Modified) return std::nullopt;
    const auto then = local_time(modified.seconds());
    const auto today = local_time(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
    if (!then || !today) return std::nullopt;
    // Counts calendar days in local time and not spans of 24 hours. A file saved at 23:59 reads as
    // yesterday two minutes later.
    const std::int64_t days =
        days_from_civil(std::int64_t(today->tm_year) + 1900, unsigned(today->tm_mon + 1),
                        unsigned(today->tm_mday)) -
        days_from_civil(std::int64_t(then->tm_year) + 1900, unsigned(then->tm_mon + 1),
                        unsigned(then->tm_mday));
    // A time in the future makes the difference negative unless it is still today, so it falls
    // through to the date forms.
    if (days == 0 || days == 1) {
        // Pads to two digits, so 9:05 reads 09:05.
        const auto two = [](int v) {
            return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
        };
        const std::string time = two(then->tm_hour) + ":" + two(then->tm_min);
        return ui::fill_placeholders(
            shell_texts(days == 0 ? ShellText::today : ShellText::yesterday), {{"time", time}});
    }
    const std::string day = std::to_string(then->tm_mday);
    const std::string month = month_name(unsigned(then->tm_mon + 1));
    if (then->tm_year == today->tm_year)
        return ui::fill_placeholders(shell_texts(ShellText::day_month),
                                     {{"day", day}, {"month", month}});
    const std::string year = std::to_string(std::int64_t(then->tm_year) + 1900);
    return ui::fill_placeholders(shell_texts(ShellText::day_month_year),
                                 {{"day", day}, {"month", month}, {"year", year}});
}

pui::AnyElement recent_card(const std::filesystem::path& path, std::size_t position,
                            FileState state, std::shared_ptr<const pui::Image> picture,
                            float picture_height, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const std::string name = path.filename().string();
    // Only the name of the nearest folder is shown: "/home/u/Docs/a.pdf" gives "Docs". A file
    // directly under the root has none.
    const std::string folder = path.has_parent_path() && path.has_filename()
                                   ? path.parent_path().filename().string()
                                   : std::string();
    const std::optional<std::string> date = recent_date_text(state, app.wall_now());
    std::string second_line = folder;
    // The comma appears only when there are both a folder and a date.
    if (date) second_line = folder.empty() ? *date : folder + ", " + *date;

    std::optional<FilePreview> preview;
    if (auto opener = app_hooks(app)->document_opener()) preview = opener->file_preview(path);
    pui::Div area = pui::div()
                        .w_full()
                        .h(pui::px(picture_height))
                        .mb(8)
                        .rounded(8)
                        .overflow_hidden()
                        .bg(c.sunken)
                        .shadow(card_shadows(c, false))
                        .flex()
                        .items_center()
                        .justify_center();
    // A preview replaces the given picture even when it has none of its own, and the card then
    // shows the extension icon.
    std::shared_ptr<const pui::Image> shown = preview ? preview->picture : picture;
    // The locked mark comes before any picture, so a locked file shows just the lock. The
    // placeholder mark likewise keeps a picture from being drawn.
    if (preview && preview->mark == FilePreview::Mark::Locked) {
        area = std::move(area).child(
            pui::svg().path("icons/lock.svg").size(pui::px(28)).color(c.text_muted));
    } else if (shown && !(preview && preview->mark == FilePreview::Mark::Placeholder)) {
        pui::Img image = pui::img(shown);
        // A preview is shown whole inside a margin, while the picture passed in fills the area and
        // may be cropped.
        if (preview) {
            area = std::move(area).p(10).child(
                std::move(image).size_full().object_fit(pui::ObjectFit::Contain));
        } else {
            area = std::move(area).child(
                std::move(image).size_full().object_fit(pui::ObjectFit::Cover));
        }
    } else {
        area = std::move(area).child(
            pui::div()
                .flex_col()
                .gap(4)
                .items_center()
                .text_color(c.text_secondary)
                .child(pui::svg().path("icons/file-text.svg").size(pui::px(28)))
                .child(ui::apply_type_style(pui::div().id("extension"), kExtension)
                           .child(file_extension_label(path))));
    }

    // Built from the position in the list, which keeps the popovers of different cards apart.
    const std::string id = "recent" + std::to_string(position);
    std::string hint =
        std::string(start_texts(StartText::open)) + " (" + ui::keystroke_text("enter") + ")";
    pui::Div card =
        activatable(
            pui::ElementId("recent", static_cast<std::int64_t>(position)),
            "recent-" + std::to_string(position),
            [path](const pui::ClickEvent&, pui::Window& w, pui::App& a) { open_one(path, w, a); },
            window, app)
            .role(pui::Role::Button)
            .accessible_label(name)
            .accessible_description(second_line)
            .flex_col()
            .min_w(pui::px(0))
            .tooltip(ui::components::tooltip::tip({name, std::move(hint), {}, {}}))
            .child(std::move(area))
            .child(ui::apply_type_style(pui::div(), kRecentTitle)
                       .truncate()
                       .text_color(c.text)
                       .child(name))
            .child(ui::apply_type_style(pui::div(), kRecentLine)
                       .truncate()
                       .text_color(c.text_secondary)
                       .child(second_line));

    namespace menu = ui::components::menu;
    return platform::kit::Popover("context-menu-" + id)
        .mouse_button(pui::MouseButton::right())
        .trigger(
            [card = std::move(card)](bool) mutable { return pui::AnyElement(std::move(card)); })
        .content([path](pui::Window& w, pui::Context<platform::kit::PopoverState>& cx) {
            // A weak handle, so that the menu's handlers do not keep their own popover alive.
            const auto popover = cx.weak_entity();
            // Wraps a menu action so that the popover is dismissed before the action runs.
            const auto close_then = [popover](auto step) {
                return menu::menu_handler([popover, step](pui::Window& win, pui::App& a) {
                    platform::kit::dismiss_popover(popover, win, a);
                    step(win, a);
                });
            };
            return menu::Menu{}
                .item(
                    {"recent-open", std::string(start_texts(StartText::open)), std::nullopt,
                     close_then([path](pui::Window& win, pui::App& a) { open_one(path, win, a); }),
                     std::nullopt})
                .item({"recent-show", std::string(start_texts(StartText::show_in_folder)),
                       std::nullopt,
                       close_then([path](pui::Window&, pui::App& a) { a.platform().reveal(path); }),
                       std::nullopt})
                .item({"recent-remove", std::string(start_texts(StartText::remove_from_list)),
                       std::nullopt, close_then([path](pui::Window&, pui::App& a) {
                           // The opener is fetched again at the time of the click and not kept
                           // from when the card was built.
                           if (auto opener = app_hooks(a)->document_opener())
                               opener->forget_recent_file(path, a);
                           a.refresh_windows();
                       }),
                       std::nullopt})
                .render(w, cx);
        })
        .render(window, app);
}

}  // namespace shell::home
