/*
 * Turns the catalogue's models into settings rows and licence credits. It keeps no state of its
 * own, so each call reads the app's current model state. For a row, model_row_state settles on one
 * state and model_row turns that into a status text and at most one button. The buttons hand the
 * model's id back to shell::ml, which starts, cancels or deletes. Credits take another path: they
 * are first grouped by project as plain data, then built into rows, and both paths start from the
 * same settings model list.
 */
#include "shell/settings/models_page.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "ml/models/model_labels.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/models_texts.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/platform.hpp"
#include "shell/ml/models.hpp"
#include "shell/settings/settings_rows.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::settings {
namespace {

namespace mm = ::ml::models;
namespace pui = platform::ui;

std::string text(ShellText key) {
    return std::string(shell_texts(key));
}

// An empty file list counts as not present. all_of is true for an empty range, so without the
// first test a model for which model_files_here returns nothing would show as downloaded and offer
// a delete button.
bool every_file_present(const std::filesystem::path& folder, const mm::Model& model) {
    const auto files = mm::model_files_here(model);
    return !files.empty() && std::ranges::all_of(files, [&](const mm::ModelFile* file) {
        return mm::model_file_present(folder, model, *file);
    });
}

// Sums the same file list that every_file_present checks, so the size shown covers just the files
// the row's state depends on. An empty list gives 0.
std::uint64_t size_here(const mm::Model& model) {
    std::uint64_t bytes = 0;
    for (const mm::ModelFile* file : mm::model_files_here(model)) bytes += file->size;
    return bytes;
}

// Whether another catalogue model that needs this one is available here and fully downloaded.
bool needed_by_a_downloaded_model(const mm::Model& model, pui::App& app) {
    const shell::ml::Models& models = shell::ml::models_global(app);
    const auto folder = models.services.folder();
    if (!folder) return false;
    const mm::Catalogue& catalogue = models.services.catalogue();
    // A model that names itself in needs is skipped, or it would block its own deletion once
    // downloaded. If B needs A and B is available with all its files present, the answer for A is
    // true; if B lacks one file, B no longer counts.
    return std::ranges::any_of(catalogue.model, [&](const mm::Model& other) {
        return other.id != model.id && other.needs == model.id &&
               mm::model_is_available_here(other, catalogue.model) &&
               every_file_present(*folder, other);
    });
}

pui::AnyElement model_row(const mm::Model& model, pui::App& app) {
    const mm::ModelLabel label = mm::model_display_name(model.id);
    const std::string size = mm::format_model_size(size_here(model));
    // A reference here, but the click handlers below capture it by value, so each owns a copy of
    // the string and doesn't depend on the model passed in.
    const std::string& id = model.id;
    std::string status;
    // The empty element stays in place for the two states that offer no action, so those rows show
    // text alone.
    pui::AnyElement control = pui::div();
    switch (model_row_state(model, app)) {
        case ModelRowState::Downloading: {
            // Missing progress shows as 0. The value is rounded to the nearest whole number, so
            // 0.456 becomes 45.6 and then 46, and the clamp keeps a report outside 0 to 1 within 0
            // to 100.
            const float progress = shell::ml::model_download_progress(app, id).value_or(0.0f);
            const long percent = std::clamp(std::lround(progress * 100.0f), 0L, 100L);
            status = ui::fill_placeholders(text(ShellText::model_downloading),
                                           {{"n", std::to_string(percent)}});
            control = build_text_button(
                "model-cancel-" + id, text(ShellText::model_cancel), std::nullopt, true,
                [id](pui::Window&, pui::App& a) { shell::ml::cancel_model_download(id, a); }, app);
            break;
        }
        case ModelRowState::NotAvailable:
            status = text(ShellText::model_not_available);
            break;
        case ModelRowState::NotInThisBuild:
            status = text(ShellText::model_not_in_build);
            break;
        case ModelRowState::Downloaded:
            status = ui::fill_placeholders(text(ShellText::model_downloaded), {{"size", size}});
            // Stays visible but disabled while a downloaded model needs this one, so the dependent
            // model has to be deleted first.
            control = build_text_button(
                "model-delete-" + id, text(ShellText::model_delete), std::nullopt,
                !needed_by_a_downloaded_model(model, app),
                [id](pui::Window&, pui::App& a) { shell::ml::delete_model(id, a); }, app);
            break;
        case ModelRowState::NotDownloaded:
            status = ui::fill_placeholders(text(ShellText::model_not_downloaded), {{"size", size}});
            control = build_text_button(
                "model-download-" + id, text(ShellText::model_download), std::nullopt, true,
                [id](pui::Window&, pui::App& a) { shell::ml::start_model_download(id, a); }, app);
            break;
    }
    return build_settings_row(std::string(label.name),
                              std::string(label.description) + " " + status, std::move(control),
                              app);
}

pui::AnyElement gpu_row(pui::App& app) {
    return build_settings_row(std::string(mm::models_texts(mm::ModelsText::use_gpu)),
                              std::string(mm::models_texts(mm::ModelsText::use_gpu_description)),
                              platform::kit::Switch("models-gpu")
                                  .accessible_name(
                                      std::string(mm::models_texts(mm::ModelsText::use_gpu)))
                                  .checked(shell::ml::models_settings(app))
                                  .on_click([](bool on, pui::Window&, pui::App& a) {
                                      // Stored before the refresh, so that the redraw reads the
                                      // new value.
                                      shell::ml::set_models_gpu(a, on);
                                      a.refresh_windows();
                                  }),
                              app);
}

// The prefixes of the code-hosting and the model-hosting site, removed in that order.
constexpr std::string_view kCodeHostPrefix = LUMORA_CODE_HOST_PREFIX;
constexpr std::string_view kModelHostPrefix = LUMORA_MODEL_HOST_PREFIX;

}  // namespace

