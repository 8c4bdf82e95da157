// Runs a command with one call on standard input refused, as a sandbox may
// refuse it, and every other call let through:
//   refuse_call CALL COMMAND [ARGS...]
// CALL is tee (ENOSYS, as where the kernel lacks it), or pread, recv or
// socket-type (getsockopt SO_TYPE), which fail with EPERM. The filter knows
// x86-64's calls and a natively run i386 program's, its socketcall ones
// included, whose arguments it cannot see: those fail on any descriptor.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/net.h>
#include <linux/seccomp.h>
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
  unsigned x86_64;
  unsigned i386;
  std::vector<unsigned> i386_socketcalls;
  std::vector<Test> more;  // beyond "on descriptor 0"
};

constexpr unsigned kI386Socketcall = 102;

const Call kCalls[] = {
    {"tee", ENOSYS, SYS_tee, 315, {}, {}},
    {"pread", EPERM, SYS_pread64, 180, {}, {}},
    {"recv", EPERM, SYS_recvfrom, 371, {SYS_RECV, SYS_RECVFROM}, {}},
    {"socket-type",
     EPERM,
     SYS_getsockopt,
     365,
     {SYS_GETSOCKOPT},
     {{arg(1), SOL_SOCKET}, {arg(2), SO_TYPE}}},
};

std::vector<Rule> rulesFor(const Call& call) {
  std::vector<Rule> rules;
  const std::pair<unsigned, unsigned> arches[] = {{AUDIT_ARCH_X86_64, call.x86_64},
                                                  {AUDIT_ARCH_I386, call.i386}};
  for (const auto& [arch, nr] : arches) {
    Rule rule{{kArch, arch}, {kNr, nr}, {arg(0), 0}};
    rule.insert(rule.end(), call.more.begin(), call.more.end());
    rules.push_back(rule);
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
    (void)std::fputs("usage: refuse_call tee|pread|recv|socket-type COMMAND [ARGS...]\n", stderr);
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
