// quadratic: asks for three integer coefficients and solves a*x^2 + b*x + c = 0.

// 64-bit file offsets on 32-bit targets too, so that a file on standard input
// may be larger than 2 GiB. It must come before every header.
#define _FILE_OFFSET_BITS 64  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

#include <cfloat>
#include <cmath>
#include <iostream>

// The printed digits are right only when every double operation is rounded
// once, to double, as IEEE 754 says. Builds that cannot promise that must
// not compile, rather than print wrong roots.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__NO_SIGNED_ZEROS__) || defined(__RECIPROCAL_MATH__) || defined(__ASSOCIATIVE_MATH__)
#error \
    "quadratic needs IEEE 754 double arithmetic: -ffast-math, -Ofast and their parts (-ffinite-math-only, -fno-signed-zeros, -freciprocal-math) change the printed roots; build without them"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error \
    "quadratic needs each double operation rounded to double (FLT_EVAL_METHOD 0), but this target keeps wider intermediates, as the x87 unit does; on 32-bit x86 build with -msse2 -mfpmath=sse, as the project's CMake build does"
#endif

// The standard streams' plumbing, which depends on the platform. It is
// defined after main, so that the program reads from the top.
namespace platform {
// Gives std::cin and std::cout buffers of the program's own: the input's
// gives up only what extraction consumed, and the output's writes the whole
// answer to any kind of output that can take it, and no failed write ends
// the process, whose exit status is always 0.
void takeOverStandardStreams();
// Hands what extraction did not consume to the next reader, before the
// answer, so that a reader who goes on once it arrives finds it settled.
void handBackStandardInput();
// Flushes the output, and gives the standard streams their own buffers back.
void restoreStandardStreams();
}  // namespace platform

// A double and the exact error of rounding to it: value + error is exact.
struct RoundedWithError {
  double value;
  double error;
};

// x*y - z for whole numbers with |x| <= 2^33, |y| <= 2^31 and |z| <= 2^64.
// The value is what a correctly rounded fma(x, y, -z) gives, but std::fma
// is not used: some C libraries' fma rounds more than once (MinGW-w64's
// does). x and y are split into 16-bit limbs and z into 32-bit ones. The
// high part, (x1*y1 - z1) * 2^32, is a whole number below 2^34 scaled by a
// power of two, and the low part one below 2^52, so both are exact; only
// their sum rounds, and Knuth's two-sum recovers its error exactly.
inline RoundedWithError productMinus(double x, double y, double z) {
  constexpr double k16 = 65536.0;
  constexpr double k32 = 4294967296.0;
  const double x1 = std::floor(x / k16);
  const double x0 = x - x1 * k16;
  const double y1 = std::floor(y / k16);
  const double y0 = y - y1 * k16;
  const double z1 = std::floor(z / k32);
  const double z0 = z - z1 * k32;
  const double high = (x1 * y1 - z1) * k32;
  const double low = (x1 * y0 + x0 * y1) * k16 + x0 * y0 - z0;
  const double value = high + low;
  const double low_as_added = value - high;
  return {value, (high - (value - low_as_added)) + (low - low_as_added)};
}

class QuadraticEquation {
 public:
  QuadraticEquation(double _a, double _b, double _c) : a(_a), b(_b), c(_c) {
    if (a == 0.0) {
      std::cout << "Constructor: Warning - coefficient a is zero! Cannot resolve roots."
                << std::endl;
    }
  }

  // b*b - 4*a*c correctly rounded, or -1 when a is zero. Let w be the rounded
  // product (4*a)*c, and f the double nearest to b*b - w. Then
  // b*b - 4ac = f + (f's rounding error + (w - 4ac)), and all three terms are
  // exact. The two errors are whole numbers below 2^12 in size, so their sum
  // is exact too, and the one rounding is the last addition. The result is
  // therefore exact whenever |b*b - 4*a*c| < 2^53: zero only for a true
  // double root, and its sign always right.
  double getDiscriminant() const {
    if (a == 0.0) {
      return -1.0;
    }
    const double a4 = 4.0 * a;
    const double w = a4 * c;
    const double w_error = productMinus(-a4, c, -w).value;  // w - 4ac, exact
    const RoundedWithError f = productMinus(b, b, w);
    return f.value + (f.error + w_error);
  }

