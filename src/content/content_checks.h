// Checks across records and files: names unique within a kind, references between records,
// template ids, the starting deck, the tutorial's card, and the field against unit ranges.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/record_readers.h"

namespace ps {

// Which files parsed: checks that need a file that failed are skipped, not guessed at.
struct ParsedFiles {
    bool towers = false;
    bool units = false;
    bool magic = false;
    bool levels = false;
    bool names = false;
    bool battle = false;
};

// Display names of the files, for faults.
struct ContentFileNames {
    std::string towers, units, magic, levels, names, battle;
};

void CheckContent(Content& content, const ParsedFiles& parsed, const ContentFileNames& files,
                  const std::vector<MagicNameRefs>& levelMagic, const MagicNameRefs& playerMagic,
                  std::span<const TemplateInfo> templates, std::vector<ContentFault>& faults);

}  // namespace ps
