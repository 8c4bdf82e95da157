// Starts each program RUNS times, round-robin so that they share the same
// machine noise, with standard input from a file (or, with --pipe, from a
// pipe that `cat INPUT` writes) and output discarded. Prints a line per
// program: its path, its median wall time in microseconds and its peak RSS
// in KiB, separated by tabs.
//   bench_harness [--pipe] RUNS INPUT PROGRAM...
//
// The peak RSS is read from the program's own address space (VmHWM) at its
// exit, under ptrace, in a separate run that is not timed. wait4's ru_maxrss
// would not do: Linux carries the high-water mark of the address space that
// called exec over into the new one, so it reports the harness's size, not
// the program's, whenever that is larger.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void checkExit(const char* program, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {  // the untimed run's exec failed
    (void)std::fprintf(stderr, "cannot start %s: PROGRAM is a path\n", program);
    std::exit(1);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    (void)std::fprintf(stderr, "%s did not exit with status 0\n", program);
    std::exit(1);
  }
}

bool throughPipe = false;

[[noreturn]] void cannotOpen(const char* input) {
  (void)std::fprintf(stderr, "cannot open '%s': INPUT is a file's path\n", input);
  std::exit(1);
}

// Standard input for one run: the input file itself, or the read end of a
// pipe that a `cat INPUT` started here is writing. `writer` is cat's pid.
int openInput(const char* input, pid_t& writer) {
  writer = -1;
  if (access(input, R_OK) != 0) cannotOpen(input);
  if (!throughPipe) return open(input, O_RDONLY | O_CLOEXEC);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(input), nullptr};
  const int rc = posix_spawnp(&writer, "cat", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (rc != 0) {
    close(ends[0]);
    return -1;
  }
  return ends[0];
}

void closeInput(int in, pid_t writer) {
  close(in);
  if (writer > 0) waitpid(writer, nullptr, 0);
}

double runOnce(const char* program, const char* input) {
  const auto start = std::chrono::steady_clock::now();
  pid_t writer = -1;
  const int in = openInput(input, writer);
  if (in < 0) cannotOpen(input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
    (void)std::fprintf(stderr, "cannot start %s: PROGRAM is a path\n", program);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  closeInput(in, writer);
  const auto stop = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  checkExit(program, status);
  return std::chrono::duration<double, std::micro>(stop - start).count();
}

long vmHwmKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Runs the program once under ptrace and returns its peak RSS in KiB.
long peakRss(const char* program, const char* input) {
  pid_t writer = -1;
  const int in = openInput(input, writer);
  if (in < 0) cannotOpen(input);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(in, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    execv(program, argv);
    _exit(127);
  }
  long peak = -1;
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  if (WIFSTOPPED(status)) {
    // ptrace takes its data argument as a pointer-sized integer.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));  // NOLINT(performance-no-int-to-ptr)
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
      long deliver = 0;
      if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        peak = vmHwmKib(pid);
      } else {
        deliver = WSTOPSIG(status);
      }
      ptrace(PTRACE_CONT, pid, nullptr,
             reinterpret_cast<void*>(deliver));  // NOLINT(performance-no-int-to-ptr)
    }
  }
  closeInput(in, writer);
  checkExit(program, status);
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--pipe") {
    throughPipe = true;
    --argc;
    ++argv;
  }
  char* end = nullptr;
  const long runs = argc < 4 ? 0 : std::strtol(argv[1], &end, 10);
  if (runs < 1 || *end != '\0') {
    (void)std::fprintf(stderr, "usage: %s [--pipe] RUNS INPUT PROGRAM..., RUNS at least 1\n",
                       argv[0]);
    return 2;
  }
  const char* input = argv[2];
  const int programs = argc - 3;
  std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
  std::vector<long> peak(static_cast<std::size_t>(programs), 0);
  for (int p = 0; p < programs; ++p)
    peak[static_cast<std::size_t>(p)] = peakRss(argv[3 + p], input);
  for (long r = 0; r < runs; ++r) {
    for (int p = 0; p < programs; ++p) {
      times[static_cast<std::size_t>(p)].push_back(runOnce(argv[3 + p], input));
    }
  }
  for (int p = 0; p < programs; ++p) {
    auto& t = times[static_cast<std::size_t>(p)];
    std::nth_element(t.begin(), t.begin() + static_cast<long>(t.size() / 2), t.end());
    std::printf("%s\t%.1f\t%ld\n", argv[3 + p], t[t.size() / 2], peak[static_cast<std::size_t>(p)]);
  }
  return 0;
}
