// The outer shape shared by the content files: an object holding "$schema" (for editors) and
// named members, one of which is usually the list of records.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/object_reader.h"

namespace ps {

// Calls `readOne` for each element of the list member `key` of `file`, with the element's
// path; reports a missing, non-list or empty list.
inline void ForEachRecord(ObjectReader& file, std::string_view key,
                          const std::function<void(const nlohmann::json&, std::string)>& readOne) {
    const nlohmann::json* list = file.Member(key);
    if (!list) return;
    if (!list->is_array()) {
        file.Sink().Add(file.PathOf(key), "must be a list, got " + DescribeJson(*list));
        return;
    }
    if (list->empty()) file.Sink().Add(file.PathOf(key), "must not be empty");
    for (std::size_t i = 0; i < list->size(); ++i) {
        readOne((*list)[i], JsonIndex(file.PathOf(key), i));
    }
}

}  // namespace ps
