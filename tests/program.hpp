// Runs the built quadratic program the way a user does: as a child process
// behind pipes, sockets, files or a pseudo-terminal, with a deadline on every
// wait.
#pragma once

#include <poll.h>
#include <spawn.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quadratic_test {

using Millis = std::chrono::milliseconds;
inline constexpr Millis kDefaultTimeout{10000};

// What a run keeps of standard output, and of standard error: the first
// Setup::kept_bytes, by default kKeptBytes (twice the most a test but the
// numerics checker expects, a 64 KiB rest), so that what a failing check
// prints of them stays small; and no more than kKeptWrites records of write
// calls (Outcome::writes). The rest is read, so that the program is not
// held up, and dropped, and what was kept then ends with kDropped, so that
// no expected output matches it.
inline constexpr std::size_t kKeptBytes = std::size_t{128} << 10;
inline constexpr std::size_t kKeptWrites = 4096;
inline constexpr char kDropped[] = "[... the rest of the output dropped]";

// What the child's standard input is, named as test names print it; what the
// program makes of each kind is HACKING.md's table, not restated here. The
// test writes into a pipe, a socket (a socketpair, or TCP and MPTCP on
// loopback), a terminal (the program reads the slave side, or the master
// side with the test on the slave), or makes a scratch file, or a loop
// device over one, that holds the input. Each kind is set up by its own
// `case` in Child::openInput, and run by a row of some table (the test
// HandBack.EveryKindOfStandardInputIsRun fails for a kind that none runs).
// clang-format off
#define QUADRATIC_TEST_STDIN_KINDS(X) \
  X(Pipe) \
  X(NamedPipe) \
  X(NamedPipeThatNeverHadAWriter) \
  X(Socket) \
  X(SocketWithPeekOffset) \
  X(Tcp) \
  X(TcpWithPeekOffset) \
  X(MptcpSocket) \
  X(PacketPipe) \
  X(PacketNamedPipe) \
  X(DatagramSocket) \
  X(DatagramSocketWithPeekOffset) \
  X(SeqpacketSocket) \
  X(Terminal) \
  X(TerminalOpenForWritingOnly) \
  X(PtyMaster) \
  X(Closed) \
  X(Directory) \
  X(DevNull) \
  X(File) \
  X(DirectIoFile) \
  X(FileOpenedForItsPathOnly) \
  X(BlockDevice) \
  X(DirectIoBlockDevice)
// clang-format on
#define QUADRATIC_TEST_ENUMERATOR(name) name,
enum class Stdin { QUADRATIC_TEST_STDIN_KINDS(QUADRATIC_TEST_ENUMERATOR) };
#undef QUADRATIC_TEST_ENUMERATOR
// What the child's standard output is: Packets is a seqpacket socket, one
// record per write call (Outcome::writes); Terminal passes output through
// as it is; TheTerminal is the one on standard input (Stdin::Terminal), as
// at a shell's prompt, echo and all; SealedFile cannot grow.
enum class Stdout {
  Pipe,
  Socket,
  Packets,
  Terminal,
  TheTerminal,
  File,
  SealedFile,
  Closed,
  DevFull,
  ReaderGone
};

// The kind's name, for test names and messages.
std::string nameOf(Stdin kind);
inline void PrintTo(Stdin kind, std::ostream* os) { *os << nameOf(kind); }

struct Setup {
  // When set, the command that runs in place of the program under test.
  std::vector<std::string> program;
  std::vector<std::string> args;  // after argv[0]
  // When set, a /bin/sh script that runs in place of the program and gets
  // the program's command line as "$@", e.g. `{ "$@"; cat; }`.
  std::string script;
  Stdin in = Stdin::Pipe;
  Stdout out = Stdout::Pipe;

  // How the input arrives. It is written this long after the start, or
  // after standard output first shows `input_after`; then, when `piece` is
  // set, at most `piece` bytes at a time with `pause` between writes. With
  // no input, standard input ends after the delay.
  Millis delay{0};
  std::string input_after;
  std::size_t piece = 0;
  Millis pause{0};
  // Each line of the input is written by a write call of its own: a packet
  // or datagram each, where the input keeps them apart.
  bool by_line = false;
  // The input is written again and again until the program stops reading.
  bool endless = false;
  // The test's end of standard input stays open once the input is written,
  // or from the start where there is none, as a peer that has nothing more
  // to say. (A terminal stays open once its input is written; with none, it
  // hangs up after the delay unless this is set.)
  bool keep_input_open = false;
  // With Stdin::Terminal: the input is typed before the start, as a
  // line-editing shell leaves it, which then makes the terminal canonical
  // again to run a command. Typed while the shell edits, the terminal is
  // non-canonical with ICRNL off; typed while a command ran, it was
  // canonical, and the shell then took it out of canonical mode to edit
  // (the input must end in a line break).
  enum class TypedAhead { No, WhileEditing, WhileACommandRan };
  TypedAhead typed_ahead = TypedAhead::No;

