// The windowed program's memory at rest on a virtual display, beside Shotcut's (Debian's package,
// run only as a measured peer) holding the same films:
//   - Lumora's empty start screen, and Lumora started with a project of three 10 s 1080p30 films
//     (with sound) end to end on one track, read once the program is idle (its processor time
//     below 2 % over eight seconds in a row, or after a minute, said beside the figure);
//   - Lumora started on the same project, which then exports it from the window (Ctrl+Shift+E, the
//     export sheet's default choice, the suggested file beside the project), read once the movie
//     is written and the program is idle again, the project still open and nothing playing;
//   - Shotcut started on an MLT project of the same three films on one timeline track, read the
//     same way (when Shotcut is not installed, the figure the peer was last measured at is shown);
//   - for each: VmRSS, its peak (VmHWM) and the thread count from /proc/<pid>/status, the
//     anonymous, file and shared parts from smaps_rollup, and the resident bytes of the mappings
//     by kind from smaps (the main heap, the malloc arenas of the threads, thread stacks, other
//     anonymous mappings, libraries and other files, shared memory).
//   memory_at_rest_bench
// The films are made by ffmpeg in a scratch folder; each program gets a fresh home folder.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "document/project.hpp"
#include "document/shared.hpp"
#include "scratch_folder.hpp"
#include "virtual_display.hpp"

