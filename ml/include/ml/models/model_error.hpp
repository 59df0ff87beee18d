#pragma once
// The error of the local-model subsystem, with its display and debug texts.

#include <cstdint>
#include <string>

#include "base/io_error.hpp"

namespace ml::models {

class ModelError {
  public:
    enum class Kind : std::uint8_t {
        Manifest,            // "the model list is damaged: {}"
        NotInstalled,        // "the model {} is not downloaded" (a model id)
        NotForThisComputer,  // "the model {} is not made for this computer" (a model id)
        Download,            // "download: {}"
        Damaged,             // "the model file {} does not match its checksum" (a file name)
        Io,                  // "file: {}"
        Cancelled,           // "cancelled"
        Model,               // "the model could not run: {}"
        Input,               // "the input is not usable: {}"
        Unavailable,         // "not available here: {}"
    };

    // Every kind but Cancelled carries a text.
    ModelError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    static ModelError cancelled() { return {Kind::Cancelled, {}}; }
    static ModelError io(const base::IoError& error) { return {Kind::Io, error.text()}; }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }

    // The text shown to the user, such as "the model speech-base is not downloaded".
    std::string display() const;
    // The kind's name, then for the text-carrying kinds ("text") with the text quoted and
    // escaped: Manifest("format 2"), Cancelled.
    std::string debug() const;

    friend bool operator==(const ModelError&, const ModelError&) = default;

  private:
    Kind kind_;
    std::string text_;
};

}  // namespace ml::models