  double getRoot1() const { return rootWith(1.0); }
  double getRoot2() const { return rootWith(-1.0); }

 private:
  // The root taken with sign * sqrt(D), or 0 when D < 0. Where sign * b > 0,
  // -b + sign * sqrt(D) subtracts nearly equal numbers, so the same root is
  // taken as 2c / (-b - sign * sqrt(D)), which does not cancel. At D = 0 the
  // two forms give the same correctly rounded quotient. With c = 0 the root
  // is a zero, whose sign only the first form gets right.
  double rootWith(double sign) const {
    const double d = getDiscriminant();
    if (d < 0.0) {
      return 0.0;
    }
    const double s = sign * std::sqrt(d);
    if (c != 0.0 && sign * b > 0.0) {
      return (2.0 * c) / (-b - s);
    }
    return (s - b) / (2.0 * a);
  }

  double a, b, c;
};

int main() {
  platform::takeOverStandardStreams();

  // What a run solves for the values the input does not supply. Callers rely
  // on these answers, so they stay as they have always been.
  int a = 2;
  int b = 3;
  int c = -4;

  // The texts, the misspelt "Descriminant" among them, are fixed: scripts read them.
  std::cout << "Please enter 3 values (separated by spaces) and hit return: " << std::flush;
  std::cin >> a >> b >> c;
  platform::handBackStandardInput();

  const QuadraticEquation q(a, b, c);
  const double d = q.getDiscriminant();
  std::cout << "The Descriminant for a,b,c = (" << a << ", " << b << ", " << c << ") = " << d
            << std::endl;

  if (d == 0.0) {
    std::cout << "There is only ONE ROOT for a,b,c = (" << a << ", " << b << ", " << c
              << "): x = " << q.getRoot1() << std::endl;
  } else if (d > 0.0) {
    std::cout << "Root 1 of a,b,c = (" << a << ", " << b << ", " << c << "): x1 = " << q.getRoot1()
              << std::endl;
    std::cout << "Root 2 of a,b,c = (" << a << ", " << b << ", " << c << "): x2 = " << q.getRoot2()
              << std::endl;
  } else {
    std::cout << "The quadratic equation with a,b,c = (" << a << ", " << b << ", " << c
              << ") has no real roots" << std::endl;
  }
  platform::restoreStandardStreams();
  return 0;
}

// The platform's part: everything that depends on the operating system, in
// one place.
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <streambuf>

namespace platform {
namespace {

enum class Direction { Read, Write };

// Waits until `fd` may be ready to read or to write, for at most `limit` (null:
// as long as it takes); true if it may be. select, as poll cannot wait where
// RLIMIT_NOFILE is 0; where it says no, FIONREAD has the last word, as a
// canonical terminal in EXTPROC mode is ready for select only at VMIN bytes. A
// select refused, or "not ready" with time left (Linux leaves it in `limit`),
// is a sandbox's: the wait is 10 ms of sleep, then FIONREAD or "may be".
bool waitUntilReady(int fd, Direction direction, timeval* limit) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  const bool reading = direction == Direction::Read;
  const int ready =
      ::select(fd + 1, reading ? &set : nullptr, reading ? nullptr : &set, nullptr, limit);
  if (ready > 0) return true;
  const bool waits = limit == nullptr || limit->tv_sec != 0 || limit->tv_usec != 0;
  const bool refused = ready < 0 ? errno != EINTR : waits;
  const timespec tick{0, 10000000};
  if (refused && waits) (void)::nanosleep(&tick, nullptr);
  int queued = 0;
  return reading && ::ioctl(fd, FIONREAD, &queued) == 0 ? queued > 0 : refused && waits;
}

// Makes a call on `fd` again while it is interrupted, or while a non-blocking
// `fd` is not ready: its flags are the parent's too, so the run waits instead,
// 100 ms at most, as select on a non-canonical terminal waits for VMIN bytes.
template <class Call>
ssize_t retry(int fd, Direction direction, Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return n;
    timeval tick{0, 100000};
    if (errno != EINTR) (void)waitUntilReady(fd, direction, &tick);
  }
}

