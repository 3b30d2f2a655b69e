/*
 * Reads content text under a size cap and turns it into a JSON document, or into one error saying
 * where the text went wrong. Parse sends the library's SAX events through a Locator, which hands
 * them to the DOM builder while keeping a stack of open containers. When parsing stops, that stack
 * gives the JSON pointer of the value being read, and the recorded exception gives the byte
 * position and reason. On failure the document is reset to null.
 */
#include "platform/catalogue/ContentFile.h"

#include <fmt/format.h>

#include <vector>

#include "platform/core/SmallFile.h"

namespace ContentFile {
namespace {
// "/units/3/type" of the value the parser is in, built from its SAX events
// while a DOM parser builds the document; refuses nesting past kMaxDepth.
class Locator {
public:
    using json = nlohmann::json;
    explicit Locator(json& doc) : m_dom(doc, false) {}

    bool null() { return Value(m_dom.null()); }
    bool boolean(bool v) { return Value(m_dom.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return Value(m_dom.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(m_dom.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const std::string& s) { return Value(m_dom.number_float(v, s)); }
    bool string(std::string& v) { return Value(m_dom.string(v)); }
    bool binary(json::binary_t& v) { return Value(m_dom.binary(v)); }
    // Open runs first, so a container past the limit stops the parse before the DOM builder sees
    // it.
    bool start_object(std::size_t n) { return Open(false) && m_dom.start_object(n); }
    bool key(std::string& k) {
        m_frames.back().key = k;
        m_frames.back().hasKey = true;
        return m_dom.key(k);
    }
    bool end_object() { return Close(m_dom.end_object()); }
    bool start_array(std::size_t n) { return Open(true) && m_dom.start_array(n); }
    bool end_array() { return Close(m_dom.end_array()); }
    // The error is kept here instead of being passed to m_dom, so Parse can word the message
    // itself after the false return.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        m_failed = true;
        m_position = position;
        m_token = token;
        m_id = e.id;
        m_what = e.what();
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    bool failed() const { return m_failed; }
    std::size_t position() const { return m_position; }
    const std::string& token() const { return m_token; }
    int id() const { return m_id; }
    const std::string& what() const { return m_what; }

    // An object adds a segment only between a key and the end of its value. Array index 3 followed
    // by key "a/b" gives "/3/a~1b".
    std::string Pointer() const {
        std::string out;
        for (const Frame& f : m_frames) {
            if (f.array) {
                out += "/" + std::to_string(f.index);
            } else if (f.hasKey) {
                out += '/';
                for (char c : CutText(f.key)) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
            }
        }
        return out.empty() ? "/" : out;
    }

private:
    struct Frame {
        bool array = false;
        bool hasKey = false;
        std::size_t index = 0;
        std::string key;
    };
    bool Open(bool array) {
        if (m_frames.size() >= kMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back({array, false, 0, {}});
        return true;
    }
    // The closed container is itself a value of its parent, so its frame goes first and Value then
    // advances the parent.
    bool Close(bool ok) {
        m_frames.pop_back();
        return Value(ok);
    }
    // A value of the innermost container is complete.
    bool Value(bool ok) {
        // Advancing only after completion keeps the index on the element being read: a failure in
        // the third element shows 2. The root value has no frame.
        if (!m_frames.empty()) {
            Frame& f = m_frames.back();
            if (f.array)
                ++f.index;
            else
                f.hasKey = false;
        }
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    std::vector<Frame> m_frames;
    bool m_tooDeep = false, m_failed = false;
    std::size_t m_position = 0;
    std::string m_token, m_what;
    int m_id = 0;
};

// "line L, column C" of a byte offset, for parse errors a designer can find.
std::string Where(const std::string& text, std::size_t byte) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("line {}, column {}", line, col);
}

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at ...: ".
std::string ParseReason(const std::string& what) {
    std::size_t p = what.rfind(": ");
    return CutText(p == std::string::npos ? what : what.substr(p + 2), 200);
}
}  // namespace

bool Read(const std::string& path, std::string& text, std::string& reason) {
    return SmallFile::Read(path, kMaxBytes, text, reason);
}

bool Parse(const std::string& text, nlohmann::json& doc, ContentError& error) {
    doc = nlohmann::json();
    Locator sax(doc);
    if (nlohmann::json::sax_parse(text, &sax)) return true;
    // Drops the half-built tree. From here on only the locator's own fields are read, not m_dom,
    // which was building into it.
    doc = nlohmann::json();
    // A depth refusal raises no parse_error, so the id is still 0 and this flag is the only sign
    // of it.
    if (sax.tooDeep()) {
        error.path = sax.Pointer();
        error.reason = fmt::format("nested deeper than {} levels", kMaxDepth);
    } else if (sax.id() == 406) {
        // A number too large for a double: the parser knows where it is.
        error.path = sax.Pointer();
        error.reason = fmt::format("number {} is too large", CutText(sax.token()));
    } else {
        error.path = "/";
        error.reason = fmt::format("invalid JSON at {}: {}", Where(text, sax.position()),
                                   sax.failed() ? ParseReason(sax.what()) : std::string("the parser stopped"));
    }
    return false;
}

}  // namespace ContentFile
