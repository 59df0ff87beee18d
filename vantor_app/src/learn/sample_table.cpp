#include "vantor_app/learn/sample_table.hpp"

#include <string>

#include "sample_files.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::learn {
namespace {

using shell::home::SampleCompanion;
using shell::home::SampleProject;
using ui::AppText;
using F = SampleFile;

SampleProject row(std::string id, AppText title, AppText description, AppText details,
                  std::string file_name, F data, F thumbnail) {
    SampleProject sample;
    sample.id = std::move(id);
    sample.title = std::string(ui::app_texts(title));
    sample.description = std::string(ui::app_texts(description));
    sample.details = std::string(ui::app_texts(details));
    sample.file_name = std::move(file_name);
    sample.data = sample_file(data);
    sample.thumbnail = sample_file(thumbnail);
    return sample;
}

SampleCompanion companion(std::string name, F file) {
    return {std::move(name), sample_file(file)};
}

}  // namespace

std::vector<SampleProject> sample_projects() {
    std::vector<SampleProject> samples;
    samples.push_back(row("trip", AppText::sample_outdoors, AppText::sample_outdoors_about,
                          AppText::sample_outdoors_kind, "A day outdoors.vproj", F::trip,
                          F::trip_picture));
    samples.back().companions = {
        companion("Coast.mp4", F::coast),       companion("Waterfall.mp4", F::waterfall),
        companion("Wildlife.mp4", F::wildlife), companion("Valley.mp4", F::valley),
        companion("Earth.mp4", F::earth),       companion("Music.mp3", F::music)};
    samples.push_back(row("short", AppText::sample_vertical, AppText::sample_vertical_about,
                          AppText::sample_vertical_kind, "Vertical short.vproj", F::short_video,
                          F::short_picture));
    samples.back().companions = {companion("Vertical.mp4", F::vertical),
                                 companion("Coast.mp4", F::coast),
                                 companion("Music.mp3", F::music)};
    samples.back().vertical = true;
    samples.push_back(row("talk", AppText::sample_interview, AppText::sample_interview_about,
                          AppText::sample_interview_kind, "Short interview.mp4", F::interview,
                          F::talk_picture));
    samples.push_back(row("coast", AppText::sample_waves, AppText::sample_waves_about,
                          AppText::sample_waves_kind, "Coast.mp4", F::coast, F::coast_picture));
    samples.push_back(row("waterfall", AppText::sample_waterfall, AppText::sample_waterfall_about,
                          AppText::sample_waterfall_kind, "Waterfall.mp4", F::waterfall,
                          F::waterfall_picture));
    samples.push_back(row("earth", AppText::sample_orbit, AppText::sample_orbit_about,
                          AppText::sample_orbit_kind, "Earth from orbit.mp4", F::earth,
                          F::earth_picture));
    return samples;
}

}  // namespace vantor_app::learn