// Standard output for std::cout. Each flush writes what the buffer holds in
// one write call where the output takes it whole, as the C++ library's own
// buffer does; a partial write goes on where it stopped, and a full
// non-blocking output is waited for, so that the answer arrives whole. Any
// other error drops the rest, and the stream goes bad: no later line is written.
class StandardOutput final : public std::streambuf {
 public:
  void takeOver() {
    setp(buffer_, buffer_ + sizeof buffer_);
    previous_ = std::cout.rdbuf(this);
  }

  void flushAndRestore() {
    (void)sync();
    std::cout.rdbuf(previous_);
  }

 protected:
  int_type overflow(int_type ch) override {
    if (!writeOut()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return sputc(traits_type::to_char_type(ch));  // the buffer has room now
  }

  int sync() override { return writeOut() ? 0 : -1; }

 private:
  // Writes out the buffer and empties it; false if the output failed.
  bool writeOut() {
    const char* next = pbase();
    while (next < pptr()) {
      const auto size = static_cast<std::size_t>(pptr() - next);
      const ssize_t n = retry(1, Direction::Write, [next, size] { return ::write(1, next, size); });
      if (n <= 0) break;
      next += n;
    }
    const bool written = next == pptr();
    setp(buffer_, buffer_ + sizeof buffer_);
    return written;
  }

  // A line is far shorter; no more than PIPE_BUF, so that a pipe takes a
  // flushed line in one piece.
  // cppcheck-suppress uninitMemberVarPrivate ; written before it is read
  char buffer_[512];
  std::streambuf* previous_ = nullptr;
};

// What only Linux has: direct I/O, tee(2), peek offsets and one device for every
// pty master (elsewhere: no aligned reads, pipes a byte at a time, ptsname(3)).
#if defined(__linux__)
#include <sys/sysmacros.h>
bool openedWithODirect() { return (::fcntl(0, F_GETFL) & O_DIRECT) != 0; }
bool isPtyMaster(const struct stat& st) { return st.st_rdev == makedev(5, 2); }  // /dev/ptmx

// A pipe on standard input, looked at without consuming it: tee(2) copies
// what it holds into a pipe of the program's own, from which it is read.
class PipeCopy {
 public:
  bool open() {  // false where no descriptor is spare for the copy
    if (::pipe2(ends_, O_CLOEXEC) != 0) return false;
    // What is peeked stays in the pipe until extraction is past it: at most
    // half its capacity, so that the writer can fill the other half, but a
    // page at least, which holds a packet-mode pipe's first packet whole.
    const auto half = static_cast<std::size_t>(std::max(::fcntl(0, F_GETPIPE_SZ) / 2, 1));
    const auto page = static_cast<std::size_t>(std::max(::sysconf(_SC_PAGESIZE), 1L));
    peek_limit_ = std::max(std::min(peek_limit_, half), page);
    return true;
  }

  // Copies into `into` what standard input holds next, up to `size` bytes,
  // and leaves it there. Returns the count, 0 at the end, or -1.
  ssize_t peek(char* into, std::size_t size) {
    const std::size_t limit = std::min(size, peek_limit_);
    const ssize_t n =
        retry(0, Direction::Read, [this, limit] { return ::tee(0, ends_[1], limit, 0); });
    // The copy was empty, so it holds just these bytes. A packet-mode pipe
    // gives them a packet per read, and where the peek stopped at its limit
    // the last may be cut short: it is left out, to be peeked again whole.
    ssize_t last = 0;  // where the last read's bytes begin
    for (ssize_t got = 0; got < n;) {
      const ssize_t r = ::read(ends_[0], into + got, static_cast<std::size_t>(n - got));
      if (r <= 0) return -1;
      last = got;
      got += r;
    }
    return last > 0 && static_cast<std::size_t>(n) == limit ? last : n;
  }

