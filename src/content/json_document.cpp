#include "content/json_document.h"

#include <string>
#include <vector>

namespace ps {
namespace {

using Json = nlohmann::json;

// Builds the value like nlohmann's own DOM parser, and also knows where it is (for messages),
// which keys each open object has seen, and how deep it is.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    BoundedBuilder(Json& root, FaultSink& sink) : _root(root), _sink(sink) {}

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool value) override { return Add(Json(value)); }
    bool number_integer(number_integer_t value) override { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)); }
    bool string(string_t& value) override { return Add(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& key) override {
        Frame& frame = _frames.back();
        frame.key = key;
        if (frame.value->contains(key)) {
            _sink.Add(JsonChild(PathOfOpen(), key), "duplicate key; each field may appear once");
        }
        // A repeated key overwrites the earlier value, as any reader would.
        frame.slot = &(*frame.value)[key];
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        _errorPosition = position;
        _errorText = error.what();
        return false;
    }

    bool TooDeep() const { return _tooDeep; }
    bool HasError() const { return _errorPosition.has_value(); }
    std::size_t ErrorPosition() const { return *_errorPosition; }
    const std::string& ErrorText() const { return _errorText; }

private:
    struct Frame {
        Json* value;
        std::string key;       // last key read (objects)
        Json* slot = nullptr;  // where the value of that key goes
    };

    Json* Place(Json&& value) {
        if (_frames.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Frame& frame = _frames.back();
        if (frame.value->is_array()) {
            frame.value->push_back(std::move(value));
            return &frame.value->back();
        }
        *frame.slot = std::move(value);
        return frame.slot;
    }

    bool Add(Json&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container) {
        if (static_cast<int>(_frames.size()) >= kMaxJsonDepth) {
            _sink.Add(PathOfNext(), "nested more than " + std::to_string(kMaxJsonDepth) +
                                        " levels deep; content is never that deep");
            _tooDeep = true;
            return false;  // stops the parser
        }
        Json* placed = Place(std::move(container));
        _frames.push_back(Frame{placed, {}, nullptr});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    std::string PathOfOpen() const {
        std::string path = "$";
        for (std::size_t i = 0; i + 1 < _frames.size(); ++i)
            path = Step(path, _frames[i], false);
        return path;
    }

    // The path of the value about to be placed in the innermost open container.
    std::string PathOfNext() const {
        std::string path = "$";
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            path = Step(path, _frames[i], i + 1 == _frames.size());
        }
        return path;
    }

    // An open array's current element is its last one; `next` asks for the one to come.
    static std::string Step(const std::string& path, const Frame& frame, bool next) {
        if (frame.value->is_array()) {
            const std::size_t size = frame.value->size();
            return JsonIndex(path, next || size == 0 ? size : size - 1);
        }
        return JsonChild(path, frame.key);
    }

    Json& _root;
    FaultSink& _sink;
    std::vector<Frame> _frames;
    bool _tooDeep = false;
    std::optional<std::size_t> _errorPosition;
    std::string _errorText;
};

// nlohmann reports the byte count read when the error was noticed: the offending byte is the
// last one read.
void LineAndColumn(std::string_view text, std::size_t position, int& line, int& column) {
    const std::size_t end = std::min(position == 0 ? 0 : position - 1, text.size());
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while
// parsing value - invalid literal; last read: 'x'" becomes "syntax error while parsing
// value - invalid literal; last read: 'x'"; line and column are reported by the caller.
std::string CleanMessage(std::string message) {
    if (message.starts_with("[json.exception.")) {
        const std::size_t end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    if (message.starts_with("parse error")) {
        const std::size_t colon = message.find(": ");
        if (colon != std::string::npos) message.erase(0, colon + 2);
    }
    std::string safe;
    for (char c : message) {
        const auto u = static_cast<unsigned char>(c);
        safe += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    return safe;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonDocument(std::string_view text, FaultSink& sink) {
    // The parser takes a NUL byte for the end of the input, so whatever follows one would be
    // dropped unread; text content never holds one.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        int line = 0;
        int column = 0;
        LineAndColumn(text, nul + 1, line, column);
        sink.AddAt(line, column,
                   "a NUL byte (byte " + std::to_string(nul) +
                       "); content files are text, and nothing after it would be read");
        return std::nullopt;
    }
    Json root;
    BoundedBuilder builder(root, sink);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
                                    /*strict=*/true);
    if (ok) return root;
    if (builder.HasError()) {
        int line = 0;
        int column = 0;
        LineAndColumn(text, builder.ErrorPosition(), line, column);
        sink.AddAt(line, column, CleanMessage(builder.ErrorText()));
    } else if (!builder.TooDeep()) {
        sink.Add("", "not a JSON document");
    }
    return std::nullopt;
}

}  // namespace ps
