// The kinds of standard input that only the table kFaults in
// tests/faults_test.cpp runs, which is in a binary of its own:
// HandBack.EveryKindOfStandardInputIsRun counts them as run, and
// Faults.RunEveryKindTheyAreSaidToRun fails for one that no row of kFaults
// runs.
#pragma once

#include "program.hpp"

namespace quadratic_test {

inline constexpr Stdin kKindsRunByFaults[] = {Stdin::Closed,
                                              Stdin::DevNull,
                                              Stdin::FileOpenedForItsPathOnly,
                                              Stdin::NamedPipeThatNeverHadAWriter,
                                              Stdin::PacketNamedPipe,
                                              Stdin::TerminalOpenForWritingOnly};

}  // namespace quadratic_test