 private:
  int ends_[2] = {-1, -1};
  std::size_t peek_limit_ = std::size_t{32} << 10;
};

// A socket's peek offset (SO_PEEK_OFF), where the parent enabled one: a peek
// then starts there, not at the first unread byte.
class PeekOffset {
 public:
  // Makes peeks start at the first unread byte, keeping the parent's offset;
  // false if that failed, or if the offset is unknown: a socket that has
  // none says "not supported" (MPTCP), but a sandbox may refuse the question.
  bool startAtFirstUnreadByte() {
    socklen_t size = sizeof parent_offset_;
    if (::getsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &parent_offset_, &size) != 0) {
      parent_offset_ = -1;
      return errno == EOPNOTSUPP || errno == ENOPROTOOPT;
    }
    if (parent_offset_ < 0) return true;  // not enabled
    const int first = 0;
    return ::setsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &first, sizeof first) == 0;
  }

  // Leaves the offset where the run's reads of `consumed` bytes would have.
  void leaveAsTheReadsWould(long long consumed) const {
    if (parent_offset_ < 0) return;
    const int left = consumed < parent_offset_ ? parent_offset_ - static_cast<int>(consumed) : 0;
    (void)::setsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &left, sizeof left);
  }

 private:
  int parent_offset_ = -1;  // -1 where none is enabled
};
#else
// The same calls as on Linux, so that the reading reads the same.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
bool openedWithODirect() { return false; }
bool isPtyMaster(const struct stat& /*st*/) { return ::ptsname(0) != nullptr; }
struct PipeCopy {  // no tee(2)
  bool open() { return false; }
  ssize_t peek(char* /*into*/, std::size_t /*size*/) { return -1; }
};
struct PeekOffset {  // no peek offsets: a peek starts at the first unread byte
  bool startAtFirstUnreadByte() { return true; }
  void leaveAsTheReadsWould(long long /*consumed*/) const {}
};
// NOLINTEND(readability-convert-member-functions-to-static)
#endif

// How standard input is read: ahead only where the rest survives for the
// next reader, else a byte at a time, as is input whose peek is refused.
enum class Kind {
  Blocks,        // a regular file or block device: read ahead, offset put back
  TeedPipe,      // a pipe (Linux): peeked with tee, then what was consumed read;
                 // a packet-mode pipe drops the rest of a packet read in part
  PeekedStream,  // a stream socket: peeked, then what was consumed read
  Messages,      // a datagram or seqpacket socket: a read gives a message
  Terminal,      // a byte per read, and what its mode is when it decides something
  SocketBytes,   // a socket of unknown type or mark: a byte per recv that does not wait
                 // for the mark, as a blocking read does (per read where recv is refused)
  Bytes,         // anything else, a byte per read
};

// Standard input for std::cin, which takes for good only what extraction
// consumed: a peeked pipe or socket is read as far as extraction went, and
// a file's offset is put back there, as C stdio does.
class StandardInput final : public std::streambuf {
 public:
  void takeOver() {
    kind_ = decideKindAndSetUp();
    previous_ = std::cin.rdbuf(this);
  }

