#include "app/StopSignals.h"

#include <csignal>

namespace gr {

namespace {
// A signal handler can only leave a note: the one flag the process keeps for it.
volatile std::sig_atomic_t gStop = 0;
struct sigaction gOldInt, gOldTerm;

extern "C" void NoteStop(int) { gStop = 1; }
}  // namespace

StopSignals::StopSignals() {
    gStop = 0;
    struct sigaction a {};
    a.sa_handler = NoteStop;
    sigemptyset(&a.sa_mask);
    sigaction(SIGINT, &a, &gOldInt);
    sigaction(SIGTERM, &a, &gOldTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

bool StopSignals::raised() { return gStop != 0; }

}  // namespace gr
