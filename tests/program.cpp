#include "program.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "dialogue_text.hpp"

namespace quadratic_test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The harness writes into pipes whose reader may be gone; that must show up
// as EPIPE, not kill the test process.
const bool kSigpipeIgnored = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void closeFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Appends to `kept` what fits below `most` bytes of the `size` bytes at
// `data`; marks it with kDropped once, where some are left out. Returns how
// many it kept.
std::size_t keep(std::string& kept, const char* data, std::size_t size, std::size_t most) {
  if (kept.size() > most) return 0;  // marked already
  const std::size_t taken = std::min(size, most - kept.size());
  kept.append(data, taken);
  if (taken < size) kept += kDropped;
  return taken;
}

std::string scratchDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr ? dir : "/tmp";
}

void setNonblocking(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
    fail("fcntl");
  }
}

// Opens a named pipe in a scratch directory and removes its name. Returns
// the read end; `writer`, where given, gets the write end, and where not,
// no writer has ever opened it.
int openFifo(int* writer) {
  std::string dir = scratchDir() + "/quadratic-fifo-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) fail("mkdtemp " + dir);
  const std::string path = dir + "/stdin";
  if (::mkfifo(path.c_str(), 0600) != 0) fail("mkfifo " + path);
  // Non-blocking, the read end opens without a writer, and then the write
  // end opens at once.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer != nullptr) *writer = reader < 0 ? -1 : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ::unlink(path.c_str());
  ::rmdir(dir.c_str());
  if (reader < 0 || (writer != nullptr && *writer < 0)) fail("open " + path);
  setNonblocking(reader, false);
  return reader;
}

// The value of environment variable `name`, or an empty string.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// What this build tests (tests/CMakeLists.txt writes it): the commands that
// start the program and the numerics checker, launcher included; the build
// for other POSIX systems, where there is one; and whether the program
// writes Windows' line breaks.
struct UnderTest {
  std::vector<std::string> program;
  std::vector<std::string> checker;
  std::vector<std::string> other_posix;
  bool text_mode = false;
};

const UnderTest& underTest() {
  static const UnderTest under = [] {
    UnderTest read;
    std::ifstream file(QUADRATIC_UNDER_TEST);
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(file, line);) {
      if (line == "[program]") {
        section = &read.program;
      } else if (line == "[checker]") {
        section = &read.checker;
      } else if (line == "[other posix]") {
        section = &read.other_posix;
      } else if (line == "[text mode]") {
        section = nullptr;
        read.text_mode = std::getline(file, line) && line == "true";
      } else if (section != nullptr && !line.empty()) {
        section->push_back(line);
      }
    }
    if (read.program.empty() || read.checker.empty()) {
      throw std::runtime_error(std::string(QUADRATIC_UNDER_TEST) + " names no program");
    }
    return read;
  }();
  return under;
}

// The refusing helper, if any, then the limits, which prlimit(1) sets for
// the program alone, then the program and its arguments; all after the
// script, if there is one.
std::vector<char*> argvFor(const Setup& setup, std::vector<std::string>& storage) {
  storage.clear();
  if (!setup.script.empty()) storage.insert(storage.end(), {"/bin/sh", "-c", setup.script, "sh"});
  if (!setup.refused_call.empty()) {
    storage.insert(storage.end(), {QUADRATIC_REFUSE_CALL, setup.refused_call});
  }
  if (setup.file_size_limit || setup.open_files_limit) {
    storage.emplace_back("prlimit");
    if (setup.file_size_limit)
      storage.push_back("--fsize=" + std::to_string(*setup.file_size_limit));
    if (setup.open_files_limit) {
      storage.push_back("--nofile=" + std::to_string(*setup.open_files_limit));
    }
    storage.emplace_back("--");
  }
  const std::vector<std::string> program = setup.program.empty() ? programCommand() : setup.program;
  storage.insert(storage.end(), program.begin(), program.end());
  storage.insert(storage.end(), setup.args.begin(), setup.args.end());
  std::vector<char*> argv(storage.size() + 1, nullptr);
  std::transform(storage.begin(), storage.end(), argv.begin(),
                 [](std::string& s) { return s.data(); });
  return argv;
}

// Waits for the child to exit, killing it at the deadline: its process group,
// so that a script's children go too.
void reap(int& pid, Outcome& result, Clock::time_point deadline) {
  if (pid < 0) return;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) fail("wait4");
    if (Clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(Millis(1));
  }
  pid = -1;
  const auto millis = [](const timeval& t) { return Millis(t.tv_sec * 1000 + t.tv_usec / 1000); };
  result.cpu = millis(usage.ru_utime) + millis(usage.ru_stime);
  result.exited = WIFEXITED(status);
  if (result.exited) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Text-mode output with each "\r\n" turned back into "\n". A line feed