namespace {

namespace fs = std::filesystem;
using base::Time;

constexpr int films = 3;
constexpr const char* patterns[films] = {"testsrc2", "smptehdbars", "mandelbrot"};
// Shotcut 22.12's figure on this project when it was measured beside Lumora.
constexpr double shotcut_measured_mb = 693;

std::string film_name(int i) { return "film" + std::to_string(i + 1) + ".mp4"; }

bool make_films(const bench::ScratchFolder& folder) {
    for (int i = 0; i < films; ++i) {
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(patterns[i]) +
            "=size=1920x1080:rate=30 -f lavfi -i sine=frequency=" +
            std::to_string(300 + 200 * i) +
            ":sample_rate=48000 -t 10 -ac 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p "
            "-c:a aac '" +
            (folder / film_name(i)) + "'";
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

// The three films as media items 3 to 5 and clips 10 to 12 on V1, end to end.
document::Project three_film_project(const bench::ScratchFolder& folder) {
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Main", {1920, 1080, {30, 1}});
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    for (int i = 0; i < films; ++i) {
        document::MediaItem item;
        item.id = 3 + i;
        item.name = film_name(i);
        item.path = folder / film_name(i);
        item.kind = document::MediaKind::Video;
        item.duration = Time{10, 1};
        item.rate = document::FrameRate{30, 1};
        item.width = 1920;
        item.height = 1080;
        item.audio_channels = 2;
        document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
        document::Clip clip = document::Clip::create(
            10 + i, document::MediaSource{std::uint64_t(3 + i)}, Time{10 * i, 1}, Time{10, 1});
        clip.name = film_name(i);
        (void)v1.insert_clip(std::move(clip));
    }
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    project.timeline.next_id = 13;
    return project;
}

// The same three films as an MLT project of one timeline track over a black background.
std::string mlt_project(const bench::ScratchFolder& folder) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<mlt LC_NUMERIC=\"C\" version=\"7.12.0\" producer=\"main_bin\">\n"
         " <profile description=\"HD 1080p 30 fps\" width=\"1920\" height=\"1080\" "
         "progressive=\"1\" sample_aspect_num=\"1\" sample_aspect_den=\"1\" "
         "display_aspect_num=\"16\" display_aspect_den=\"9\" frame_rate_num=\"30\" "
         "frame_rate_den=\"1\" colorspace=\"709\"/>\n"
         " <playlist id=\"main_bin\"><property name=\"xml_retain\">1</property></playlist>\n"
         " <producer id=\"black\" in=\"00:00:00.000\" out=\"00:00:29.967\">"
         "<property name=\"length\">900</property><property name=\"eof\">pause</property>"
         "<property name=\"resource\">0</property><property name=\"aspect_ratio\">1</property>"
         "<property name=\"mlt_service\">color</property>"
         "<property name=\"mlt_image_format\">rgba</property>"
         "<property name=\"set.test_audio\">0</property></producer>\n"
         " <playlist id=\"background\"><entry producer=\"black\" in=\"00:00:00.000\" "
         "out=\"00:00:29.967\"/></playlist>\n";
    for (int i = 0; i < films; ++i)
        x << " <chain id=\"chain" << i << "\" out=\"00:00:09.967\"><property name=\"length\">300"
          << "</property><property name=\"eof\">pause</property><property name=\"resource\">"
          << (folder / film_name(i)) << "</property><property name=\"mlt_service\">avformat-novalidate"
          << "</property><property name=\"shotcut:caption\">" << film_name(i)
          << "</property></chain>\n";
    x << " <playlist id=\"playlist0\"><property name=\"shotcut:video\">1</property>"
         "<property name=\"shotcut:name\">V1</property>\n";
    for (int i = 0; i < films; ++i)
        x << "  <entry producer=\"chain" << i << "\" in=\"00:00:00.000\" out=\"00:00:09.967\"/>\n";
    x << " </playlist>\n"
         " <tractor id=\"tractor0\" title=\"Shotcut\" in=\"00:00:00.000\" out=\"00:00:29.967\">"
         "<property name=\"shotcut\">1</property>"
         "<track producer=\"background\"/><track producer=\"playlist0\"/>\n"
         "  <transition id=\"transition0\"><property name=\"a_track\">0</property>"
         "<property name=\"b_track\">1</property><property name=\"mlt_service\">mix</property>"
         "<property name=\"always_active\">1</property><property name=\"sum\">1</property>"
         "</transition>\n"
         "  <transition id=\"transition1\"><property name=\"a_track\">0</property>"
         "<property name=\"b_track\">1</property><property name=\"version\">0.1</property>"
         "<property name=\"mlt_service\">frei0r.cairoblend</property>"
         "<property name=\"threads\">0</property><property name=\"disable\">1</property>"
         "</transition>\n"
         " </tractor>\n"
         "</mlt>\n";
    return x.str();
}

// The processor seconds (user and system) `pid` has used.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string x; fields >> x;) f.push_back(x);
    if (f.size() <= 12) return -1;
    return (std::stod(f[11]) + std::stod(f[12])) / double(sysconf(_SC_CLK_TCK));
}

// Waits until `pid` has used under 2 % of one processor in each of eight seconds in a row (the
// editor closes the video readers nothing used for five seconds), at most `limit`; false when
// it exited or never settled.
bool wait_until_idle(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int quiet = 0;
    double before = cpu_seconds(pid);
    while (quiet < 8 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        const double now = cpu_seconds(pid);
        quiet = now - before < 0.02 ? quiet + 1 : 0;
        before = now;
    }
    return quiet == 8;
}

// Lines "Key: N kB" of a /proc file, in megabytes (1e6 bytes), by key.
std::map<std::string, double> kb_fields(const fs::path& file) {
    std::map<std::string, double> fields;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        double value = 0;
        if (words >> key >> value && key.ends_with(':')) fields[key.substr(0, key.size() - 1)] = value;
    }
    for (auto& [key, value] : fields)
        if (key != "Threads") value = value * 1024 / 1e6;
    return fields;
}

// The resident megabytes of the mappings by kind. Malloc's per-thread arenas are the anonymous
// mappings inside a 64 MiB-aligned reservation of 64 MiB; stacks are the anonymous mappings just
// above a guard page that no other kind has.
std::map<std::string, double> resident_by_kind(pid_t pid) {
    std::map<std::string, double> kinds;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string kind;
    std::uint64_t start = 0, end = 0;
    std::string previous_perms;
    std::uint64_t previous_end = 0;
    for (std::string line; std::getline(in, line);) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            start = std::stoull(line.substr(0, dash), nullptr, 16);
            end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            std::istringstream words(line.substr(space + 1));
            std::string perms, offset, device, inode, name;
            words >> perms >> offset >> device >> inode;
            std::getline(words >> std::ws, name);
            const bool after_guard = previous_end == start && previous_perms == "---p";
            if (name == "[heap]") kind = "main heap";
            else if (name == "[stack]") kind = "thread stacks";
            else if (name.starts_with("/memfd:") || name.starts_with("/dev/") ||
                     name.starts_with("/SYSV") || perms[3] == 's')
                kind = "shared memory and devices";
            else if (!name.empty() && name[0] != '[') kind = "libraries and files";
            else if (name.empty() && (start & ((64ull << 20) - 1)) == 0 && perms != "---p")
                kind = "malloc arenas";
            else if (name.empty() && after_guard && end - start <= (8ull << 20) + 4096)
                kind = "thread stacks";
            else kind = "other anonymous";
            previous_perms = perms;
            previous_end = end;
        } else if (line.starts_with("Rss:")) {
            kinds[kind] += std::stod(line.substr(4)) * 1024 / 1e6;
        }
    }
    return kinds;
}