  // Ends the reading: takes for good what extraction consumed of what was
  // peeked, puts a file's offset back to where extraction stopped, or takes
  // the rest of a terminal's line; and puts back what the set-up changed.
  void handBack() {
    if (peeks()) {
      consumePeeked(gptr() - eback());
    } else if (kind_ == Kind::Blocks) {
      (void)::lseek(0, file_offset_ - (egptr() - gptr()), SEEK_SET);
    } else if (kind_ == Kind::Terminal) {
      takeTheRestOfTheLine();
    }
    peek_offset_.leaveAsTheReadsWould(consumed_);
    if (mark_ > 1) (void)::setsockopt(0, SOL_SOCKET, SO_RCVLOWAT, &mark_, sizeof mark_);
    setg(buffer_, buffer_, buffer_);
    std::cin.rdbuf(previous_);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (peeks()) consumePeeked(egptr() - eback());  // extraction went past all of it
    const Span got = fill();
    setg(buffer_, buffer_ + got.begin, buffer_ + std::max(got.begin, got.end));
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  // Where in the buffer a fill put the bytes: [begin, end).
  struct Span {
    std::ptrdiff_t begin, end;
  };

  // Decides, once, how standard input is read, and sets up what the kind
  // needs; what cannot be told or set up is read a byte at a time.
  Kind decideKindAndSetUp() {
    struct stat st {};
    if (::fstat(0, &st) != 0) return Kind::Bytes;  // closed, or beyond what fstat tells
    switch (st.st_mode & S_IFMT) {
      case S_IFREG:
      case S_IFBLK:
        file_offset_ = ::lseek(0, 0, SEEK_CUR);
        if (file_offset_ < 0) return Kind::Bytes;  // cannot say where it is, or seek
        if (openedWithODirect()) alignment_ = kAlignment;
        return Kind::Blocks;
      case S_IFIFO:
        return pipe_copy_.open() ? Kind::TeedPipe : Kind::Bytes;  // no descriptor, or no tee
      case S_IFSOCK: {
        int type = 0;
        socklen_t size = sizeof type;
        // A security policy may refuse to tell the type; qemu-user does not pass SO_PEEK_OFF on.
        if (::getsockopt(0, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return Kind::SocketBytes;
        if (type != SOCK_STREAM) {
          peeks_messages_ = peek_offset_.startAtFirstUnreadByte();
          return Kind::Messages;
        }
        if (!lowerTheLowWaterMark()) return Kind::SocketBytes;
        return peek_offset_.startAtFirstUnreadByte() ? Kind::PeekedStream : Kind::Bytes;
      }
      case S_IFCHR: {
        // A pty master tells the slave's mode, but reads as if non-canonical.
        termios mode{};
        if (::tcgetattr(0, &mode) != 0 || isPtyMaster(st)) return Kind::Bytes;
        const pid_t fg = ::tcgetpgrp(0);  // a background job's queue is the shell's
        const bool ahead = (mode.c_lflag & ICANON) != 0 && (fg < 0 || fg == ::getpgrp());
        if (ahead) (void)::ioctl(0, FIONREAD, &typed_ahead_);
        eof_ = static_cast<char>(mode.c_cc[VEOF]);
        return Kind::Terminal;
      }
      default:
        return Kind::Bytes;
    }
  }

  // A stream socket's receive low-water mark holds a read until its count
  // of bytes is there: 1 while the run reads, the parent's again after.
  bool lowerTheLowWaterMark() {
    socklen_t size = sizeof mark_;
    const int one = 1;
    return ::getsockopt(0, SOL_SOCKET, SO_RCVLOWAT, &mark_, &size) == 0 &&
           (mark_ <= 1 || ::setsockopt(0, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one) == 0);
  }

  // Whether the buffer's bytes are still in standard input.
  bool peeks() const { return kind_ == Kind::TeedPipe || kind_ == Kind::PeekedStream; }

  // Reads into the buffer what standard input holds next, as its kind
  // allows. At the end of the input or on an error, end <= begin.
  Span fill() {
    switch (kind_) {
      case Kind::Blocks:
        return fillBlocks();
      case Kind::TeedPipe:
      case Kind::PeekedStream: {
        const auto peekSocket = [this] { return ::recv(0, buffer_, kBlock, MSG_PEEK); };
        const ssize_t n = kind_ == Kind::TeedPipe ? pipe_copy_.peek(buffer_, kBlock)
                                                  : retry(0, Direction::Read, peekSocket);
        if (n >= 0) return {0, n};
        kind_ = Kind::Bytes;  // a plain read tells refused from failed; all peeked is consumed
        return fill();
      }
      case Kind::Messages:  // after the last value, only a message that goes on with it
        if (lastValueMayGoOn() && peeks_messages_) {
          const ssize_t n =
              retry(0, Direction::Read, [this] { return ::recv(0, buffer_, 1, MSG_PEEK); });
          if (n == 0 || (n > 0 && (buffer_[0] < '0' || buffer_[0] > '9'))) return {0, 0};
        }
        return {0, readForGood(kBlock)};
      case Kind::Terminal: {  // an empty read is the end, but VMIN 0 gives one until typed
        ssize_t n = readForGood(1);
        while (pushed_) n = readForGood(1);  // the value goes on past a Ctrl-D, as at any terminal
        termios mode{};
        if (n != 0 || ::tcgetattr(0, &mode) != 0 || (mode.c_lflag & ICANON) != 0) return {0, n};
        while (!waitUntilReady(0, Direction::Read, nullptr)) {}  // then nothing is the end
        return {0, readForGood(1)};
      }
      case Kind::SocketBytes:
      case Kind::Bytes:
        return {0, readForGood(1)};
    }
    return {0, -1};  // every kind returned above
  }

  // Direct I/O wants the buffer's address, the read's offset and its length
  // aligned to the logical block (other files: to 1), so the read starts at
  // the boundary at or before the next unread byte, into the aligned part of
  // the buffer. A read that ends before that byte (the file was cut short)
  // is the end.
  Span fillBlocks() {
    const auto address = reinterpret_cast<std::uintptr_t>(buffer_);  // NOLINT: only its alignment
    const auto start =
        static_cast<std::ptrdiff_t>((alignment_ - address % alignment_) % alignment_);
    const auto skip = static_cast<std::ptrdiff_t>(file_offset_ % static_cast<off_t>(alignment_));
    char* const aligned = buffer_ + start;
    const off_t from = file_offset_ - skip;
    if (skip != 0 && ::lseek(0, from, SEEK_SET) != from) return {0, 0};
    const ssize_t n = retry(0, Direction::Read, [aligned] { return ::read(0, aligned, kBlock); });
    if (n <= skip) return {0, 0};
    file_offset_ = from + n;
    return {start + skip, start + n};
  }

  // Where the terminal is canonical now, the rest of its line goes with the run,
  // so that nothing typed on it is left for a shell: through its break, '\n', any
  // '\r' (typed ahead with ICRNL off, or with Ctrl-V), VEOL, VEOL2 or a Ctrl-D
  // that a read sees. Only what is there: a line ended by Ctrl-D has no break.
  void takeTheRestOfTheLine() {
    termios mode{};
    if (gptr() == egptr() || ::tcgetattr(0, &mode) != 0 || (mode.c_lflag & ICANON) == 0) return;
    const auto ends = [&mode](char ch) {
      const auto is = [ch](cc_t c) { return c != _POSIX_VDISABLE && c == static_cast<cc_t>(ch); };
      return ch == '\n' || ch == '\r' || is(mode.c_cc[VEOL]) || is(mode.c_cc[VEOL2]);
    };
    timeval now{0, 0};
    for (char last = *gptr(); !ends(last); last = buffer_[0]) {
      if (!waitUntilReady(0, Direction::Read, &now) || readForGood(1) <= 0 || pushed_) return;
    }
  }

  // Whether extraction began a third value (one begins at a sign, or after a blank).
  bool lastValueMayGoOn() {
    for (const char* ch = eback(); ch < egptr(); ++ch) {
      const bool blank = *ch == ' ' || (*ch >= '\t' && *ch <= '\r');
      values_ += *ch == '+' || *ch == '-' || (!blank && !in_value_) ? 1 : 0;
      in_value_ = !blank;
    }
    return values_ == 3;
  }

  // Reads up to `count` bytes into the buffer, taking them for good.
  ssize_t readForGood(std::size_t count) {
    const ssize_t n = retry(0, Direction::Read, [this, count] {
      return kind_ == Kind::SocketBytes ? ::recv(0, buffer_, count, MSG_DONTWAIT)
                                        : ::read(0, buffer_, count);
    });
    if (n < 0 && kind_ == Kind::SocketBytes) {  // a plain read tells refused from failed
      kind_ = Kind::Bytes;
      return readForGood(count);
    }
    if (n > 0) consumed_ += n;
    // A line editor turns a Ctrl-D typed ahead at a canonical terminal into a
    // NUL, or hands it over as typed while it edits. Either, there when the
    // run began, is a Ctrl-D: at the start of a line it ends the input, after
    // text the line alone.
    const bool ctrl_d =
        n == 1 && (buffer_[0] == '\0' || buffer_[0] == eof_) && consumed_ <= typed_ahead_;
    pushed_ = ctrl_d && !line_start_;
    if (n == 1) line_start_ = ctrl_d || buffer_[0] == '\n' || buffer_[0] == '\r';
    return ctrl_d && !pushed_ ? 0 : n;
  }

  // Reads `count` peeked bytes from standard input for good.
  void consumePeeked(std::ptrdiff_t count) {
    while (count > 0) {
      const ssize_t n = readForGood(static_cast<std::size_t>(count));
      if (n <= 0) break;
      count -= n;
    }
  }

  // How much a fill asks for, whatever the kind: a page at least, and so a
  // whole packet, on every machine built for (64 KiB pages on ppc64el).
  static constexpr std::size_t kBlock = std::size_t{64} << 10;
  // What direct I/O aligns to: the logical block, which no Linux block device
  // or file system makes larger than 64 KiB. The buffer has room for both.
  static constexpr std::size_t kAlignment = std::size_t{64} << 10;
  // cppcheck-suppress uninitMemberVarPrivate ; read into before it is read
  char buffer_[kBlock + kAlignment];
  Kind kind_ = Kind::Bytes;
  off_t file_offset_ = 0;      // a file's offset just past what the buffer holds
  std::size_t alignment_ = 1;  // what a file's reads must be aligned to
  PipeCopy pipe_copy_;
  PeekOffset peek_offset_;
  int mark_ = 1;            // a stream socket's receive low-water mark, as the parent left it
  long long consumed_ = 0;  // bytes read from standard input for good
  int typed_ahead_ = 0;     // what a canonical terminal held at the start
  char eof_ = '\0';         // and its Ctrl-D (VEOF)
  bool line_start_ = true;  // whether the last byte read ended a line there
  bool pushed_ = false;     // whether it was a Ctrl-D after text, which ends only the line
  int values_ = 0;          // values begun in the messages consumed
  bool in_value_ = false;   // whether the last byte consumed was in one
  bool peeks_messages_ = false;
  std::streambuf* previous_ = nullptr;
};

// A stream buffer's construction copies the global locale, which cannot throw.
StandardInput standard_input;    // NOLINT(cert-err58-cpp)
StandardOutput standard_output;  // NOLINT(cert-err58-cpp)

}  // namespace

void takeOverStandardStreams() {
  // A reader that went away and a file-size limit both fail the write, so
  // the run goes on to exit 0 instead of being ended by the signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
  standard_output.takeOver();
  standard_input.takeOver();
}

void handBackStandardInput() { standard_input.handBack(); }

// The buffers are statics that are destroyed before the standard streams
// flush for the last time at exit, so the streams get their own back first.
void restoreStandardStreams() { standard_output.flushAndRestore(); }

}  // namespace platform
#else
// Elsewhere the standard streams stay as the C++ library made them, only no
// longer synchronised with C stdio, which would cost a call per character.
void platform::takeOverStandardStreams() { std::ios_base::sync_with_stdio(false); }
void platform::handBackStandardInput() {}
void platform::restoreStandardStreams() {}
#endif
