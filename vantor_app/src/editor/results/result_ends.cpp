/*
 * Registers the functions of this folder as one global, so that code in the state layer can reach
 * them without including their headers. The initialiser is positional, so its order must match the
 * fields of ResultEnds.
 */
#include "vantor_app/editor/results/result_ends.hpp"

#include "vantor_app/editor/results/colour_file.hpp"
#include "vantor_app/editor/results/interchange_files.hpp"
#include "vantor_app/editor/results/relink.hpp"
#include "vantor_app/editor/results/transcription_results.hpp"
#include "vantor_app/editor/state/result_ends.hpp"

namespace vantor_app::editor {

void install_result_ends(platform::ui::App& app) {
    app.set_global(ResultEnds{
        await_transcription,
        relink_in_folders,
        load_lut_file,
        export_captions,
        import_captions,
        export_timeline,
        import_timeline_file,
    });
}

}  // namespace vantor_app::editor
