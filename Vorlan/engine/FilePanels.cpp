#include "FilePanels.h"

#include <cstdio>
#include <cstdlib>

namespace vorlan {

namespace {
FilePanels* installedPanels = nullptr;
}

void installFilePanels(FilePanels* panels) {
    installedPanels = panels;
}

FilePanels& filePanels() {
    if (installedPanels == nullptr) {
        // A menu action with nowhere to show its panel is a wiring fault.
        std::fputs("vorlan: no file panels installed\n", stderr);
        std::abort();
    }
    return *installedPanels;
}

}  // namespace vorlan
