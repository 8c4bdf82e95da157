// quadratic: asks for three integer coefficients and solves a*x^2 + b*x + c = 0.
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
// answer to any kind of output that can take it. Output errors are ignored
// and the exit status is always 0, so no failed write may end the process.
void takeOverStandardStreams();
// Flushes the output, and hands unread input back to whoever reads next.
void handBackStandardStreams();
}  // namespace platform

// x*y - z for whole numbers with |x| <= 2^33, |y| <= 2^31 and |z| <= 2^64,
// as the double nearest to it and the exact rest: value + error = x*y - z.
// The value is what a correctly rounded fma(x, y, -z) gives, but std::fma
// is not used: some C libraries' fma rounds more than once (MinGW-w64's
// does). x and y are split into 16-bit limbs and z into 32-bit ones, so that
// every product and sum before the last is a whole number below 2^53, and
// exact; the last one's rounding error is recovered exactly (Knuth's
// two-sum).
struct Split {
  double value;
  double error;
};

inline Split productMinus(double x, double y, double z) {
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
  const double low_part = value - high;
  return {value, (high - (value - low_part)) + (low - low_part)};
}

class QuadraticEquation {
 public:
  QuadraticEquation(double _a, double _b, double _c) : a(_a), b(_b), c(_c) {
    if (a == 0.0) {
      std::cout << "Constructor: Warning - coefficient a is zero! Cannot resolve roots."
                << std::endl;
    }
  }

  // b*b - 4*a*c correctly rounded, or -1 when a is zero. With w the rounded
  // (4*a)*c, b*b - 4ac = f + (f's error + (w - 4ac)), all three exact. The two
  // small terms are whole numbers below 2^12 in size, so their sum is exact
  // too, and the one rounding is the last addition. The result is therefore
  // exact whenever |b*b - 4*a*c| < 2^53: zero only for a true double root,
  // and its sign always right.
  double getDiscriminant() const {
    if (a == 0.0) {
      return -1.0;
    }
    const double a4 = 4.0 * a;
    const double w = a4 * c;
    const double e = productMinus(-a4, c, -w).value;  // w - 4ac, exact
    const Split f = productMinus(b, b, w);
    return f.value + (f.error + e);
  }

  // The root taken with +sqrt(D). When b > 0 the textbook form subtracts
  // nearly equal numbers, so the equivalent 2c / (-b - sqrt(D)) is used.
  double getRoot1() const {
    const double d = getDiscriminant();
    if (d < 0.0) {
      return 0.0;
    }
    const double s = std::sqrt(d);
    if (d > 0.0 && c != 0.0 && b > 0.0) {
      return (2.0 * c) / (-b - s);
    }
    return (s - b) / (2.0 * a);
  }

  // The root taken with -sqrt(D); the mirror image of getRoot1 for b < 0.
  double getRoot2() const {
    const double d = getDiscriminant();
    if (d < 0.0) {
      return 0.0;
    }
    const double s = std::sqrt(d);
    if (d > 0.0 && c != 0.0 && b < 0.0) {
      return (2.0 * c) / (s - b);
    }
    return (-b - s) / (2.0 * a);
  }

 private:
  double a, b, c;
};

int main() {
  // Own buffers instead of a round trip through C stdio for every character.
  // std::cin stays tied to std::cout, and every line still ends in a flush.
  std::ios_base::sync_with_stdio(false);
  platform::takeOverStandardStreams();

  int a = 2;
  int b = 3;
  int c = -4;

  std::cout << "Please enter 3 values (separated by spaces) and hit return: " << std::flush;
  std::cin >> a >> b >> c;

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
  platform::handBackStandardStreams();
  return 0;
}

// The platform's part: everything that depends on the operating system, in
// one place.
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace platform {
namespace {

// Repeats a call on descriptor `fd` while it is interrupted, or while a
// non-blocking `fd` is not ready for `events` yet. Its flags belong to the
// parent's open file too, so they are left alone and poll waits instead.
// Returns what the call returned, or -1 with errno set.
template <class Call>
ssize_t whenReady(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, events, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
    } else if (errno != EINTR) {
      return n;
    }
  }
}

