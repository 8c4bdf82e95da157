// Runs a command with calls refused, as a sandbox may refuse them, and
// every other call let through:
//   refuse_call CALL[,CALL...] COMMAND [ARGS...]
// Each CALL is a name in kCalls below, whose entries say which calls it
// refuses and how. Most are calls on standard input that fail with EPERM;
// tee and select-enosys fail with ENOSYS, as where the kernel or the
// sandbox does not know the call; the "-returns-0" ones "succeed" with 0, as
// where another reader drained the input first (and a write to standard
// output writes nothing). The command gets no descriptor beyond 0, 1 and 2,
// so that the program under test keeps its copy of a pipe in descriptor 3,
// whose reads copy-read refuses: those of fewer than 64 bytes, which the
// loader never makes, that do not end at a page boundary, where the reads
// of a sanitizer runtime, into whole pages, end. The filter knows x86-64's
// calls and a natively run i386 program's, its socketcall ones included,
// whose arguments it cannot see: those fail on any descriptor, for any
// option.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/net.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A test of the call's data: the word at `offset` is `value`, or below it;
// or a read's buffer (argument 1) does not end, as far as its count
// (argument 2) goes, at a 4 KiB page boundary, where a sanitizer runtime's
// reads into whole pages end.
enum class Holds { Equal, Below, OffAPageEnd };
struct Test {
  std::size_t offset;
  unsigned value;
  Holds holds = Holds::Equal;
};
// A call fails where every test of one of its rules holds.
struct Rule {
  std::vector<Test> tests;
  unsigned error;  // the errno it fails with, or 0: it "succeeds" with 0
};

constexpr std::size_t kArch = offsetof(seccomp_data, arch);
constexpr std::size_t kNr = offsetof(seccomp_data, nr);
// The low word of an argument, on these little-endian machines.
constexpr std::size_t arg(int i) {
  return offsetof(seccomp_data, args) + sizeof(seccomp_data::args[0]) * static_cast<std::size_t>(i);
}

// An entry of kCalls; a name may have several, where the calls that it
// refuses need different tests.
struct Call {
  const char* name;
  unsigned error;
  // The first argument: a descriptor (0, 1 for standard output, 3 for the
  // program's first own), or where it is select's count of descriptors, 1
  // for standard input alone.
  unsigned first;
  std::vector<unsigned> x86_64;
  std::vector<unsigned> i386;
  std::vector<unsigned> i386_socketcalls;
  std::vector<Test> more;  // beyond its first argument's
};

constexpr unsigned kI386Socketcall = 102;

// A socket option of SOL_SOCKET.
std::vector<Test> option(unsigned name) { return {{arg(1), SOL_SOCKET}, {arg(2), name}}; }

// The reads of the program's own pipe: of fewer than 64 bytes, which the
// loader never reads, and not to a page's end.
const std::vector<Test> kShortRead = {{arg(2), 64, Holds::Below}, {0, 0, Holds::OffAPageEnd}};

const std::vector<unsigned> kI386Selects = {142, 308, 413};  // _newselect, pselect6(_time64)

const Call kCalls[] = {
    {"tee", ENOSYS, 0, {SYS_tee}, {315}, {}, {}},
    {"tee-returns-0", 0, 0, {SYS_tee}, {315}, {}, {}},
    {"pread", EPERM, 0, {SYS_pread64}, {180}, {}, {}},
    {"recv", EPERM, 0, {SYS_recvfrom}, {371}, {SYS_RECV, SYS_RECVFROM}, {}},
    {"recv-returns-0", 0, 0, {SYS_recvfrom}, {371}, {SYS_RECV, SYS_RECVFROM}, {}},
    {"lseek", EPERM, 0, {SYS_lseek}, {19, 140}, {}, {}},  // i386: lseek and _llseek
    // Only where it seeks from the start: its whence is _llseek's fifth.
    {"lseek-set", EPERM, 0, {SYS_lseek}, {19}, {}, {{arg(2), SEEK_SET}}},
    {"lseek-set", EPERM, 0, {}, {140}, {}, {{arg(4), SEEK_SET}}},
    {"tcgetattr", EPERM, 0, {SYS_ioctl}, {54}, {}, {{arg(1), TCGETS}}},
    {"ptsname", EPERM, 0, {SYS_ioctl}, {54}, {}, {{arg(1), TIOCGPTN}}},
    {"fionread", EPERM, 0, {SYS_ioctl}, {54}, {}, {{arg(1), FIONREAD}}},
    {"select", EPERM, 1, {SYS_select, SYS_pselect6}, kI386Selects, {}, {}},
    {"select-enosys", ENOSYS, 1, {SYS_select, SYS_pselect6}, kI386Selects, {}, {}},
    {"select-returns-0", 0, 1, {SYS_select, SYS_pselect6}, kI386Selects, {}, {}},
    {"getsockopt", EPERM, 0, {SYS_getsockopt}, {365}, {SYS_GETSOCKOPT}, {}},
    {"socket-type", EPERM, 0, {SYS_getsockopt}, {365}, {SYS_GETSOCKOPT}, option(SO_TYPE)},
    {"get-peek-offset", EPERM, 0, {SYS_getsockopt}, {365}, {SYS_GETSOCKOPT}, option(SO_PEEK_OFF)},
    {"set-peek-offset", EPERM, 0, {SYS_setsockopt}, {366}, {SYS_SETSOCKOPT}, option(SO_PEEK_OFF)},
    {"get-low-water-mark",
     EPERM,
     0,
     {SYS_getsockopt},
     {365},
     {SYS_GETSOCKOPT},
     option(SO_RCVLOWAT)},
    {"set-low-water-mark",
     EPERM,
     0,
     {SYS_setsockopt},
     {366},
     {SYS_SETSOCKOPT},
     option(SO_RCVLOWAT)},
    {"write-returns-0", 0, 1, {SYS_write}, {4}, {}, {}},
    {"read-returns-0", 0, 0, {SYS_read}, {3}, {}, {}},
    {"copy-read", EPERM, 3, {SYS_read}, {3}, {}, kShortRead},
    {"copy-read-returns-0", 0, 3, {SYS_read}, {3}, {}, kShortRead},
};

