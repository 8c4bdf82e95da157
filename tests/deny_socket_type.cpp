// Runs a command under a seccomp filter that refuses to tell a socket's
// type, as some sandboxes do: getsockopt(SOL_SOCKET, SO_TYPE) fails with
// EPERM, and every other call goes through.
//   deny_socket_type COMMAND [ARGS...]
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/net.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace {

constexpr unsigned kI386Getsockopt = 365;
constexpr unsigned kI386Socketcall = 102;

// NOLINTBEGIN(hicpp-signed-bitwise): the BPF macros' own arithmetic
constexpr sock_filter load(std::size_t offset) {
  return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offset));
}
constexpr sock_filter skipUnless(unsigned value, unsigned char skip) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip);
}
constexpr sock_filter ret(unsigned action) { return BPF_STMT(BPF_RET | BPF_K, action); }

constexpr unsigned kDeny = SECCOMP_RET_ERRNO | EPERM;
constexpr std::size_t kArch = offsetof(seccomp_data, arch);
constexpr std::size_t kNr = offsetof(seccomp_data, nr);
constexpr std::size_t kArg0 = offsetof(seccomp_data, args[0]);
constexpr std::size_t kArg1 = offsetof(seccomp_data, args[1]);
constexpr std::size_t kArg2 = offsetof(seccomp_data, args[2]);

// x86-64's getsockopt, and a natively run i386 program's: its own
// getsockopt, or any getsockopt through socketcall, whose arguments a
// filter cannot see.
const sock_filter kFilter[] = {
    load(kArch),                       // 0
    skipUnless(AUDIT_ARCH_X86_64, 7),  // 1: else to 9
    load(kNr),                         // 2
    skipUnless(SYS_getsockopt, 13),    // 3: else allow
    load(kArg1),                       // 4
    skipUnless(SOL_SOCKET, 11),        // 5
    load(kArg2),                       // 6
    skipUnless(SO_TYPE, 9),            // 7
    ret(kDeny),                        // 8
    skipUnless(AUDIT_ARCH_I386, 7),    // 9: the arch is still loaded
    load(kNr),                         // 10
    skipUnless(kI386Socketcall, 3),    // 11: else to 15
    load(kArg0),                       // 12
    skipUnless(SYS_GETSOCKOPT, 3),     // 13
    ret(kDeny),                        // 14
    skipUnless(kI386Getsockopt, 1),    // 15: nr is still loaded
    ret(kDeny),                        // 16
    ret(SECCOMP_RET_ALLOW),            // 17
};
// NOLINTEND(hicpp-signed-bitwise)

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    (void)std::fputs("usage: deny_socket_type COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  sock_fprog program{static_cast<unsigned short>(sizeof kFilter / sizeof kFilter[0]),
                     const_cast<sock_filter*>(kFilter)};  // NOLINT: the kernel only reads it
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("deny_socket_type: seccomp");
    return 126;
  }
  ::execvp(argv[1], argv + 1);
  std::perror("deny_socket_type: exec");
  return 127;
}
