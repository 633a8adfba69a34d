#include "MainQueue.h"

#include <cstdio>
#include <cstdlib>

namespace vorlan {

namespace {
MainQueue* installedQueue = nullptr;
}

void installMainQueue(MainQueue* queue) {
    installedQueue = queue;
}

MainQueue& mainQueue() {
    if (installedQueue == nullptr) {
        // Scheduling with no queue would silently drop a turn; this is a wiring fault.
        std::fputs("vorlan: no main queue installed\n", stderr);
        std::abort();
    }
    return *installedQueue;
}

}  // namespace vorlan
