/*
 * Loads the content files into one Content, or into a list of faults without any Content.
 * LoadContent reads the files from disk into texts keyed by file name; LoadContentFromTexts parses
 * each, fills the records and lets CheckContent compare them across files. Problems in the content
 * are gathered rather than ending the load at the first, so one run covers every file. After
 * loading, cards are found by name, and saved progress passes between the store and the towers and
 * units, while magic cards take no part in it.
 */
#include "content/content.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "content/content_checks.h"
#include "content/json_document.h"
#include "content/record_readers.h"
#include "platform/store/store.h"

namespace ps {
namespace {

// Content files are small; anything this large is a mistake, not content.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

// Names are compared exactly and the first match wins; no match gives null. The pointer leads into
// the deque itself, so changes made through it change the content.
template <class Record>
Record* FindByName(std::deque<Record>& records, std::string_view name) {
    for (Record& record : records) {
        if (record.Name == name) return &record;
    }
    return nullptr;
}

// An empty dir gives the bare file name. LoadContent forms its paths from the same two parts and
// compares them with these names, so both must be built alike.
std::string DisplayName(const std::filesystem::path& dir, std::string_view file) {
    return dir.empty() ? std::string(file) : (dir / file).string();
}

}  // namespace

TowerData* Content::FindTower(std::string_view name) {
    return FindByName(Towers, name);
}
EnemyWaveParams* Content::FindUnit(std::string_view name) {
    return FindByName(Units, name);
}
const Magic* Content::FindMagic(std::string_view name) const {
    for (const Magic& magic : Magics) {
        if (magic.Name == name) return &magic;
    }
    return nullptr;
}

void Content::LoadProgress(const Store& store) {
    for (TowerData& tower : Towers)
        tower.Load(store);
    for (EnemyWaveParams& unit : Units)
        unit.Load(store);
}

void Content::SaveProgress(Store& store) const {
    for (const TowerData& tower : Towers)
        tower.Save(store);
    for (const EnemyWaveParams& unit : Units)
        unit.Save(store);
}

ContentLoadResult LoadContentFromTexts(const std::map<std::string, std::string, std::less<>>& texts,
                                       const std::filesystem::path& dir,
                                       std::span<const TemplateInfo> templates) {
    ContentLoadResult result;
    auto content = std::make_unique<Content>();
    // Magic names used by the levels and the battle file are only collected during reading and go
    // to CheckContent once every file, magic.json included, has had its turn.
    std::vector<MagicNameRefs> levelMagic;
    MagicNameRefs playerMagic;
    ParsedFiles parsed;
    ContentFileNames names{DisplayName(dir, "towers.json"),      DisplayName(dir, "units.json"),
                           DisplayName(dir, "magic.json"),       DisplayName(dir, "levels.json"),
                           DisplayName(dir, "enemy_names.json"), DisplayName(dir, "battle.json")};

    // Each file: parse, then read its records; a file that does not parse is skipped by the
    // checks that need it.
    const auto load = [&](std::string_view file, const std::string& display, bool& ok,
                          const auto& read) {
        FaultSink sink(display, result.faults);
        const auto it = texts.find(file);
        if (it == texts.end()) {
            sink.Add("", "file is missing");
            return;
        }
        std::optional<nlohmann::json> doc = ParseJsonDocument(it->second, sink);
        if (!doc) return;
        read(*doc, sink);
        // Means only that the file parsed; its records may still have faults. A missing or
        // unparsable file returns before this.
        ok = true;
    };
    load("towers.json", names.towers, parsed.towers,
         [&](const nlohmann::json& doc, FaultSink& sink) {
             ReadTowersFile(doc, sink, content->Towers);
             // Taken from the cards as written in the file, before LoadProgress can run, so saved
             // progress has no part in this list.
             for (const TowerData& tower : content->Towers) {
                 if (tower.IsOpen && tower.IsSelected)
                     content->StartingTowers.push_back(tower.Name);
             }
         });
    load("units.json", names.units, parsed.units, [&](const nlohmann::json& doc, FaultSink& sink) {
        ReadUnitsFile(doc, sink, content->Units);
    });
    load("magic.json", names.magic, parsed.magic, [&](const nlohmann::json& doc, FaultSink& sink) {
        ReadMagicFile(doc, sink, content->Magics);
    });
    load("levels.json", names.levels, parsed.levels,
         [&](const nlohmann::json& doc, FaultSink& sink) {
             ReadLevelsFile(doc, sink, content->Levels, levelMagic);
         });
    load("enemy_names.json", names.names, parsed.names,
         [&](const nlohmann::json& doc, FaultSink& sink) {
             ReadNamesFile(doc, sink, content->EnemyNames);
         });
    load("battle.json", names.battle, parsed.battle,
         [&](const nlohmann::json& doc, FaultSink& sink) {
             ReadBattleFile(doc, sink, content->Battle, playerMagic);
         });

    CheckContent(*content, parsed, names, levelMagic, playerMagic, templates, result.faults);
    // One file's faults together, each file's in the order found.
    std::stable_sort(result.faults.begin(), result.faults.end(),
                     [](const ContentFault& a, const ContentFault& b) { return a.File < b.File; });
    // A single fault in any file withholds the whole content.
    if (result.faults.empty()) result.content = std::move(content);
    return result;
}

ContentLoadResult LoadContent(const std::filesystem::path& dir,
                              std::span<const TemplateInfo> templates) {
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<ContentFault> readFaults;
    for (std::string_view file : kContentFiles) {
        const std::filesystem::path path = dir / file;
        std::error_code error;
        // With the error code passed in, a missing file becomes a fault here instead of an
        // exception.
        const auto size = std::filesystem::file_size(path, error);
        if (error) {
            readFaults.push_back({path.string(), "", 0, 0, "cannot read: " + error.message()});
            continue;
        }
        // Tested before reading, so an oversized file is never pulled into memory. The limit is 8
        // × 1,048,576 = 8,388,608 bytes, and a file of exactly that size passes.
        if (size > kMaxFileBytes) {
            readFaults.push_back({path.string(), "", 0, 0,
                                  "is " + std::to_string(size) +
                                      " bytes; content files are at most " +
                                      std::to_string(kMaxFileBytes)});
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Catches a file that has a size but cannot be opened: the stream has then failed without
        // reaching its end.
        if (!in && !in.eof()) {
            readFaults.push_back({path.string(), "", 0, 0, "cannot read the file"});
            continue;
        }
        texts.emplace(std::string(file), text.str());
    }
    // Files that could not be read are absent from texts and come back as missing, which is why
    // those faults are removed below.
    ContentLoadResult result = LoadContentFromTexts(texts, dir, templates);
    if (!readFaults.empty()) {
        // The unreadable files are reported once, by their read error, not also as missing.
        std::erase_if(result.faults, [&](const ContentFault& fault) {
            return fault.Message == "file is missing" &&
                   std::any_of(readFaults.begin(), readFaults.end(),
                               [&](const ContentFault& r) { return r.File == fault.File; });
        });
        // Read errors go in front of the sorted faults, and no content is handed out after any of
        // them.
        result.faults.insert(result.faults.begin(), readFaults.begin(), readFaults.end());
        result.content.reset();
    }
    return result;
}

std::filesystem::path DefaultContentDir() {
    // A macro fixed when the program is compiled, not looked up at run time.
    return PS_CONTENT_DIR;
}

}  // namespace ps
