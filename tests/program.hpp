// Runs the built quadratic program the way a user does: as a child process
// behind pipes or a pseudo-terminal, with a deadline on every wait.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quadratic_test {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kDefaultTimeout{10000};

// What the child's standard input and output are connected to.
enum class Stdin { Pipe, Closed, Directory, File };
enum class Stdout { Pipe, Closed, DevFull, ReaderGone };

struct Setup {
  std::vector<std::string> args;  // after argv[0]
  Stdin in = Stdin::Pipe;
  Stdout out = Stdout::Pipe;
  std::string file;  // standard input, with Stdin::File
  // When set, a /bin/sh script that runs in place of the program and gets
  // the program's command line as "$@", e.g. `{ "$@"; cat; }`.
  std::string script;
};

struct Outcome {
  std::string out;
  std::string err;
  bool exited = false;  // false: killed by a signal or by the deadline
  int status = -1;      // exit status when exited
  int signal = 0;       // terminating signal otherwise
  bool timed_out = false;
};

// A running program. The destructor kills it if it is still running.
class Child {
 public:
  explicit Child(const Setup& setup = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads standard output, writing nothing, until `count` bytes have arrived,
  // the output ends, or the deadline passes. Returns what has arrived so far.
  const std::string& awaitOutput(std::size_t count, Millis timeout = kDefaultTimeout);

  // Writes `input` (forever, repeated, when `endless`), closes standard input,
  // collects all output and waits for the exit.
  Outcome finish(const std::string& input, bool endless = false, Millis timeout = kDefaultTimeout);

 private:
  bool pump(const std::string* input, bool endless, std::size_t want_out,
            std::chrono::steady_clock::time_point deadline);
  void feed(const std::string& input, bool endless);
  void closeInput();

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::size_t written_ = 0;
  Outcome result_;
};

// Feeds `input` through pipes and returns everything the program did.
Outcome run(const std::string& input, const Setup& setup = {});

// Runs `script` (see Setup::script) with a scratch file that holds `contents`
// on its standard input.
Outcome runOnFile(const std::string& contents, const std::string& script);

// Runs the program on a pseudo-terminal: waits for `prompt` to appear, types
// `keys`, and returns the whole screen transcript once the program has exited.
Outcome runInTerminal(const std::string& prompt, const std::string& keys,
                      Millis timeout = kDefaultTimeout);

}  // namespace quadratic_test
