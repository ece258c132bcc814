/*
 * Marks the process non-dumpable and sets its core size limit to zero, unless the allow variable
 * is exactly "1"; true only when both calls succeed.
 */
#include "security/coredumps.h"

#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace CoreDumps {

bool turnOffUnlessAllowed()
{
    const char* allow = std::getenv(AllowVariable);
    if (allow && std::strcmp(allow, "1") == 0)
        return false;
    const rlimit none{0, 0};
    const bool notDumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return notDumpable && noCore;
}

} // namespace CoreDumps