// A field of a /proc reading, 0 when the kernel has none of that name.
double field(const std::map<std::string, double>& fields, const std::string& key) {
    const auto found = fields.find(key);
    return found == fields.end() ? 0 : found->second;
}

struct Reading {
    bool ok = false;
    std::string failure;
    bool busy = false;  // read after a minute without coming to rest
    double rss_mb = 0;
    std::map<std::string, double> status, rollup, kinds;
};

Reading read_memory(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    Reading r;
    r.status = kb_fields(proc / "status");
    r.rollup = kb_fields(proc / "smaps_rollup");
    r.kinds = resident_by_kind(pid);
    r.rss_mb = field(r.status, "VmRSS");
    r.ok = r.rss_mb > 0;
    return r;
}

// Asks the program to quit, and kills it when it has not within five seconds (a peer may wait
// on a question about its unsaved project).
void end_program(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    bench::wait_exit(pid);
}

// Runs `xdotool args` on the display of `env`; whether it succeeded.
bool xdotool(std::vector<std::string> args, const std::vector<std::string>& env) {
    args.insert(args.begin(), "xdotool");
    return bench::wait_exit(bench::spawn(std::move(args), env)) == 0;
}

// Waits up to `limit` for `done`, looking every 100 ms; false when it did not come or `pid`
// exited first.
bool wait_for(pid_t pid, std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (waitpid(pid, nullptr, WNOHANG) == pid || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// What is done to a program at rest before it is read again; the failure's text, or empty.
using Step = std::function<std::string(pid_t pid, const std::vector<std::string>& env)>;

// Exports the open project from the window as a person does with the keys: Ctrl+Shift+E opens
// the export sheet, Return takes its choice, Return in the save dialog its suggested name
// beside the project; done once `movie` is written (the writer puts it there complete).
Step export_from_window(fs::path movie) {
    return [movie = std::move(movie)](pid_t pid, const std::vector<std::string>& env) {
        if (!xdotool({"key", "ctrl+shift+e"}, env)) return std::string("took no keys");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        (void)xdotool({"key", "Return"}, env);
        const auto dialog = [&] {
            return xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid), "--name",
                            "Save As"},
                           env);
        };
        if (!wait_for(pid, std::chrono::seconds(30), dialog))
            return std::string("showed no save dialog for the export");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        (void)xdotool({"key", "Return"}, env);
        if (!wait_for(pid, std::chrono::minutes(5), [&] { return fs::exists(movie); }))
            return std::string("wrote no movie within five minutes");
        return std::string();
    };
}

// Starts `args` in a fresh home on the display, waits for its window and for it to be idle (a
// minute at most), runs `before_reading` when there is one and waits for it to be idle again,
// and reads its memory; the program is then ended.
Reading measure(const bench::VirtualDisplay& display, const bench::ScratchFolder& folder,
                const std::string& who, std::vector<std::string> args,
                const Step& before_reading = {}) {
    const fs::path home = folder / ("home-" + who);
    fs::create_directories(home);
    const std::vector<std::string> env{"DISPLAY=" + display.name, "HOME=" + home.string(),
                                       "XDG_DATA_HOME=" + (home / "data").string(),
                                       "XDG_CONFIG_HOME=" + (home / "config").string(),
                                       "XDG_RUNTIME_DIR=" + home.string(), "PATH=/usr/bin:/bin",
                                       "LANG=C.UTF-8"};
    const pid_t pid = bench::spawn(std::move(args), env);
    Reading r;
    if (!bench::wait_for_window(pid, env)) r.failure = "showed no window";
    else {
        bool idle = wait_until_idle(pid, std::chrono::seconds(60));
        const std::string failure = before_reading ? before_reading(pid, env) : std::string();
        if (!failure.empty()) r.failure = failure;
        else {
            if (before_reading) idle = wait_until_idle(pid, std::chrono::seconds(60));
            r = read_memory(pid);
            r.busy = !idle;
        }
    }
    end_program(pid);
    return r;
}