// without its carriage return is marked, so that no expected text matches.
std::string fromTextMode(const std::string& out) {
  std::string lf;
  lf.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) lf += "[line feed without \\r]";
    lf += out[i];
  }
  return lf;
}

// Peeks at socket `fd` then start at its peek offset, which is `at`, and
// move it on.
void enablePeekOffset(int fd, int at) {
  if (::setsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &at, sizeof at) != 0) fail("SO_PEEK_OFF");
}

// The peek offset of socket `fd`: -1 where none is enabled.
int peekOffsetOf(int fd) {
  int offset = -1;
  socklen_t size = sizeof offset;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &offset, &size) == 0 ? offset : -1;
}

// A pair of connected Unix sockets of `type`.
void openSocketPair(int type, int (&ends)[2]) {
  if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends) != 0) fail("socketpair");
}

constexpr int kMptcp = 262;  // IPPROTO_MPTCP, which Debian 12's headers lack

// A TCP (or MPTCP) connection on loopback: ends[0] is the accepted end,
// ends[1] the connecting one.
void connectOnLoopback(int (&ends)[2], int protocol = 0) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);  // NOLINT: the socket API's own cast
  if (listener < 0 || ::bind(listener, generic, size) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, generic, &size) != 0) {
    fail("listen on loopback");
  }
  ends[1] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  if (ends[1] < 0 || ::connect(ends[1], generic, size) != 0) fail("connect on loopback");
  ends[0] = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(listener);
  if (ends[0] < 0) fail("accept on loopback");
}

// Makes an empty file in the scratch directory and returns its path, with
// the descriptor open on it in `fd` (closed when `fd` is null).
std::string scratchFile(const std::string& stem, int* fd = nullptr) {
  std::string path = scratchDir() + "/quadratic-" + stem + "-XXXXXX";
  const int made = ::mkstemp(path.data());
  if (made < 0) fail("mkstemp " + path);
  if (fd != nullptr) {
    *fd = made;
  } else {
    ::close(made);
  }
  return path;
}

// A loop device over `file`, read-only, opened with `flags` as well; it goes
// away once the last descriptor on it is closed.
int openLoopDevice(const std::string& file, int flags) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const int backing = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (control < 0 || backing < 0) fail("open /dev/loop-control and " + file);
  int device = -1;
  // Another test may take the free device first: then ask again.
  for (int attempt = 0; device < 0 && attempt < 100; ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) fail("LOOP_CTL_GET_FREE");
    const std::string path = "/dev/loop" + std::to_string(number);
    const int loop = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (loop < 0) fail("open " + path);
    loop_config config{};
    config.fd = static_cast<unsigned>(backing);
    config.info.lo_flags = LO_FLAGS_READ_ONLY | LO_FLAGS_AUTOCLEAR;
    if (::ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
      device = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
      if (device < 0) fail("open " + path);
    } else if (errno != EBUSY) {
      fail("LOOP_CONFIGURE " + path);
    }
    ::close(loop);
  }
  ::close(backing);
  ::close(control);
  if (device < 0) fail("no free loop device");
  return device;
}

// Opens a pseudo-terminal whose ends no other child inherits, and lets
// `adjust` change the mode of the slave end.
template <class Adjust>
void openTerminalPair(int& master, int& slave, Adjust adjust) {
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) fail("openpty");
  (void)::fcntl(master, F_SETFD, FD_CLOEXEC);
  (void)::fcntl(slave, F_SETFD, FD_CLOEXEC);
  termios mode{};
  if (::tcgetattr(slave, &mode) != 0) fail("tcgetattr");
  adjust(mode);
  if (::tcsetattr(slave, TCSANOW, &mode) != 0) fail("tcsetattr");
}

// Fills the output that `fd` writes into with '#' until it has room for only
// `room` more bytes (0: until it is full). Returns the number of bytes.
std::size_t fillOutput(int fd, std::size_t room) {
  const int flags = ::fcntl(fd, F_GETFL);
  setNonblocking(fd, true);
  std::size_t filled = 0;
  if (room == 0) {
    // Until a round after a pause takes nothing: a terminal makes room
    // again for a while, as the kernel moves what it holds on to the reader.
    const std::string chunk(4096, '#');
    for (std::size_t round = 1; round != 0; std::this_thread::sleep_for(Millis(20))) {
      round = 0;
      for (ssize_t w = 0; (w = ::write(fd, chunk.data(), chunk.size())) > 0;) {
        round += static_cast<std::size_t>(w);
      }
      if (errno != EAGAIN) fail("fill standard output");
      filled += round;
    }
  } else {
    // A pipe's last page then has `room` bytes free, where short writes go.
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    if (capacity < 0 || static_cast<std::size_t>(capacity) <= room) fail("F_GETPIPE_SZ");
    const std::string filler(static_cast<std::size_t>(capacity) - room, '#');
    if (::write(fd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
      fail("fill standard output");
    }
    filled = filler.size();
  }
  if (::fcntl(fd, F_SETFL, flags) != 0) fail("fcntl");
  return filled;
}

// A file's contents, as much of them as a run keeps.
std::string contentsOf(const std::string& path, std::size_t most = kKeptBytes) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + path);
  char buf[4096];
  for (ssize_t r = 0; text.size() <= most && (r = ::read(fd, buf, sizeof buf)) > 0;) {
    keep(text, buf, static_cast<std::size_t>(r), most);
  }
  ::close(fd);
  return text;
}

