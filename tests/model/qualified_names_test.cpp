// A node's name carries a qualifier once another node of its kind has the same
// name, also when the name was shown before that node was registered.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "monitor/input/names.h"

namespace {

using namespace wm;

TEST(QualifiedName, GainsItsQualifierWhenANamesakeIsRegistered) {
    const std::string names = InFreshSimulator([] {
        std::string shown = xQualifiedName(&iTimeToShowNode);
        static SignalNode namesake{};
        namesake.Kind = xSignalEC;
        namesake.Parent = &WakeminderBlock;
        namesake.Name = "iTimeToShow";
        xAddSymbolNode(&namesake);
        shown += "|";
        shown += xQualifiedName(&iTimeToShowNode);
        return shown;
    });
    EXPECT_EQ(names, "iTimeToShow|<<System Wakeminder>> iTimeToShow");
}

}  // namespace
