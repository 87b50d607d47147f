/*
 * Loads a content directory and turns the outcome into text and an exit code: a line of totals and
 * 0, or the list of faults and kContentFaultExitCode.
 */
#include "content/check_content_command.h"

#include <iostream>

#include "content/content.h"

namespace ps {

int CheckContentCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
    const ContentLoadResult result = LoadContent(dir);
    if (result.faults.empty()) {
        // LoadContent sets the content whenever the fault list is empty, so the pointer is not
        // null on this path.
        const Content& c = *result.content;
        out << "content in " << dir.string() << " is sound: " << c.Towers.size() << " towers, "
            << c.Units.size() << " units, " << c.Magics.size() << " magic cards, "
            << c.Levels.Levels.size() << " levels, " << c.EnemyNames.Names.size()
            << " opponent names\n";
        return 0;
    }
    return ReportContentFaults(result.faults, dir, err);
}

int ReportContentFaults(const std::vector<ContentFault>& faults, const std::filesystem::path& dir,
                        std::ostream& err) {
    // Faults are printed in the order LoadContent left them, with read errors first.
    for (const ContentFault& fault : faults)
        err << fault.ToString() << '\n';
    err << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the content in "
        << dir.string() << '\n';
    return kContentFaultExitCode;
}

int CheckContentCommand(const std::filesystem::path& dir) {
    return CheckContentCommand(dir, std::cout, std::cerr);
}

}  // namespace ps