// Reads the same list as models_page_groups, so it is true just when that page would have at least
// one model row.
bool model_store_has_models(pui::App& app) {
    return !shell::ml::settings_model_list(app).empty();
}

ModelRowState model_row_state(const mm::Model& model, pui::App& app) {
    // The order of the tests decides between states that hold together. A running download comes
    // first, so its progress and cancel button show whatever the folder or the catalogue say.
    if (shell::ml::model_download_running(app, model.id)) return ModelRowState::Downloading;
    const shell::ml::Models& models = shell::ml::models_global(app);
    const auto folder = models.services.folder();
    // Without a folder there is nowhere to look for files, so a model that isn't downloading
    // counts as not available.
    if (!folder || !mm::model_is_available_here(model, models.services.catalogue().model))
        return ModelRowState::NotAvailable;
    // Tested before hosting, so a model whose files are all here still shows as downloaded when it
    // is not hosted.
    if (every_file_present(*folder, model)) return ModelRowState::Downloaded;
    return mm::model_is_hosted(models.services.catalogue(), model) ? ModelRowState::NotDownloaded
                                                                   : ModelRowState::NotInThisBuild;
}

std::vector<pui::AnyElement> models_page_groups(pui::App& app) {
    const auto list = shell::ml::settings_model_list(app);
    std::vector<pui::AnyElement> rows;
    for (const mm::Model* model : list) rows.push_back(model_row(*model, app));
    std::vector<pui::AnyElement> groups;
    groups.push_back(settings_group(app, std::move(rows)));
    // The GPU switch gets a group of its own, and only if a speech model is listed. Two
    // translation models and one speech model give two groups; without the speech model there is
    // one.
    if (std::ranges::any_of(list,
                            [](const mm::Model* m) { return m->kind == mm::ModelKind::Speech; })) {
        std::vector<pui::AnyElement> gpu;
        gpu.push_back(gpu_row(app));
        groups.push_back(settings_group(app, std::move(gpu)));
    }
    return groups;
}

std::string strip_leading(std::string address, std::string_view prefix) {
    // Every string starts with an empty prefix, and the position would never advance, so the loop
    // below would not end.
    if (prefix.empty()) return address;
    // Skips the prefix as often as it repeats at the front. With prefix "ab", "ababc" moves the
    // position from 0 to 2 to 4 and leaves "c"; an address made up of nothing but prefixes leaves
    // an empty string.
    std::size_t at = 0;
    while (std::string_view(address).substr(at).starts_with(prefix)) at += prefix.size();
    return address.substr(at);
}

// Gives one row for each project, in the order the projects first appear, with each licence named
// once. If A and C belong to project P under licences X and Y, and B to Q under X, the rows are A
// with "X, Y" and B with "X".
std::vector<Acknowledgement> acknowledgements(const std::vector<const mm::Model*>& models) {
    std::vector<Acknowledgement> rows;
    for (const mm::Model* model : models) {
        if (std::ranges::any_of(
                rows, [&](const Acknowledgement& a) { return a.project == model->project; }))
            continue;
        std::vector<std::string_view> licences;
        for (const mm::Model* other : models) {
            if (other->project == model->project &&
                std::ranges::find(licences, other->weights_licence) == licences.end())
                licences.push_back(other->weights_licence);
        }
        std::string joined;
        for (std::string_view licence : licences) {
            if (!joined.empty()) joined += ", ";
            joined += licence;
        }
        // The id and label come from the project's first model, except that a translation model
        // gets the general translation label. The full project address is kept for opening, next
        // to a shortened one for display; an address with neither prefix is shown whole.
        rows.push_back({
            model->id,
            model->kind == mm::ModelKind::Translate
                ? text(ShellText::translation_models)
                : std::string(mm::model_display_name(model->id).name),
            model->project,
            strip_leading(strip_leading(model->project, kCodeHostPrefix), kModelHostPrefix),
            std::move(joined),
        });
    }
    return rows;
}

std::optional<pui::AnyElement> acknowledgements_section(pui::App& app) {
    const std::vector<Acknowledgement> list = acknowledgements(shell::ml::settings_model_list(app));
    // Returning nothing lets the caller leave out the heading too, instead of showing it above an
    // empty group.
    if (list.empty()) return std::nullopt;
    std::vector<pui::AnyElement> rows;
    for (const Acknowledgement& a : list) {
        // The click handler owns a copy of the address because the list ends with this call. It
        // opens the full address, not the shortened text shown in the row.
        rows.push_back(build_settings_row(
            a.label,
            ui::fill_placeholders(text(ShellText::acknowledgement),
                                  {{"project", a.project_text}, {"licence", a.licences}}),
            build_icon_button(
                "ack-" + a.id, "icons/external-link.svg", a.project_text,
                [address = a.project](pui::Window&, pui::App& c) {
                    c.platform().open_url(address);
                },
                app),
            app));
    }
    const ui::ThemeColours& c = ui::theme_colours(app);
    return pui::div()
        .flex_col()
        .gap(8)
        .child(ui::apply_type_style(pui::div(), ui::BODY_MEDIUM)
                   .text_color(c.text)
                   .child(text(ShellText::acknowledgements)))
        .child(settings_group(app, std::move(rows)));
}

}  // namespace shell::settings