bool onBlockDevice(Stdin kind) {
  return kind == Stdin::BlockDevice || kind == Stdin::DirectIoBlockDevice;
}

}  // namespace

std::string nameOf(Stdin kind) {
  switch (kind) {
#define QUADRATIC_TEST_NAME(name) \
  case Stdin::name:               \
    return #name;
    QUADRATIC_TEST_STDIN_KINDS(QUADRATIC_TEST_NAME)
#undef QUADRATIC_TEST_NAME
  }
  return "Unknown";
}

Setup atATerminal(Setup setup) {
  setup.in = Stdin::Terminal;
  setup.out = Stdout::TheTerminal;
  setup.input_after = kPrompt;
  return setup;
}

Setup lateAndNonBlocking(Setup setup) {
  setup.nonblocking = true;
  setup.delay = Millis(200);
  return setup;
}

Setup nonCanonical(unsigned char vmin, Millis delay) {
  Setup setup = from(Stdin::Terminal);
  setup.vmin = vmin;
  setup.delay = delay;
  return setup;
}

Setup madeCanonicalOnceStarted() {
  Setup setup = nonCanonical(1);
  setup.canonical_when_typed = true;
  setup.input_after = kPrompt;
  return setup;
}

Setup withOpenFilesLimit(Setup setup, unsigned count) {
  setup.open_files_limit = count;
  return setup;
}

Setup startingAt(Setup setup, std::uint64_t offset) {
  setup.file_offset = offset;
  return setup;
}

Setup refusing(const char* call, Setup setup) {
  setup.refused_call = call;
  return setup;
}

// Writes the input into a scratch file as `setup` says, and returns its
// path; openInput opens it and removes the name at once.
std::string Child::makeScratchFile(const Setup& setup) {
  int fd = -1;
  std::string path = scratchFile("input", &fd);
  const auto at = static_cast<off_t>(setup.file_offset);
  bool written =
      ::pwrite(fd, input_.data(), input_.size(), at) == static_cast<ssize_t>(input_.size());
  // A loop device is as long as its file in whole 512-byte sectors.
  std::uint64_t size = std::max<std::uint64_t>(setup.file_size, setup.file_offset + input_.size());
  if (onBlockDevice(setup.in)) size = (size + 511) / 512 * 512;
  written = written && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    fail("scratch file " + path);
  }
  input_.clear();
  return path;
}

