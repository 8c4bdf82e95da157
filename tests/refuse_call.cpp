// Runs a command with one call on standard input refused, as a sandbox may
// refuse it, and every other call let through:
//   refuse_call CALL COMMAND [ARGS...]
// CALL is a name in kCalls below. Most fail with EPERM; tee and
// select-enosys fail with ENOSYS, as where the kernel or the sandbox does
// not know the call; and two "succeed" with 0, which they never do natively
// for long: a write to standard output that writes nothing, and a read of
// standard input that reads nothing, as where another reader drained it
// first. The filter knows x86-64's calls and a natively run i386 program's,
// its socketcall ones included, whose arguments it cannot see: those fail
// on any descriptor, for any option.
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
#include <utility>
#include <vector>

namespace {

// A word of the call's data that must have a value.
struct Test {
  std::size_t offset;
  unsigned value;
};
// A call fails where every test of one of its rules holds.
using Rule = std::vector<Test>;

constexpr std::size_t kArch = offsetof(seccomp_data, arch);
constexpr std::size_t kNr = offsetof(seccomp_data, nr);
// The low word of an argument, on these little-endian machines.
constexpr std::size_t arg(int i) {
  return offsetof(seccomp_data, args) + sizeof(seccomp_data::args[0]) * static_cast<std::size_t>(i);
}

struct Call {
  const char* name;
  unsigned error;
  // The first argument: descriptor 0, or 1 for standard output, or where
  // it is select's count of descriptors, 1 for standard input alone.
  unsigned first;
  std::vector<unsigned> x86_64;
  std::vector<unsigned> i386;
  std::vector<unsigned> i386_socketcalls;
  std::vector<Test> more;  // beyond its first argument's
};

constexpr unsigned kI386Socketcall = 102;

// A socket option of SOL_SOCKET.
std::vector<Test> option(unsigned name) { return {{arg(1), SOL_SOCKET}, {arg(2), name}}; }

const Call kCalls[] = {
    {"tee", ENOSYS, 0, {SYS_tee}, {315}, {}, {}},
    {"pread", EPERM, 0, {SYS_pread64}, {180}, {}, {}},
    {"recv", EPERM, 0, {SYS_recvfrom}, {371}, {SYS_RECV, SYS_RECVFROM}, {}},
    {"lseek", EPERM, 0, {SYS_lseek}, {19, 140}, {}, {}},  // i386: lseek and _llseek
    {"tcgetattr", EPERM, 0, {SYS_ioctl}, {54}, {}, {{arg(1), TCGETS}}},
    {"select", EPERM, 1, {SYS_select, SYS_pselect6}, {142, 308, 413}, {}, {}},
    {"select-enosys", ENOSYS, 1, {SYS_select, SYS_pselect6}, {142, 308, 413}, {}, {}},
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
};

std::vector<Rule> rulesFor(const Call& call) {
  std::vector<Rule> rules;
  const std::pair<unsigned, const std::vector<unsigned>*> arches[] = {
      {AUDIT_ARCH_X86_64, &call.x86_64}, {AUDIT_ARCH_I386, &call.i386}};
  for (const auto& [arch, numbers] : arches) {
    for (const unsigned nr : *numbers) {
      Rule rule{{kArch, arch}, {kNr, nr}, {arg(0), call.first}};
      rule.insert(rule.end(), call.more.begin(), call.more.end());
      rules.push_back(rule);
    }
  }
  std::transform(call.i386_socketcalls.begin(), call.i386_socketcalls.end(),
                 std::back_inserter(rules), [](unsigned op) {
                   return Rule{{kArch, AUDIT_ARCH_I386}, {kNr, kI386Socketcall}, {arg(0), op}};
                 });
  return rules;
}

// NOLINTBEGIN(hicpp-signed-bitwise): the BPF macros' own arithmetic
// Each test loads its word and, where it differs, jumps past the rest of
// the rule, whose last instruction fails the call.
std::vector<sock_filter> filterFor(const std::vector<Rule>& rules, unsigned error) {
  std::vector<sock_filter> code;
  for (const Rule& rule : rules) {
    const std::size_t length = 2 * rule.size() + 1;
    for (std::size_t i = 0; i < rule.size(); ++i) {
      const auto past_the_rule = static_cast<unsigned char>(length - 2 * (i + 1));
      code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(rule[i].offset)));
      code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, rule[i].value, 0, past_the_rule));
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error));
  }
  code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return code;
}
// NOLINTEND(hicpp-signed-bitwise)

}  // namespace

int main(int argc, char** argv) {
  const Call* call = nullptr;
  for (const Call& known : kCalls) {
    if (argc > 1 && std::strcmp(argv[1], known.name) == 0) call = &known;
  }
  if (call == nullptr || argc < 3) {
    (void)std::fputs("usage: refuse_call CALL COMMAND [ARGS...]; CALL is one of", stderr);
    for (const Call& known : kCalls) (void)std::fprintf(stderr, " %s", known.name);
    (void)std::fputs("\n", stderr);
    return 2;
  }
  std::vector<sock_filter> code = filterFor(rulesFor(*call), call->error);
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
