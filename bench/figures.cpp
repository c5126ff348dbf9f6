#include "figures.h"

namespace kaldovir::bench {
namespace {

// Function-local, so figures declared during static initialisation of any
// file find them constructed.
std::vector<Figure>& FigureList() {
    static std::vector<Figure> list;
    return list;
}
std::vector<void (*)()>& SetupList() {
    static std::vector<void (*)()> list;
    return list;
}

}  // namespace

bool AddFigure(std::string name, std::string subject, std::string reference) {
    FigureList().push_back({std::move(name), std::move(subject), std::move(reference)});
    return true;
}

bool AddSetup(void (*setup)()) {
    SetupList().push_back(setup);
    return true;
}

const std::vector<Figure>& Figures() { return FigureList(); }

void RunSetups() {
    for (auto* setup : SetupList()) setup();
}

}  // namespace kaldovir::bench
