// Replays fuzzer inputs through the program and checks each run against the
// input model and the reference answers, and what it leaves of a file and of
// a pipe against where the model stops reading.
//   fuzz_replay DIR...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "input_model.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace {

std::vector<std::string> inputsIn(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(dir, missing)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.' && name != "README.txt") {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Why the run on `input` is wrong, or an empty string.
std::string verdict(const std::string& input) {
  using namespace quadratic_test;
  const Outcome run = quadratic_test::run(input);
  if (run.timed_out) return "did not finish";
  if (!run.exited) return "killed by signal " + std::to_string(run.signal);
  if (run.status != 0) return "exit status " + std::to_string(run.status);
  if (!run.err.empty()) return "wrote to stderr: " + run.err.substr(0, 400);
  const Reading model = readInput(input);
  std::string why = checkTranscript(model.values, run.out);
  if (!why.empty()) return why;

  // From a file and from a pipe, the next reader must get exactly what
  // reading left.
  Setup next_reader;
  next_reader.script = R"({ "$@"; printf '#'; cat; })";
  next_reader.kept_bytes = input.size() + kKeptBytes;  // the rest of the input, and more
  const std::string expected = run.out + "#" + input.substr(model.consumed);
  Setup on_a_file = next_reader;
  on_a_file.in = Stdin::File;
  const Outcome on_file = quadratic_test::run(input, on_a_file);
  const Outcome on_pipe = quadratic_test::run(input, next_reader);
  for (const auto& [how, outcome] :
       {std::pair{"from a file", &on_file}, {"from a pipe", &on_pipe}}) {
    if (outcome->timed_out || outcome->status != 0)
      return std::string(how) + ": did not finish cleanly";
    if (outcome->out != expected) {
      return std::string(how) + ": the next reader did not get what the model leaves, byte " +
             std::to_string(model.consumed) + " on";
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  int diverged = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::string& path : inputsIn(argv[i])) {
      ++replayed;
      const std::string why = verdict(contents(path));
      if (!why.empty()) {
        ++diverged;
        std::printf("DIVERGES %s: %s\n", path.c_str(), why.c_str());
      }
    }
  }
  std::printf("replayed %d kept inputs: %d agree with the model, %d diverge\n", replayed,
              replayed - diverged, diverged);
  return replayed > 0 && diverged == 0 ? 0 : 1;
}