void print(const std::string& what, const Reading& r) {
    if (!r.ok) {
        std::printf("%-34s %s\n", what.c_str(), r.failure.c_str());
        return;
    }
    std::printf("%-34s VmRSS %6.0f MB  %3.0f threads  anon %5.0f  file %5.0f  shmem %5.0f  "
                "peak %5.0f\n",
                what.c_str(), r.rss_mb, field(r.status, "Threads"), field(r.rollup, "Pss_Anon"),
                field(r.rollup, "Pss_File"), field(r.rollup, "Pss_Shmem"), field(r.status, "VmHWM"));
    if (r.busy) std::printf("%-34s (still busy after a minute: read then)\n", "");
    std::printf("%-34s", "");
    for (const auto& [kind, mb] : r.kinds) std::printf("  %s %.0f", kind.c_str(), mb);
    std::printf("\n");
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main() {
    const bench::ScratchFolder folder;
    if (!make_films(folder)) {
        std::puts("ffmpeg could not make the films");
        return 1;
    }
    const std::string project = folder / "three films.vproj";
    auto data = document::write_project_value(three_film_project(folder), {});
    if (!data || !document::container::write_project_file(project, *data, false)) {
        std::puts("the project could not be written");
        return 1;
    }
    const bench::VirtualDisplay display;
    if (display.name.empty()) {
        std::puts("Xvfb did not start");
        return 1;
    }
    std::printf("load average before: ");
    std::fflush(stdout);
    (void)std::system("cut -d' ' -f1-3 /proc/loadavg");

    const Reading start = measure(display, folder, "start", {LUMORA_PROGRAM});
    print("Lumora, empty start screen", start);
    const Reading open = measure(display, folder, "open", {LUMORA_PROGRAM, project});
    print("Lumora, three films open", open);
    if (start.ok && open.ok)
        std::printf("%-34s %+.0f MB\n", "the project adds", open.rss_mb - start.rss_mb);
    const fs::path movie = folder / "three films.mp4";
    const Reading exported = measure(display, folder, "export", {LUMORA_PROGRAM, project},
                                     export_from_window(movie));
    print("Lumora, films open after an export", exported);
    if (open.ok && exported.ok)
        std::printf("%-34s %+.0f MB\n", "the export leaves", exported.rss_mb - open.rss_mb);

    double peer_mb = shotcut_measured_mb;
    if (installed("shotcut")) {
        const std::string mlt = folder / "three films.mlt";
        std::ofstream(mlt) << mlt_project(folder);
        const Reading shotcut_start = measure(display, folder, "shotcut-start", {"shotcut"});
        print("Shotcut, empty start", shotcut_start);
        const Reading shotcut = measure(display, folder, "shotcut", {"shotcut", mlt});
        print("Shotcut, three films open", shotcut);
        if (shotcut.ok) peer_mb = shotcut.rss_mb;
        else std::printf("Shotcut %s: against its measured %.0f MB\n", shotcut.failure.c_str(), peer_mb);
    } else {
        std::printf("Shotcut is not installed: against its measured %.0f MB\n", peer_mb);
    }
    if (open.ok)
        std::printf("three films open, Lumora over Shotcut: %.2f (%.0f MB against %.0f MB)\n",
                    open.rss_mb / peer_mb, open.rss_mb, peer_mb);
    if (exported.ok)
        std::printf("after an export, Lumora over Shotcut: %.2f (%.0f MB against %.0f MB)\n",
                    exported.rss_mb / peer_mb, exported.rss_mb, peer_mb);
    std::printf("load average after: ");
    std::fflush(stdout);
    (void)std::system("cut -d' ' -f1-3 /proc/loadavg");
    return open.ok && exported.ok ? 0 : 1;
}
