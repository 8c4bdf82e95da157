// Forced into the fuzz build of the program only (-include). The reading of
// numbers lives in libstdc++'s num_get and istream templates, which the
// library normally provides precompiled and so uninstrumented: the fuzzer
// would see none of the input rules' branches. Turning off the library's
// extern template declarations makes the compiler instantiate that code in
// the program itself, where AFL++ and the sanitizers instrument it.
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