// Connects standard input as `setup` says: sets child_in_ (kept to read its
// flags) and in_, where the test writes.
void Child::openInput(const Setup& setup, posix_spawn_file_actions_t& actions) {
  int ends[2] = {-1, -1};
  std::string scratch;  // a file kind's scratch file, which goes once opened
  switch (setup.in) {
    case Stdin::Pipe:
      if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
      break;
    case Stdin::PacketPipe:
      if (::pipe2(ends, O_CLOEXEC | O_DIRECT) != 0) fail("pipe2(O_DIRECT)");
      break;
    case Stdin::NamedPipe:
      child_in_ = openFifo(&in_);
      break;
    case Stdin::PacketNamedPipe: {
      // Packet mode is the writer's: Linux refuses to open a named pipe
      // with O_DIRECT, but lets its flags take it.
      child_in_ = openFifo(&in_);
      const int flags = ::fcntl(in_, F_GETFL);
      if (flags < 0 || ::fcntl(in_, F_SETFL, flags | O_DIRECT) != 0) fail("F_SETFL O_DIRECT");
      break;
    }
    case Stdin::NamedPipeThatNeverHadAWriter:
      child_in_ = openFifo(nullptr);
      break;
    case Stdin::Socket:
      openSocketPair(SOCK_STREAM, ends);
      break;
    case Stdin::SocketWithPeekOffset:
      openSocketPair(SOCK_STREAM, ends);
      enablePeekOffset(ends[0], setup.peek_offset);
      break;
    case Stdin::DatagramSocket:
      openSocketPair(SOCK_DGRAM, ends);
      break;
    case Stdin::DatagramSocketWithPeekOffset:
      openSocketPair(SOCK_DGRAM, ends);
      enablePeekOffset(ends[0], setup.peek_offset);
      break;
    case Stdin::SeqpacketSocket:
      openSocketPair(SOCK_SEQPACKET, ends);
      break;
    case Stdin::Tcp:
      connectOnLoopback(ends);
      break;
    case Stdin::TcpWithPeekOffset:
      connectOnLoopback(ends);
      enablePeekOffset(ends[0], setup.peek_offset);
      break;
    case Stdin::MptcpSocket:
      connectOnLoopback(ends, kMptcp);
      break;
    case Stdin::Terminal:
    case Stdin::TerminalOpenForWritingOnly:
      openTerminal(setup);
      break;
    case Stdin::PtyMaster:
      // The test writes to the slave, in canonical mode, its output passed
      // through as it is; closing it ends the input.
      openTerminalPair(child_in_, in_,
                       [](termios& mode) { mode.c_oflag &= ~static_cast<tcflag_t>(OPOST); });
      break;
    case Stdin::Closed:
      break;
    case Stdin::Directory:
      child_in_ = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      break;
    case Stdin::DevNull:
      child_in_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      break;
    case Stdin::File:
      scratch = makeScratchFile(setup);
      child_in_ = ::open(scratch.c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case Stdin::DirectIoFile:
      scratch = makeScratchFile(setup);
      child_in_ = ::open(scratch.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
      break;
    case Stdin::FileOpenedForItsPathOnly:
      scratch = makeScratchFile(setup);
      child_in_ = ::open(scratch.c_str(), O_PATH | O_CLOEXEC);
      break;
    case Stdin::BlockDevice:
      scratch = makeScratchFile(setup);
      child_in_ = openLoopDevice(scratch, 0);
      break;
    case Stdin::DirectIoBlockDevice:
      scratch = makeScratchFile(setup);
      child_in_ = openLoopDevice(scratch, O_DIRECT);
      break;
  }
  if (!scratch.empty()) ::unlink(scratch.c_str());
  if (setup.pipe_capacity != 0 && ::fcntl(ends[1], F_SETPIPE_SZ, setup.pipe_capacity) < 0) {
    fail("F_SETPIPE_SZ");
  }
  if (setup.file_offset != 0 && child_in_ >= 0 &&
      ::lseek(child_in_, static_cast<off_t>(setup.file_offset), SEEK_SET) < 0) {
    fail("lseek to the start of the input");
  }
  if (setup.receive_low_water != 0 &&
      ::setsockopt(ends[0], SOL_SOCKET, SO_RCVLOWAT, &setup.receive_low_water,
                   sizeof setup.receive_low_water) != 0) {
    fail("SO_RCVLOWAT");
  }
  if (ends[0] >= 0) {
    child_in_ = ends[0];
    in_ = ends[1];
  }
  if (setup.in != Stdin::Closed && child_in_ < 0) fail("standard input");
  if (setup.nonblocking && child_in_ >= 0) setNonblocking(child_in_, true);
  if (child_in_ >= 0) {
    posix_spawn_file_actions_adddup2(&actions, child_in_, 0);
  } else {
    posix_spawn_file_actions_addclose(&actions, 0);
  }
}

// A pseudo-terminal for standard input: the test types into its master end
// (in_); the program reads the other (child_in_), in canonical mode (in
// EXTPROC mode with VMIN 2 where `setup.extproc` says so), or in
// non-canonical mode with VMIN `setup.vmin` and VTIME 0, with the line ends
// the setup gives. Typed ahead, the input is in its queue before the start.
void Child::openTerminal(const Setup& setup) {
  openTerminalPair(in_, child_in_, [&setup](termios& mode) {
    mode.c_cc[VEOL] = static_cast<cc_t>(setup.veol);
    mode.c_cc[VEOL2] = static_cast<cc_t>(setup.veol2);
    if (setup.extproc) {
      mode.c_lflag |= EXTPROC;
      mode.c_cc[VMIN] = 2;
    }
    if (!setup.vmin) return;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    mode.c_cc[VMIN] = *setup.vmin;
    mode.c_cc[VTIME] = 0;
  });
  keep_input_open_ = true;
  canonical_when_typed_ = setup.canonical_when_typed;
  if (setup.in == Stdin::TerminalOpenForWritingOnly) {
    const int writing_only = ::open(::ptsname(in_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (writing_only < 0) fail("open the terminal for writing only");
    ::close(child_in_);
    child_in_ = writing_only;
  }
  if (setup.typed_ahead == Setup::TypedAhead::No) return;
  termios canonical{};
  if (::tcgetattr(child_in_, &canonical) != 0) fail("tcgetattr");
  termios editing = canonical;
  editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  editing.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  const bool while_editing = setup.typed_ahead == Setup::TypedAhead::WhileEditing;
  // The terminal takes what is typed in a moment of its own: all of it,
  // where it is non-canonical; where canonical, all but each Ctrl-D, which
  // FIONREAD does not count. Then it is non-canonical, and each Ctrl-D a NUL.
  const auto await = [this](std::size_t bytes) {
    int queued = 0;
    while (::ioctl(child_in_, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) < bytes &&
           Clock::now() < deadline_) {
      std::this_thread::sleep_for(Millis(1));
    }
  };
  if (while_editing && ::tcsetattr(child_in_, TCSANOW, &editing) != 0) fail("tcsetattr");
  if (::write(in_, input_.data(), input_.size()) != static_cast<ssize_t>(input_.size())) {
    fail("type ahead");
  }
  if (!while_editing) {
    await(input_.size() -
          static_cast<std::size_t>(std::count(input_.begin(), input_.end(), '\x04')));
    if (::tcsetattr(child_in_, TCSANOW, &editing) != 0) fail("tcsetattr");
  }
  await(input_.size());
  if (::tcsetattr(child_in_, TCSANOW, &canonical) != 0) fail("tcsetattr");
  input_.clear();
  input_done_ = true;
}

// Connects standard output as `setup` says: sets out_, where the test reads,
// and returns the child's end of a pipe or socket (-1 for the other kinds).
int Child::openOutput(const Setup& setup, posix_spawn_file_actions_t& actions) {
  int ends[2] = {-1, -1};
  switch (setup.out) {
    case Stdout::Pipe:
    case Stdout::ReaderGone:
      if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
      break;
    case Stdout::Socket:
    case Stdout::Packets: {
      const int type = setup.out == Stdout::Socket ? SOCK_STREAM : SOCK_SEQPACKET;
      if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends) != 0) fail("socketpair");
      packets_ = setup.out == Stdout::Packets;
      break;
    }
    case Stdout::Terminal:
      openTerminalPair(ends[0], ends[1], [](termios& mode) {
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // "\n" stays "\n"
      });
      break;
    case Stdout::TheTerminal:
      if (setup.in != Stdin::Terminal) {
        throw std::invalid_argument("Stdout::TheTerminal is standard input's: Stdin::Terminal");
      }
      // Read where the test types; the slave end is the program's alone, so
      // that reading ends (EIO) once the program is gone.
      out_ = ::fcntl(in_, F_DUPFD_CLOEXEC, 0);
      if (out_ < 0) fail("dup the terminal");
      posix_spawn_file_actions_adddup2(&actions, child_in_, 1);
      return -1;
    case Stdout::File: {
      out_file_ = scratchFile("output");
      posix_spawn_file_actions_addopen(&actions, 1, out_file_.c_str(), O_WRONLY | O_TRUNC, 0);
      return -1;
    }
    case Stdout::SealedFile: {
      // Kept open here, so that what the program wrote, up to the offset it
      // left, can be read back.
      sealed_ = ::memfd_create("quadratic-output", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      if (sealed_ < 0 ||
          ::ftruncate(sealed_, static_cast<off_t>(setup.out_room.value_or(0))) != 0 ||
          ::fcntl(sealed_, F_ADD_SEALS, F_SEAL_GROW) != 0) {
        fail("memfd sealed against growing");
      }
      posix_spawn_file_actions_adddup2(&actions, sealed_, 1);
      return -1;
    }
    case Stdout::Closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      return -1;
    case Stdout::DevFull:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  if (setup.out_room) filler_ = fillOutput(ends[1], *setup.out_room);
  if (!setup.out_unread.empty() &&
      ::write(ends[0], setup.out_unread.data(), setup.out_unread.size()) !=
          static_cast<ssize_t>(setup.out_unread.size())) {
    fail("write what standard output holds unread");
  }
  if (setup.out_nonblocking) setNonblocking(ends[1], true);
  if (setup.out == Stdout::ReaderGone) {
    ::close(ends[0]);
  } else {
    out_ = ends[0];
  }
  return ends[1];
}

Child::Child(const Setup& setup, std::string input)
    : input_(std::move(input)),
      input_after_(setup.input_after),
      piece_(setup.piece),
      by_line_(setup.by_line),
      endless_(setup.endless),
      keep_input_open_(setup.keep_input_open),
      hold_input_(setup.keep_input_open),
      delay_(setup.delay),
      pause_(setup.pause),
      deadline_(Clock::now() + setup.timeout),
      kept_bytes_(setup.kept_bytes) {
  (void)kSigpipeIgnored;
  int err_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe");
  err_ = err_pipe[0];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  openInput(setup, actions);
  const int child_out = openOutput(setup, actions);
  kept_bytes_ += filler_;  // read back with the output, then left out
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

  // The child starts with the default actions of the signals that failed
  // writes raise, as from a shell.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A process group of its own, so that a kill reaches whatever it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> storage;
  auto argv = argvFor(setup, storage);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // A non-blocking output stays open here, so that its flags can be read
  // once the program is done with it.
  if (setup.out_nonblocking) {
    child_out_ = child_out;
  } else if (child_out >= 0) {
    ::close(child_out);
  }
  ::close(err_pipe[1]);
  // At a terminal, reading its master ends once the program has closed its
  // slave end; the test keeps none.
  if (setup.out == Stdout::TheTerminal) closeFd(child_in_);
  if (rc != 0) {
    errno = rc;
    fail("posix_spawn " + storage[0]);
  }
  pid_ = pid;
  if (in_ >= 0) setNonblocking(in_, true);
  next_write_ = Clock::now() + delay_;
  read_out_at_ = Clock::now() + setup.out_delay;
  // What the input takes now is written now, unless it is to come later.
  if (!input_.empty() && in_ >= 0 && input_after_.empty() && delay_ == Millis(0)) feed();
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  closeFd(in_);
  closeFd(child_in_);
  closeFd(child_out_);
  closeFd(out_);
  closeFd(err_);
  closeFd(sealed_);
  if (!out_file_.empty()) ::unlink(out_file_.c_str());
}

void Child::closeInput() { closeFd(in_); }

// Writes what the pipe takes of the input; closes standard input once all
// of it is written, or when the program stops reading.
void Child::feed() {
  if (canonical_when_typed_) {
    // Through the master end: the slave may be the program's alone.
    termios mode{};
    if (::tcgetattr(in_, &mode) != 0) fail("tcgetattr");
    mode.c_lflag |= ICANON;
    if (::tcsetattr(in_, TCSANOW, &mode) != 0) fail("tcsetattr");
    canonical_when_typed_ = false;
  }
  const std::size_t at = endless_ ? written_ % input_.size() : written_;
  std::size_t size = input_.size() - at;
  if (piece_ != 0) {
    size = std::min(size, piece_);
    next_write_ = Clock::now() + pause_;
  }
  const std::size_t line_end = input_.find('\n', at);
  if (by_line_ && line_end != std::string::npos) size = std::min(size, line_end + 1 - at);
  const ssize_t w = ::write(in_, input_.data() + at, size);
  if (w > 0) written_ += static_cast<std::size_t>(w);
  if ((w < 0 && errno != EAGAIN) || (!endless_ && written_ == input_.size())) {
    if (keep_input_open_) {
      input_done_ = true;
    } else {
      closeInput();
    }
  }
}

// Appends what is ready on `fd` to `into`, and to `writes` as one record
// where it is given, as much as a run keeps of them; closes `fd` at its end.
static void drain(int& fd, std::string& into, std::size_t most,
                  std::vector<std::string>* writes = nullptr) {
  char buf[65536];
  const ssize_t r = ::read(fd, buf, sizeof buf);
  if (r > 0) {
    const auto size = static_cast<std::size_t>(r);
    const bool marked = into.size() > most;
    const bool whole = keep(into, buf, size, most) == size;
    // The records end with kDropped where the bytes do, or once there are
    // kKeptWrites of them.
    if (writes != nullptr && !marked && writes->size() <= kKeptWrites) {
      if (whole && writes->size() < kKeptWrites) {
        writes->emplace_back(buf, size);
      } else {
        writes->emplace_back(kDropped);
      }
    }
  } else if (r == 0 || errno != EINTR) {
    closeFd(fd);
  }
}

// Sets up `fds` to wait for what is due: feeding the input (once standard
// output shows `input_after_`, after the delay, then the pause after each
// piece), reading the output (after its delay), and reading standard
// error. Returns how long poll may wait.
int Child::due(pollfd (&fds)[3], bool feeding, Clock::time_point deadline) {
  if (!input_after_.empty() && result_.out.find(input_after_) != std::string::npos) {
    input_after_.clear();
    next_write_ = Clock::now() + delay_;
  }
  const auto now = Clock::now();
  const bool writing = feeding && in_ >= 0 && !input_done_ && input_after_.empty();
  const bool reading = now >= read_out_at_;
  fds[0] = {writing && now >= next_write_ ? in_ : -1, POLLOUT, 0};
  fds[1] = {reading ? out_ : -1, POLLIN, 0};
  fds[2] = {err_, POLLIN, 0};
  int timeout = remainingMs(deadline);
  if (writing && now < next_write_) timeout = std::min(timeout, remainingMs(next_write_) + 1);
  if (!reading) timeout = std::min(timeout, remainingMs(read_out_at_) + 1);
  return timeout;
}

// One poll loop for everything: feeding input, draining both outputs, until
// both end, or standard output shows `until` where it is given. Returns
// false when the deadline passed first.
bool Child::pump(bool feeding, Clock::time_point deadline, const std::string& until) {
  while (out_ >= 0 || err_ >= 0) {
    if (!until.empty() && result_.out.find(until) != std::string::npos) return true;
    // On every round, not only when poll times out: a program that writes
    // or reads without end keeps it ready for ever.
    if (Clock::now() >= deadline) return false;
    pollfd fds[3];
    const int ready = ::poll(fds, 3, due(fds, feeding, deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) fail("poll");
    if (fds[0].revents != 0) feed();
    if (fds[1].revents != 0) {
      drain(out_, result_.out, kept_bytes_, packets_ ? &result_.writes : nullptr);
    }
    if (fds[2].revents != 0) drain(err_, result_.err, kept_bytes_);
    if (err_ < 0) releaseOutput();
  }
  return true;
}

// Standard error ends when the program is gone: the flags of a non-blocking
// output are final then, and the output may end too.
void Child::releaseOutput() {
  if (child_out_ < 0) return;
  result_.stdout_flags = ::fcntl(child_out_, F_GETFL);
  closeFd(child_out_);
}

void Child::send(const std::string& bytes) const {
  if (::write(in_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    fail("write standard input");
  }
}

bool Child::awaitBlockedWriting(Millis timeout) const {
  // Standard output holds all the program wrote so far, and the program
  // sleeps in write(1, ...): the host's system call, or i386's under this
  // kernel (a natively run 32-bit build).
  const std::string wanted[] = {std::to_string(SYS_write) + " 0x1 ", "4 0x1 "};
  const std::string syscall = "/proc/" + std::to_string(pid_) + "/syscall";
  for (const auto deadline = std::min(Clock::now() + timeout, deadline_); Clock::now() < deadline;
       std::this_thread::sleep_for(Millis(2))) {
    const std::string now = contentsOf(syscall);
    for (const std::string& w : wanted) {
      if (now.rfind(w, 0) == 0) return true;
    }
  }
  return false;
}

bool Child::awaitOutput(const std::string& text) {
  return pump(!input_.empty(), deadline_, text) && result_.out.find(text) != std::string::npos;
}

std::string Child::nextReaderGets() {
  std::string got;
  char buf[4096];
  // As much as a run keeps, within the deadline, where something goes on
  // writing into standard input.
  for (pollfd ready{child_in_, POLLIN, 0}; got.size() <= kept_bytes_ && Clock::now() < deadline_ &&
                                           ::poll(&ready, 1, 0) == 1 &&
                                           (ready.revents & POLLIN) != 0;) {
    const ssize_t n = ::read(child_in_, buf, sizeof buf);
    if (n <= 0) break;
    keep(got, buf, static_cast<std::size_t>(n), kept_bytes_);
  }
  return got;
}

Outcome Child::finish() {
  // With no input, standard input ends (a terminal hangs up) once the delay
  // is over.
  if (input_.empty() && !input_done_ && !hold_input_) {
    std::this_thread::sleep_until(std::min(next_write_, deadline_));
    closeInput();
  }
  if (!pump(!input_.empty(), deadline_)) result_.timed_out = true;
  // Past its deadline a run is killed before its input ends, which would
  // let it finish by itself.
  if (result_.timed_out) reap(pid_, result_, Clock::now());
  closeInput();
  reap(pid_, result_, deadline_);
  if (child_in_ >= 0) {
    result_.stdin_flags = ::fcntl(child_in_, F_GETFL);
    struct stat st {};
    const bool known = ::fstat(child_in_, &st) == 0;
    if (known && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISDIR(st.st_mode))) {
      result_.stdin_offset = ::lseek(child_in_, 0, SEEK_CUR);
    }
    if (known && S_ISSOCK(st.st_mode)) {
      result_.stdin_peek_offset = peekOffsetOf(child_in_);
      socklen_t size = sizeof result_.stdin_low_water;
      (void)::getsockopt(child_in_, SOL_SOCKET, SO_RCVLOWAT, &result_.stdin_low_water, &size);
    }
  }
  if (!out_file_.empty()) result_.out = contentsOf(out_file_, kept_bytes_);
  if (sealed_ >= 0) {
    const off_t written = ::lseek(sealed_, 0, SEEK_CUR);
    result_.out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    if (written > 0 && ::pread(sealed_, result_.out.data(), result_.out.size(), 0) != written) {
      fail("read back the sealed output");
    }
  }
  if (filler_ != 0) {
    if (result_.out.compare(0, filler_, std::string(filler_, '#')) != 0) {
      result_.out.insert(0, "[the filler did not come first]");
    } else {
      result_.out.erase(0, filler_);
    }
  }
  if (underTest().text_mode) result_.out = fromTextMode(result_.out);
  return result_;
}

Outcome run(const std::string& input, const Setup& setup) { return Child(setup, input).finish(); }

std::vector<std::string> programCommand() {
  if (std::string path = environment("QUADRATIC_TEST_PROGRAM"); !path.empty()) return {path};
  return underTest().program;
}

std::vector<std::string> checkerCommand() { return underTest().checker; }

bool otherPosixBuild() {
  return !underTest().other_posix.empty() && programCommand() == underTest().other_posix;
}

bool runsUnderQemu() { return programCommand().front().find("/qemu-") != std::string::npos; }

std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (const char ch : text) word += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return word + "'";
}

void expectCleanExit(const Outcome& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(result.exited) << "killed by signal " << result.signal;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

HowItReads readsAs(Stdin kind) {
  const char* const only_linux =
      " exists only on Linux, and the build for other POSIX systems does not handle it";
  switch (kind) {
    case Stdin::Pipe:
    case Stdin::NamedPipe:
      // No tee(2) elsewhere.
      return {otherPosixBuild() ? Reads::ByteAtATime : Reads::AsOnLinux, ""};
    case Stdin::SocketWithPeekOffset:
    case Stdin::TcpWithPeekOffset:
      if (otherPosixBuild()) return {Reads::NotAtAll, std::string("SO_PEEK_OFF") + only_linux};
      // qemu-user does not pass setsockopt(SO_PEEK_OFF) on: the offset
      // cannot be reset.
      return {runsUnderQemu() ? Reads::ByteAtATime : Reads::AsOnLinux, ""};
    case Stdin::DatagramSocketWithPeekOffset:
      if (otherPosixBuild()) return {Reads::NotAtAll, std::string("SO_PEEK_OFF") + only_linux};
      if (runsUnderQemu()) {
        return {Reads::NotAtAll,
                "qemu-user does not pass setsockopt(SO_PEEK_OFF) on: the offset cannot be reset, "
                "so no message is peeked"};
      }
      return {Reads::AsOnLinux, ""};
    case Stdin::PacketPipe:
    case Stdin::PacketNamedPipe:
      if (otherPosixBuild()) {
        return {Reads::NotAtAll,
                std::string("packet mode (a pipe opened with O_DIRECT)") + only_linux};
      }
      return {Reads::AsOnLinux, ""};
    case Stdin::DirectIoFile:
    case Stdin::DirectIoBlockDevice:
      if (otherPosixBuild()) return {Reads::NotAtAll, std::string("O_DIRECT") + only_linux};
      return {Reads::AsOnLinux, ""};
    default:
      return {Reads::AsOnLinux, ""};
  }
}

namespace {

bool directIoWorks() {
  const std::string path = scratchFile("direct");
  const int direct = ::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
  ::unlink(path.c_str());
  if (direct < 0) return false;
  ::close(direct);
  return true;
}

bool loopDevicesWork() {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) return false;
  ::close(control);
  return true;
}

bool mptcpWorks() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, kMptcp);
  if (probe < 0) return false;
  ::close(probe);
  return true;
}

// Whether the program can start with no descriptor beyond 0, 1 and 2: a
// dynamically linked one cannot, as its loader must open its libraries.
bool startsWithoutSpareDescriptors() {
  static const bool starts = [] {
    const Outcome result = run("1 2 1\n", withOpenFilesLimit({}, 3));
    return result.err.find("error while loading shared libraries") == std::string::npos;
  }();
  return starts;
}

}  // namespace

std::string cannotRun(const Setup& setup) {
  const Stdin kind = setup.in;
  if ((kind == Stdin::DirectIoFile || kind == Stdin::DirectIoBlockDevice) && !directIoWorks()) {
    return "the scratch directory's file system refuses direct I/O";
  }
  if (onBlockDevice(kind) && !loopDevicesWork()) {
    return "a loop device needs root and /dev/loop-control";
  }
  if (kind == Stdin::MptcpSocket && !mptcpWorks()) return "the kernel has no MPTCP";
  if (const HowItReads reads = readsAs(kind); reads.how == Reads::NotAtAll) return reads.why_not;
  if (setup.refused_call.find("ptsname") != std::string::npos && otherPosixBuild()) {
    return "the build for other POSIX systems tells a pty master by ptsname(3), which this refuses";
  }
  if (setup.refused_call.find("copy-read") != std::string::npos && runsUnderQemu()) {
    return "qemu-user opens descriptors of its own: the program's copy pipe is not descriptor 3";
  }
  if (setup.open_files_limit) {
    if (runsUnderQemu()) return "qemu-user needs descriptors of its own";
    if (!startsWithoutSpareDescriptors()) {
      return "the program is linked dynamically: its loader needs a descriptor to start";
    }
  }
  return "";
}

}  // namespace quadratic_test