void addRulesFor(const Call& call, std::vector<Rule>& rules) {
  const std::pair<unsigned, const std::vector<unsigned>*> arches[] = {
      {AUDIT_ARCH_X86_64, &call.x86_64}, {AUDIT_ARCH_I386, &call.i386}};
  for (const auto& [arch, numbers] : arches) {
    for (const unsigned nr : *numbers) {
      Rule rule{{{kArch, arch}, {kNr, nr}, {arg(0), call.first}}, call.error};
      rule.tests.insert(rule.tests.end(), call.more.begin(), call.more.end());
      rules.push_back(rule);
    }
  }
  std::transform(
      call.i386_socketcalls.begin(), call.i386_socketcalls.end(), std::back_inserter(rules),
      [&call](unsigned op) {
        return Rule{{{kArch, AUDIT_ARCH_I386}, {kNr, kI386Socketcall}, {arg(0), op}}, call.error};
      });
}

// The rules of every entry of the comma-separated `names`; false where one
// is unknown.
bool rulesFor(const std::string& names, std::vector<Rule>& rules) {
  std::istringstream list(names);
  for (std::string name; std::getline(list, name, ',');) {
    const std::size_t before = rules.size();
    for (const Call& call : kCalls) {
      if (name == call.name) addRulesFor(call, rules);
    }
    if (rules.size() == before) return false;
  }
  return !rules.empty();
}

// NOLINTBEGIN(hicpp-signed-bitwise): the BPF macros' own arithmetic
sock_filter load(std::size_t offset) {
  return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offset));
}

std::size_t lengthOf(const Test& test) { return test.holds == Holds::OffAPageEnd ? 6 : 2; }

// A test's instructions, whose last, where the test fails, jumps `past`
// instructions on.
std::vector<sock_filter> instructionsFor(const Test& test, unsigned char past) {
  switch (test.holds) {
    case Holds::Equal:
      return {load(test.offset), BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, test.value, 0, past)};
    case Holds::Below:
      return {load(test.offset), BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, test.value, past, 0)};
    case Holds::OffAPageEnd:
      return {load(arg(2)),
              BPF_STMT(BPF_MISC | BPF_TAX, 0),
              load(arg(1)),
              BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
              BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xfff),
              BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, past, 0)};
  }
  return {};
}

// Where a test fails, it jumps past the rest of the rule, whose last
// instruction fails the call.
std::vector<sock_filter> filterFor(const std::vector<Rule>& rules) {
  std::vector<sock_filter> code;
  for (const Rule& rule : rules) {
    // How far a failed test jumps: over the tests after it and the last.
    std::size_t rest =
        std::accumulate(rule.tests.begin(), rule.tests.end(), std::size_t{1},
                        [](std::size_t sum, const Test& t) { return sum + lengthOf(t); });
    for (const Test& test : rule.tests) {
      rest -= lengthOf(test);
      const std::vector<sock_filter> tested =
          instructionsFor(test, static_cast<unsigned char>(rest));
      code.insert(code.end(), tested.begin(), tested.end());
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | rule.error));
  }
  code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return code;
}
// NOLINTEND(hicpp-signed-bitwise)

}  // namespace

int main(int argc, char** argv) {
  std::vector<Rule> rules;
  if (argc < 3 || !rulesFor(argv[1], rules)) {
    (void)std::fputs("usage: refuse_call CALL[,CALL...] COMMAND [ARGS...]; CALL is one of", stderr);
    const char* last = "";
    for (const Call& known : kCalls) {
      if (std::strcmp(known.name, last) != 0) (void)std::fprintf(stderr, " %s", known.name);
      last = known.name;
    }
    (void)std::fputs("\n", stderr);
    return 2;
  }
  // Descriptors left open for the command (ctest leaves its log open) would
  // move the first one it opens past 3.
  ::closefrom(3);
  std::vector<sock_filter> code = filterFor(rules);
  const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("refuse_call: seccomp");
    return 126;
  }
  ::execvp(argv[2], argv + 2);
  std::perror("refuse_call: exec");
  return 127;
}
