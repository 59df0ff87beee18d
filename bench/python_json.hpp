#pragma once
// Python's json module as a benchmark peer: its seconds for `json.loads` of a text, or for
// `json.dumps` (indent 4) of the text's objects, timed inside the interpreter so that its start
// is not counted. The programs that use it define LUMORA_PYTHON (Debian's interpreter).

#include <cstdio>
#include <fstream>
#include <string>

#include "scratch_folder.hpp"

namespace bench {

class PythonJson {
  public:
    explicit PythonJson(const std::string& text) {
        std::ofstream(folder_ / "text.json", std::ios::binary) << text;
        std::ofstream(folder_ / "time_json.py")
            << "import json, sys, time\n"
               "text = open(sys.argv[1], 'rb').read()\n"
               "if sys.argv[2] == 'loads':\n"
               "    start = time.perf_counter(); json.loads(text)\n"
               "else:\n"
               "    value = json.loads(text); start = time.perf_counter(); "
               "json.dumps(value, indent=4)\n"
               "print(time.perf_counter() - start)\n";
    }

    // "loads" or "dumps"; 0 when Python fails.
    double seconds(const char* work) const {
        const std::string command = std::string(LUMORA_PYTHON) + " '" + (folder_ / "time_json.py") +
                                    "' '" + (folder_ / "text.json") + "' " + work;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return 0;
        double seconds = 0;
        if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = 0;
        return ::pclose(pipe) == 0 ? seconds : 0;
    }

  private:
    ScratchFolder folder_;
};

}  // namespace bench
