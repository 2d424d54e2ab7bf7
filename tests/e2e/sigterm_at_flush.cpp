// Preloaded into a program under test: its first flush of a file to the disk (fsync) ends it
// with SIGTERM, as a kill from outside would at that moment, when a command has written its
// whole output to the temporary file and has not yet renamed it into place.
#include <signal.h>

extern "C" int fsync(int) {
    ::raise(SIGTERM);
    return 0;
}
