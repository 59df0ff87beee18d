#pragma once
// The Models page of the Settings window and the About page's acknowledgements, both read from
// the models global at each render: one row per model of the settings list with its state and
// the button that downloads, cancels or deletes it, the graphics-card switch while a speech
// model is listed, and one acknowledgement per model project.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ml/models/catalogue.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"

namespace shell::settings {

// Whether the Models page is listed: the models global exists and lists a model.
bool model_store_has_models(platform::ui::App& app);

// What a model's row shows, decided in this order.
enum class ModelRowState : std::uint8_t {
    Downloading,
    NotAvailable,
    Downloaded,
    NotInThisBuild,  // the catalogue does not yet say where its files are or what they hold
    NotDownloaded
};
ModelRowState model_row_state(const ::ml::models::Model& model, platform::ui::App& app);

// The page's groups: the model rows, then the graphics-card switch when a speech model is
// listed.
std::vector<platform::ui::AnyElement> models_page_groups(platform::ui::App& app);

// One row of the acknowledgements: the first listed model of a project, that project's distinct
// weights licences in list order, and its address without the hosting sites' prefixes.
struct Acknowledgement {
    std::string id;
    std::string label;
    std::string project;  // the address opened
    std::string project_text;
    std::string licences;  // joined with ", "
    bool operator==(const Acknowledgement&) const = default;
};
std::vector<Acknowledgement> acknowledgements(
    const std::vector<const ::ml::models::Model*>& models);

// `address` with `prefix` removed as often as it leads it.
std::string strip_leading(std::string address, std::string_view prefix);

// The heading and the group of acknowledgements; none when the settings list is empty.
std::optional<platform::ui::AnyElement> acknowledgements_section(platform::ui::App& app);

}  // namespace shell::settings