  // What the parent left on standard input. Its open file is non-blocking.
  bool nonblocking = false;
  // With a terminal: non-canonical mode with this VMIN (VTIME 0); and when
  // `canonical_when_typed` is set too, made canonical just before the input
  // is typed, as a shell does when it brings a job to the foreground.
  std::optional<unsigned char> vmin;
  bool canonical_when_typed = false;
  // With a terminal: canonical, but in EXTPROC mode with VMIN 2, as a
  // line-mode remote session has it: select then says it is ready only
  // where 2 bytes are queued.
  bool extproc = false;
  // With a terminal: its own line ends, VEOL and VEOL2, where not 0.
  char veol = 0;
  char veol2 = 0;
  // With a pipe: its capacity in bytes (F_SETPIPE_SZ), where not 0.
  int pipe_capacity = 0;
  // With Stdin::SocketWithPeekOffset, Stdin::TcpWithPeekOffset and
  // Stdin::DatagramSocketWithPeekOffset: where the peek offset is enabled.
  int peek_offset = 0;
  // With a socket: its receive low-water mark (SO_RCVLOWAT).
  int receive_low_water = 0;
  // With a file or block device: the input is written this far in, after a
  // hole, and standard input starts there; the file is then made at least
  // `file_size` bytes long. With a directory: its offset.
  std::uint64_t file_offset = 0;
  std::uint64_t file_size = 0;

  // Standard output's open file is non-blocking, as a parent may leave it.
  bool out_nonblocking = false;
  // Before the start, a pipe, socket or terminal on standard output is
  // filled so that it has room for only `out_room` more bytes (0: full; a
  // socket or terminal can only be full). A sealed file is that long and
  // can grow no further. Outcome::out leaves the filler out.
  std::optional<std::size_t> out_room;
  // The test starts reading standard output this long after the start.
  Millis out_delay{0};
  // With a socket on standard output: bytes sent to the program's end
  // before the start, which it never reads, so that its end is readable.
  std::string out_unread;

  // The program's file-size limit (RLIMIT_FSIZE) in bytes and its limit on
  // open descriptors (RLIMIT_NOFILE), set by prlimit(1) for the program
  // alone.
  std::optional<unsigned long long> file_size_limit;
  std::optional<unsigned> open_files_limit;
  // The program runs with this call on standard input refused, as a
  // sandbox may refuse it: a name that tests/refuse_call.cpp knows.
  std::string refused_call;

  // The whole run's deadline, from the start.
  Millis timeout = kDefaultTimeout;
  // How much of each output the run keeps.
  std::size_t kept_bytes = kKeptBytes;
};

// Set-ups with standard input, or standard output, of this kind.
inline Setup from(Stdin in) {
  Setup setup;
  setup.in = in;
  return setup;
}
inline Setup into(Stdout out) {
  Setup setup;
  setup.out = out;
  return setup;
}
// Standard input and output are one terminal, as at a shell's prompt; the
// keys are typed once the prompt has appeared.
Setup atATerminal(Setup setup = {});
// Standard input's open file is non-blocking, and the input comes 200 ms
// late.
Setup lateAndNonBlocking(Setup setup);
// A terminal in non-canonical mode with this VMIN, typed at `delay`.
Setup nonCanonical(unsigned char vmin, Millis delay = Millis(0));
// A terminal non-canonical when the run starts, as where a line-editing
// shell started it in the background, and canonical once its prompt is
// there, before anything is typed, as after `fg`.
Setup madeCanonicalOnceStarted();
// The program may have no more than `count` open descriptors.
Setup withOpenFilesLimit(Setup setup, unsigned count);
// A file or block device whose input starts `offset` bytes in.
Setup startingAt(Setup setup, std::uint64_t offset);
// The program runs with `call` on standard input refused, as a sandbox may
// refuse it: a name that tests/refuse_call.cpp knows.
Setup refusing(const char* call, Setup setup);

struct Outcome {
  std::string out;
  std::string err;
  bool exited = false;  // false: killed by a signal or by the deadline
  int status = -1;      // exit status when exited
  int signal = 0;       // terminating signal otherwise
  bool timed_out = false;
  // The CPU time, user and system, of the run and of what it waited for.
  Millis cpu{0};
  // The status flags (F_GETFL) of standard input's open file after the run,
  // or -1 where there is none or the test cannot see it; the same for
  // standard output's, where it is non-blocking.
  int stdin_flags = -1;
  int stdout_flags = -1;
  // Where a file, block device or directory on standard input was left
  // (its offset), or -1.
  long long stdin_offset = -1;
  // A socket's peek offset after the run: -1 where none is enabled; and its
  // receive low-water mark.
  int stdin_peek_offset = -1;
  int stdin_low_water = -1;
  // With Stdout::Packets: what each write call wrote.
  std::vector<std::string> writes;
};

