// ml::models::parse_model_catalogue, the reader of the model catalogue's TOML text.

#include "ml/models/catalogue.hpp"
#include "support/fuzz_check.hpp"

// Checks the size of each accepted catalogue and looks up its models by id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = ml::models::parse_model_catalogue(fuzz::as_text(data, size));
    if (!catalogue) return 0;
    fuzz::check(!catalogue->model.empty() && catalogue->model.size() <= 64,
                "a catalogue holds 1 to 64 models");
    // Only a non-null result is asked for, not that the model found is the one whose id was looked
    // up.
    for (const ml::models::Model& model : catalogue->model)
        fuzz::check(ml::models::find_model(catalogue->model, model.id) != nullptr,
                    "every model is found by its id");
    return 0;
}