// Standard output for std::cout. Each flush writes what the buffer holds in
// one write call where the output takes it whole, as the C++ library's own
// file buffer does; a partial write goes on from where it stopped, and a
// non-blocking output that is full is waited for, so that the answer
// arrives whole. Any other error drops the rest, and the stream goes bad as
// it would have.
class StandardOutput final : public std::streambuf {
 public:
  void takeOver() {
    setp(buffer_, buffer_ + sizeof buffer_);
    previous_ = std::cout.rdbuf(this);
  }

  void handBack() {
    (void)sync();
    std::cout.rdbuf(previous_);
  }

 protected:
  int_type overflow(int_type ch) override {
    if (!writeOut()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }

  int sync() override { return writeOut() ? 0 : -1; }

 private:
  // Writes out the buffer and empties it; false if the output failed.
  bool writeOut() {
    const char* next = pbase();
    while (next < pptr()) {
      const auto size = static_cast<std::size_t>(pptr() - next);
      const ssize_t n = whenReady(1, POLLOUT, [next, size] { return ::write(1, next, size); });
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

// Standard input for std::cin. It reads ahead in blocks, as a fast reader
// must, yet a run takes from standard input only what extraction consumed,
// so that the next reader, often the next run, gets the rest:
// - a pipe (Linux) is copied with tee(2) and a stream socket read with
//   MSG_PEEK, which both leave the data in place; what extraction has gone
//   past is then read for good. A socket's peek offset (Linux), where the
//   parent enabled one, is set to peek from the first unread byte, and left
//   where the reads alone would have left it;
// - a file is read outright, and put back at exit to where extraction
//   stopped, as C stdio does. One opened for direct I/O (Linux) is read in
//   aligned blocks from an aligned offset, as direct I/O demands;
// - a terminal gives one typed line per read, so the rest of the line goes
//   with the values and lines typed ahead stay for the shell. In
//   non-canonical mode it gives whatever was typed, so it is read a byte at
//   a time, and a read that finds nothing yet (VMIN 0) waits for more;
// - anything else is read outright.
// A non-blocking standard input is waited for (see whenReady).
class StandardInput final : public std::streambuf {
 public:
  void takeOver() {
    struct stat st {};
    if (::fstat(0, &st) == 0) {
      if (S_ISSOCK(st.st_mode)) {
        source_ =
            isStreamSocket() && peeksFromTheFirstUnreadByte() ? Source::Socket : Source::Plain;
      } else if (S_ISCHR(st.st_mode)) {
        termios mode{};
        if (::tcgetattr(0, &mode) == 0 && (mode.c_lflag & ICANON) == 0) {
          source_ = Source::RawTerminal;
        }
      }
#if defined(__linux__)
      if (S_ISFIFO(st.st_mode) && ::pipe2(copy_, O_CLOEXEC) == 0) {
        source_ = Source::Pipe;
        // What is peeked stays in the pipe until extraction is past it. Peek
        // at most half of what the pipe holds, so that the writer can fill
        // the other half meanwhile: a full pipe would make them take turns.
        const int capacity = ::fcntl(0, F_GETPIPE_SZ);
        if (capacity > 1) pipe_peek_ = std::min(pipe_peek_, static_cast<std::size_t>(capacity) / 2);
      } else if (S_ISREG(st.st_mode) && (::fcntl(0, F_GETFL) & O_DIRECT) != 0) {
        source_ = Source::DirectFile;
      }
#endif
    }
    previous_ = std::cin.rdbuf(this);
  }

  // Ends the reading: takes for good what extraction consumed of what was
  // peeked, or puts a file back before what it did not consume.
  void handBack() {
    if (peeked_) {
      take(gptr() - eback());
    } else if (gptr() < egptr()) {
      // Relative, so that it also works past 2 GiB where off_t has 32 bits.
      (void)::lseek(0, -static_cast<off_t>(egptr() - gptr()), SEEK_CUR);
    }
#if defined(__linux__)
    if (peek_offset_ >= 0) {
      const long long left = peek_offset_ > read_ ? peek_offset_ - read_ : 0;
      const int offset = static_cast<int>(left);
      (void)::setsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &offset, sizeof offset);
    }
#endif
    setg(buffer_, buffer_, buffer_);
    std::cin.rdbuf(previous_);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (peeked_) take(egptr() - eback());  // extraction went past all of it
    const Bytes got = fill();
    if (got.end <= got.begin) {
      setg(buffer_, buffer_, buffer_);
      return traits_type::eof();
    }
    setg(buffer_, buffer_ + got.begin, buffer_ + got.end);
    return traits_type::to_int_type(*gptr());
  }

 private:
  enum class Source {
    Plain,
    Socket,
    RawTerminal,
#if defined(__linux__)
    Pipe,
    DirectFile,
#endif
  };

  // Where in the buffer a fill put the bytes: [begin, end).
  struct Bytes {
    std::ptrdiff_t begin;
    std::ptrdiff_t end;
  };

  template <class Call>
  static ssize_t onStandardInput(Call call) {
    return whenReady(0, POLLIN, call);
  }

  static bool isStreamSocket() {
    int type = 0;
    socklen_t size = sizeof type;
    return ::getsockopt(0, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
  }

  // Whether a peek at the stream socket on standard input starts at its
  // first unread byte. A peek starts at the socket's peek offset where one
  // is enabled, and moves it on; it is then set to 0, and its old value kept
  // for the hand-back. A socket that has no peek offset peeks from the start.
  bool peeksFromTheFirstUnreadByte() {
#if defined(__linux__)
    int offset = -1;
    socklen_t size = sizeof offset;
    if (::getsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &offset, &size) != 0) {
      return errno == EOPNOTSUPP || errno == ENOPROTOOPT;
    }
    if (offset < 0) return true;  // not enabled
    const int first = 0;
    if (::setsockopt(0, SOL_SOCKET, SO_PEEK_OFF, &first, sizeof first) != 0) return false;
    peek_offset_ = offset;
#endif
    return true;
  }

  // Reads into the buffer what standard input holds next, peeking where the
  // source allows it. At the end of the input or on an error, end <= begin.
  Bytes fill() {
    peeked_ = false;
    switch (source_) {
      case Source::Socket: {
        const ssize_t n = onStandardInput([this] { return ::recv(0, buffer_, kBlock, MSG_PEEK); });
        if (n < 0) break;
        peeked_ = true;
        return {0, n};
      }
      case Source::RawTerminal:
        return {0, readRawTerminal()};
#if defined(__linux__)
      case Source::Pipe: {
        const ssize_t n = onStandardInput([this] { return ::tee(0, copy_[1], pipe_peek_, 0); });
        if (n < 0) break;
        peeked_ = true;
        return {0, n == 0 ? 0 : drainCopy(n)};
      }
      case Source::DirectFile:
        return fillDirect();
#endif
      case Source::Plain:
        break;
    }
    // No peeking here, or none after all: read like any other reader.
    source_ = Source::Plain;
    return {0, readForGood(kBlock)};
  }

  ssize_t readForGood(std::size_t count) {
    const ssize_t n = onStandardInput([this, count] { return ::read(0, buffer_, count); });
#if defined(__linux__)
    if (n > 0) read_ += n;
#endif
    return n;
  }

  // A non-canonical terminal, a byte at a time. A read that gives nothing
  // while the terminal is still there (VMIN 0) is no end: wait for typing.
  ssize_t readRawTerminal() {
    for (bool hung_up = false;;) {
      const ssize_t n = readForGood(1);
      if (n != 0 || hung_up) return n;
      pollfd typed{0, POLLIN, 0};
      if (::poll(&typed, 1, -1) < 0 && errno != EINTR) return -1;
      hung_up = (typed.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
  }

#if defined(__linux__)
  // A file opened for direct I/O: a read must start at an aligned offset and
  // go into an aligned buffer, in whole blocks. So it reads from the block
  // boundary at or before the offset into the aligned part of the buffer,
  // and the bytes begin inside it.
  Bytes fillDirect() {
    const off_t at = ::lseek(0, 0, SEEK_CUR);
    if (at < 0) return {0, readForGood(kBlock)};
    const auto skip = static_cast<std::ptrdiff_t>(at % static_cast<off_t>(kAlignment));
    if (skip != 0 && ::lseek(0, -static_cast<off_t>(skip), SEEK_CUR) < 0) return {0, -1};
    const auto address = reinterpret_cast<std::uintptr_t>(buffer_);  // NOLINT: only its alignment
    const auto start =
        static_cast<std::ptrdiff_t>((kAlignment - address % kAlignment) % kAlignment);
    char* const aligned = buffer_ + start;
    const ssize_t n = onStandardInput([aligned] { return ::read(0, aligned, kBlock); });
    if (n < skip) {
      // An error, or a file cut short: the offset goes back to where it was.
      (void)::lseek(0, static_cast<off_t>(skip - (n > 0 ? n : 0)), SEEK_CUR);
      return {0, -1};
    }
    return {start + skip, start + n};
  }

  // Moves the `count` bytes that tee put into the copy into the buffer.
  ssize_t drainCopy(ssize_t count) {
    ssize_t got = 0;
    while (got < count) {
      const ssize_t r = ::read(copy_[0], buffer_ + got, static_cast<std::size_t>(count - got));
      if (r > 0) {
        got += r;
      } else if (r == 0 || errno != EINTR) {
        break;
      }
    }
    if (got < count) source_ = Source::Plain;  // the copy is out of step: stop using it
    return got;
  }
#endif

  // Reads `count` peeked bytes from standard input for good.
  void take(std::ptrdiff_t count) {
    while (count > 0) {
      const ssize_t r = readForGood(static_cast<std::size_t>(count));
      if (r <= 0) break;
      count -= r;
    }
  }

  static constexpr std::size_t kBlock = std::size_t{64} << 10;  // a pipe's default capacity
  // What direct I/O needs of the buffer's address, of a read's offset and of
  // its length: the page size, which no device's logical block exceeds. The
  // buffer has room to align a block in it; the object itself is not
  // over-aligned, which slowed every other read by a tenth.
  static constexpr std::size_t kAlignment = 4096;
  // cppcheck-suppress uninitMemberVarPrivate ; read into before it is read
  char buffer_[kBlock + kAlignment];
#if defined(__linux__)
  int copy_[2] = {-1, -1};  // the pipe that tee copies into
  std::size_t pipe_peek_ = kBlock / 2;
  int peek_offset_ = -1;  // the socket's peek offset as found, where enabled
  long long read_ = 0;    // bytes read from standard input for good
#endif
  Source source_ = Source::Plain;
  bool peeked_ = false;  // whether the buffer's bytes are still in standard input
  std::streambuf* previous_ = nullptr;
};

StandardInput& standardInput() {
  static StandardInput input;
  return input;
}

StandardOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

}  // namespace

void takeOverStandardStreams() {
  // A reader that went away and a file-size limit both fail the write, so
  // the run goes on to exit 0 instead of being ended by the signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
#if defined(SIGXFSZ)
  (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
  standardOutput().takeOver();
  standardInput().takeOver();
}

void handBackStandardStreams() {
  standardOutput().handBack();
  standardInput().handBack();
}

}  // namespace platform
#else
// Elsewhere the standard streams stay as the C++ library made them.
void platform::takeOverStandardStreams() {}
void platform::handBackStandardStreams() {}
#endif