// Runs the program as `setup` says, with `input` on standard input, and
// returns everything it did.
Outcome run(const std::string& input, const Setup& setup = {});

// A running program, for the tests that look at it while it runs. The
// destructor kills it if it is still running.
class Child {
 public:
  // Starts it as `setup` says, with `input` on standard input: in a scratch
  // file, typed ahead, or written from now on as the setup says.
  explicit Child(const Setup& setup, std::string input = "");
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Writes `bytes` to standard input in one write call: one datagram, an
  // empty one included.
  void send(const std::string& bytes) const;

  // Waits, reading nothing, until the program has filled standard output
  // (set up with Setup::out_room) and waits in a write to it. False when
  // `timeout`, or the run's deadline, passed first.
  bool awaitBlockedWriting(Millis timeout = kDefaultTimeout) const;

  // Feeds the input and collects the output until standard output shows
  // `text`. False when the deadline passed first, or the output ended.
  bool awaitOutput(const std::string& text);

  // What a next reader of standard input gets now, without waiting: the
  // rest of a file from its offset, or what a pipe or socket holds.
  std::string nextReaderGets();

  // Writes the rest of the input, closes standard input, collects all
  // output and waits for the exit, all within the setup's deadline.
  Outcome finish();

 private:
  bool pump(bool feeding, std::chrono::steady_clock::time_point deadline,
            const std::string& until = "");
  int due(pollfd (&fds)[3], bool feeding, std::chrono::steady_clock::time_point deadline);
  void openInput(const Setup& setup, posix_spawn_file_actions_t& actions);
  void openTerminal(const Setup& setup);
  std::string makeScratchFile(const Setup& setup);
  int openOutput(const Setup& setup, posix_spawn_file_actions_t& actions);
  void feed();
  void closeInput();
  void releaseOutput();

  std::string input_;
  std::string input_after_;
  int pid_ = -1;
  int in_ = -1;         // where the test writes the input
  int child_in_ = -1;   // the child's standard input, kept to read its flags
  int child_out_ = -1;  // the same for a non-blocking standard output
  int out_ = -1;
  int err_ = -1;
  std::size_t written_ = 0;
  std::size_t piece_ = 0;
  bool by_line_ = false;
  bool endless_ = false;
  bool keep_input_open_ = false;  // a terminal: closing it would hang it up
  bool hold_input_ = false;       // Setup::keep_input_open
  bool input_done_ = false;
  bool canonical_when_typed_ = false;  // Setup::canonical_when_typed, until typed
  Millis delay_{0};
  Millis pause_{0};
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::steady_clock::time_point next_write_;
  std::chrono::steady_clock::time_point read_out_at_;
  std::size_t filler_ = 0;  // bytes put into standard output before the start
  std::size_t kept_bytes_;  // Setup::kept_bytes
  bool packets_ = false;
  std::string out_file_;  // standard output's scratch file, with Stdout::File
  int sealed_ = -1;       // standard output, with Stdout::SealedFile
  Outcome result_;
};

// How the program under test reads a kind of standard input on this
// machine, as HACKING.md's table of builds says: as the Linux build does, a
// byte at a time, or not at all (and why not).
enum class Reads { AsOnLinux, ByteAtATime, NotAtAll };
struct HowItReads {
  Reads how;
  std::string why_not;
};
HowItReads readsAs(Stdin kind);

// Why this machine cannot run `setup` as it is meant, or an empty string:
// the kind of standard input cannot be made here, or the program under test
// does not read it here (readsAs), or cannot start under its limits.
std::string cannotRun(const Setup& setup);

// Whether the program under test is the build of the platform part that
// POSIX systems other than Linux compile.
bool otherPosixBuild();

// Whether the program under test runs under qemu-user.
bool runsUnderQemu();

// The command that starts the program under test, launcher included, and
// the numerics checker built as the program under test is.
std::vector<std::string> programCommand();
std::vector<std::string> checkerCommand();

// `text` as one word of a /bin/sh command line, quoted.
std::string shellWord(const std::string& text);

// What every run must show, whatever it was given: it ended by itself, with
// status 0, and wrote nothing to standard error.
void expectCleanExit(const Outcome& result);

}  // namespace quadratic_test
